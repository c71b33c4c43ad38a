#include "InPlaceSave.h"
#include "PosixFile.h"
#include "TemporaryFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The old content beside the target while it is rewritten.
struct Backup {
    std::string path; // empty when there is none
    UniqueFd file;    // open for reading, to put the old content back
};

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

// Copies the target to "NAME~", flushed, and keeps it open. Returns 0 with no backup where
// none can be made (a folder that takes no new files, a target that cannot be read, something
// other than a file already called "NAME~"), or the errno that stops the save (a full disk).
int makeBackup(const SaveTarget& target, Durability durability, Backup& backup) {
    if ((::fcntl(target.file.get(), F_GETFL) & O_ACCMODE) != O_RDWR)
        return 0;
    const std::string path = target.folder + "/" + target.name + "~";
    struct stat existing;
    if (::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return 0;
    std::string temporary;
    const int created = createTemporaryFile(target.folder, target.name, 0600, temporary);
    if (created < 0)
        return isPermissionError(-created) || -created == EROFS ? 0 : -created;
    UniqueFd file(created);
    int error = copyToEmptyFile(target.file.get(), file.get());
    // The target's owner and group where the user may give them, at least its group.
    if (::fchown(file.get(), target.info.st_uid, target.info.st_gid) != 0 &&
        ::fchown(file.get(), uid_t(-1), target.info.st_gid) != 0) {
        // Kept by its maker, with no more rights for others than the target gives.
    }
    struct stat info;
    if (error == 0 && (::fstat(file.get(), &info) != 0 ||
                       ::fchmod(file.get(), backupMode(target.info, info)) != 0))
        error = errno;
    if (error == 0 && durability == Durability::kSurvivesPowerCut)
        error = syncFile(file.get());
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error == ENAMETOOLONG ? 0 : error;
    }
    // The backup must be on the disk under its name before the target changes.
    if (durability == Durability::kSurvivesPowerCut)
        syncFolder(target.folder);
    backup.path = path;
    backup.file = std::move(file);
    return 0;
}

} // namespace

SaveResult writeInPlace(const SaveTarget& target, const std::string& bytes, Durability durability) {
    Backup backup;
    if (const int error = makeBackup(target, durability, backup))
        return {error};
    const int fd = target.file.get();
    auto dropBackup = [&] {
        if (!backup.path.empty())
            ::unlink(backup.path.c_str());
    };

    // Where the file system cannot reserve space (EOPNOTSUPP, EINVAL from some, EBADF from the
    // C library's stand-in, which reads the file, on a write-only file), the write goes on
    // without it; should it fail, the old content is put back.
    if (!bytes.empty()) {
        const int reserved = ::posix_fallocate(fd, 0, off_t(bytes.size()));
        if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL && reserved != EBADF) {
            // A reservation that failed partway may have lengthened the file with zeros.
            if (::ftruncate(fd, target.info.st_size) != 0) {
                // Then the zeros stay after the old content, which is whole.
            }
            dropBackup();
            return {reserved};
        }
    }
    int error = writeAllAt(fd, bytes.data(), bytes.size(), 0);
    if (error == 0 && ::ftruncate(fd, off_t(bytes.size())) != 0)
        error = errno;
    if (error == 0 && durability == Durability::kSurvivesPowerCut)
        error = syncFile(fd);
    if (error == 0) {
        dropBackup();
        return {};
    }
    if (backup.file && copyOver(backup.file.get(), fd) == 0 &&
        (durability == Durability::kSurvivesCrash || syncFile(fd) == 0)) {
        dropBackup();
        return {error};
    }
    return {error, SaveFailure::kLeftIncomplete, backup.path};
}
