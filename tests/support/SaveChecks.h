// What the save tests look at: a file's bytes and everything else its owner set on it, the
// entries of a folder, and a save made in a process of its own.
#pragma once

#include "FileBytes.h"
#include "TempFolder.h"
#include "TestUser.h"

#include <chrono>
#include <ostream>
#include <set>
#include <string>
#include <sys/stat.h>

// A file as lstat and its bytes show it.
struct FileState {
    std::string bytes;
    mode_t mode = 0; // type and permission bits
    uid_t uid = 0;
    gid_t gid = 0;
    ino_t inode = 0;
    nlink_t links = 0;
    bool operator==(const FileState& other) const;
};
FileState stateOf(const std::string& path);
std::ostream& operator<<(std::ostream& out, const FileState& state);

// The names in a folder, without "." and "..".
std::set<std::string> entriesOf(const std::string& folder);

// "error E, failure F, place P" (and why no backup, for kNoBackup): one line to compare and
// to print.
std::string describe(const SaveResult& result);

// writeFileAtomically in a child process, as `user` when given; the description of its
// result, or "no answer" when it did not end within the deadline (it is then killed).
std::string saveInChild(const std::string& path, const std::string& bytes,
                        const TestUser* user = nullptr,
                        std::chrono::milliseconds deadline = std::chrono::seconds(20),
                        const SaveOptions& options = {});

// Options that let a save in place go on without a backup, as after the designer agreed.
inline SaveOptions withoutBackup() {
    SaveOptions options;
    options.withoutBackup = true;
    return options;
}

// Makes `user` the owner of `folder` (which root made, with mode 0700).
void giveFolderTo(const TestUser& user, const std::string& folder);

// A fresh folder that the tester owns, for saves made as the tester. Where there is no
// tester, `found` is false with the reason in `whyNot`, and the folder stays root's.
class TestersFolder : public TempFolder {
public:
    TestersFolder();
    TestUser tester;
    std::string whyNot;
    bool found = false;
};
