#include "MountChecks.h"
#include "PosixFile.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/sysmacros.h>

namespace {

// A path as the mount table writes it, with its spaces, tabs, line feeds and backslashes
// written as octal escapes ("\040").
std::string unescaped(const char* written) {
    std::string path;
    for (const char* c = written; *c != '\0'; ++c) {
        if (c[0] == '\\' && c[1] >= '0' && c[1] <= '3' && c[2] >= '0' && c[2] <= '7' &&
            c[3] >= '0' && c[3] <= '7') {
            path += char((c[1] - '0') * 64 + (c[2] - '0') * 8 + (c[3] - '0'));
            c += 3;
        } else {
            path += *c;
        }
    }
    return path;
}

} // namespace

bool isMountedOver(int fd) {
    struct statx info;
    return ::statx(fd, "", AT_EMPTY_PATH, 0, &info) == 0 &&
           (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
           (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

bool isMountedElsewhere(const struct stat& info) {
    FILE* table = std::fopen("/proc/self/mountinfo", "re");
    if (table == nullptr)
        return false;
    bool found = false;
    char* line = nullptr;
    size_t capacity = 0;
    // "ID PARENT MAJOR:MINOR ROOT MOUNT-POINT ...": a mount of a single file of this file
    // system has that file's path as its ROOT; the file shows at MOUNT-POINT.
    while (!found && ::getline(&line, &capacity, table) > 0) {
        unsigned major = 0, minor = 0;
        char root[4096], place[4096];
        if (std::sscanf(line, "%*u %*u %u:%u %4095s %4095s", &major, &minor, root, place) != 4)
            continue;
        if (makedev(major, minor) != info.st_dev || std::string(root) == "/")
            continue;
        struct stat there;
        found = ::lstat(unescaped(place).c_str(), &there) == 0 && isSameFile(there, info);
    }
    std::free(line);
    std::fclose(table);
    return found;
}
