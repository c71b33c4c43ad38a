/*
 * Copies programs and folders into a temporary folder and widens their permissions so that another
 * user can read and run them. A program is checked with ldd before it is copied, so a refused one
 * leaves nothing behind.
 */
#include "StagingFolder.h"

#include "Shell.h"

#include <filesystem>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

constexpr fs::perms kReadableByAll =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kEnterableByAll =
    kReadableByAll | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

// The libraries that ldd says `program` loads from outside the system's folders.
std::string librariesOutsideTheSystem(const std::string& program) {
    // Standard error is merged in so that the exception carries ldd's own reason.
    const ShellOutput ldd = runShell("ldd " + shellQuoted(program) + " 2>&1");
    if (ldd.status != 0)
        throw std::runtime_error("ldd cannot read " + program + ": " + ldd.text);
    // Captures the word after the arrow: "libx.so => /build/libx.so (0x1000)" gives
    // /build/libx.so. "not found" gives "not", which has no system prefix and so counts as
    // outside.
    static const std::regex loaded(R"(=>\s+(\S+))");
    std::string outside;
    std::istringstream lines(ldd.text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, loaded))
            continue;
        const std::string library = match[1];
        if (library.rfind("/lib/", 0) != 0 && library.rfind("/lib64/", 0) != 0 &&
            library.rfind("/usr/", 0) != 0)
            outside += " " + library;
    }
    return outside;
}

} // namespace

StagingFolder::StagingFolder() {
    // mkdtemp makes the folder with mode 0700, which would keep other users out.
    fs::permissions(path(), kEnterableByAll, fs::perm_options::add);
}

std::string StagingFolder::program(const std::string& path) const {
    const std::string outside = librariesOutsideTheSystem(path);
    if (!outside.empty())
        throw std::runtime_error(path + " loads libraries that a copy may not reach:" + outside);
    const std::string copy = file(fs::path(path).filename().string());
    fs::copy_file(path, copy);
    fs::permissions(copy, kEnterableByAll, fs::perm_options::add);
    return copy;
}

std::string StagingFolder::folder(const std::string& path, const std::string& name) const {
    const std::string copy = file(name);
    fs::copy(path, copy, fs::copy_options::recursive);
    // The iterator below visits what the folder holds but not the folder itself. Permissions are
    // only added, so a file that was executable stays so.
    fs::permissions(copy, kEnterableByAll, fs::perm_options::add);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(copy))
        fs::permissions(entry.path(), entry.is_directory() ? kEnterableByAll : kReadableByAll,
                        fs::perm_options::add);
    return copy;
}
