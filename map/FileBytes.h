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

// Replaces the file at `path` by `bytes`, keeping what the owner set on it: its mode, owner,
// group, ACL, extended attributes and other hard links stay as they were. Symbolic links are
// followed to the file they lead to. Before a byte is written, the target is checked: a file
// the user cannot open for writing fails with EACCES (or EPERM, EROFS, ETXTBSY); a folder with
// EISDIR; anything else that is not a regular file, and a dangling link or a loop of links,
// fail without being opened or replaced.
//
// When the new file can be told apart from the old one in no way, the bytes go to a temporary
// file beside the target (".NAME.PID.XXXXXX"), which is flushed, renamed over the target, and
// the folder flushed: a crash or a power cut at any moment leaves the old file or the new one,
// whole. This holds for a new file, and for a regular file with one link, not a mount point,
// whose attributes the temporary file can take.
//
// Otherwise the target is rewritten in place: its content is first copied to "NAME~" beside
// it (flushed), the new length is reserved, the bytes written, the file cut to length and
// flushed, then "NAME~" removed. A crash leaves the file whole, or "NAME~" holding the old
// content whole. Where the folder is not writable there is no backup. A failed write puts the
// old content back.
//
// On failure the target is as it was (except kLeftIncomplete) and no temporary file is left.
// Each save also removes the temporary files left for the same target by processes that no
// longer run.
SaveResult writeFileAtomically(const std::string& path, const std::string& bytes,
                               Durability durability = Durability::kSurvivesPowerCut);
