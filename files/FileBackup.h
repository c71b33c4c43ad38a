// The copy of its old content that a save in place keeps beside the file while it rewrites
// it, under the one name kept for that file's backup (SaveNames.h): ".NAME.~copie-XXXXXXXX~".
// The save holds a lock on it while it lives; a backup there that no save holds was left by
// an interrupted save (InterruptedSave.h). A backup is made exclusively, never over anything,
// and removed only through a name that only its save holds, once proved to be the save's own.
#pragma once

#include "SaveResult.h"
#include "SaveTarget.h"
#include "UniqueFd.h"

#include <string>

struct FileBackup {
    std::string entry; // its name in the target's folder; empty when there is none
    UniqueFd file;     // open for reading and locked while the save lives
    bool made = false; // made by this save, rather than taken over from an interrupted one
    explicit operator bool() const { return bool(file); }
};

// What is at the target's backup name when a save starts.
enum class LeftBackup {
    kNone,      // nothing
    kTakenOver, // the backup of an interrupted save, now held by this one
    kLeftAlone, // something this save may not take: a link, a folder, a file with other
                // names, one that a live save holds, one the saver could not remove or read
};

// Looks at the target's backup name, and takes over the backup that an interrupted save left
// there (a regular file with one name, that no save holds and that the saver may read and
// remove): `backup` then holds it, locked, and the save removes it once it has ended well.
LeftBackup takeOverLeftBackup(const SaveTarget& target, FileBackup& backup);

// Copies the target, flushed, to its backup name, readable by those who may read the target
// and no one else (giveBackupProtection). `backup` may hold the backup that an interrupted
// save left, out of date now that the target is whole: the new copy takes its place (should
// it not be removable, it stays the copy). Returns {} with `backup` set, or why no copy could
// be made, with nothing left behind and `backup` as it was: kFileUnreadable (a file the
// saver may write but not read), kFolderNotWritable (`place`: the folder), kBackupNameTaken
// (`place`: the backup's path), or the errno (a full disk...).
SaveResult makeBackup(const SaveTarget& target, Durability durability, FileBackup& backup);

// Removes the backup once the save is done with it: moved first to a name that only this
// save holds, then removed there only if it is the save's own file (anything else is put
// back). Flushes the folder where asked, so that the backup does not come back after a power
// cut. `backup` holds nothing afterwards.
void removeBackup(const SaveTarget& target, Durability durability, FileBackup& backup);
