// What a save is about to replace, found out before a byte is written and without waiting:
// nothing is opened that could block (a FIFO, a device).
#pragma once

#include "FileBytes.h"
#include "UniqueFd.h"

#include <string>
#include <sys/stat.h>

struct SaveTarget {
    std::string path;   // the file itself, symbolic links followed
    std::string folder; // the folder that holds it
    std::string name;   // its name in that folder
    bool exists = false;
    // An existing target, open for writing without truncation: opening it is the permission
    // check (root passes every other). Open for reading too where the user may.
    UniqueFd file;
    struct stat info {}; // of `file`
};

// Follows `path` to the file a save would write and checks it can be written. Fails with
// kEmptyPath for no path, EISDIR for a folder, kNotRegularFile for anything else that is not
// a regular file (a file of /proc or /sys included), kLinkToNothing for a dangling link or a
// loop of links, and the open's errno for a file that cannot be opened for writing (EACCES,
// EPERM, EROFS, ETXTBSY...). The open goes through `path` itself, so that the kernel
// follows its links with its own protections (fs.protected_symlinks); it must reach the
// file that the links were followed to, else EBUSY: they are changing.
SaveResult findSaveTarget(const std::string& path, SaveTarget& target);

// Whether `target.path` still names the file that `target.file` holds open: false once
// another save has replaced it by a rename.
bool stillNamesTheFile(const SaveTarget& target);
