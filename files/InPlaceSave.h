// Rewriting a file in place, for when replacing it by a new file would change something
// besides its content (its owner, its other hard links, a mount over it...).
#pragma once

#include "FileBackup.h"
#include "FileContent.h"
#include "SaveResult.h"
#include "SaveTarget.h"

// Whether `target` may be written in place at all: a file whose set-ID bits the write would
// take away and the saver could not give back fails with EPERM, and so does a file with
// capabilities (setcap), which any write takes away. Checked before anything is made.
SaveResult mayWriteInPlace(const SaveTarget& target);

// Whether the file's first byte is NUL: an in-place write that did not end left it so. False
// for a file that cannot be read.
bool startsWithNul(int fd);

// Overwrites the existing `target` with `content`, behind `backup` (none when it holds
// nothing): reserves the new length so that a full disk stops the save before a byte changes,
// makes the first byte NUL, writes the rest, cuts to length, writes the first byte, gives back
// the set-user-ID and set-group-ID bits that the write took away, flushing between these steps
// where asked, and removes the backup. A write that fails midway puts the old content back
// from the backup, or, without one, fails with kLeftIncomplete. On any other failure the file
// is as it was (its times put back where the saver may), a backup made here is removed and
// one taken over is left.
SaveResult writeInPlace(const SaveTarget& target, const FileContent& content, Durability durability,
                        FileBackup& backup);
