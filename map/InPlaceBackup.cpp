#include "InPlaceBackup.h"
#include "FileAttributes.h"
#include "PosixFile.h"
#include "TemporaryFiles.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace {

// "NAME~", then "NAME.~1~" to "NAME.~99~": beyond, something is amiss and the save goes on
// without a backup.
constexpr int kBackupNames = 100;

// The mode of a backup that could not take the target's owner or group: never readable by
// more people than the target is.
mode_t backupMode(const struct stat& target, const struct stat& backup) {
    mode_t mode = target.st_mode & 0777;
    if (backup.st_gid != target.st_gid)
        mode = (mode & ~mode_t(0070)) | (mode & ((mode & 0007) << 3));
    if (backup.st_uid != target.st_uid)
        mode |= 0600; // its maker's, who could read the target
    return mode;
}

// Errors that mean that no backup may be made here, rather than that the save must stop: the
// folder takes no new files (permission, read-only, a /proc folder), or a name cannot be given.
bool meansNoBackupHere(int error) {
    return isPermissionError(error) || error == EROFS || error == ENOENT || error == ENAMETOOLONG ||
           error == EOPNOTSUPP;
}

// Protects the backup `copy` as the target is protected: never readable by someone the target
// refuses. With the target's owner and group it takes the target's ACL (or loses one that it
// got from its folder); otherwise an ACL could not mean the same, and a target with one gives
// its backup to its maker alone. Where an ACL cannot be given or taken away, owner only too.
int protectBackup(const SaveTarget& target, int copy) {
    struct stat info;
    if (::fstat(copy, &info) != 0)
        return errno;
    const bool sameOwners = info.st_uid == target.info.st_uid && info.st_gid == target.info.st_gid;
    // The ACL before the mode, which then only sets what the ACL set already: never wider.
    if (sameOwners && takeAcl(target.file.get(), target.info, copy))
        return ::fchmod(copy, target.info.st_mode & 0777) == 0 ? 0 : errno;
    mode_t mode =
        sameOwners || hasExtendedAcl(target.file.get()) ? 0600 : backupMode(target.info, info);
    // Taken away first: with an ACL, the group bits are its mask, which would widen its entries.
    if (!dropAcl(copy))
        mode = 0600; // the mask then shuts out every entry but the owner's
    return ::fchmod(copy, mode) == 0 ? 0 : errno;
}

// Copies the target into the new file, with its owner and group where the user may give
// them, and flushes it.
int copyTarget(const SaveTarget& target, Durability durability, int copy) {
    if (const int error = copyToEmptyFile(target.file.get(), copy))
        return error;
    // The target's owner and group where the user may give them, at least its group.
    if (::fchown(copy, target.info.st_uid, target.info.st_gid) != 0 &&
        ::fchown(copy, uid_t(-1), target.info.st_gid) != 0) {
        // Kept by its maker, with no more rights for others than the target gives.
    }
    if (const int error = protectBackup(target, copy))
        return error;
    return durability == Durability::kSurvivesPowerCut ? syncFile(copy) : 0;
}

// "NAME~" for `number` 0, else "NAME.~N~".
std::string backupName(const std::string& name, int number) {
    const std::string end = number == 0 ? "~" : ".~" + std::to_string(number) + "~";
    return name.substr(0, NAME_MAX - end.size()) + end;
}

} // namespace

int makeInPlaceBackup(const SaveTarget& target, Durability durability, InPlaceBackup& backup) {
    if ((::fcntl(target.file.get(), F_GETFL) & O_ACCMODE) != O_RDWR)
        return 0;
    std::string temporary;
    const int created = createTemporaryFile(target.folder, target.name, 0600, temporary);
    if (created < 0)
        return meansNoBackupHere(-created) ? 0 : -created;
    UniqueFd file(created);
    if (const int error = copyTarget(target, durability, file.get())) {
        ::unlink(temporary.c_str());
        return error;
    }
    for (int number = 0; number < kBackupNames; ++number) {
        const std::string path = target.folder + "/" + backupName(target.name, number);
        const int placed = renameWithoutReplacing(temporary, path);
        if (placed == EEXIST)
            continue;
        if (placed != 0) {
            ::unlink(temporary.c_str());
            return meansNoBackupHere(placed) ? 0 : placed;
        }
        // The backup must be on the disk under its name before the target changes.
        if (durability == Durability::kSurvivesPowerCut)
            syncFolder(target.folder);
        backup.path = path;
        backup.file = std::move(file);
        return 0;
    }
    ::unlink(temporary.c_str());
    return 0;
}
