// The files that a save makes beside its target (SaveNames.h): each created exclusively
// under the first free name of its kind, and locked (flock) for as long as its save lives.
// The lock goes with the process, so a killed save's file is no longer locked; process ids
// are not relied on: they mean nothing in another PID namespace or on another machine that
// shares the folder.
#pragma once

#include "SaveNames.h"

#include <string>
#include <sys/types.h>

// Creates a new, empty file of `kind` (not the backup) for the target `name` in the open
// folder `folder`, open for reading and writing and locked, with `mode` (less the umask, as
// for any new file). Returns the descriptor and sets `entry` to its name, or returns minus
// the errno (EEXIST when every slot is taken). The lock lasts as long as the descriptor (or a
// copy of it) is open.
int createSaveFile(int folder, const std::string& name, SaveFileKind kind, mode_t mode,
                   std::string& entry);

// Gives the entry `from` of `folder` the first free scratch name of the target `name`,
// without replacing anything, and sets `scratch` to it. 0, or the errno of the rename.
int moveToScratch(int folder, const std::string& from, const std::string& name,
                  std::string& scratch);

// Removes, from the open folder `folder`, the files of the target `name` that are certainly
// what a killed save left, found by their exact names (a folder that cannot be listed too):
// a regular file with no other name; the saver's own (for root too: another user's is theirs
// to remove); with no lock on it, so that no save, in whatever process, namespace or machine,
// still writes it. A new content whose first byte was written holds a whole map that a save
// was killed before it could put it in place: the newest such file is kept, for the user to
// find, and those it replaces are removed.
void removeLeftoverFiles(int folder, const std::string& name);
