// What a save is about to replace, found out before a byte is written and without waiting:
// nothing is opened that could block (a FIFO, a device).
#pragma once

#include "SaveResult.h"
#include "UniqueFd.h"

#include <string>
#include <sys/stat.h>

struct SaveTarget {
    std::string path;   // the file itself, symbolic links followed
    std::string folder; // the folder that holds it
    std::string name;   // its name in that folder
    // The folder, open: every file a save makes or removes there is named from it by its name
    // alone, so that paths as long as the system takes work. Open for reading where the user
    // may (a folder that cannot be listed is open only as a place, O_PATH).
    UniqueFd folderFd;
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

// Whether `target.name` still names, in its folder, the file that `target.file` holds open:
// false once another save has replaced it by a rename.
bool stillNamesTheFile(const SaveTarget& target);

// Follows the symbolic links of `path`, by hand, to the path of the file they lead to, and
// splits it into its folder and its name. `exists` false: nothing is there. Fails with
// kLinkToNothing for a link that leads nowhere or a loop, and lstat's errno otherwise.
SaveResult followToFile(const std::string& path, std::string& folder, std::string& name,
                        bool& exists);
