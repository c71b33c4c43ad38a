// Saves on a full disk, on a read-only file system, killed midway, what killed saves leave,
// and the order of the calls that make a save survive a power cut.
#include "ChildProcess.h"
#include "Map.h"
#include "SaveChecks.h"
#include "Shell.h"
#include "SmallFileSystem.h"
#include "StagingFolder.h"
#include "TempFolder.h"
#include "TestUser.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

Map filledMap(uint16_t side, int32_t value) {
    Map map;
    map.name = "Grande";
    map.resize(side, side);
    for (auto& column : map.cells)
        for (int32_t& cell : column)
            cell = value;
    return map;
}

} // namespace

class SaveOnSmallDisk : public ::testing::Test {
protected:
    // A small file system holding a saved level, or the test skipped where none can be had.
    void SetUp() override {
        if (!disk.mounted)
            GTEST_SKIP() << disk.whyNot;
        ASSERT_TRUE(filledMap(10, 3).save(path));
        before = readFile(path);
    }
    SmallFileSystem disk;
    const std::string path = disk.folder.file("niveau.xml");
    std::string before;
};

TEST_F(SaveOnSmallDisk, AFullDiskIsReportedAndTheOldFileKept) {
    const SaveResult result = filledMap(200, 1).save(path); // about 320 kB
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, ENOSPC);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(entriesOf(disk.folder.path()), std::set<std::string>{"niveau.xml"});
}

TEST_F(SaveOnSmallDisk, AReadOnlyFileSystemIsReportedAndTheOldFileKept) {
    if (!disk.makeReadOnly())
        GTEST_SKIP() << "cannot remount read-only: " << std::strerror(errno);

    const SaveResult result = filledMap(10, 1).save(path);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, EROFS);
    EXPECT_EQ(readFile(path), before);
}

namespace {
// How long one save of `map` to `path` takes here.
long microsecondsToSave(const Map& map, const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    map.save(path);
    return long(std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::steady_clock::now() - start)
                    .count());
}

// Starts a process that saves `first` and `second` to `path` in turn, kills it after
// `microseconds` and waits for it: its process ID, or -1 where it could not be started or
// waited for.
pid_t killedWhileSaving(const Map& first, const Map& second, const std::string& path,
                        long microseconds) {
    const pid_t child = fork();
    if (child == 0) {
        for (;;) {
            first.save(path);
            second.save(path);
        }
    }
    if (child < 0)
        return -1;
    usleep(useconds_t(microseconds));
    ::kill(child, SIGKILL);
    int status = 0;
    return waitpid(child, &status, 0) == child ? child : -1;
}

// The temporary files that a killed save of `target` leaves beside it.
std::set<std::string> temporariesOf(const std::string& folder, const std::string& target) {
    std::set<std::string> found;
    for (const std::string& name : entriesOf(folder))
        if (name.rfind("." + target + ".", 0) == 0)
            found.insert(name);
    return found;
}
} // namespace

// A process that saves two maps in turn is killed at moments spread over a save: the file is
// always one of the two, whole, and the next save removes what the killed one left.
TEST(DurableSave, ASaveKilledAtAnyMomentLeavesOneWholeFile) {
    TempFolder folder;
    const std::string path = folder.file("niveau.xml");
    const Map first = filledMap(300, 1), second = filledMap(300, 3);
    ASSERT_TRUE(first.save(path));
    const std::string firstBytes = readFile(path);
    ASSERT_TRUE(second.save(path));
    const std::string secondBytes = readFile(path);

    // Kills spread over two saves, however long this build takes for one.
    std::uniform_int_distribution<long> moment(0, 2 * microsecondsToSave(second, path));
    std::mt19937 random(11);
    int leftBehind = 0;
    for (int round = 0; round < 25; ++round) {
        const pid_t child = killedWhileSaving(first, second, path, moment(random));
        ASSERT_GT(child, 0);
        const std::string now = readFile(path);
        ASSERT_TRUE(now == firstBytes || now == secondBytes)
            << "round " << round << ": " << now.size() << " bytes";
        // A killed process cannot remove its temporary file: only that may be left, named
        // after the target and the process.
        const std::set<std::string> temporaries = temporariesOf(folder.path(), "niveau.xml");
        for (const std::string& name : temporaries)
            EXPECT_EQ(name.rfind(".niveau.xml." + std::to_string(child) + ".", 0), 0u) << name;
        EXPECT_EQ(entriesOf(folder.path()).size(), temporaries.size() + 1);
        leftBehind += !temporaries.empty();
        ASSERT_TRUE(second.save(path));
        EXPECT_EQ(entriesOf(folder.path()), std::set<std::string>{"niveau.xml"})
            << "round " << round << ": the next save removes what the killed one left";
    }
    // Killed at each system call of a save, the test below always leaves some.
    std::printf("%d of 25 kills left temporary files, removed by the next save\n", leftBehind);
}

// The same with a target that has a second name, so that each save is in place: the target
// is whole (old or new), or its backup "NAME~" holds the old content whole.
TEST(DurableSave, AnInPlaceSaveKilledAtAnyMomentLeavesTheFileOrItsBackupWhole) {
    TempFolder folder;
    const std::string path = folder.file("niveau.xml");
    const std::string backup = path + "~";
    const Map first = filledMap(300, 1), second = filledMap(300, 3);
    ASSERT_TRUE(first.save(path));
    const std::string firstBytes = readFile(path);
    ASSERT_EQ(::link(path.c_str(), folder.file("autre-nom.xml").c_str()), 0);
    ASSERT_TRUE(second.save(path));
    const std::string secondBytes = readFile(path);
    const std::set<std::string> names = {"niveau.xml", "autre-nom.xml"};
    ASSERT_EQ(entriesOf(folder.path()), names);

    std::uniform_int_distribution<long> moment(0, 2 * microsecondsToSave(second, path));
    std::mt19937 random(13);
    int savedByBackup = 0;
    for (int round = 0; round < 25; ++round) {
        const pid_t child = killedWhileSaving(first, second, path, moment(random));
        ASSERT_GT(child, 0);
        const std::string now = readFile(path);
        EXPECT_EQ(readFile(folder.file("autre-nom.xml")), now);
        if (now != firstBytes && now != secondBytes) {
            ASSERT_TRUE(fs::exists(backup)) << "round " << round << ": a partial file, no backup";
            const std::string old = readFile(backup);
            ASSERT_TRUE(old == firstBytes || old == secondBytes)
                << "round " << round << ": a partial file, and a backup of " << old.size()
                << " bytes";
            ++savedByBackup;
        }
        // A backup that the killed save left stays for the user to look at: the next save
        // leaves it alone and removes only its own. Then the user removes it.
        std::set<std::string> expected = names;
        if (fs::exists(backup))
            expected.insert("niveau.xml~");
        ASSERT_TRUE(second.save(path));
        EXPECT_EQ(entriesOf(folder.path()), expected) << "round " << round;
        fs::remove(backup);
    }
    std::printf("%d of 25 kills left a partial file beside a whole backup\n", savedByBackup);
}

// One save in a process of its own, killed as it enters each of its system calls in turn (as
// strace can): every moment of the save is tried. The target is left whole, old or new,
// or (in place) "NAME~" holds the old content whole; the next save removes the killed one's
// temporary files, and leaves its backup to the user.
TEST(DurableSave, KilledAtEachSystemCallASaveLeavesAWholeFile) {
    if (!straceInstalled())
        GTEST_SKIP() << "strace is not installed";
    // Every call that changes a file or a folder (and the flushes): between two of them the
    // files stay as the first left them, so these moments stand for all others.
    const std::string calls = "openat,fchown,fchmod,fsetxattr,ioctl,copy_file_range,ftruncate,"
                              "fallocate,write,pwrite64,fsync,rename,renameat2,unlink,unlinkat";
    TempFolder folder;
    const std::string path = folder.file("niveau.xml");
    const std::string save = shellQuoted(SAVE_ONCE_PROGRAM) + " " + shellQuoted(path);
    ASSERT_EQ(std::system(save.c_str()), 0);
    const std::string newBytes = readFile(path);

    // clang-format off
    const struct Case {
        const char* what;
        std::string oldBytes;
        bool inPlace;
    } cases[] = {
        {"renamed",                   std::string(700, 'a'),                 false},
        {"in place, longer before",   std::string(newBytes.size() * 3, 'b'), true},
        {"in place, shorter before",  std::string(10, 'c'),                  true},
    };
    // clang-format on
    for (const Case& c : cases) {
        auto prepare = [&] {
            std::filesystem::remove(path);
            std::filesystem::remove(folder.file("lien.xml"));
            std::filesystem::remove(path + "~"); // the user has looked at it
            folder.write("niveau.xml", c.oldBytes);
            if (c.inPlace) {
                ASSERT_EQ(::link(path.c_str(), folder.file("lien.xml").c_str()), 0);
            }
        };
        prepare();
        const std::string log = folder.file("appels.txt");
        if (std::system(
                (kStrace + (" -qq -o " + shellQuoted(log)) + " -e trace=" + calls + " " + save)
                    .c_str()) != 0)
            GTEST_SKIP() << "strace cannot trace here";
        std::map<std::string, int> counts;
        std::istringstream lines(readFile(log));
        for (std::string line; std::getline(lines, line);)
            ++counts[line.substr(0, line.find('('))];
        std::filesystem::remove(log);
        ASSERT_GT(counts["fsync"], 0) << c.what;
        const std::set<std::string> names = c.inPlace
                                                ? std::set<std::string>{"niveau.xml", "lien.xml"}
                                                : std::set<std::string>{"niveau.xml"};
        int partial = 0;
        for (const auto& [call, count] : counts) {
            for (int k = 1; k <= count; ++k) {
                const std::string moment =
                    std::string(c.what) + ", at " + call + " number " + std::to_string(k);
                prepare();
                const std::string killed = kStrace + std::string(" -qq -o /dev/null -e trace=") +
                                           call + " -e inject=" + call +
                                           ":signal=KILL:when=" + std::to_string(k) + " " + save +
                                           " 2>/dev/null";
                ASSERT_NE(std::system(killed.c_str()), 0) << moment << ": not killed";
                const std::string now = readFile(path);
                if (now != c.oldBytes && now != newBytes) {
                    ASSERT_TRUE(c.inPlace) << moment << ": " << now.size() << " bytes";
                    EXPECT_EQ(readFile(path + "~"), c.oldBytes)
                        << moment << ": a partial file and no whole backup";
                    ++partial;
                }
                if (c.inPlace) {
                    EXPECT_EQ(readFile(folder.file("lien.xml")), now) << moment;
                }
                // The killed save's backup, if it got one, stays: the next save takes another.
                std::set<std::string> expected = names;
                if (fs::exists(path + "~"))
                    expected.insert("niveau.xml~");
                ASSERT_EQ(std::system(save.c_str()), 0) << moment;
                EXPECT_EQ(readFile(path), newBytes) << moment;
                EXPECT_EQ(entriesOf(folder.path()), expected) << moment;
            }
        }
        // In place, the reservation lengthens a shorter file and the write leaves the tail of
        // a longer one until the cut: those moments happen, and the backup covers them.
        if (c.inPlace) {
            EXPECT_GT(partial, 0) << c.what;
        }
    }
}

// A full disk is found by the reservation, before the file in place changes.
TEST_F(SaveOnSmallDisk, AFullDiskStopsAnInPlaceSaveBeforeAByteChanges) {
    ASSERT_EQ(::link(path.c_str(), disk.folder.file("lien.xml").c_str()), 0);
    const SaveResult result = filledMap(200, 1).save(path); // about 320 kB
    EXPECT_EQ(result.error, ENOSPC);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(entriesOf(disk.folder.path()), (std::set<std::string>{"niveau.xml", "lien.xml"}));
}

// Where the file system cannot reserve space, the write goes on and a full disk stops it
// midway: the old content is put back from the backup. Without a folder to hold a backup,
// the message says the file is incomplete. A program of its own stands for such a file system.
TEST_F(SaveOnSmallDisk, WithoutAReservationAWriteThatFailsIsUndone) {
    ASSERT_EQ(::link(path.c_str(), disk.folder.file("lien.xml").c_str()), 0);
    // Run by the tester too, from where the tester can reach it.
    const StagingFolder staged;
    const std::string command =
        shellQuoted(staged.program(SAVE_UNRESERVED_PROGRAM)) + " " + shellQuoted(path);
    auto run = [&] { return runShell(command).text; };
    EXPECT_EQ(run(), describe(SaveResult{ENOSPC}));
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(entriesOf(disk.folder.path()), (std::set<std::string>{"niveau.xml", "lien.xml"}));

    TestUser tester;
    std::string whyNot;
    if (!findTestUser(tester, whyNot))
        GTEST_SKIP() << whyNot;
    ASSERT_EQ(::chown(path.c_str(), tester.uid, tester.gid), 0);
    ASSERT_EQ(::chmod(disk.folder.path().c_str(), 0755), 0); // the tester cannot add files
    const ChildOutcome outcome = runInChild(run, std::chrono::seconds(20), &tester);
    EXPECT_EQ(outcome.output, describe(SaveResult{ENOSPC, SaveFailure::kLeftIncomplete, ""}));
}

// The system calls of one save, as strace sees them: the temporary file is flushed before it
// is renamed over the target, and the folder is flushed after.
TEST(DurableSave, TheFileIsFlushedBeforeTheRenameAndTheFolderAfter) {
    if (!straceInstalled())
        GTEST_SKIP() << "strace is not installed";
    TempFolder folder;
    const std::string log = folder.file("calls.txt");
    const std::string command =
        kStrace + (" -qq -e trace=fsync,rename,openat -o " + shellQuoted(log)) + " " +
        shellQuoted(SAVE_ONCE_PROGRAM) + " " + shellQuoted(folder.file("niveau.xml"));
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "strace cannot trace here";
    const std::string calls = readFile(log);
    const size_t rename = calls.find("rename(\"" + folder.path() + "/.niveau.xml.");
    ASSERT_NE(rename, std::string::npos) << calls;
    const size_t fileSync = calls.rfind("fsync(", rename);
    ASSERT_NE(fileSync, std::string::npos) << "no flush before the rename:\n" << calls;
    const size_t folderOpen = calls.find("openat(AT_FDCWD, \"" + folder.path() + "\"", rename);
    ASSERT_NE(folderOpen, std::string::npos) << calls;
    EXPECT_NE(calls.find("fsync(", folderOpen), std::string::npos)
        << "no flush of the folder after the rename:\n"
        << calls;
    EXPECT_TRUE(fs::exists(folder.file("niveau.xml")));
}

// In place: the backup is in place and flushed, the space reserved, and only then is the
// target written, cut to length and flushed.
TEST(DurableSave, AnInPlaceSaveReservesTheSpaceBeforeItWrites) {
    if (!straceInstalled())
        GTEST_SKIP() << "strace is not installed";
    TempFolder folder;
    const std::string path = folder.write("niveau.xml", "ancien contenu\n");
    ASSERT_EQ(::link(path.c_str(), folder.file("lien.xml").c_str()), 0);
    const std::string log = folder.file("calls.txt");
    const std::string command =
        kStrace +
        (" -qq -e trace=openat,renameat2,fallocate,write,pwrite64,ftruncate,fsync -o " +
         shellQuoted(log)) +
        " " + shellQuoted(SAVE_ONCE_PROGRAM) + " " + shellQuoted(path);
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "strace cannot trace here";
    const std::string calls = readFile(log);
    const std::regex opened("openat\\(AT_FDCWD, \"" + folder.path() +
                            "/niveau.xml\", O_RDWR[^)]*\\) = (\\d+)");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(calls, match, opened)) << calls;
    const std::string fd = match[1];
    const size_t backup = calls.find("renameat2(AT_FDCWD, \"" + folder.path() + "/.niveau.xml.");
    const size_t reserve = calls.find("fallocate(" + fd + ",");
    const size_t write = calls.find("pwrite64(" + fd + ",");
    const size_t cut = calls.find("ftruncate(" + fd + ",", write);
    const size_t flush = calls.find("fsync(" + fd + ")", write);
    ASSERT_NE(backup, std::string::npos) << "no backup:\n" << calls;
    // Under "NAME~", never over anything already there.
    EXPECT_NE(calls.find("\"" + path + "~\", RENAME_NOREPLACE)", backup), std::string::npos)
        << calls;
    ASSERT_NE(reserve, std::string::npos) << "no reservation:\n" << calls;
    ASSERT_NE(write, std::string::npos) << calls;
    EXPECT_LT(backup, reserve) << calls;
    EXPECT_LT(reserve, write) << "written before the space was reserved:\n" << calls;
    EXPECT_NE(cut, std::string::npos) << calls;
    EXPECT_NE(flush, std::string::npos) << calls;
    EXPECT_LT(cut, flush) << calls;
    EXPECT_EQ(calls.find("write(" + fd + ","), std::string::npos) << calls;
    EXPECT_EQ(readFile(folder.file("lien.xml")), readFile(path));
    EXPECT_NE(readFile(path), "ancien contenu\n");
}

// In place without a backup (the tester may not add files to the folder), the first write
// fails before a byte changes: the file is cut back to its length, exactly as it was, and
// the failure does not call it incomplete.
TEST(DurableSave, AnInPlaceWriteThatChangedNothingLeavesTheFileAsItWas) {
    if (!straceInstalled())
        GTEST_SKIP() << "strace is not installed";
    const TestersFolder folder;
    if (!folder.found)
        GTEST_SKIP() << folder.whyNot;
    const std::string path = folder.file("niveau.xml");
    const StagingFolder staged; // the tester runs the program from there
    const std::string program = staged.program(SAVE_ONCE_PROGRAM);
    // clang-format off
    const std::pair<const char*, std::string> cases[] = {
        {"shorter than the map, lengthened by the reservation", std::string(10, 'c')},
        {"longer than the map",                                 std::string(4000, 'l')},
    };
    // clang-format on
    for (const auto& [what, oldBytes] : cases) {
        ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
        fs::remove(path);
        fs::remove(folder.file("lien.xml"));
        folder.write("niveau.xml", oldBytes);
        ASSERT_EQ(::chown(path.c_str(), folder.tester.uid, folder.tester.gid), 0);
        ASSERT_EQ(::link(path.c_str(), folder.file("lien.xml").c_str()), 0); // in place
        ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0); // no backup can be made
        const FileState before = stateOf(path);

        const ShellOutput saved = runShell(
            kStrace + std::string(" -qq -o /dev/null -u vortanel-tester -e trace=pwrite64 ") +
            "-e inject=pwrite64:error=EIO:when=1 " + shellQuoted(program) + " " +
            shellQuoted(path) + " 2>/dev/null");
        EXPECT_EQ(saved.text, describe(SaveResult{EIO})) << what;
        EXPECT_EQ(stateOf(path), before) << what;
        EXPECT_EQ(entriesOf(folder.path()), (std::set<std::string>{"niveau.xml", "lien.xml"}))
            << what;
    }
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
}
