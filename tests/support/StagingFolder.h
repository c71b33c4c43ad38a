// A folder that the test user can reach, for what a test runs as that user: the clone and
// its build tree may sit where that user cannot go (a home folder of mode 0700, a private
// temporary folder), so the program and its fixtures are copied here first.
#pragma once

#include "TempFolder.h"

#include <string>

class StagingFolder : public TempFolder {
public:
    // Fresh, under the system's temporary folder, open to all for reading and entering.
    StagingFolder();

    // Copies the program at `path` here and returns the copy's path. Throws when the program
    // loads a library from outside the system's folders (a library of the build tree), which
    // the test user might not reach either.
    std::string program(const std::string& path) const;
    // Copies the folder at `path`, with all it holds, here under `name`, readable by all, and
    // returns the copy's path.
    std::string folder(const std::string& path, const std::string& name) const;
};
