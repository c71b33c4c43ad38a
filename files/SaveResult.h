// How a save ends, and what it is asked to do: the types that callers of the saves see,
// without the saves themselves.
#pragma once

#include <chrono>
#include <string>

// How long a save waits, unless told otherwise, for another save of the same file to end.
constexpr std::chrono::seconds kSaveLockWait{5};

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
    // Nothing flushed: a crash of the program leaves what it would (FileBytes.h), but a power cut
    // soon
    // after may leave a partial file. For files that can be made again, such as pictures.
    kSurvivesCrash,
};

struct SaveOptions {
    Durability durability = Durability::kSurvivesPowerCut;
    // When a save in place can make no copy of the file first: false refuses with kNoBackup,
    // having changed nothing, so that the user can be asked; true writes without one (a crash
    // meanwhile leaves an incomplete file, which is known as one).
    bool withoutBackup = false;
    // How long the save waits for another save of the same file (in this process or another)
    // to end before it gives up with EBUSY.
    std::chrono::milliseconds lockWait = kSaveLockWait;
};
