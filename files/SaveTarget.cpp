#include "SaveTarget.h"
#include "PosixFile.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace {

// As many links as the kernel follows before it reports a loop.
constexpr int kMaxLinks = 40;
// How many times the links are followed again when they change while the file is opened.
constexpr int kAttempts = 3;

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path the link at `link` leads to, relative paths taken from the link's folder. 0, or
// readlink's errno, or EAGAIN for a link longer than it was a moment before.
int followLink(const std::string& link, const struct stat& info, std::string& next) {
    std::vector<char> buffer(size_t(info.st_size > 0 ? info.st_size : 255) + 1);
    const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (n < 0)
        return errno; // gone meanwhile, say
    if (size_t(n) >= buffer.size())
        return EAGAIN; // changed while it was read
    const std::string leadsTo(buffer.data(), size_t(n));
    next = leadsTo[0] == '/' ? leadsTo : folderOf(link) + "/" + leadsTo;
    return 0;
}

SaveResult linkToNothing() {
    return {ELOOP, SaveFailure::kLinkToNothing, ""};
}

SaveResult notRegularFile() {
    return {EINVAL, SaveFailure::kNotRegularFile, ""};
}

// Whether `path` is on one of the file systems through which the kernel shows itself
// (/proc, /sys...): their "files" are settings and reports, not files a map could go to.
bool isKernelInterface(const std::string& path) {
    struct statfs system;
    if (::statfs(path.c_str(), &system) != 0)
        return false;
    switch (static_cast<unsigned long>(system.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case EFIVARFS_MAGIC:
    case PSTOREFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case BINFMTFS_MAGIC:
        return true;
    default:
        return false;
    }
}

// Follows the links of `path` by hand to the path of the file they lead to, so that the save
// knows the folder where its temporary files go. `exists` false: nothing is there, a new file.
SaveResult followLinks(const std::string& path, std::string& current, struct stat& info,
                       bool& exists) {
    current = path;
    exists = true;
    for (int links = 0;; ++links) {
        if (::lstat(current.c_str(), &info) != 0) {
            const int error = errno;
            if (error == ENOENT && links == 0) {
                exists = false;
                return {};
            }
            // Through a link: it leads nowhere, and replacing it would break it.
            if (error == ENOENT || error == ELOOP)
                return linkToNothing();
            return {error};
        }
        if (!S_ISLNK(info.st_mode))
            return {};
        if (links == kMaxLinks)
            return linkToNothing();
        if (const int error = followLink(current, info, current))
            return {error};
    }
}

// Opens the existing file for writing, without truncating it, through `path` and so through
// the same links the kernel follows for any program; for reading too where the user may.
SaveResult openExisting(const std::string& path, const struct stat& found, SaveTarget& target) {
    // Never O_TRUNC: a refused save must leave the file as it was. O_NONBLOCK in case it was
    // swapped for a FIFO since it was looked at.
    const int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    target.file.reset(::open(path.c_str(), O_RDWR | flags));
    if (!target.file && errno == EACCES)
        target.file.reset(::open(path.c_str(), O_WRONLY | flags)); // a write-only file
    if (!target.file)
        return errno == ELOOP ? linkToNothing() : SaveResult{errno};
    if (::fstat(target.file.get(), &target.info) != 0)
        return {errno};
    if (!S_ISREG(target.info.st_mode))
        return notRegularFile();
    if (!isSameFile(target.info, found))
        return {EAGAIN};
    return {};
}

// Opens the folder of the target: for reading where the user may, else only as a place,
// which is enough to name files in it (a folder the user may write but not list).
SaveResult openFolder(const std::string& folder, UniqueFd& fd) {
    const int flags = O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    fd.reset(::open(folder.c_str(), O_RDONLY | flags));
    if (!fd && isPermissionError(errno))
        fd.reset(::open(folder.c_str(), O_PATH | flags));
    return fd ? SaveResult{} : SaveResult{errno};
}

} // namespace

SaveResult findSaveTarget(const std::string& path, SaveTarget& target) {
    if (path.empty())
        return {ENOENT, SaveFailure::kEmptyPath, ""};
    for (int attempt = 0;; ++attempt) {
        std::string current;
        struct stat info;
        bool exists = false;
        if (SaveResult followed = followLinks(path, current, info, exists); !followed)
            return followed;
        target.path = current;
        target.folder = folderOf(current);
        target.name = nameOf(current);
        target.exists = exists;
        // A path that ends with "/" names a folder, and nothing is there.
        if (!exists && target.name.empty())
            return {ENOENT};
        if (SaveResult opened = openFolder(target.folder, target.folderFd); !opened)
            return opened;
        if (!exists)
            return {};
        if (S_ISDIR(info.st_mode))
            return {EISDIR};
        if (!S_ISREG(info.st_mode) || isKernelInterface(current))
            return notRegularFile();
        const SaveResult opened = openExisting(path, info, target);
        if (opened.error != EAGAIN)
            return opened;
        target.file.reset();
        if (attempt + 1 == kAttempts)
            return {EBUSY}; // its links keep changing
    }
}

bool stillNamesTheFile(const SaveTarget& target) {
    return namesFile(target.folderFd.get(), target.name, target.file.get());
}

SaveResult followToFile(const std::string& path, std::string& folder, std::string& name,
                        bool& exists) {
    std::string current;
    struct stat info;
    if (SaveResult followed = followLinks(path, current, info, exists); !followed)
        return followed;
    folder = folderOf(current);
    name = nameOf(current);
    return {};
}
