// Conversions at the toolkit boundary: map names are ISO-8859-1 bytes, file paths are in
// the file system's encoding, and our own interface texts are written in UTF-8.
#pragma once

#include <string>
#include <wx/string.h>

// An interface text written in UTF-8 in the source (narrow literals with accents would
// otherwise become empty wxStrings).
inline wxString fr(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

wxString fromLatin1(const std::string& bytes);
// False when the text holds a character that ISO-8859-1 cannot store.
bool toLatin1(const wxString& text, std::string& bytes);

wxString fromFilePath(const std::string& path);
std::string toFilePath(const wxString& path);
