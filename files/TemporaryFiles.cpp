#include "TemporaryFiles.h"
#include "FileLocks.h"
#include "PosixFile.h"
#include "SaverRights.h"
#include "UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// How many times a slot is tried again when another save's clean-up took its new file away.
constexpr int kRaces = 8;

// Opens a leftover to lock it, never following a link and never waiting (a FIFO); for
// reading and writing where the user may (a network file system locks only what may be
// written), else as it may.
UniqueFd openLeftover(int folder, const std::string& entry) {
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (const int access : {O_RDWR, O_RDONLY, O_WRONLY}) {
        UniqueFd fd(::openat(folder, entry.c_str(), access | flags));
        if (fd || errno != EACCES)
            return fd;
    }
    return UniqueFd();
}

// Whether a new content's file holds its whole content: its first byte, written last, is
// there. A file that cannot be read is taken for whole.
bool holdsWholeContent(int fd, const struct stat& info) {
    if (info.st_size == 0)
        return false;
    char first = '\0';
    ssize_t n;
    while ((n = ::pread(fd, &first, 1, 0)) < 0 && errno == EINTR) {
    }
    return n != 1 || first != '\0';
}

} // namespace

int createSaveFile(int folder, const std::string& name, SaveFileKind kind, mode_t mode,
                   std::string& entry) {
    int races = 0;
    for (int slot = 0; slot < kSaveFileSlots;) {
        entry = saveFileName(name, kind, slot);
        UniqueFd fd(::openat(folder, entry.c_str(),
                             O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!fd) {
            if (errno != EEXIST)
                return -errno;
            ++slot;
            continue;
        }
        // Between the creation and the lock, another save's clean-up may have taken the file
        // for a leftover: then it holds the lock, or has removed the name. Again.
        const LockResult locked = tryLock(fd.get());
        if (locked == LockResult::kHeldElsewhere ||
            (locked == LockResult::kLocked && !namesFile(folder, entry, fd.get()))) {
            if (++races == kRaces)
                ++slot;
            continue;
        }
        return fd.release();
    }
    return -EEXIST;
}

int moveToScratch(int folder, const std::string& from, const std::string& name,
                  std::string& scratch) {
    for (int slot = 0; slot < kSaveFileSlots; ++slot) {
        scratch = saveFileName(name, SaveFileKind::kScratch, slot);
        const int moved = renameWithoutReplacing(folder, from, scratch);
        if (moved != EEXIST)
            return moved;
    }
    return EEXIST;
}

void removeLeftoverFiles(int folder, const std::string& name) {
    const uid_t saver = saverUid();
    // A whole new content: the newest is kept, and the one it replaces removed.
    UniqueFd newest;
    std::string newestEntry;
    struct timespec newestTime {};
    for (const SaveFileKind kind : {SaveFileKind::kNewContent, SaveFileKind::kScratch}) {
        for (int slot = 0; slot < kSaveFileSlots; ++slot) {
            std::string entry = saveFileName(name, kind, slot);
            UniqueFd fd = openLeftover(folder, entry);
            struct stat open;
            if (!fd || ::fstat(fd.get(), &open) != 0 || !S_ISREG(open.st_mode) ||
                open.st_nlink != 1 || open.st_uid != saver)
                continue;
            // Locked: a save is writing it. Locks unsupported: nothing can tell, so it stays.
            if (tryLock(fd.get()) != LockResult::kLocked)
                continue;
            const bool newer = !newest || open.st_mtim.tv_sec > newestTime.tv_sec ||
                               (open.st_mtim.tv_sec == newestTime.tv_sec &&
                                open.st_mtim.tv_nsec > newestTime.tv_nsec);
            if (kind == SaveFileKind::kNewContent && newer && holdsWholeContent(fd.get(), open)) {
                // Kept; the one it replaces, if any, is removed instead.
                std::swap(newest, fd);
                std::swap(newestEntry, entry);
                newestTime = open.st_mtim;
                if (!fd)
                    continue;
            }
            removeOwnEntry(folder, entry, fd.get());
        }
    }
}
