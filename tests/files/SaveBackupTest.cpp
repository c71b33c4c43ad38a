// The backup that a save in place makes of the old content: under the one name kept for that
// file's backup, never over something that is already there, readable by those who may read
// the file and no one else, found after a kill, taken over and removed by the next save.
#include "ChildProcess.h"
#include "FileBytes.h"
#include "InterruptedSave.h"
#include "SaveChecks.h"
#include "SaveNames.h"
#include "Shell.h"
#include "StagingFolder.h"
#include "TempFolder.h"
#include "TestUser.h"

#include <chrono>
#include <climits>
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

// A save of a small map to `path` in a process of its own, killed once its backup is in place,
// as it reserves the new length (strace stops it there). True when it was killed.
bool saveKilledAfterItsBackup(const std::string& path) {
    const std::string killed = std::string(kStrace) +
                               " -qq -o /dev/null -e trace=fallocate "
                               "-e inject=fallocate:signal=KILL:when=1 " +
                               shellQuoted(SAVE_ONCE_PROGRAM) + " " + shellQuoted(path) +
                               " 2>/dev/null";
    return std::system(killed.c_str()) != 0;
}

} // namespace

// Each save is killed once its backup is in place: the backup is under the file's own backup
// name, holds the old content and is found as the mark of an interrupted save; nothing that was
// there has changed (the user's own "NAME~" files included). The next save takes the backup
// over and removes it once the file is written.
TEST(SaveBackup, TheBackupHasItsOwnNameAndWhatIsThereIsNeverTouched) {
    if (!straceInstalled())
        GTEST_SKIP() << "strace is not installed";
    const std::string longName = std::string(251, 'n') + ".xml"; // 255 bytes, the most
    const std::string otherLong = std::string(251, 'n') + ".XML";
    struct Case {
        const char* what;
        std::string target;
        std::function<void(const TempFolder&)> setUp;
    };
    auto write = [](const std::string& name) {
        return [name](const TempFolder& folder) { folder.write(name, "copie du joueur\n"); };
    };
    // clang-format off
    const Case cases[] = {
        {"nothing beside",                  "niveau.xml", [](const TempFolder&) {}},
        {"the user's own backups",          "niveau.xml", [&](const TempFolder& f) { write("niveau.xml~")(f); write("niveau.xml.~1~")(f); write(".niveau.xml.swp")(f); }},
        {"a name of 255 bytes",             longName,     [](const TempFolder&) {}},
        {"another long name cut alike",     longName,     [&](const TempFolder& f) { f.write(otherLong, kOld); ASSERT_EQ(::link(f.file(otherLong).c_str(), f.file("autre-lien.xml").c_str()), 0); ASSERT_TRUE(saveKilledAfterItsBackup(f.file(otherLong))); }},
    };
    // clang-format on
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string path = folder.write(c.target, kOld);
        ASSERT_EQ(::link(path.c_str(), folder.file("lien.xml").c_str()), 0); // saved in place
        c.setUp(folder);
        const std::map<std::string, FileState> before = statesIn(folder.path());
        const std::string backup = saveFileName(c.target, SaveFileKind::kBackup);
        ASSERT_EQ(before.count(backup), 0u) << c.what;
        ASSERT_LE(backup.size(), size_t(NAME_MAX)) << c.what;

        ASSERT_TRUE(saveKilledAfterItsBackup(path)) << c.what << ": not killed";
        std::map<std::string, FileState> after = statesIn(folder.path());
        ASSERT_EQ(after.count(backup), 1u) << c.what << ": no backup where expected";
        EXPECT_EQ(after[backup].bytes, kOld) << c.what;
        EXPECT_TRUE(isSaveFileName(backup)) << c.what;
        after.erase(backup);
        EXPECT_EQ(after, before) << c.what << ": something that was there changed";
        const InterruptedSave found = findInterruptedSave(path);
        EXPECT_TRUE(found.interrupted) << c.what;
        EXPECT_FALSE(found.incomplete) << c.what << ": killed before a byte changed";
        EXPECT_EQ(found.backup, folder.file(backup)) << c.what;

        const std::string save = shellQuoted(SAVE_ONCE_PROGRAM) + " " + shellQuoted(path);
        ASSERT_EQ(std::system(save.c_str()), 0) << c.what;
        const std::string saved = readFile(path);
        EXPECT_NE(saved, kOld) << c.what;
        for (const auto& [name, state] : before) {
            FileState expected = state;
            if (state.inode == before.at(c.target).inode)
                expected.bytes = saved; // a name of the file itself
            EXPECT_EQ(stateOf(folder.file(name)), expected) << c.what << ": " << name;
        }
        std::set<std::string> names;
        for (const auto& [name, state] : before)
            names.insert(name);
        EXPECT_EQ(entriesOf(folder.path()), names) << c.what << ": the backup stays after a save";
        EXPECT_FALSE(findInterruptedSave(path).interrupted) << c.what;
    }
}

// In a folder open to all with the sticky bit, a backup that root's interrupted save left is
// not the tester's to take or remove: the tester's save in place asks first, then, allowed,
// writes without a backup and leaves root's alone.
TEST(SaveBackup, SomeoneElsesBackupInAStickyFolderIsLeftAlone) {
    TestUser tester;
    std::string whyNot;
    if (!findTestUser(tester, whyNot))
        GTEST_SKIP() << whyNot;
    if (!straceInstalled())
        GTEST_SKIP() << "strace is not installed";
    TempFolder shared;
    ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
    const std::string path = shared.write("niveau.xml", kOld);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0); // root's, and the tester may write it
    ASSERT_EQ(::link(path.c_str(), shared.file("lien.xml").c_str()), 0);
    ASSERT_TRUE(saveKilledAfterItsBackup(path));
    const std::string theirs = shared.file(saveFileName("niveau.xml", SaveFileKind::kBackup));
    const FileState backupBefore = stateOf(theirs);
    ASSERT_EQ(backupBefore.bytes, kOld);

    EXPECT_EQ(saveInChild(path, "nouveau\n", &tester),
              describe({EEXIST, SaveFailure::kNoBackup, theirs, SaveFailure::kBackupNameTaken}));
    EXPECT_EQ(readFile(path), kOld);
    EXPECT_EQ(saveInChild(path, "nouveau\n", &tester, std::chrono::seconds(20), withoutBackup()),
              describe(SaveResult{}));
    EXPECT_EQ(readFile(path), "nouveau\n");
    EXPECT_EQ(stateOf(theirs), backupBefore);
    EXPECT_EQ(entriesOf(shared.path()).size(), 3u);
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

// Users that exist only by their numbers, for the roles of a studio: file accesses are checked
// by number, so no account is needed.
const TestUser kOutsider{61003, 61003};

} // namespace

// Who may read the backup that a killed save leaves for good: everyone who may read the file,
// and no one else. Each save is killed once its backup is in place.
TEST(SaveBackup, TheBackupIsReadableByThoseWhoMayReadTheFileAndNoOneElse) {
    if (!straceInstalled())
        GTEST_SKIP() << "strace is not installed";
    TestUser tester;
    std::string whyNot;
    if (!findTestUser(tester, whyNot))
        GTEST_SKIP() << whyNot;
    const TestUser nobody{65534, 65534};
    struct Case {
        const char* what;
        bool savedByTester; // else by root, who may give the backup the file's owner
        const char* acl;
        std::vector<std::pair<const TestUser*, bool>> readers; // who may read the backup
    };
    const StagingFolder staged; // the tester runs the program from there
    const std::string program = staged.program(SAVE_ONCE_PROGRAM);
    // clang-format off
    const Case cases[] = {
        {"root saves, the tester shut out", false, "u:vortanel-tester:---", {{&tester, false}, {&kOutsider, true}}},
        {"root saves, the group shut out",  false, "g:vortanel-tester:---", {{&tester, false}, {&kOutsider, true}}},
        {"the tester saves root's file",    true,  "u:nobody:---",          {{&tester, true}, {&nobody, false}, {&kOutsider, true}}},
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
        const std::string acl = aclOf(path);

        const std::string killed = std::string(kStrace) + " -qq -o /dev/null" +
                                   (c.savedByTester ? " -u vortanel-tester" : "") +
                                   " -e trace=fallocate -e inject=fallocate:signal=KILL:when=1 " +
                                   shellQuoted(program) + " " + shellQuoted(path) + " 2>/dev/null";
        ASSERT_NE(std::system(killed.c_str()), 0) << c.what << ": not killed";
        const std::string backup = folder.file(saveFileName("secret.xml", SaveFileKind::kBackup));
        ASSERT_EQ(readFile(backup), kOld) << c.what;
        if (!c.savedByTester) {
            EXPECT_EQ(aclOf(backup), acl) << c.what;
            EXPECT_EQ(stateOf(backup).uid, stateOf(path).uid) << c.what;
        }
        for (const auto& [reader, reads] : c.readers) {
            EXPECT_EQ(mayRead(*reader, path), reads) << c.what << ": the file, uid " << reader->uid;
            EXPECT_EQ(mayRead(*reader, backup), reads) << c.what << ": uid " << reader->uid;
        }
    }
}

// A studio's folder with a default ACL for its group: the map belongs to its designer, and a
// member of the group saves it in place (it could not give a new file the designer's owner).
// The backup that the killed save leaves is the member's, and the designer may read it, as the
// group may; someone outside the group may read neither.
TEST(SaveBackup, AGroupMembersBackupIsReadableByTheMapsOwner) {
    if (!straceInstalled())
        GTEST_SKIP() << "strace is not installed";
    TestUser tester;
    std::string whyNot;
    if (!findTestUser(tester, whyNot))
        GTEST_SKIP() << whyNot;
    const TestUser designer{61001, tester.gid}, member{61002, tester.gid};
    TempFolder studio;
    ASSERT_EQ(::chown(studio.path().c_str(), designer.uid, tester.gid), 0);
    ASSERT_EQ(::chmod(studio.path().c_str(), 02770), 0);
    const ShellOutput set =
        runShell("setfacl -d -m u::rwx,g::rwx,o::---,g:" + std::to_string(tester.gid) + ":rwx " +
                 shellQuoted(studio.path()) + " 2>&1");
    if (set.status != 0)
        GTEST_SKIP() << "setfacl is refused here: " << set.text;
    const std::string path = studio.write("niveau.xml", kOld);
    ASSERT_EQ(::chown(path.c_str(), designer.uid, tester.gid), 0);
    ASSERT_TRUE(mayRead(member, path));
    ASSERT_FALSE(mayRead(kOutsider, path));

    const StagingFolder staged; // the member runs the program from there
    const std::string program = staged.program(SAVE_ONCE_PROGRAM);
    const ChildOutcome killed = runInChild(
        [&] {
            return std::to_string(std::system(
                (std::string(kStrace) +
                 " -qq -o /dev/null -e trace=fallocate -e inject=fallocate:signal=KILL:when=1 " +
                 shellQuoted(program) + " " + shellQuoted(path) + " 2>/dev/null")
                    .c_str()));
        },
        std::chrono::seconds(30), &member);
    ASSERT_TRUE(killed.finished);
    ASSERT_NE(killed.output, "0") << "not killed";
    const std::string backup = studio.file(saveFileName("niveau.xml", SaveFileKind::kBackup));
    ASSERT_EQ(readFile(backup), kOld) << aclOf(studio.path());
    EXPECT_EQ(stateOf(backup).uid, member.uid);
    EXPECT_TRUE(mayRead(designer, backup)) << aclOf(backup);
    EXPECT_TRUE(mayRead(member, backup)) << aclOf(backup);
    EXPECT_TRUE(mayRead(TestUser{61004, tester.gid}, backup)) << aclOf(backup);
    EXPECT_FALSE(mayRead(kOutsider, backup)) << aclOf(backup);

    // The designer's next save takes the backup over and removes it.
    EXPECT_EQ(saveInChild(path, "nouveau\n", &designer), describe(SaveResult{}));
    EXPECT_EQ(readFile(path), "nouveau\n");
    EXPECT_EQ(entriesOf(studio.path()), std::set<std::string>{"niveau.xml"});
}
