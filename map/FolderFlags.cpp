/*
 * Reads a folder's inode flags to tell whether it is append-only or immutable.
 */
#include "FolderFlags.h"
#include "UniqueFd.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>

bool folderKeepsItsNames(const std::string& folder) {
    const UniqueFd fd(
        ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    int flags = 0;
    // A failed open or ioctl answers false.
    return fd && ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) == 0 &&
           (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}
