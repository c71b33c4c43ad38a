#include "InPlaceSave.h"
#include "FileAttributes.h"
#include "InPlaceBackup.h"
#include "PosixFile.h"
#include "SaverRights.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Gives the file its mode back once it has been written: a write by someone who may not keep
// them clears the set-ID bits. Whether they can be given back was checked before.
void giveModeBack(int fd, const struct stat& before) {
    struct stat now;
    if (::fstat(fd, &now) == 0 && (now.st_mode & 07777) != (before.st_mode & 07777) &&
        ::fchmod(fd, before.st_mode & 07777) != 0) {
        // Checked beforehand; a file changed meanwhile keeps what the kernel left.
    }
}

} // namespace

SaveResult writeInPlace(const SaveTarget& target, const std::string& bytes, Durability durability,
                        BackupChoice backupChoice) {
    if (setIdBitsLostOnWrite(target.info) != 0 && !mayGiveModeBack(target.info))
        return {EPERM};
    // The kernel takes a file's capabilities away when it is written, whoever writes it, and
    // they could be given back only with a right that a save should not use.
    if (hasFileCapabilities(target.file.get()))
        return {EPERM};
    InPlaceBackup backup;
    if (backupChoice == BackupChoice::kBesideTheFile) {
        if (const int error = makeInPlaceBackup(target, durability, backup))
            return {error};
    }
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
            giveModeBack(fd, target.info);
            dropBackup();
            return {reserved};
        }
    }
    size_t written = 0;
    int error = writeAllAt(fd, bytes.data(), bytes.size(), 0, written);
    if (error != 0 && written == 0) {
        // Not a byte of the old content changed: only the reservation may have lengthened it.
        if (::ftruncate(fd, target.info.st_size) == 0) {
            giveModeBack(fd, target.info);
            dropBackup();
            return {error};
        }
    }
    if (error == 0 && ::ftruncate(fd, off_t(bytes.size())) != 0)
        error = errno;
    giveModeBack(fd, target.info);
    if (error == 0 && durability == Durability::kSurvivesPowerCut)
        error = syncFile(fd);
    if (error == 0) {
        dropBackup();
        return {};
    }
    if (backup.file && copyOver(backup.file.get(), fd) == 0) {
        giveModeBack(fd, target.info);
        if (durability == Durability::kSurvivesCrash || syncFile(fd) == 0) {
            dropBackup();
            return {error};
        }
    }
    return {error, SaveFailure::kLeftIncomplete, backup.path};
}
