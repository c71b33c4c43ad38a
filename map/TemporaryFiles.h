// The temporary files of a save, named after their target and their process:
// ".NAME.PID.XXXXXX" in the target's folder, so that what a killed save leaves can be told
// from everything else and removed by the next save of the same file.
//
// The last three characters of XXXXXX are a check computed from the rest of the name: a file
// that a person or another program names alike almost never has it. Each save holds a lock
// on its temporary file for as long as that file lives; the lock goes with the process, so a
// killed save's file is no longer locked. Process ids are not relied on: they mean nothing in
// another PID namespace or on another machine that shares the folder.
#pragma once

#include <string>
#include <sys/types.h>

// Creates a new, empty temporary file for the target `name` in `folder`, open for reading and
// writing and locked, with `mode` (less the umask, as for any new file). Returns the
// descriptor and sets `path`, or returns minus the errno. The lock lasts as long as the
// descriptor (or a copy of it) is open.
int createTemporaryFile(const std::string& folder, const std::string& name, mode_t mode,
                        std::string& path);

// Removes the temporary files of the target `name` in `folder` that are certainly what a
// killed save left: a name that a save of `name` makes, check included; a regular file with
// no other name; the saver's own (for root too: another user's is theirs to remove); and no
// lock on it, so that no save, in whatever process, namespace or machine, still writes it.
void removeLeftoverTemporaries(const std::string& folder, const std::string& name);
