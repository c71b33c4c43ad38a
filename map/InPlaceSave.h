// Rewriting a file in place, for when replacing it by a new file would change something
// besides its content (its owner, its other hard links, a mount over it...).
#pragma once

#include "FileBytes.h"
#include "SaveTarget.h"

// Overwrites the existing `target` with `bytes`: keeps the old content in a backup beside it
// (InPlaceBackup.h; when the folder takes new files), reserves the new length so that a full
// disk stops the save before a byte changes, writes, cuts to length, gives back the
// set-user-ID and set-group-ID bits that the write took away, flushes, and removes the
// backup. A write that fails midway puts the old content back. A file whose set-ID bits the
// write would take away and the saver could not give back is refused with EPERM, unwritten; so
// is a file with capabilities (setcap), which any write takes away.
// With BackupChoice::kNone no backup is made (a folder where it could never be removed).
enum class BackupChoice { kBesideTheFile, kNone };
SaveResult writeInPlace(const SaveTarget& target, const std::string& bytes, Durability durability,
                        BackupChoice backupChoice);
