// Crash-safe whole-file writing, on POSIX.
#pragma once

#include "FileContent.h"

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
    kNoBackup,          // in place, no copy of the file could be made first, and the save was
                        // not allowed to go on without one: nothing changed. `backupFailure`
                        // says why, with `error` and `place` as for a failure of its own
    kReservedName,      // the target's name is one that saves give to their own files
    kBackupNameTaken,   // (why no backup) something that is not a backup left by an
                        // interrupted save, or that this save may not take, is at the
                        // backup's name, `place`
    kFileUnreadable,    // (why no backup) the saver may write the file but not read it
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
    // For kNoBackup: why no copy could be made (kFolderNotWritable, kFolderKeepsNames,
    // kBackupNameTaken, kFileUnreadable, or kSystemError and `error`).
    SaveFailure backupFailure = SaveFailure::kSystemError;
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

struct SaveOptions {
    Durability durability = Durability::kSurvivesPowerCut;
    // When a save in place can make no copy of the file first: false refuses with kNoBackup,
    // having changed nothing, so that the user can be asked; true writes without one (a crash
    // meanwhile leaves an incomplete file, which is known as one).
    bool withoutBackup = false;
};

// Replaces the file at `path` by `content`, keeping what the owner set on it: its mode (set-ID
// bits included), owner, group, ACL, extended attributes, file flags (chattr), other hard
// links and other places it is mounted at stay as they were. Symbolic links are followed to
// the file they lead to, by the kernel's rules (a link that fs.protected_symlinks forbids to
// follow fails with EACCES). Before a byte is written, and before the content is asked for
// its size or its bytes, the target is checked: a file the user cannot open for writing fails
// with EACCES (or EPERM, EROFS, ETXTBSY); a folder with EISDIR; anything else that is not a
// regular file (a file of /proc or /sys too), and a dangling link or a loop of links, fail
// without being written or replaced; so does a name that saves give to their own files
// (kReservedName, SaveNames.h). A content longer than the file size limit (RLIMIT_FSIZE)
// fails with EFBIG before a byte is written.
//
// Every file the save makes or removes is named from the target's folder, opened once: paths
// up to PATH_MAX work.
//
// Two saves of one file never mix: each holds a lock on the existing file until it ends, and
// a save that cannot have it within kSaveLockWait fails with EBUSY, having changed nothing. A
// save that waited for one that replaced the file saves the file that took its place.
//
// When the new file can be told apart from the old one in no way, the bytes go to a new file
// beside the target (".NAME.~ecritN-XXXXXXXX~"), which takes the target's attributes, is
// flushed, renamed over the target, and the folder flushed: a crash or a power cut at any
// moment leaves the old file or the new one, whole. This holds for a new file, and for a
// regular file with one link, not part of a mount, whose attributes the new file can take.
//
// Otherwise the target is rewritten in place (InPlaceSave.h), behind a backup of its old
// content, ".NAME.~copie-XXXXXXXX~" (FileBackup.h), made and flushed first; the target's first
// byte is made NUL and flushed, the rest written, cut and flushed, the first byte written
// last and flushed, and the backup removed. A crash at any moment leaves the old file whole,
// the new file whole, or a file whose first byte is NUL beside the backup: an interrupted
// save, which InterruptedSave.h finds. When no backup can be made (a folder that takes no new
// files or where nothing may be renamed or removed, a backup name taken, a file that cannot
// be read, a full disk), the save fails with kNoBackup unless `options.withoutBackup` lets it
// go on without one. A failed write puts the old content back. A file whose set-ID bits the
// write would take away for good fails with EPERM; so does a file with capabilities (setcap),
// which any write takes away.
//
// In a folder where nothing may be renamed or removed (chattr +a or +i), nothing is made: a
// new file fails with EPERM and kFolderKeepsNames.
//
// On failure the target is as it was, its modification time included where the saver may set
// it (except kLeftIncomplete), and nothing the save made is left. A save that ends well also
// removes the backup that an interrupted save of the same file left; each save removes what
// killed saves of the same target left (TemporaryFiles.h), except a new content that was
// whole. `content` may throw std::bad_alloc: the save then fails with ENOMEM.
SaveResult writeFileAtomically(const std::string& path, const FileContent& content,
                               const SaveOptions& options = {});
// The same for bytes in memory.
SaveResult writeFileAtomically(const std::string& path, const std::string& bytes,
                               const SaveOptions& options = {});
