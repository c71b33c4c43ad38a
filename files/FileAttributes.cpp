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

namespace {

// Who may read a file by its access ACL (or its mode, where it has none), every entry read
// through the mask as the kernel reads it.
struct Readers {
    bool owner = false, group = false, others = false;
    std::vector<std::pair<uid_t, bool>> users;  // named users
    std::vector<std::pair<gid_t, bool>> groups; // named groups
    bool extended() const { return !users.empty() || !groups.empty(); }
};

bool readersOf(int fd, const struct stat& info, Readers& readers) {
    acl_t acl = ::acl_get_fd(fd);
    if (acl == nullptr && (errno == ENOTSUP || errno == ENOSYS))
        acl = ::acl_from_mode(info.st_mode);
    if (acl == nullptr)
        return false;
    bool maskReads = true;
    acl_entry_t entry;
    for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl, which, &entry) == 1;
         which = ACL_NEXT_ENTRY) {
        acl_tag_t tag;
        acl_permset_t permissions;
        if (::acl_get_tag_type(entry, &tag) == 0 && tag == ACL_MASK &&
            ::acl_get_permset(entry, &permissions) == 0)
            maskReads = ::acl_get_perm(permissions, ACL_READ) == 1;
    }
    for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl, which, &entry) == 1;
         which = ACL_NEXT_ENTRY) {
        acl_tag_t tag;
        acl_permset_t permissions;
        if (::acl_get_tag_type(entry, &tag) != 0 || ::acl_get_permset(entry, &permissions) != 0)
            continue;
        const bool reads = ::acl_get_perm(permissions, ACL_READ) == 1;
        void* qualifier =
            tag == ACL_USER || tag == ACL_GROUP ? ::acl_get_qualifier(entry) : nullptr;
        switch (tag) {
        case ACL_USER_OBJ:
            readers.owner = reads;
            break;
        case ACL_GROUP_OBJ:
            readers.group = reads && maskReads;
            break;
        case ACL_OTHER:
            readers.others = reads;
            break;
        case ACL_USER:
            if (qualifier != nullptr)
                readers.users.emplace_back(*static_cast<uid_t*>(qualifier), reads && maskReads);
            break;
        case ACL_GROUP:
            if (qualifier != nullptr)
                readers.groups.emplace_back(*static_cast<gid_t*>(qualifier), reads && maskReads);
            break;
        default:
            break;
        }
        if (qualifier != nullptr)
            ::acl_free(qualifier);
    }
    ::acl_free(acl);
    return true;
}

bool addEntry(acl_t& acl, acl_tag_t tag, const void* qualifier, bool reads, bool writes = false) {
    acl_entry_t entry;
    acl_permset_t permissions;
    if (::acl_create_entry(&acl, &entry) != 0 || ::acl_set_tag_type(entry, tag) != 0 ||
        (qualifier != nullptr && ::acl_set_qualifier(entry, qualifier) != 0) ||
        ::acl_get_permset(entry, &permissions) != 0 || ::acl_clear_perms(permissions) != 0)
        return false;
    if (reads && ::acl_add_perm(permissions, ACL_READ) != 0)
        return false;
    if (writes && ::acl_add_perm(permissions, ACL_WRITE) != 0)
        return false;
    return ::acl_set_permset(entry, permissions) == 0;
}

// The ACL of a copy owned by `copy` (its fstat) that the `readers` of the original (owned by
// `info`) may read, and no one else.
bool setReaders(int fd, const struct stat& info, const struct stat& copy, const Readers& readers) {
    acl_t acl = ::acl_init(int(readers.users.size() + readers.groups.size()) + 6);
    if (acl == nullptr)
        return false;
    const bool sameGroup = copy.st_gid == info.st_gid;
    bool built = addEntry(acl, ACL_USER_OBJ, nullptr, true, true) &&
                 addEntry(acl, ACL_GROUP_OBJ, nullptr, sameGroup && readers.group) &&
                 addEntry(acl, ACL_OTHER, nullptr, readers.others);
    if (built && copy.st_uid != info.st_uid)
        built = addEntry(acl, ACL_USER, &info.st_uid, readers.owner);
    bool groupNamed = false;
    for (const auto& [uid, reads] : readers.users)
        if (built && uid != copy.st_uid && uid != info.st_uid)
            built = addEntry(acl, ACL_USER, &uid, reads);
    for (const auto& [gid, reads] : readers.groups) {
        // The original's group named too: a member may read if either entry lets it.
        const bool ownersGroup = !sameGroup && gid == info.st_gid;
        groupNamed = groupNamed || ownersGroup;
        if (built)
            built = addEntry(acl, ACL_GROUP, &gid, reads || (ownersGroup && readers.group));
    }
    if (built && !sameGroup && !groupNamed)
        built = addEntry(acl, ACL_GROUP, &info.st_gid, readers.group);
    built =
        built && ::acl_calc_mask(&acl) == 0 && ::acl_valid(acl) == 0 && ::acl_set_fd(fd, acl) == 0;
    ::acl_free(acl);
    return built;
}

// Without ACLs: the owner's bits for its maker, and the group's and others' read bits where
// they mean the same people as on the original.
mode_t readersMode(const struct stat& info, const struct stat& copy, const Readers& readers) {
    mode_t mode = 0600;
    if (readers.extended())
        return mode;
    if (copy.st_gid == info.st_gid && readers.group)
        mode |= 0040;
    if (readers.others)
        mode |= 0004;
    return mode;
}

} // namespace

int giveBackupProtection(int original, const struct stat& info, int copy) {
    struct stat copyInfo;
    if (::fstat(copy, &copyInfo) != 0)
        return errno;
    const bool sameOwners = copyInfo.st_uid == info.st_uid && copyInfo.st_gid == info.st_gid;
    // The ACL before the mode, which then only sets what the ACL set already: never wider.
    if (sameOwners && takeAcl(original, info, copy))
        return ::fchmod(copy, info.st_mode & 0777) == 0 ? 0 : errno;
    Readers readers;
    if (!readersOf(original, info, readers)) {
        // Who may read the original cannot be known: its maker only.
        dropAcl(copy);
        return ::fchmod(copy, 0600) == 0 ? 0 : errno;
    }
    if (setReaders(copy, info, copyInfo, readers))
        return 0;
    // Taken away first: with an ACL, the group bits are its mask, which would widen its entries.
    const mode_t mode = dropAcl(copy) ? readersMode(info, copyInfo, readers) : mode_t(0600);
    return ::fchmod(copy, mode) == 0 ? 0 : errno;
}
