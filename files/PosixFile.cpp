#include "PosixFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// Writes every byte: at the file's offset when `offset` is negative, else from `offset` on.
// `done` counts the bytes written.
int writeEveryByte(int fd, const char* data, size_t size, off_t offset, size_t& done) {
    done = 0;
    while (done < size) {
        const ssize_t n = offset < 0 ? ::write(fd, data + done, size - done)
                                     : ::pwrite(fd, data + done, size - done, offset + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}
} // namespace

int writeAll(int fd, const char* data, size_t size) {
    size_t done = 0;
    return writeEveryByte(fd, data, size, -1, done);
}

int writeAll(int fd, const std::string& bytes) {
    return writeAll(fd, bytes.data(), bytes.size());
}

int writeAllAt(int fd, const char* data, size_t size, off_t offset) {
    size_t done = 0;
    return writeEveryByte(fd, data, size, offset, done);
}

int writeAllAt(int fd, const char* data, size_t size, off_t offset, size_t& written) {
    return writeEveryByte(fd, data, size, offset, written);
}

int syncFile(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

void syncFolder(int folder) {
    syncFile(folder);
}

namespace {

// Copies [offset, end) through a buffer: for file systems without copy_file_range.
int copyThroughBuffer(int from, int to, off_t offset, off_t end) {
    std::vector<char> buffer(1 << 20);
    while (offset < end) {
        const size_t wanted = size_t(std::min<off_t>(end - offset, off_t(buffer.size())));
        const ssize_t n = ::pread(from, buffer.data(), wanted, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0; // the source got shorter
        if (const int error = writeAllAt(to, buffer.data(), size_t(n), offset))
            return error;
        offset += n;
    }
    return 0;
}

// Copies [offset, end) of `from` to the same place in `to`.
int copyRange(int from, int to, off_t offset, off_t end) {
    while (offset < end) {
        loff_t in = offset, out = offset;
        const ssize_t n = ::copy_file_range(from, &in, to, &out, size_t(end - offset), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                      errno == EBADF))
            return copyThroughBuffer(from, to, offset, end);
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        offset += n;
    }
    return 0;
}

} // namespace

int copyToEmptyFile(int from, int to) {
    struct stat info;
    if (::fstat(from, &info) != 0)
        return errno;
    const off_t size = info.st_size;
    // The length first: the holes that are not copied read as zeros, the first byte too
    // until it is copied.
    if (::ftruncate(to, size) != 0)
        return errno;
    off_t offset = 1;
    while (offset < size) {
        off_t data = ::lseek(from, offset, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            break; // only a hole is left
        if (data < 0)
            data = offset; // holes cannot be told here: copy everything
        off_t hole = ::lseek(from, data, SEEK_HOLE);
        if (hole < 0 || hole > size)
            hole = size;
        if (const int error = copyRange(from, to, data, hole))
            return error;
        offset = hole;
    }
    if (size == 0)
        return 0;
    char first = '\0';
    ssize_t n;
    while ((n = ::pread(from, &first, 1, 0)) < 0 && errno == EINTR) {
    }
    if (n < 0)
        return errno;
    return n == 1 ? writeAllAt(to, &first, 1, 0) : 0;
}

int renameWithoutReplacing(int folder, const std::string& from, const std::string& to) {
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system that does not know the flag: a new link never replaces a name either.
    if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0)
        return errno;
    ::unlinkat(folder, from.c_str(), 0);
    return 0;
}

bool namesFile(int folder, const std::string& entry, int fd) {
    struct stat named, open;
    return ::fstatat(folder, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &open) == 0 && isSameFile(named, open);
}

void removeOwnEntry(int folder, const std::string& entry, int fd) {
    if (namesFile(folder, entry, fd))
        ::unlinkat(folder, entry.c_str(), 0);
}

bool isPermissionError(int error) {
    return error == EACCES || error == EPERM;
}

bool isSameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
