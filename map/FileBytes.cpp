#include "FileBytes.h"
#include "FileAttributes.h"
#include "InPlaceSave.h"
#include "PosixFile.h"
#include "SaveTarget.h"
#include "TemporaryFiles.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the file is where something is mounted (a file bind-mounted over another): a rename
// over it fails with EBUSY, or would replace what lies beneath.
bool isMountPoint(int fd) {
    struct statx info;
    return ::statx(fd, "", AT_EMPTY_PATH, 0, &info) == 0 &&
           (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
           (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

// Writes `bytes` to the temporary file, flushes it where asked and renames it over `path`.
// Removes the temporary file if any step fails, and returns that step's errno.
int writeAndRename(UniqueFd file, const std::string& temporary, const std::string& path,
                   const std::string& bytes, Durability durability) {
    int error = writeAll(file.get(), bytes);
    // Flushed before the rename: otherwise a crash soon after could leave the target renamed
    // but empty or holding stale blocks on many file systems.
    if (error == 0 && durability == Durability::kSurvivesPowerCut)
        error = syncFile(file.get());
    const int closed = file.close();
    if (error == 0)
        error = closed;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.c_str());
    return error;
}

SaveResult writeNewFile(const SaveTarget& target, const std::string& bytes, Durability durability) {
    std::string temporary;
    // 0666 less the umask, or as the folder's default ACL says: the permissions of a new file.
    const int created = createTemporaryFile(target.folder, target.name, 0666, temporary);
    if (created < 0) {
        if (isPermissionError(-created))
            return {-created, SaveFailure::kFolderNotWritable, target.folder};
        return {-created};
    }
    if (const int error =
            writeAndRename(UniqueFd(created), temporary, target.path, bytes, durability))
        return {error};
    if (durability == Durability::kSurvivesPowerCut)
        syncFolder(target.folder);
    return {};
}

// Replaces the existing target by a new file renamed over it, when no one could tell the new
// file from the old one rewritten: one link, not a mount point, and a temporary file in the
// same folder that takes every attribute of the target. Nothing when that cannot be.
std::optional<SaveResult> replaceByRename(const SaveTarget& target, const std::string& bytes,
                                          Durability durability) {
    if (target.info.st_nlink != 1 || isMountPoint(target.file.get()))
        return std::nullopt;
    std::string temporary;
    // Readable by its maker only until it has the target's attributes.
    const int created = createTemporaryFile(target.folder, target.name, 0600, temporary);
    if (created < 0)
        return std::nullopt; // a folder that takes no new files; the in-place write says more
    UniqueFd file(created);
    struct stat info;
    if (::fstat(file.get(), &info) != 0 || info.st_dev != target.info.st_dev ||
        !takeAttributes(target.file.get(), target.info, file.get(), info)) {
        ::unlink(temporary.c_str());
        return std::nullopt;
    }
    if (const int error =
            writeAndRename(std::move(file), temporary, target.path, bytes, durability)) {
        // A mount that the check could not see.
        if (error == EXDEV || error == EBUSY)
            return std::nullopt;
        return SaveResult{error};
    }
    if (durability == Durability::kSurvivesPowerCut)
        syncFolder(target.folder);
    return SaveResult{};
}

} // namespace

SaveResult writeFileAtomically(const std::string& path, const std::string& bytes,
                               Durability durability) {
    SaveTarget target;
    if (SaveResult found = findSaveTarget(path, target); !found)
        return found;
    removeLeftoverTemporaries(target.folder, target.name);
    if (!target.exists)
        return writeNewFile(target, bytes, durability);
    if (std::optional<SaveResult> replaced = replaceByRename(target, bytes, durability))
        return *replaced;
    return writeInPlace(target, bytes, durability);
}
