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

// Copies the target, flushed, to the first of its backup names that nothing has yet: "NAME~",
// then "NAME.~1~", "NAME.~2~"... with NAME cut where the whole would not fit in a folder
// entry. Never over anything that is there (a backup of the user's, a second name of the
// file, a link...). Keeps it open. Returns 0 with no backup where none may be made (a folder
// that takes no new files, a target that cannot be read, every name taken), or the errno
// that stops the save (a full disk).
int makeInPlaceBackup(const SaveTarget& target, Durability durability, InPlaceBackup& backup);
