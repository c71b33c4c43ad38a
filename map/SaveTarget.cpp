#include "SaveTarget.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// As many links as the kernel follows before it reports a loop.
constexpr int kMaxLinks = 40;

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

// The path the link at `link` leads to, relative paths taken from the link's folder.
bool followLink(const std::string& link, const struct stat& info, std::string& next) {
    std::vector<char> buffer(size_t(info.st_size > 0 ? info.st_size : 255) + 1);
    const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (n < 0 || size_t(n) >= buffer.size())
        return false; // gone, or changed while it was read
    const std::string leadsTo(buffer.data(), size_t(n));
    next = leadsTo[0] == '/' ? leadsTo : folderOf(link) + "/" + leadsTo;
    return true;
}

SaveResult linkToNothing() {
    return {ELOOP, SaveFailure::kLinkToNothing, ""};
}

SaveResult notRegularFile() {
    return {EINVAL, SaveFailure::kNotRegularFile, ""};
}

} // namespace

SaveResult findSaveTarget(const std::string& path, SaveTarget& target) {
    if (path.empty())
        return {ENOENT};
    std::string current = path;
    struct stat info;
    bool exists = true;
    for (int links = 0;; ++links) {
        if (::lstat(current.c_str(), &info) != 0) {
            const int error = errno;
            if (error == ENOENT && links == 0) {
                exists = false; // a new file
                break;
            }
            // Through a link: it leads nowhere, and replacing it would break it.
            if (error == ENOENT || error == ELOOP)
                return linkToNothing();
            return {error};
        }
        if (!S_ISLNK(info.st_mode))
            break;
        if (links == kMaxLinks)
            return linkToNothing();
        if (!followLink(current, info, current))
            return {errno ? errno : EAGAIN};
    }
    target.path = current;
    target.folder = folderOf(current);
    target.name = nameOf(current);
    target.exists = exists;
    if (!exists)
        return target.name.empty() ? SaveResult{EISDIR} : SaveResult{};
    if (S_ISDIR(info.st_mode))
        return {EISDIR};
    if (!S_ISREG(info.st_mode))
        return notRegularFile();

    // Never O_TRUNC: a refused save must leave the file as it was. O_NONBLOCK and O_NOFOLLOW
    // in case it was swapped for a FIFO or a link since lstat.
    const int flags = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    target.file.reset(::open(current.c_str(), O_RDWR | flags));
    if (!target.file && errno == EACCES)
        target.file.reset(::open(current.c_str(), O_WRONLY | flags)); // a write-only file
    if (!target.file)
        return errno == ELOOP ? linkToNothing() : SaveResult{errno};
    if (::fstat(target.file.get(), &target.info) != 0)
        return {errno};
    if (!S_ISREG(target.info.st_mode))
        return notRegularFile();
    return {};
}
