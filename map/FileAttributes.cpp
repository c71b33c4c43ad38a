#include "FileAttributes.h"

#include <acl/libacl.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <linux/fs.h>
#include <string>
#include <sys/acl.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kAccessAcl[] = "system.posix_acl_access";
constexpr char kDefaultAcl[] = "system.posix_acl_default";
constexpr char kCapabilities[] = "security.capability";

// The names of the extended attributes of `fd`, the ACL's included (the kernel keeps an ACL
// as one). False when they cannot be listed; none where the file system has none.
bool attributeNames(int fd, std::vector<std::string>& names) {
    names.clear();
    ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP || errno == ENOSYS;
    if (size == 0)
        return true;
    std::vector<char> list(static_cast<size_t>(size));
    size = ::flistxattr(fd, list.data(), list.size());
    if (size < 0)
        return false; // changed meanwhile
    for (const char* name = list.data(); name < list.data() + size; name += std::strlen(name) + 1)
        names.emplace_back(name);
    return true;
}

bool has(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The ACL goes through libacl, which knows its format. Without one on the original, a copy
// that took one from its folder's default ACL is given the plain ACL of the original's mode.
bool copyAcl(int original, const struct stat& info, bool originalHasAcl, int copy) {
    std::vector<std::string> copyNames;
    if (!originalHasAcl && (!attributeNames(copy, copyNames) || !has(copyNames, kAccessAcl)))
        return true;
    acl_t acl = originalHasAcl ? ::acl_get_fd(original) : ::acl_from_mode(info.st_mode);
    if (acl == nullptr)
        return false;
    const bool copied = ::acl_set_fd(copy, acl) == 0;
    ::acl_free(acl);
    return copied;
}

// Every extended attribute but the ACLs, which copyAcl takes care of.
bool copyExtendedAttributes(int original, const std::vector<std::string>& names, int copy) {
    std::vector<char> value;
    for (const std::string& name : names) {
        if (name == kAccessAcl || name == kDefaultAcl)
            continue;
        const ssize_t length = ::fgetxattr(original, name.c_str(), nullptr, 0);
        if (length < 0)
            return false;
        value.resize(size_t(length) + 1);
        const ssize_t read = ::fgetxattr(original, name.c_str(), value.data(), value.size());
        if (read < 0 || ::fsetxattr(copy, name.c_str(), value.data(), size_t(read), 0) != 0)
            return false;
    }
    return true;
}

// The flags a file's owner may change on a regular file.
constexpr int kOwnerFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL |
                            FS_NOATIME_FL | FS_NOCOMP_FL | FS_JOURNAL_DATA_FL | FS_NOTAIL_FL |
                            FS_NOCOW_FL | FS_DAX_FL | FS_PROJINHERIT_FL;
// The flags that the file system sets on each file by itself, whatever its owner does.
constexpr int kFileSystemFlags = FS_DIRTY_FL | FS_COMPRBLK_FL | FS_ENCRYPT_FL | FS_INDEX_FL |
                                 FS_IMAGIC_FL | FS_HUGE_FILE_FL | FS_EXTENT_FL | FS_VERITY_FL |
                                 FS_EA_INODE_FL | FS_EOFBLOCKS_FL | FS_INLINE_DATA_FL |
                                 FS_CASEFOLD_FL | int(FS_RESERVED_FL);

bool getFlags(int fd, int& flags) {
    return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
}

} // namespace

bool takeFileFlags(int original, int copy) {
    int wanted = 0, flags = 0;
    if (!getFlags(original, wanted))
        return errno == ENOTTY || errno == ENOTSUP || errno == ENOSYS || errno == EINVAL;
    if (!getFlags(copy, flags))
        return false;
    const int given = (flags & ~kOwnerFlags) | (wanted & kOwnerFlags);
    if (given != flags && ::ioctl(copy, FS_IOC_SETFLAGS, &given) != 0)
        return false;
    return getFlags(copy, flags) && ((flags ^ wanted) & ~kFileSystemFlags) == 0;
}

bool takeAttributes(int original, const struct stat& info, int copy, const struct stat& copyInfo) {
    // The owner first: a change of owner clears the set-user-ID and set-group-ID bits.
    if ((copyInfo.st_uid != info.st_uid || copyInfo.st_gid != info.st_gid) &&
        ::fchown(copy, info.st_uid, info.st_gid) != 0)
        return false;
    std::vector<std::string> names;
    if (!attributeNames(original, names) ||
        !copyAcl(original, info, has(names, kAccessAcl), copy) ||
        !copyExtendedAttributes(original, names, copy))
        return false;
    // Last: with an ACL, the group bits are its mask, which stays the original's.
    struct stat now;
    if (::fchmod(copy, info.st_mode & 07777) != 0 || ::fstat(copy, &now) != 0)
        return false;
    // A user outside the group cannot set the set-group-ID bit: the kernel drops it silently.
    return now.st_uid == info.st_uid && now.st_gid == info.st_gid &&
           (now.st_mode & 07777) == (info.st_mode & 07777);
}

bool takeAcl(int original, const struct stat& info, int copy) {
    std::vector<std::string> names;
    return attributeNames(original, names) && copyAcl(original, info, has(names, kAccessAcl), copy);
}

bool dropAcl(int fd) {
    return ::fremovexattr(fd, kAccessAcl) == 0 || errno == ENODATA || errno == ENOTSUP ||
           errno == ENOSYS;
}

bool hasExtendedAcl(int fd) {
    const int extended = ::acl_extended_fd(fd);
    return extended == 1 || (extended < 0 && errno != ENOTSUP && errno != ENOSYS);
}

bool hasFileCapabilities(int fd) {
    return ::fgetxattr(fd, kCapabilities, nullptr, 0) >= 0 || errno == ERANGE;
}
