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

// Gives `copy` the access ACL of `original` (whose fstat is `info`), or, where the original
// has none, takes away any that `copy` got from its folder's default ACL. The copy's
// permission bits then are those of the ACL. False when that cannot be done.
bool takeAcl(int original, const struct stat& info, int copy);

// Takes away the access ACL of `fd`, if it has one, leaving its mode bits: true when it has
// none afterwards (or the file system keeps none).
bool dropAcl(int fd);

// Whether `fd` has an access ACL with more than its mode says (a named user or group); true
// as well when that cannot be known.
bool hasExtendedAcl(int fd);

// Whether `fd` has file capabilities (the "security.capability" attribute that setcap sets),
// which the kernel takes away from a file that is written.
bool hasFileCapabilities(int fd);

// Protects `copy`, a backup of `original` (whose fstat is `info`), so that exactly those who
// may read the original may read it. With the original's owner and group, it takes the
// original's ACL and mode. Otherwise it is its maker's, and an ACL gives read access to the
// original's owner, to its group (an entry of its own when the copy's group is another), to
// each user and group that the original's ACL lets read, and to others as the original does;
// everyone else is refused. Where ACLs cannot be given, the mode lets no more people read it
// than the original does. 0, or the errno of a failed fchmod.
int giveBackupProtection(int original, const struct stat& info, int copy);
