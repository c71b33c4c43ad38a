#include "FileBytes.h"
#include "ContentWriting.h"
#include "FileAttributes.h"
#include "FileBackup.h"
#include "FileLocks.h"
#include "FolderFlags.h"
#include "InPlaceSave.h"
#include "MountChecks.h"
#include "PosixFile.h"
#include "SaveNames.h"
#include "SaveTarget.h"
#include "SaverRights.h"
#include "TemporaryFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Flushes the written new file where asked, renames it over the target and flushes the folder
// where asked. Removes the new file if any step fails, and returns that step's errno. Its lock
// is held until the rename is done: the clean-up of another save must not take it for a
// leftover.
int flushAndRename(UniqueFd file, const std::string& entry, const SaveTarget& target,
                   Durability durability) {
    const int folder = target.folderFd.get();
    // Flushed before the rename: otherwise a crash soon after could leave the target renamed
    // but empty or holding stale blocks on many file systems.
    int error = durability == Durability::kSurvivesPowerCut ? syncFile(file.get()) : 0;
    // A copy of the descriptor keeps the lock, which belongs to the open file, while the
    // close reports what some file systems report only there.
    const UniqueFd lockKeeper(::fcntl(file.get(), F_DUPFD_CLOEXEC, 0));
    const int closed = file.close();
    if (error == 0)
        error = closed;
    if (error == 0 && ::renameat(folder, entry.c_str(), folder, target.name.c_str()) != 0)
        error = errno;
    if (error != 0)
        removeOwnEntry(folder, entry, lockKeeper.get());
    else if (durability == Durability::kSurvivesPowerCut)
        syncFolder(folder);
    return error;
}

// Writes the whole content into the new, empty file, its first byte last: a killed save
// leaves a file whose first byte is still a hole, which the next save knows it may remove.
int writeNewContent(int fd, const FileContent& content, uint64_t size) {
    char first = '\0';
    uint64_t written = 0;
    const int error = writeAllButFirstByte(fd, content, size, first, written);
    return error != 0 || size == 0 ? error : writeFirstByte(fd, first);
}

// Why a new file could not be made in the target's folder: a folder that is there but takes
// no new files (no permission, or a folder of /proc) is named as the cause.
SaveResult cannotCreateIn(const SaveTarget& target, int error) {
    struct stat info;
    if (isPermissionError(error) ||
        (error == ENOENT && ::fstat(target.folderFd.get(), &info) == 0 && S_ISDIR(info.st_mode)))
        return {error, SaveFailure::kFolderNotWritable, target.folder};
    return {error};
}

SaveResult writeNewFile(const SaveTarget& target, const FileContent& content,
                        Durability durability) {
    const int folder = target.folderFd.get();
    std::string entry;
    // 0666 less the umask, or as the folder's default ACL says: the permissions of a new file.
    const int created = createSaveFile(folder, target.name, SaveFileKind::kNewContent, 0666, entry);
    if (created < 0)
        return cannotCreateIn(target, -created);
    UniqueFd file(created);
    uint64_t size = 0;
    int error = measureContent(content, size);
    if (error == 0)
        error = writeNewContent(file.get(), content, size);
    if (error != 0) {
        removeOwnEntry(folder, entry, file.get());
        return {error};
    }
    if (const int failed = flushAndRename(std::move(file), entry, target, durability))
        return {failed};
    return {};
}

// Replaces the existing target by a new file renamed over it, when no one could tell the new
// file from the old one rewritten: one link, not part of a mount, and a new file in the same
// folder that takes every attribute of the target. Nothing when that cannot be.
std::optional<SaveResult> replaceByRename(const SaveTarget& target, const FileContent& content,
                                          Durability durability) {
    if (target.info.st_nlink != 1 || isMountedOver(target.file.get()) ||
        isMountedElsewhere(target.info))
        return std::nullopt;
    const int folder = target.folderFd.get();
    std::string entry;
    // Readable by its maker only until it has the target's attributes.
    const int created = createSaveFile(folder, target.name, SaveFileKind::kNewContent, 0600, entry);
    if (created < 0)
        return std::nullopt; // a folder that takes no new files; the in-place write says more
    UniqueFd file(created);
    auto giveUp = [&](std::optional<SaveResult> result) {
        removeOwnEntry(folder, entry, file.get());
        return result;
    };
    // What can be known before the bytes are written is checked first: the owner, and the
    // flags that some file systems take only on an empty file.
    struct stat info;
    if (::fstat(file.get(), &info) != 0 || info.st_dev != target.info.st_dev ||
        !mayGiveOwnerAndGroup(target.info, info) || !takeFileFlags(target.file.get(), file.get()))
        return giveUp(std::nullopt);
    uint64_t size = 0;
    int error = measureContent(content, size);
    if (error == 0)
        error = writeNewContent(file.get(), content, size);
    if (error != 0)
        return giveUp(SaveResult{error});
    // After the bytes: a write by someone who may not keep them clears the set-ID bits and the
    // file capabilities.
    if (!takeAttributes(target.file.get(), target.info, file.get(), info))
        return giveUp(std::nullopt);
    if (const int failed = flushAndRename(std::move(file), entry, target, durability)) {
        // A mount that the check could not see.
        if (failed == EXDEV || failed == EBUSY)
            return std::nullopt;
        return SaveResult{failed};
    }
    return SaveResult{};
}

// Rewrites the target in place behind a backup: the one an interrupted save left when the
// target is incomplete (it holds the last whole content), else a copy made now. Without one,
// refused with kNoBackup unless the options allow it. `noBackup` holds a failure when it is
// already known that no backup may be made, and why.
SaveResult saveInPlace(const SaveTarget& target, const FileContent& content,
                       const SaveOptions& options, FileBackup& backup, SaveResult noBackup) {
    if (SaveResult allowed = mayWriteInPlace(target); !allowed)
        return allowed;
    const bool mayMakeOne = bool(noBackup);
    if (mayMakeOne && (!backup || !startsWithNul(target.file.get()))) {
        const SaveResult made = makeBackup(target, options.durability, backup);
        if (!made && !backup)
            noBackup = made;
    }
    if (!backup && !options.withoutBackup)
        return {noBackup.error, SaveFailure::kNoBackup, noBackup.place, noBackup.failure};
    return writeInPlace(target, content, options.durability, backup);
}

} // namespace

SaveResult writeFileAtomically(const std::string& path, const FileContent& content,
                               const SaveOptions& options) {
    const auto deadline = std::chrono::steady_clock::now() + options.lockWait;
    for (;;) {
        SaveTarget target;
        if (SaveResult found = findSaveTarget(path, target); !found)
            return found;
        // A save's own file: the next save of its target could take it for a leftover.
        if (isSaveFileName(target.name))
            return {EINVAL, SaveFailure::kReservedName, ""};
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
        FileBackup backup;
        // Checked before anything is made there: it could never be renamed or removed.
        if (folderKeepsItsNames(target.folderFd.get())) {
            if (!target.exists)
                return {EPERM, SaveFailure::kFolderKeepsNames, target.folder};
            return saveInPlace(target, content, options, backup,
                               {EPERM, SaveFailure::kFolderKeepsNames, target.folder});
        }
        removeLeftoverFiles(target.folderFd.get(), target.name);
        const LeftBackup left = takeOverLeftBackup(target, backup);
        std::optional<SaveResult> replaced;
        if (!target.exists)
            replaced = writeNewFile(target, content, options.durability);
        else
            replaced = replaceByRename(target, content, options.durability);
        if (replaced) {
            // The file is whole: what an interrupted save left is out of date.
            if (*replaced)
                removeBackup(target, options.durability, backup);
            return *replaced;
        }
        SaveResult noBackup;
        if (left == LeftBackup::kLeftAlone)
            noBackup = {EEXIST, SaveFailure::kBackupNameTaken,
                        target.folder + "/" + saveFileName(target.name, SaveFileKind::kBackup)};
        return saveInPlace(target, content, options, backup, noBackup);
    }
}

SaveResult writeFileAtomically(const std::string& path, const std::string& bytes,
                               const SaveOptions& options) {
    return writeFileAtomically(path, TextContent(bytes), options);
}
