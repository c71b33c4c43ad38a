#include "RenderCommand.h"

#include "FileBytes.h"
#include "Map.h"
#include "MapFileErrors.h"
#include "MapLoadError.h"
#include "MapPicture.h"
#include "PngEncoder.h"
#include "TileImages.h"

#include <algorithm>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The first image of the tile table that the folder does not give, or "" when none is missing.
std::string missingImage(const MapEditor& editor) {
    for (int value = 0; value < kCellValueCount; ++value)
        if (!tileFileName(value).empty() && editor.tiles[value] == nullptr)
            return tileFileName(value);
    return "";
}

} // namespace

std::string defaultImageFolder() {
    char program[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (length > 0) {
        std::string folder(program, size_t(length));
        folder = folder.substr(0, folder.find_last_of('/'));
        const std::string installed = folder + "/../share/vortanel-editor/" + kMediaFolder;
        if (isFolder(installed))
            return installed;
    }
    return std::string("./") + kMediaFolder;
}

int renderMap(const RenderRequest& request, std::ostream& errors) {
    Map map;
    try {
        map.load(request.mapFile);
    } catch (const MapLoadError& error) {
        errors << "vortanel-map: " << error.message << '\n';
        return 2;
    }
    const long side = std::max(map.width, map.height) + 2L;
    if (side * request.cellSize > kMaxPictureSide) {
        errors << "vortanel-map: image trop grande (" << (map.width + 2L) * request.cellSize
               << " x " << (map.height + 2L) * request.cellSize << " pixels, " << kMaxPictureSide
               << " au plus de côté) : --cell " << kMaxPictureSide / side
               << " au plus pour cette carte\n";
        return 1;
    }
    std::string folder = request.imageFolder.empty() ? defaultImageFolder() : request.imageFolder;
    if (folder.back() != '/')
        folder += '/';
    ViewOffset offset;
    MapEditor editor(&offset, folder);
    const std::string missing = missingImage(editor);
    if (!missing.empty()) {
        errors << "vortanel-map: image introuvable ou illisible : \"" << folder << missing
               << "\"\n";
        return 1;
    }

    MapPicture picture(editor, map, request.cellSize);
    PngEncoder png;
    bool encoded = png.start(uint32_t(picture.width()), uint32_t(picture.height()));
    encoded = picture.draw([&](const uint8_t* rgb) {
        if (encoded)
            encoded = png.writeRow(rgb);
    }) && encoded;
    encoded = encoded && png.finish();
    if (!encoded) {
        errors << "vortanel-map: mémoire insuffisante pour l'image\n";
        return 1;
    }
    // A picture can be drawn again: it is never left partial, but not flushed to the disk.
    const SaveResult written =
        writeFileAtomically(request.pictureFile, png.bytes, Durability::kSurvivesCrash);
    if (!written) {
        errors << "vortanel-map: impossible d'écrire \"" << request.pictureFile
               << "\" : " << saveFailureReason(written.error) << '\n';
        return 1;
    }
    return 0;
}
