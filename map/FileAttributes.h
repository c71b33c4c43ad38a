// Giving a new file everything that its owner set on an old one, so that replacing the old
// file by the new one changes nothing but the content.
#pragma once

#include <sys/stat.h>

// Gives the file `copy` (whose fstat is `copyInfo`) the owner, group, ACL, extended attributes
// and mode of `original` (whose fstat is `info`). True when it has them all; false when one
// cannot be given, as happens to a user who does not own the original or is not in its group.
bool takeAttributes(int original, const struct stat& info, int copy, const struct stat& copyInfo);

// Gives the new, empty file `copy` the flags of `original` that chattr sets and its owner may
// change ("+d", "+A", "+c", "+C"...). Set before any byte is written, as some file systems
// require. True when `copy` then has every flag of `original` but those the file system keeps
// on its own for each file (extents, inline data...); true as well where the file system
// keeps no flags.
bool takeFileFlags(int original, int copy);
