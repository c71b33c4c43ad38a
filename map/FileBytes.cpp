#include "FileBytes.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// 0 when every byte was written, else the errno of the failure.
int writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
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

int syncFile(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Makes the rename itself durable. The file is already in place when this runs, so a folder
// that cannot be synced (some file systems refuse it) does not make the save a failure.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    syncFile(fd);
    ::close(fd);
}

mode_t modeForNewFile() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

SaveResult writeFileAtomically(const std::string& path, const std::string& bytes,
                               Durability durability) {
    if (path.empty())
        return {ENOENT};
    std::string target = path;
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr)
            target = resolved;
    }
    mode_t mode = modeForNewFile();
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return {EISDIR};
        if (!S_ISREG(info.st_mode))
            return {EINVAL};
        mode = info.st_mode & 07777;
    }

    const std::string folder = folderOf(target);
    std::string temporary = folder + "/.vortanel-save-XXXXXX";
    int fd = ::mkstemp(&temporary[0]);
    if (fd < 0)
        return {errno};
    int error = writeAll(fd, bytes);
    if (error == 0 && ::fchmod(fd, mode) != 0)
        error = errno;
    // Flushed before the rename: otherwise a crash soon after could leave the target renamed
    // but empty or holding stale blocks on many file systems.
    if (error == 0 && durability == Durability::kSurvivesPowerCut)
        error = syncFile(fd);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return {error};
    }
    if (durability == Durability::kSurvivesPowerCut)
        syncFolder(folder);
    return {};
}
