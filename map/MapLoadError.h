// Why a map file cannot be loaded: what Map::load raises. The exception's value is the message
// text itself, a standard string, so that `catch (const std::string&)` catches every load
// failure; the editor's Open shows it with its cause, and vortanel-map reports the same cause
// at the same place.
#pragma once

#include <string>
#include <utility>

enum class LoadFailure {
    kMissingFile,    // the file does not exist
    kPermission,     // it cannot be opened for reading
    kNotRegularFile, // a folder, a pipe, a device...
    kFileTooLarge,   // over the size cap: refused before it is read
    kEmptyFile,      // no byte at all
    kNotXml,         // TinyXML's parse error, with its line and column
    kTooDeep,        // nesting (or attributes) beyond what the reader accepts
    kNoMapElement,   // no <Map> at the top level
    kMapTooLarge,    // a side over 4096 (as a number, before any cut)
    kNegativeSize,   // a side below 0
    kOutOfMemory,    // std::bad_alloc while loading
    kSystemError,    // any other errno
    kInterrupted,    // its first byte is NUL: a save in place did not end
};

// The string is the text the editor has always shown, naming the file between double quotes
// ("impossible d'ouvrir le fichier \"X\"", ...), in the file name's bytes.
struct MapLoadError : public std::string {
    MapLoadError(LoadFailure failure, std::string message, std::string cause, long line,
                 long column)
        : std::string(std::move(message)), failure(failure), cause(std::move(cause)), line(line),
          column(column) {}

    const std::string& message() const { return *this; }

    LoadFailure failure;
    // Why, in French (UTF-8), without the file name: "le fichier n'existe pas",
    // "XML invalide ligne 3, colonne 7"...
    std::string cause;
    // Where in the file, counted from 1; 0 when the failure has no place in it.
    long line = 0;
    long column = 0;
};
