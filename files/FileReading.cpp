#include "FileReading.h"
#include "UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why `path` cannot be opened: a socket, say, cannot be opened at all, and its type says more
// than the error.
FileReadResult cannotOpen(const std::string& path, int error) {
    FileReadResult result;
    struct stat info;
    if (error != ENOENT && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        result.problem = ReadProblem::kNotRegular;
        result.type = info.st_mode & S_IFMT;
        result.unnamed = isUnnamedStream(path);
        return result;
    }
    result.problem = ReadProblem::kCannotOpen;
    result.error = error;
    result.danglingLink =
        error == ENOENT && ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    return result;
}

// The reading, for either kind of byte container.
template <typename Bytes>
FileReadResult readWhole(const std::string& path, Bytes& bytes, uint64_t maxBytes) {
    // Without O_NONBLOCK, opening a pipe for reading waits for a writer.
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file)
        return cannotOpen(path, errno);
    FileReadResult result;
    struct stat info;
    if (::fstat(file.get(), &info) != 0) {
        result.problem = ReadProblem::kCannotRead;
        result.error = errno;
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.problem = ReadProblem::kNotRegular;
        result.type = info.st_mode & S_IFMT;
        result.unnamed = isUnnamedStream(path);
        return result;
    }
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    if (size > maxBytes) {
        result.problem = ReadProblem::kTooLarge;
        result.size = size;
        return result;
    }
    // Read to the end rather than to the size the file had: it may change meanwhile, and
    // some file systems give no size. One byte more than expected shows the end at once.
    bytes.resize(static_cast<size_t>(size) + 1);
    size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done > maxBytes) {
                result.problem = ReadProblem::kTooLarge;
                result.size = done;
                bytes.clear();
                return result;
            }
            bytes.resize(static_cast<size_t>(std::min<uint64_t>(2 * uint64_t(done), maxBytes + 1)));
        }
        const ssize_t n = ::read(file.get(), &bytes[done], bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.problem = ReadProblem::kCannotRead;
            result.error = errno;
            bytes.clear();
            return result;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return result;
}

} // namespace

FileReadResult readRegularFile(const std::string& path, std::string& bytes, uint64_t maxBytes) {
    return readWhole(path, bytes, maxBytes);
}

FileReadResult readRegularFile(const std::string& path, ByteBuffer& bytes, uint64_t maxBytes) {
    return readWhole(path, bytes, maxBytes);
}

bool isUnnamedStream(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)))
        return false;
    // The kernel's link for such a stream reads "pipe:[N]" or "socket:[N]", no path: the name
    // cannot be resolved, though the stream is there.
    char* const resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return errno == ENOENT;
    std::free(resolved);
    return false;
}
