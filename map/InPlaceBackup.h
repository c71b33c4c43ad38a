// The copy of the old content that an in-place save keeps beside the file while it rewrites
// it, so that a crash midway leaves the old content whole somewhere.
#pragma once

#include "FileBytes.h"
#include "SaveTarget.h"
#include "UniqueFd.h"

#include <string>

struct InPlaceBackup {
    std::string path; // empty when there is none
    UniqueFd file;    // open for reading, to put the old content back
};

// The name of the backup of `name`: "NAME~" for `number` 0, else "NAME.~N~", NAME cut so
// that the whole fits in a folder entry.
std::string backupName(const std::string& name, int number);

// Copies the target, flushed, to the first of its backup names that nothing has yet (never
// over anything that is there: a backup of the user's, a second name of the file, a link...),
// and keeps it open. Returns 0 with no backup where none may be made (a folder that takes no
// new files, a target that cannot be read, every name taken), or the errno that stops the
// save (a full disk).
int makeInPlaceBackup(const SaveTarget& target, Durability durability, InPlaceBackup& backup);
