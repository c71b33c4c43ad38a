/*
 * Reads the folder's inode flags with an ioctl, either flag being enough.
 */
#include "FolderFlags.h"

#include <linux/fs.h>
#include <sys/ioctl.h>

bool folderKeepsItsNames(int folder) {
    int flags = 0;
    return ::ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0 &&
           (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}
