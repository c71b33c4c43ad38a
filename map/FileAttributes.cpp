#include "FileAttributes.h"

#include <acl/libacl.h>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/acl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kAccessAcl[] = "system.posix_acl_access";
constexpr char kDefaultAcl[] = "system.posix_acl_default";

bool unsupported(int error) {
    return error == ENOTSUP || error == ENOSYS;
}

// The ACL is copied through libacl, which knows its format. The copy may also have inherited
// one from its folder's default ACL that the original does not have: the original's minimal
// ACL then takes its place.
bool copyAcl(int original, int copy) {
    acl_t acl = ::acl_get_fd(original);
    if (acl == nullptr)
        return unsupported(errno);
    bool ok = true;
    if (::acl_equiv_mode(acl, nullptr) != 0) {
        ok = ::acl_set_fd(copy, acl) == 0;
    } else if (acl_t inherited = ::acl_get_fd(copy)) {
        if (::acl_equiv_mode(inherited, nullptr) != 0)
            ok = ::acl_set_fd(copy, acl) == 0;
        ::acl_free(inherited);
    }
    ::acl_free(acl);
    return ok;
}

// Every extended attribute but the ACLs, which copyAcl takes care of.
bool copyExtendedAttributes(int original, int copy) {
    ssize_t size = ::flistxattr(original, nullptr, 0);
    if (size < 0)
        return unsupported(errno);
    std::vector<char> names(size_t(size) + 1);
    size = ::flistxattr(original, names.data(), names.size());
    if (size < 0)
        return false; // changed meanwhile
    std::vector<char> value;
    for (const char* name = names.data(); name < names.data() + size;
         name += std::strlen(name) + 1) {
        if (std::strcmp(name, kAccessAcl) == 0 || std::strcmp(name, kDefaultAcl) == 0)
            continue;
        const ssize_t length = ::fgetxattr(original, name, nullptr, 0);
        if (length < 0)
            return false;
        value.resize(size_t(length) + 1);
        const ssize_t read = ::fgetxattr(original, name, value.data(), value.size());
        if (read < 0 || ::fsetxattr(copy, name, value.data(), size_t(read), 0) != 0)
            return false;
    }
    return true;
}

} // namespace

bool takeAttributes(int original, const struct stat& info, int copy) {
    struct stat now;
    if (::fstat(copy, &now) != 0)
        return false;
    // The owner first: a change of owner clears the set-user-ID and set-group-ID bits.
    if ((now.st_uid != info.st_uid || now.st_gid != info.st_gid) &&
        ::fchown(copy, info.st_uid, info.st_gid) != 0)
        return false;
    if (!copyAcl(original, copy) || !copyExtendedAttributes(original, copy))
        return false;
    // Last: with an ACL, the group bits are its mask, which stays the original's.
    if (::fchmod(copy, info.st_mode & 07777) != 0 || ::fstat(copy, &now) != 0)
        return false;
    // A user outside the group cannot set the set-group-ID bit: the kernel drops it silently.
    return now.st_uid == info.st_uid && now.st_gid == info.st_gid &&
           (now.st_mode & 07777) == (info.st_mode & 07777);
}
