#include "FileBytes.h"
#include "FileAttributes.h"
#include "FileLocks.h"
#include "FolderFlags.h"
#include "InPlaceSave.h"
#include "MountChecks.h"
#include "PosixFile.h"
#include "SaveTarget.h"
#include "SaverRights.h"
#include "TemporaryFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Flushes the written temporary file where asked, renames it over the target and flushes the
// folder where asked. Removes the temporary file if any step fails, and returns that step's
// errno. Its lock is held until the rename is done: the clean-up of another save must not
// take it for a leftover.
int flushAndRename(UniqueFd file, const std::string& temporary, const SaveTarget& target,
                   Durability durability) {
    // Flushed before the rename: otherwise a crash soon after could leave the target renamed
    // but empty or holding stale blocks on many file systems.
    int error = durability == Durability::kSurvivesPowerCut ? syncFile(file.get()) : 0;
    // A copy of the descriptor keeps the lock, which belongs to the open file, while the
    // close reports what some file systems report only there.
    const UniqueFd lockKeeper(::fcntl(file.get(), F_DUPFD_CLOEXEC, 0));
    const int closed = file.close();
    if (error == 0)
        error = closed;
    if (error == 0 && ::rename(temporary.c_str(), target.path.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.c_str());
    else if (durability == Durability::kSurvivesPowerCut)
        syncFolder(target.folder);
    return error;
}

// Why a new file could not be made in `folder`: a folder that is there but takes no new files
// (no permission, or a folder of /proc) is named as the cause.
SaveResult cannotCreateIn(const std::string& folder, int error) {
    struct stat info;
    if (isPermissionError(error) ||
        (error == ENOENT && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))
        return {error, SaveFailure::kFolderNotWritable, folder};
    return {error};
}

SaveResult writeNewFile(const SaveTarget& target, const std::string& bytes, Durability durability) {
    std::string temporary;
    // 0666 less the umask, or as the folder's default ACL says: the permissions of a new file.
    const int created = createTemporaryFile(target.folder, target.name, 0666, temporary);
    if (created < 0)
        return cannotCreateIn(target.folder, -created);
    UniqueFd file(created);
    if (const int error = writeAll(file.get(), bytes)) {
        ::unlink(temporary.c_str());
        return {error};
    }
    if (const int error = flushAndRename(std::move(file), temporary, target, durability))
        return {error};
    return {};
}

// Replaces the existing target by a new file renamed over it, when no one could tell the new
// file from the old one rewritten: one link, not part of a mount, and a temporary file in the
// same folder that takes every attribute of the target. Nothing when that cannot be.
std::optional<SaveResult> replaceByRename(const SaveTarget& target, const std::string& bytes,
                                          Durability durability) {
    if (target.info.st_nlink != 1 || isMountedOver(target.file.get()) ||
        isMountedElsewhere(target.info))
        return std::nullopt;
    std::string temporary;
    // Readable by its maker only until it has the target's attributes.
    const int created = createTemporaryFile(target.folder, target.name, 0600, temporary);
    if (created < 0)
        return std::nullopt; // a folder that takes no new files; the in-place write says more
    UniqueFd file(created);
    auto giveUp = [&]() -> std::optional<SaveResult> {
        ::unlink(temporary.c_str());
        return std::nullopt;
    };
    // What can be known before the bytes are written is checked first: the owner, and the
    // flags that some file systems take only on an empty file.
    struct stat info;
    if (::fstat(file.get(), &info) != 0 || info.st_dev != target.info.st_dev ||
        !mayGiveOwnerAndGroup(target.info, info) || !takeFileFlags(target.file.get(), file.get()))
        return giveUp();
    if (const int error = writeAll(file.get(), bytes)) {
        ::unlink(temporary.c_str());
        return SaveResult{error};
    }
    // After the bytes: a write by someone who may not keep them clears the set-ID bits and the
    // file capabilities.
    if (!takeAttributes(target.file.get(), target.info, file.get(), info))
        return giveUp();
    if (const int error = flushAndRename(std::move(file), temporary, target, durability)) {
        // A mount that the check could not see.
        if (error == EXDEV || error == EBUSY)
            return std::nullopt;
        return SaveResult{error};
    }
    return SaveResult{};
}

} // namespace

SaveResult writeFileAtomically(const std::string& path, const std::string& bytes,
                               Durability durability) {
    const auto deadline = std::chrono::steady_clock::now() + kSaveLockWait;
    for (;;) {
        SaveTarget target;
        if (SaveResult found = findSaveTarget(path, target); !found)
            return found;
        if (target.exists) {
            // Held until the save ends, when the file closes: another save of the same file
            // waits for this one, whichever way each writes it.
            if (lockBefore(target.file.get(), deadline) == LockResult::kHeldElsewhere)
                return {EBUSY};
            // The save this one waited for may have replaced the file by a rename: then this
            // one saves the file that took its place.
            if (!stillNamesTheFile(target)) {
                if (std::chrono::steady_clock::now() >= deadline)
                    return {EBUSY};
                continue;
            }
        }
        // Checked before anything is made there: it could never be renamed or removed.
        if (folderKeepsItsNames(target.folder)) {
            if (!target.exists)
                return {EPERM, SaveFailure::kFolderKeepsNames, target.folder};
            return writeInPlace(target, bytes, durability, BackupChoice::kNone);
        }
        removeLeftoverTemporaries(target.folder, target.name);
        if (!target.exists)
            return writeNewFile(target, bytes, durability);
        if (std::optional<SaveResult> replaced = replaceByRename(target, bytes, durability))
            return *replaced;
        return writeInPlace(target, bytes, durability, BackupChoice::kBesideTheFile);
    }
}
