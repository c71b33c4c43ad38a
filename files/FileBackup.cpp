#include "FileBackup.h"
#include "FileAttributes.h"
#include "FileLocks.h"
#include "PosixFile.h"
#include "SaveNames.h"
#include "SaverRights.h"
#include "TemporaryFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// How long a save waits for a backup that something else has just locked (someone opening
// the map asks whether it is held).
constexpr std::chrono::milliseconds kBackupLockWait{200};

std::string backupPath(const SaveTarget& target) {
    return target.folder + "/" + saveFileName(target.name, SaveFileKind::kBackup);
}

// Errors that mean that no file may be made in the folder: permission, read-only, a /proc
// folder, a name refused.
bool meansFolderTakesNoFiles(int error) {
    return isPermissionError(error) || error == EROFS || error == ENOENT || error == ENAMETOOLONG ||
           error == EOPNOTSUPP;
}

// Copies the target into the new file, with its owner and group where the user may give
// them, protects it and flushes it.
int copyTarget(const SaveTarget& target, Durability durability, int copy) {
    if (const int error = copyToEmptyFile(target.file.get(), copy))
        return error;
    // The target's owner and group where the user may give them, at least its group.
    if (::fchown(copy, target.info.st_uid, target.info.st_gid) != 0 &&
        ::fchown(copy, uid_t(-1), target.info.st_gid) != 0) {
        // Kept by its maker, readable by no more people than the target.
    }
    if (const int error = giveBackupProtection(target.file.get(), target.info, copy))
        return error;
    return durability == Durability::kSurvivesPowerCut ? syncFile(copy) : 0;
}

// Moves the backup to a name that only this save holds, removes it there if it is the save's
// own file, and puts back anything else. True when it is gone.
bool removeHeldBackup(const SaveTarget& target, Durability durability, FileBackup& backup) {
    const int folder = target.folderFd.get();
    std::string scratch;
    if (moveToScratch(folder, backup.entry, target.name, scratch) != 0)
        return false;
    if (!namesFile(folder, scratch, backup.file.get())) {
        renameWithoutReplacing(folder, scratch, backup.entry); // not ours: put back
        return false;
    }
    if (::unlinkat(folder, scratch.c_str(), 0) != 0)
        return false;
    if (durability == Durability::kSurvivesPowerCut)
        syncFolder(folder);
    backup = FileBackup();
    return true;
}

} // namespace

LeftBackup takeOverLeftBackup(const SaveTarget& target, FileBackup& backup) {
    const int folder = target.folderFd.get();
    const std::string entry = saveFileName(target.name, SaveFileKind::kBackup);
    UniqueFd fd(
        ::openat(folder, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd)
        return errno == ENOENT ? LeftBackup::kNone : LeftBackup::kLeftAlone;
    struct stat info, folderInfo;
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 ||
        ::fstat(folder, &folderInfo) != 0 || !mayRemoveFrom(folder, folderInfo, info))
        return LeftBackup::kLeftAlone;
    if (lockBefore(fd.get(), std::chrono::steady_clock::now() + kBackupLockWait) !=
            LockResult::kLocked ||
        !namesFile(folder, entry, fd.get()))
        return LeftBackup::kLeftAlone;
    backup.entry = entry;
    backup.file = std::move(fd);
    backup.made = false;
    return LeftBackup::kTakenOver;
}

SaveResult makeBackup(const SaveTarget& target, Durability durability, FileBackup& backup) {
    if ((::fcntl(target.file.get(), F_GETFL) & O_ACCMODE) != O_RDWR)
        return {EACCES, SaveFailure::kFileUnreadable, ""};
    const int folder = target.folderFd.get();
    std::string scratch;
    const int created = createSaveFile(folder, target.name, SaveFileKind::kScratch, 0600, scratch);
    if (created < 0) {
        if (meansFolderTakesNoFiles(-created))
            return {-created, SaveFailure::kFolderNotWritable, target.folder};
        return {-created};
    }
    UniqueFd file(created);
    if (const int error = copyTarget(target, durability, file.get())) {
        removeOwnEntry(folder, scratch, file.get());
        return {error};
    }
    // The copy is whole and flushed: the one that an interrupted save left is out of date.
    // Should it stay where it is, it remains the copy.
    if (backup && !removeHeldBackup(target, durability, backup)) {
        removeOwnEntry(folder, scratch, file.get());
        return {};
    }
    const std::string entry = saveFileName(target.name, SaveFileKind::kBackup);
    if (const int placed = renameWithoutReplacing(folder, scratch, entry)) {
        removeOwnEntry(folder, scratch, file.get());
        if (placed == EEXIST)
            return {EEXIST, SaveFailure::kBackupNameTaken, backupPath(target)};
        if (meansFolderTakesNoFiles(placed))
            return {placed, SaveFailure::kFolderNotWritable, target.folder};
        return {placed};
    }
    // The backup must be on the disk under its name before the target changes.
    if (durability == Durability::kSurvivesPowerCut)
        syncFolder(folder);
    backup.entry = entry;
    backup.file = std::move(file);
    backup.made = true;
    return {};
}

void removeBackup(const SaveTarget& target, Durability durability, FileBackup& backup) {
    if (backup && !removeHeldBackup(target, durability, backup))
        backup = FileBackup();
}
