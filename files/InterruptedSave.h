// Whether the last save of a file was interrupted, asked before the file is opened: a save in
// place that did not end leaves the file's first byte NUL, and the backup it made beside the
// file (FileBackup.h) with no save holding it.
#pragma once

#include <string>

struct InterruptedSave {
    bool interrupted = false;
    bool incomplete = false; // the file's first byte is NUL: it holds part of a save
    std::string backup;      // the path of the backup left, empty when there is none
};

// Looks at the file at `path` (its symbolic links followed, as a save follows them) and at
// its backup name, without waiting and without changing anything. A save still running (it
// holds its locks) is not an interruption.
InterruptedSave findInterruptedSave(const std::string& path);
