#include "SaverRights.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/fsuid.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

bool hasCapability(int capability) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[capability / 32].effective & (1u << (capability % 32))) != 0;
}

// Whether `gid` is the saver's file-system group or one of its other groups.
bool saverIsInGroup(gid_t gid) {
    if (gid_t(::setfsgid(gid_t(-1))) == gid)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(size_t(count) + 1);
    const int got = ::getgroups(int(groups.size()), groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[size_t(i)] == gid)
            return true;
    return false;
}

} // namespace

uid_t saverUid() {
    // An id that cannot be taken leaves the current one, which the call returns.
    return uid_t(::setfsuid(uid_t(-1)));
}

bool mayGiveOwnerAndGroup(const struct stat& target, const struct stat& copy) {
    if (copy.st_uid == target.st_uid && copy.st_gid == target.st_gid)
        return true;
    if (hasCapability(CAP_CHOWN))
        return true;
    return copy.st_uid == target.st_uid && saverIsInGroup(target.st_gid);
}

mode_t setIdBitsLostOnWrite(const struct stat& file) {
    if (!S_ISREG(file.st_mode) || hasCapability(CAP_FSETID))
        return 0;
    mode_t lost = file.st_mode & S_ISUID;
    // Recent kernels also take the set-group-ID bit of a file not executable by its group
    // from a writer outside that group; older ones leave it. Counted as lost either way.
    if ((file.st_mode & S_ISGID) != 0 &&
        ((file.st_mode & S_IXGRP) != 0 || !saverIsInGroup(file.st_gid)))
        lost |= S_ISGID;
    return lost;
}

bool mayActAsOwner(const struct stat& file) {
    return saverUid() == file.st_uid || hasCapability(CAP_FOWNER);
}

bool mayGiveModeBack(const struct stat& file) {
    if (!mayActAsOwner(file))
        return false;
    return (file.st_mode & S_ISGID) == 0 || saverIsInGroup(file.st_gid) ||
           hasCapability(CAP_FSETID);
}

bool mayRemoveFrom(int folder, const struct stat& folderInfo, const struct stat& file) {
    if (::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    if ((folderInfo.st_mode & S_ISVTX) == 0)
        return true;
    const uid_t saver = saverUid();
    return file.st_uid == saver || folderInfo.st_uid == saver || hasCapability(CAP_FOWNER);
}
