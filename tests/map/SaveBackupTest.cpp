// The backup that an in-place save makes of the old content: never over something that is
// already there (a backup of the user's, a second name of the file, a link, a folder), always
// under a name the folder can hold, and without one where none may be made.
#include "ChildProcess.h"
#include "FileBytes.h"
#include "SaveChecks.h"
#include "Shell.h"
#include "StagingFolder.h"
#include "TempFolder.h"
#include "TestUser.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kOld = std::string(5000, 'o') + "\n";

std::map<std::string, FileState> statesIn(const std::string& folder) {
    std::map<std::string, FileState> states;
    for (const std::string& name : entriesOf(folder))
        states[name] = stateOf(folder + "/" + name);
    return states;
}

} // namespace

// Each save is killed once its backup is in place, just before it reserves the new length
// (strace stops it there): the backup is where it should be and holds the old content;
// nothing that was there has changed. Then the user removes that backup and saves again.
TEST(SaveBackup, WhatIsAlreadyThereIsNeverTouchedAndTheBackupTakesAFreeName) {
    if (!straceInstalled())
        GTEST_SKIP() << "strace is not installed";
    const std::string longName = std::string(251, 'n') + ".xml"; // 255 bytes, the most
    const std::string cutName = longName.substr(0, 254);
    struct Case {
        const char* what;
        std::string target;
        std::function<void(const TempFolder&)> setUp;
        std::string backup; // where the backup must go
    };
    auto write = [](const std::string& name) {
        return [name](const TempFolder& folder) { folder.write(name, "copie du joueur\n"); };
    };
    // clang-format off
    const Case cases[] = {
        {"a free name",                     "niveau.xml", [](const TempFolder&) {},                           "niveau.xml~"},
        {"the user's own backup",           "niveau.xml", write("niveau.xml~"),                              "niveau.xml.~1~"},
        {"two backups of the user",         "niveau.xml", [&](const TempFolder& f) { write("niveau.xml~")(f); write("niveau.xml.~1~")(f); }, "niveau.xml.~2~"},
        {"a second name of the file",       "niveau.xml", [](const TempFolder& f) { ASSERT_EQ(::link(f.file("niveau.xml").c_str(), f.file("niveau.xml~").c_str()), 0); }, "niveau.xml.~1~"},
        {"a symbolic link",                 "niveau.xml", [](const TempFolder& f) { ASSERT_EQ(::symlink("ailleurs", f.file("niveau.xml~").c_str()), 0); }, "niveau.xml.~1~"},
        {"a folder",                        "niveau.xml", [](const TempFolder& f) { ASSERT_EQ(::mkdir(f.file("niveau.xml~").c_str(), 0755), 0); }, "niveau.xml.~1~"},
        {"a name of 255 bytes",             longName,     [](const TempFolder&) {},                           cutName + "~"},
        {"255 bytes, the short name taken", longName,     write(cutName + "~"),                              longName.substr(0, 251) + ".~1~"},
    };
    // clang-format on
    const std::string calls = std::string(kStrace) + " -qq -o /dev/null -e trace=fallocate ";
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string path = folder.write(c.target, kOld);
        ASSERT_EQ(::link(path.c_str(), folder.file("lien.xml").c_str()), 0); // saved in place
        c.setUp(folder);
        const std::map<std::string, FileState> before = statesIn(folder.path());
        const std::string save = shellQuoted(SAVE_ONCE_PROGRAM) + " " + shellQuoted(path);

        const std::string killed =
            calls + "-e inject=fallocate:signal=KILL:when=1 " + save + " 2>/dev/null";
        ASSERT_NE(std::system(killed.c_str()), 0) << c.what << ": not killed";
        std::map<std::string, FileState> after = statesIn(folder.path());
        ASSERT_EQ(after.count(c.backup), 1u) << c.what << ": no backup where expected";
        EXPECT_EQ(after[c.backup].bytes, kOld) << c.what;
        after.erase(c.backup);
        EXPECT_EQ(after, before) << c.what << ": something that was there changed";

        ASSERT_EQ(::unlink(folder.file(c.backup).c_str()), 0);
        ASSERT_EQ(std::system(save.c_str()), 0) << c.what;
        const std::string saved = readFile(path);
        EXPECT_NE(saved, kOld) << c.what;
        for (const auto& [name, state] : before) {
            if (state.inode != before.at(c.target).inode) {
                EXPECT_EQ(stateOf(folder.file(name)), state) << c.what << ": " << name;
                continue;
            }
            FileState expected = state; // a name of the file itself
            expected.bytes = saved;
            EXPECT_EQ(stateOf(folder.file(name)), expected) << c.what << ": " << name;
        }
        std::set<std::string> names;
        for (const auto& [name, state] : before)
            names.insert(name);
        EXPECT_EQ(entriesOf(folder.path()), names) << c.what << ": the backup stays after a save";
    }
}

// In a folder open to all with the sticky bit, "NAME~" belongs to someone else: the tester's
// save leaves it alone, and succeeds.
TEST(SaveBackup, SomeoneElsesBackupInAStickyFolderIsLeftAlone) {
    TestUser tester;
    std::string whyNot;
    if (!findTestUser(tester, whyNot))
        GTEST_SKIP() << whyNot;
    TempFolder shared;
    ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
    const std::string path = shared.write("niveau.xml", kOld);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0); // root's, and the tester may write it
    const std::string theirs = shared.write("niveau.xml~", "la sauvegarde de root\n");
    const FileState backupBefore = stateOf(theirs);

    EXPECT_EQ(saveInChild(path, "nouveau\n", &tester), describe(SaveResult{}));
    EXPECT_EQ(readFile(path), "nouveau\n");
    EXPECT_EQ(stateOf(theirs), backupBefore);
    EXPECT_EQ(entriesOf(shared.path()), (std::set<std::string>{"niveau.xml", "niveau.xml~"}));
}

namespace {

std::string aclOf(const std::string& path) {
    const ShellOutput output =
        runShell("getfacl --omit-header --absolute-names " + shellQuoted(path) + " 2>&1");
    return output.status == 0 ? output.text : "failed: " + output.text;
}

// Whether `user` may open `path` for reading, asked in a process of its own.
bool mayRead(const TestUser& user, const std::string& path) {
    const ChildOutcome outcome = runInChild(
        [&] {
            const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            const bool opened = fd >= 0;
            if (opened)
                ::close(fd);
            return std::string(opened ? "read" : "refused");
        },
        std::chrono::seconds(20), &user);
    return outcome.output != "refused";
}

} // namespace

// An ACL that shuts the tester out of a file shuts it out of the file's backup too, which a
// killed save leaves for good. Each save is killed once its backup is in place.
TEST(SaveBackup, TheBackupIsNeverReadableBySomeoneTheFileRefuses) {
    if (!straceInstalled())
        GTEST_SKIP() << "strace is not installed";
    TestUser tester;
    std::string whyNot;
    if (!findTestUser(tester, whyNot))
        GTEST_SKIP() << whyNot;
    struct Case {
        const char* what;
        bool savedByTester; // else by root, who may give the backup the file's owner
        const char* acl;
        mode_t backupMode; // 0 when the backup has the file's ACL and mode
    };
    const StagingFolder staged; // the tester runs the program from there
    const std::string program = staged.program(SAVE_ONCE_PROGRAM);
    // clang-format off
    const Case cases[] = {
        {"root saves, the tester shut out",            false, "u:vortanel-tester:---", 0},
        {"root saves, the group shut out",             false, "g:vortanel-tester:---", 0},
        {"the tester saves root's file",               true,  "u:nobody:---",          0600},
    };
    // clang-format on
    for (const Case& c : cases) {
        TempFolder folder;
        ASSERT_EQ(::chmod(folder.path().c_str(), 01777), 0);
        const std::string path = folder.write("secret.xml", kOld);
        ASSERT_EQ(::chmod(path.c_str(), c.savedByTester ? 0666 : 0644), 0);
        const ShellOutput set =
            runShell("setfacl -m " + std::string(c.acl) + " " + shellQuoted(path) + " 2>&1");
        if (set.status != 0)
            GTEST_SKIP() << "setfacl is refused here: " << set.text;
        ASSERT_EQ(::link(path.c_str(), folder.file("lien.xml").c_str()), 0); // saved in place
        if (!c.savedByTester) {
            ASSERT_FALSE(mayRead(tester, path)) << c.what;
        }
        const std::string acl = aclOf(path);

        const std::string killed = std::string(kStrace) + " -qq -o /dev/null" +
                                   (c.savedByTester ? " -u vortanel-tester" : "") +
                                   " -e trace=fallocate -e inject=fallocate:signal=KILL:when=1 " +
                                   shellQuoted(program) + " " + shellQuoted(path) + " 2>/dev/null";
        ASSERT_NE(std::system(killed.c_str()), 0) << c.what << ": not killed";
        const std::string backup = path + "~";
        ASSERT_EQ(readFile(backup), kOld) << c.what;
        if (c.backupMode == 0) {
            EXPECT_EQ(aclOf(backup), acl) << c.what;
            EXPECT_EQ(stateOf(backup).uid, stateOf(path).uid) << c.what;
            EXPECT_FALSE(mayRead(tester, backup)) << c.what;
        } else {
            EXPECT_EQ(stateOf(backup).mode, S_IFREG | c.backupMode) << c.what;
            EXPECT_EQ(aclOf(backup).find("nobody"), std::string::npos) << c.what;
        }
    }
}
