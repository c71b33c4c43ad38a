// The advisory locks (flock) that saves take: on the file being saved, so that two saves of
// one file, from any processes, follow each other instead of mixing; and on each temporary
// file for as long as its save lives, so that the clean-up of what killed saves left can tell
// a live one, whatever process, PID namespace or machine sharing the file system it runs in.
#pragma once

#include <chrono>

enum class LockResult {
    kLocked,
    kHeldElsewhere, // another open of the file holds it
    kUnsupported,   // the file system takes no locks (some network mounts)
};

// Locks the open file `fd` for this open alone (other opens of it, in this process too, are
// others), without waiting. The lock lasts until every descriptor of this open is closed.
LockResult tryLock(int fd);

// The same, trying again until `deadline`, a little less often each time.
LockResult lockBefore(int fd, std::chrono::steady_clock::time_point deadline);
