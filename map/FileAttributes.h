// Giving a new file everything that its owner set on an old one, so that replacing the old
// file by the new one changes nothing but the content.
#pragma once

#include <sys/stat.h>

// Gives the file `copy` (whose fstat is `copyInfo`) the owner, group, ACL, extended attributes
// and mode of `original` (whose fstat is `info`). True when it has them all; false when one
// cannot be given, as happens to a user who does not own the original or is not in its group.
bool takeAttributes(int original, const struct stat& info, int copy, const struct stat& copyInfo);
