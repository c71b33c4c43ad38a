// Crash-safe whole-file writing, on POSIX.
#pragma once

#include "FileContent.h"
#include "SaveResult.h"

#include <string>

// Replaces the file at `path` by `content`, keeping what the owner set on it: its mode (set-ID
// bits included), owner, group, ACL, extended attributes, file flags (chattr), other hard
// links and other places it is mounted at stay as they were. Symbolic links are followed to
// the file they lead to, by the kernel's rules (a link that fs.protected_symlinks forbids to
// follow fails with EACCES). Before a byte is written, and before the content is asked for
// its size or its bytes, the target is checked: a file the user cannot open for writing fails
// with EACCES (or EPERM, EROFS, ETXTBSY); a folder with EISDIR; anything else that is not a
// regular file (a file of /proc or /sys too), and a dangling link or a loop of links, fail
// without being written or replaced; so does a name that saves give to their own files
// (kReservedName, SaveNames.h). A content longer than the file size limit (RLIMIT_FSIZE)
// fails with EFBIG before a byte is written.
//
// Every file the save makes or removes is named from the target's folder, opened once: paths
// up to PATH_MAX work.
//
// Two saves of one file never mix: each holds a lock on the existing file until it ends, and
// a save that cannot have it within `options.lockWait` fails with EBUSY, having changed nothing. A
// save that waited for one that replaced the file saves the file that took its place.
//
// When the new file can be told apart from the old one in no way, the bytes go to a new file
// beside the target (".NAME.~ecritN-XXXXXXXX~"), which takes the target's attributes, is
// flushed, renamed over the target, and the folder flushed: a crash or a power cut at any
// moment leaves the old file or the new one, whole. This holds for a new file, and for a
// regular file with one link, not part of a mount, whose attributes the new file can take.
//
// Otherwise the target is rewritten in place (InPlaceSave.h), behind a backup of its old
// content, ".NAME.~copie-XXXXXXXX~" (FileBackup.h), made and flushed first; the target's first
// byte is made NUL and flushed, the rest written, cut and flushed, the first byte written
// last and flushed, and the backup removed. A crash at any moment leaves the old file whole,
// the new file whole, or a file whose first byte is NUL beside the backup: an interrupted
// save, which InterruptedSave.h finds. When no backup can be made (a folder that takes no new
// files or where nothing may be renamed or removed, a backup name taken, a file that cannot
// be read, a full disk), the save fails with kNoBackup unless `options.withoutBackup` lets it
// go on without one. A failed write puts the old content back. A file whose set-ID bits the
// write would take away for good fails with EPERM; so does a file with capabilities (setcap),
// which any write takes away.
//
// In a folder where nothing may be renamed or removed (chattr +a or +i), nothing is made: a
// new file fails with EPERM and kFolderKeepsNames.
//
// On failure the target is as it was, its modification time included where the saver may set
// it (except kLeftIncomplete), and nothing the save made is left. A save that ends well also
// removes the backup that an interrupted save of the same file left; each save removes what
// killed saves of the same target left (TemporaryFiles.h), except a new content that was
// whole. `content` may throw std::bad_alloc: the save then fails with ENOMEM.
SaveResult writeFileAtomically(const std::string& path, const FileContent& content,
                               const SaveOptions& options = {});
// The same for bytes in memory.
SaveResult writeFileAtomically(const std::string& path, const std::string& bytes,
                               const SaveOptions& options = {});
