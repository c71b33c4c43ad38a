#include "RenderCommand.h"

#include "CellPainter.h"
#include "FileBytes.h"
#include "FileFailureReasons.h"
#include "Map.h"
#include "MapFileReader.h"
#include "MapLoadError.h"
#include "MapPicture.h"
#include "PngEncoder.h"
#include "PosixFile.h"
#include "PrintableText.h"
#include "RenderDiff.h"
#include "RenderTarget.h"
#include "StandardStreams.h"
#include "TileImages.h"
#include "ToolInfo.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first image that the map needs (its cells' and its frame's) and the folder does not
// give, or "" when none is missing. Images of values the map does not hold are not needed.
std::string missingImage(const TileSet& tiles, const Map& map) {
    std::array<bool, kCellValueCount> used{};
    used[kFrameCell] = true;
    for (const Map::Column& column : map.cells)
        for (int32_t value : column)
            if (value >= 0 && value < kCellValueCount)
                used[value] = true;
    // The empty cell is drawn black, without its image.
    for (int value = kEmptyCell + 1; value < kCellValueCount; ++value)
        if (used[value] && !tileFileName(value).empty() && tiles.images[value] == nullptr)
            return tileFileName(value);
    return "";
}

// Why a tile image that the map needs could not be loaded, naming it.
std::string imageProblem(const std::string& path) {
    const std::string unreadable = "image illisible : \"" + printableName(path) + "\"";
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 && errno == ENOENT)
        return "image introuvable : \"" + printableName(path) + "\"";
    if (::stat(path.c_str(), &info) != 0 || ::access(path.c_str(), R_OK) != 0)
        return unreadable + " (" + fileOpenCause(errno) + ")";
    if (!S_ISREG(info.st_mode))
        return unreadable + " (" + notRegularFileCause(info.st_mode & S_IFMT) + ")";
    // SDL_image does not say why: a damaged file and an image too large for memory look alike.
    return unreadable + " ne se charge pas comme image PNG (fichier abîmé ou tronqué, ou image "
                        "trop grande)";
}

// Loads the map; on failure tells why, as check does, and returns false.
bool loadMap(const std::string& file, Map& map, std::ostream& errors) {
    try {
        if (file == "-") {
            std::string bytes;
            const int error = readAll(STDIN_FILENO, bytes, kMaxMapFileBytes);
            if (error != 0) {
                errors << kToolName << ": lecture de l'entrée standard impossible : "
                       << streamFailureReason(error) << '\n';
                return false;
            }
            map.loadBytes(std::move(bytes), file);
        } else {
            map.load(file);
        }
        return true;
    } catch (const MapLoadError& error) {
        errors << printableName(file) << ':' << std::max(error.line, 1L) << ':'
               << std::max(error.column, 1L) << ": erreur: "
               << printableMessage(error.cause.empty() ? error.message() : error.cause)
               << (error.failure == LoadFailure::kNotRegularFile ? standardInputHint(file) : "")
               << '\n';
    } catch (const std::bad_alloc&) {
        errors << printableName(file) << ":1:1: erreur: mémoire insuffisante pour lire la carte\n";
    }
    return false;
}

// The cell size for the request, 0 when the picture is smaller than the map's cells (its
// larger side is then the size asked), or -1 when the picture cannot be made (`errors` says
// why).
int cellSizeFor(const RenderRequest& request, const Map& map, std::ostream& errors) {
    const long side = std::max(map.width, map.height) + 2L; // the frame's cells included
    if (request.pictureSize > 0)
        return int(std::min<long>(kTileSize, request.pictureSize / side));
    if (side * request.cellSize > kMaxPictureSide) {
        errors << kToolName << ": image trop grande (" << (map.width + 2L) * request.cellSize
               << " x " << (map.height + 2L) * request.cellSize << " pixels, " << kMaxPictureSide
               << " au plus de côté) : --cell " << kMaxPictureSide / side
               << " au plus pour cette carte\n";
        return -1;
    }
    return request.cellSize;
}

// `marks`, when given, outline the changed cells and dim the others (render --diff).
int drawAndWrite(const RenderRequest& request, const Map& map, std::ostream& errors,
                 const ChangeMarks* marks) {
    const int cellSize = cellSizeFor(request, map, errors);
    if (cellSize < 0)
        return 1;
    // The editor's own rule when no folder is given.
    std::string folder = request.imageFolder.empty() ? findImageFolder().path : request.imageFolder;
    if (folder.back() != '/')
        folder += '/';
    std::unique_ptr<TileSet> tiles;
    {
        // SDL_image's PNG loader leaves libpng's own handlers, which print English on standard
        // error for a damaged image: the image is named below, in French.
        const QuietStandardError quiet;
        tiles = std::make_unique<TileSet>(ImageFolder{folder, {folder}}, false);
    }
    const std::string missing = missingImage(*tiles, map);
    if (!missing.empty()) {
        // Run from another folder than the editor's, the default folder may hold no images.
        errors << kToolName << ": " << imageProblem(folder + missing)
               << (request.imageFolder.empty()
                       ? " ; --images DOSSIER donne le dossier des images de cases"
                       : "")
               << '\n';
        return 1;
    }

    const MapPicture picture = cellSize > 0 ? MapPicture(*tiles, map, cellSize)
                                            : MapPicture::shrunk(*tiles, map, request.pictureSize);
    PngEncoder png;
    bool encoded = png.start(uint32_t(picture.width()), uint32_t(picture.height()));
    std::vector<uint8_t> marked;
    int64_t y = 0;
    const bool drawn = picture.draw([&](const uint8_t* rgb) {
        if (marks != nullptr) {
            marked.assign(rgb, rgb + picture.width() * 3);
            marks->markRow(y++, cellSize, marked.data(), picture.width());
            rgb = marked.data();
        }
        if (encoded)
            encoded = png.writeRow(rgb);
    });
    encoded = encoded && drawn && png.finish();
    if (!encoded) {
        errors << kToolName << ": impossible de faire l'image : "
               << (png.failure != nullptr ? png.failure : "mémoire insuffisante pour l'image")
               << '\n';
        return 1;
    }

    if (request.pictureFile == "-") {
        const int error = writeAll(STDOUT_FILENO, png.bytes.data(), png.bytes.size());
        if (error == EPIPE)
            endForClosedOutput();
        if (error != 0) {
            errors << kToolName << ": impossible d'écrire l'image sur la sortie standard : "
                   << streamFailureReason(error) << '\n';
            return 2;
        }
        return 0;
    }
    // A picture can be drawn again: it is never left partial, but not flushed to the disk, and
    // written in place without a copy where none can be made.
    SaveOptions options;
    options.durability = Durability::kSurvivesCrash;
    options.withoutBackup = true;
    const SaveResult written = writeFileAtomically(request.pictureFile, png.bytes, options);
    if (!written) {
        errors << kToolName << ": impossible d'écrire \"" << printableName(request.pictureFile)
               << "\" : " << saveFailureCause(written, printableName);
        const std::string kept = keptOldContent(written);
        if (!kept.empty())
            errors << " ; l'ancien contenu est gardé dans \"" << printableName(kept) << "\"";
        errors << '\n';
        return 2;
    }
    return 0;
}

} // namespace

int renderMap(const RenderRequest& request, std::ostream& errors) {
    // Before anything is read: the map itself, a device or a terminal is never written over.
    const bool diff = !request.oldMapFile.empty();
    std::string refused = refusedTarget(request.mapFile, request.pictureFile);
    if (refused.empty() && diff)
        refused = refusedTarget(request.oldMapFile, request.pictureFile);
    if (!refused.empty()) {
        errors << kToolName << ": " << refused << '\n';
        return 2;
    }
    Map map;
    std::unique_ptr<ChangeMarks> marks;
    if (diff ? (marks = loadChanges(request.oldMapFile, request.mapFile, map, errors)) == nullptr
             : !loadMap(request.mapFile, map, errors))
        return 2;
    try {
        return drawAndWrite(request, map, errors, marks.get());
    } catch (const std::bad_alloc&) {
        errors << kToolName << ": impossible de faire l'image : mémoire insuffisante\n";
        return 1;
    }
}
