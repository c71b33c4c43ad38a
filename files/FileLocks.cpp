/*
 * Takes an exclusive flock by non-blocking attempts, which the version with a deadline repeats
 * between sleeps.
 */
#include "FileLocks.h"

#include <algorithm>
#include <cerrno>
#include <sys/file.h>
#include <thread>

LockResult tryLock(int fd) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return LockResult::kLocked;
        if (errno == EINTR)
            continue;
        return errno == EWOULDBLOCK ? LockResult::kHeldElsewhere : LockResult::kUnsupported;
    }
}

LockResult lockBefore(int fd, std::chrono::steady_clock::time_point deadline) {
    // Polled, since a blocking flock cannot be given a deadline: from 1 ms to 64 ms apart.
    std::chrono::milliseconds pause(1);
    for (;;) {
        const LockResult result = tryLock(fd);
        const auto now = std::chrono::steady_clock::now();
        // The lock is tried before the clock is read, so a deadline already past still gets one
        // attempt.
        if (result != LockResult::kHeldElsewhere || now >= deadline)
            return result;
        // With 10 ms left at first, the sleeps are about 1, 2, 4, then 3 ms, not 8.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(64));
    }
}
