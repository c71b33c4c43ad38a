// What the saving process may do to a file beyond what its permission bits say: who it is
// for the file system, and the capabilities that lift an owner's rules (root has them all).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

// The user that file accesses and new files are checked and made as.
uid_t saverUid();
// Whether the saver may give a file of its own the owner and group of `target`: a file
// `copy` already has them, or the saver may give any (CAP_CHOWN), or it owns `target` and
// belongs to its group.
bool mayGiveOwnerAndGroup(const struct stat& target, const struct stat& copy);
// The set-user-ID and set-group-ID bits of `file` that the kernel takes away when the saver
// writes it: none for a saver that may keep them (CAP_FSETID).
mode_t setIdBitsLostOnWrite(const struct stat& file);
// Whether the saver owns `file` or may act as its owner (CAP_FOWNER): set its times, its mode.
bool mayActAsOwner(const struct stat& file);
// Whether the saver may give `file` back every bit of its mode: it owns the file (or may act
// as its owner, CAP_FOWNER), and belongs to its group for the set-group-ID bit (or may
// keep it anyway, CAP_FSETID).
bool mayGiveModeBack(const struct stat& file);
// Whether the saver may rename and remove the file `file` in the open folder `folder` (whose
// fstat is `folderInfo`): it may write the folder, and, in a folder with the sticky bit, owns
// the file or the folder (or may act as their owner, CAP_FOWNER).
bool mayRemoveFrom(int folder, const struct stat& folderInfo, const struct stat& file);
