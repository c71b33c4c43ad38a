/*
 * Maps cell values to image file names and picks the folder to load them from. The search tries
 * the working directory first and accepts it as soon as one named tile image exists there;
 * otherwise it derives a data folder from the running program's path. Each folder tried is
 * recorded in readable form, whether or not it is chosen.
 */
#include "TileImages.h"

#include "CellCodes.h"

#include <array>
#include <climits>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

const char* const kMediaFolder = "medias/cases/";

const std::string& tileFileName(int32_t value) {
    // The position in the list is the cell value, so the order must not change; for example, value
    // 3 gives "stone.png".
    static const std::array<std::string, kCellValueCount> names = {
        "gomme.png",
        "land.png",
        "",
        "stone.png",
        "amoeba.png",
        "mineur.png",
        "stwall01.png",
        "stwall02.png",
        "stwall03.png",
        "stwall04.png",
        "",
        "",
        "",
        "",
        "",
        "",
        "monstre bleu.png",
        "monstre rouge.png",
        "",
        "",
        "indestructible.png",
        "indestructible.png",
        "exit.png",
        "",
        "",
        "diamant bleu.png",
        "diamant vert.png",
        "diamant violet.png",
        "diamant rouge.png",
        "diamant jaune.png",
    };
    // Not bounds-checked: the caller must pass a value from 0 to kCellValueCount - 1.
    return names[value];
}

namespace {

bool holdsAnyTileImage(const std::string& folder) {
    std::error_code ignored;
    for (int32_t value = 0; value < kCellValueCount; ++value)
        if (!tileFileName(value).empty() && fs::exists(folder + tileFileName(value), ignored))
            return true;
    return false;
}

// `path` with "." and ".." taken out and links followed as far as it exists, ending with '/'.
std::string shownFolder(const std::string& path) {
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(path, error);
    // When the path cannot be resolved on disk, it is tidied as text alone, without following
    // links.
    if (error)
        resolved = fs::path(path).lexically_normal();
    std::string shown = resolved.string();
    if (shown.empty() || shown.back() != '/')
        shown += '/';
    return shown;
}

std::string workingDirectory() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string(".");
}

std::string programFile() {
    char buffer[PATH_MAX];
    // readlink adds no terminator and cuts long paths silently, so a result that fills the buffer
    // is treated as a failure and gives an empty string.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 && size_t(length) < sizeof buffer ? std::string(buffer, size_t(length))
                                                        : std::string();
}

} // namespace

ImageFolder findImageFolder() {
    return findImageFolder(workingDirectory(), programFile());
}

ImageFolder findImageFolder(const std::string& workingDirectory, const std::string& program) {
    ImageFolder found;
    const std::string local = workingDirectory + "/" + kMediaFolder;
    found.path = std::string("./") + kMediaFolder;
    found.searched.push_back(shownFolder(local));
    if (holdsAnyTileImage(local) || program.empty())
        return found;
    // A program at /usr/bin/x gives /usr/bin/../share/vortanel-editor/medias/cases/.
    const std::string installed =
        fs::path(program).parent_path().string() + "/../share/vortanel-editor/" + kMediaFolder;
    found.searched.push_back(shownFolder(installed));
    std::error_code ignored;
    // Only the folder's existence is tested here, not its images.
    if (fs::is_directory(installed, ignored)) {
        found.path = found.searched.back();
        found.installed = true;
    }
    return found;
}
