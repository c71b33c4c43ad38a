// The temporary files of a save, named after their target and their process:
// ".NAME.PID.XXXXXX" in the target's folder, so that what a killed save leaves can be told
// from everything else and removed by the next save of the same file.
#pragma once

#include <string>
#include <sys/types.h>

// Creates a new, empty temporary file for the target `name` in `folder`, open for reading and
// writing, with `mode` (less the umask, as for any new file). Returns the descriptor and sets
// `path`, or returns minus the errno.
int createTemporaryFile(const std::string& folder, const std::string& name, mode_t mode,
                        std::string& path);

// Removes the temporary files of the target `name` in `folder` whose process no longer runs.
// Those of running processes, this one included, are left alone: they may be saving now. A
// process id reused since by another program keeps its leftovers until that one ends too.
void removeLeftoverTemporaries(const std::string& folder, const std::string& name);
