#include "InterruptedSave.h"
#include "FileLocks.h"
#include "InPlaceSave.h"
#include "SaveNames.h"
#include "SaveTarget.h"
#include "UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr int kOpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Whether a save holds the open file `fd`: a lock this call could not take. Where locks are
// not kept, no save can be seen.
bool heldBySave(int fd) {
    return tryLock(fd) == LockResult::kHeldElsewhere;
}

} // namespace

InterruptedSave findInterruptedSave(const std::string& path) {
    InterruptedSave found;
    std::string folderPath, name;
    bool exists = false;
    if (!followToFile(path, folderPath, name, exists) || name.empty())
        return found;
    const UniqueFd folder(::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        return found;
    // Only a regular file is opened: opening a device may do something.
    struct stat info;
    if (exists && ::fstatat(folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode)) {
        const UniqueFd file(::openat(folder.get(), name.c_str(), kOpenFlags));
        found.incomplete = file && startsWithNul(file.get()) && !heldBySave(file.get());
    }
    const std::string entry = saveFileName(name, SaveFileKind::kBackup);
    if (::fstatat(folder.get(), entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode)) {
        // A backup that cannot be opened cannot be asked whether a save holds it: it is told.
        const UniqueFd backup(::openat(folder.get(), entry.c_str(), kOpenFlags));
        if (!backup || !heldBySave(backup.get()))
            found.backup = folderPath + "/" + entry;
    }
    found.interrupted = found.incomplete || !found.backup.empty();
    return found;
}
