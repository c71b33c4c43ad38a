#include "InPlaceSave.h"
#include "ContentWriting.h"
#include "FileAttributes.h"
#include "PosixFile.h"
#include "SaverRights.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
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

// Reserves the blocks of the first `size` bytes without changing the file's length, so that
// a full disk is found before a byte changes. Where the file system cannot reserve space, the
// write goes on without it: 0.
int reserve(int fd, uint64_t size) {
    if (size == 0)
        return 0;
    while (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(size)) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL)
            return 0;
        return errno;
    }
    return 0;
}

// Puts the file back as it was before the save, but for its content, which nothing changed
// or which was put back: its length, the blocks reserved beyond it (where the saver may then
// set the times back, which the cut changes), its mode and its times.
void undoAroundContent(int fd, const struct stat& before) {
    struct stat now;
    if (::fstat(fd, &now) != 0)
        return;
    const bool reservedBeyond = now.st_blocks > before.st_blocks && mayActAsOwner(before);
    if ((now.st_size != before.st_size || reservedBeyond) && ::ftruncate(fd, before.st_size) != 0) {
        // Then the blocks stay reserved after the old content, which is whole.
    }
    giveModeBack(fd, before);
    if (::fstat(fd, &now) == 0 && (now.st_mtim.tv_sec != before.st_mtim.tv_sec ||
                                   now.st_mtim.tv_nsec != before.st_mtim.tv_nsec)) {
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        if (::futimens(fd, times) != 0) {
            // Only the owner (or root) may set them.
        }
    }
}

// Writes `content` over the file, whose first byte is NUL already, its first byte last:
// every other byte, the cut, a flush, the first byte, the mode given back, a flush. `written`
// counts the bytes placed before any failure, the first one not included.
int writeBehindMark(int fd, const FileContent& content, uint64_t size, const struct stat& before,
                    Durability durability, uint64_t& written) {
    const bool flush = durability == Durability::kSurvivesPowerCut;
    char first = '\0';
    int error = writeAllButFirstByte(fd, content, size, first, written);
    if (error == 0 && ::ftruncate(fd, off_t(size)) != 0)
        error = errno;
    if (error == 0 && flush)
        error = syncFile(fd);
    if (error == 0)
        error = writeFirstByte(fd, first);
    giveModeBack(fd, before);
    if (error == 0 && flush)
        error = syncFile(fd);
    return error;
}

// The old first byte, to put back when nothing else was written; false when it cannot be
// read (a file the saver may only write) or there is none.
bool readFirstByte(int fd, char& byte) {
    ssize_t n;
    while ((n = ::pread(fd, &byte, 1, 0)) < 0 && errno == EINTR) {
    }
    return n == 1;
}

} // namespace

SaveResult mayWriteInPlace(const SaveTarget& target) {
    if (setIdBitsLostOnWrite(target.info) != 0 && !mayGiveModeBack(target.info))
        return {EPERM};
    // The kernel takes a file's capabilities away when it is written, whoever writes it, and
    // they could be given back only with a right that a save should not use.
    if (hasFileCapabilities(target.file.get()))
        return {EPERM};
    return {};
}

bool startsWithNul(int fd) {
    char first = 'x';
    return readFirstByte(fd, first) && first == '\0';
}

SaveResult writeInPlace(const SaveTarget& target, const FileContent& content, Durability durability,
                        FileBackup& backup) {
    const int fd = target.file.get();
    const struct stat& before = target.info;
    const std::string backupPath = backup ? target.folder + "/" + backup.entry : "";
    // A backup made here is thrown away when nothing changed; one taken over is left as found.
    auto refuse = [&](int error) -> SaveResult {
        undoAroundContent(fd, before);
        if (backup.made)
            removeBackup(target, durability, backup);
        return {error};
    };

    uint64_t size = 0;
    if (const int error = measureContent(content, size))
        return refuse(error);
    if (const int error = reserve(fd, size))
        return refuse(error);
    if (size == 0) {
        // Nothing to mark: the file is whole before the cut and after it.
        if (::ftruncate(fd, 0) != 0)
            return refuse(errno);
        giveModeBack(fd, before);
        if (durability == Durability::kSurvivesPowerCut)
            syncFile(fd);
        removeBackup(target, durability, backup);
        return {};
    }
    char oldFirst = '\0';
    const bool firstKnown = readFirstByte(fd, oldFirst);
    // From here until the first byte is written last, the file says it is incomplete.
    if (const int error = writeFirstByte(fd, '\0'))
        return refuse(error);
    int error = durability == Durability::kSurvivesPowerCut ? syncFile(fd) : 0;
    uint64_t written = 0;
    if (error == 0)
        error = writeBehindMark(fd, content, size, before, durability, written);
    if (error == 0) {
        removeBackup(target, durability, backup);
        return {};
    }

    // Nothing but the mark changed: the old first byte back, and the file is as it was.
    struct stat now;
    if (written == 0 && firstKnown && ::fstat(fd, &now) == 0 && now.st_size == before.st_size &&
        writeFirstByte(fd, oldFirst) == 0 &&
        (durability == Durability::kSurvivesCrash || syncFile(fd) == 0))
        return refuse(error);
    // The old content back from the backup, marked as incomplete until it is whole again.
    if (backup && ::fstat(backup.file.get(), &now) == 0) {
        const FileCopyContent old(backup.file.get(), uint64_t(now.st_size));
        uint64_t restored = 0;
        const bool putBack = old.size() == 0 ? ::ftruncate(fd, 0) == 0
                                             : writeBehindMark(fd, old, old.size(), before,
                                                               durability, restored) == 0;
        if (putBack)
            return refuse(error);
    }
    giveModeBack(fd, before);
    return {error, SaveFailure::kLeftIncomplete, backupPath};
}
