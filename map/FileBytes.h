// Crash-safe whole-file writing, on POSIX.
#pragma once

#include <chrono>
#include <string>

// What a failed write ran into, when the errno alone does not say it.
enum class SaveFailure {
    kSystemError,       // `error` says it all
    kNotRegularFile,    // a FIFO, a device or a socket, left alone
    kLinkToNothing,     // a symbolic link that is dangling or part of a loop, left alone
    kFolderNotWritable, // a new file cannot be made in `place`, the folder
    kLeftIncomplete,    // an in-place write failed and the old content could not be put back;
                        // `place` is the backup that holds it, or empty when there is none
    kEmptyPath,         // no path at all
    kFolderKeepsNames,  // a new file in `place`, a folder where nothing may be renamed or
                        // removed (chattr +a, +i): a failed save would leave what it made
};

// How long a save waits for another save of the same file (in this process or another) to
// end before it gives up with EBUSY.
constexpr std::chrono::seconds kSaveLockWait{5};

// How a write ended: `error` is the errno of the step that failed, 0 when the file was
// written. True when it was.
struct SaveResult {
    int error = 0;
    SaveFailure failure = SaveFailure::kSystemError;
    std::string place = {};
    explicit operator bool() const { return error == 0; }
};

// How far a replaced file is pushed to the disk before writeFileAtomically returns.
enum class Durability {
    // Every step flushed to the disk: a power cut leaves what a crash would.
    kSurvivesPowerCut,
    // Nothing flushed: a crash of the program leaves what is said below, but a power cut soon
    // after may leave a partial file. For files that can be made again, such as pictures.
    kSurvivesCrash,
};

// Replaces the file at `path` by `bytes`, keeping what the owner set on it: its mode (set-ID
// bits included), owner, group, ACL, extended attributes, file flags (chattr), other hard
// links and other places it is mounted at stay as they were. Symbolic links are followed to
// the file they lead to, by the kernel's rules (a link that fs.protected_symlinks forbids to
// follow fails with EACCES). Before a byte is written, the target is checked: a file the user
// cannot open for writing fails with EACCES (or EPERM, EROFS, ETXTBSY); a folder with EISDIR;
// anything else that is not a regular file (a file of /proc or /sys too), and a dangling link
// or a loop of links, fail without being written or replaced.
//
// Two saves of one file never mix: each holds a lock on the existing file until it ends, and
// a save that cannot have it within kSaveLockWait fails with EBUSY, having changed nothing. A
// save that waited for one that replaced the file saves the file that took its place.
//
// When the new file can be told apart from the old one in no way, the bytes go to a temporary
// file beside the target (".NAME.PID.XXXXXX"), which takes the target's attributes, is
// flushed, renamed over the target, and the folder flushed: a crash or a power cut at any
// moment leaves the old file or the new one, whole. This holds for a new file, and for a
// regular file with one link, not part of a mount, whose attributes the temporary file can
// take.
//
// Otherwise the target is rewritten in place (InPlaceSave.h): its content is first copied to a
// backup beside it, "NAME~" or, when that name is taken, "NAME.~1~", "NAME.~2~"... (flushed),
// the new length is reserved, the bytes written, the file cut to length, its set-ID bits given
// back, flushed, then the backup removed. A crash leaves the file whole, or the backup holding
// the old content whole. Where the folder takes no new files there is no backup. A failed
// write puts the old content back. A file whose set-ID bits the write would take away for good
// fails with EPERM; so does a file with capabilities (setcap), which any write takes away.
//
// In a folder where nothing may be renamed or removed (chattr +a or +i), nothing is made: an
// existing file is rewritten in place without a backup, and a new file fails with EPERM and
// kFolderKeepsNames.
//
// On failure the target is as it was (except kLeftIncomplete) and no temporary file is left.
// Each save also removes what killed saves of the same target left (TemporaryFiles.h).
SaveResult writeFileAtomically(const std::string& path, const std::string& bytes,
                               Durability durability = Durability::kSurvivesPowerCut);
