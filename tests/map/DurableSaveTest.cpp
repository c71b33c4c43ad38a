// Saves on a full disk, on a read-only file system, killed midway, what killed saves leave,
// and the order of the calls that make a save survive a power cut.
#include "ChildProcess.h"
#include "InterruptedSave.h"
#include "Map.h"
#include "MapLoadError.h"
#include "SaveChecks.h"
#include "SaveNames.h"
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

// The files that killed saves of `target` left beside it: names that only saves give.
std::set<std::string> leftoversOf(const std::string& folder, const std::string& target) {
    std::set<std::string> found;
    for (const std::string& name : entriesOf(folder))
        if (name != target && isSaveFileName(name) && name.rfind("." + target + ".~", 0) == 0)
            found.insert(name);
    return found;
}

// What an Open of the file shows after a kill.
enum class Seen { kOldMap, kNewMap, kInterruptedSave };

// Opens `path` as the editor does after a save of `newBytes` over `oldBytes` was killed:
// either the file is one of the two maps, whole, and loads, or the last save is said to be
// interrupted, with its backup holding a whole map (when `withBackup`), and the reader refuses
// an incomplete file with its own cause. Never a mix that loads.
Seen openAfterKill(const std::string& path, const std::string& oldBytes,
                   const std::string& newBytes, bool withBackup, const std::string& moment) {
    const std::string now = readFile(path);
    const InterruptedSave found = findInterruptedSave(path);
    Map map;
    if (!found.interrupted) {
        EXPECT_TRUE(now == oldBytes || now == newBytes)
            << moment << ": a mixed file of " << now.size() << " bytes opened without a word";
        EXPECT_NO_THROW(map.load(path)) << moment;
        return now == newBytes ? Seen::kNewMap : Seen::kOldMap;
    }
    if (withBackup) {
        EXPECT_FALSE(found.backup.empty()) << moment << ": interrupted, but no backup";
        const std::string backup = found.backup.empty() ? "" : readFile(found.backup);
        EXPECT_TRUE(backup == oldBytes || backup == newBytes)
            << moment << ": a backup of " << backup.size() << " bytes";
    } else {
        EXPECT_TRUE(found.incomplete) << moment;
    }
    if (found.incomplete) {
        try {
            map.load(path);
            ADD_FAILURE() << moment << ": an incomplete file loaded";
        } catch (const MapLoadError& error) {
            EXPECT_EQ(error.failure, LoadFailure::kInterrupted) << moment;
        }
    } else {
        EXPECT_TRUE(now == oldBytes || now == newBytes) << moment;
    }
    return Seen::kInterruptedSave;
}

// How a save meets the file it replaces.
enum class SaveWay { kRename, kInPlace, kInPlaceWithoutBackup };

// Saves a map over `path` (the way `way` says), in a process of its own (as `user` when given),
// killed at moments spread over the save; then opens the file. Each open sees the old map, the
// new map or (in place only) the interrupted-save message. A killed process cannot remove its
// files: only save files are left beside the target's `names`. The next save ends well and
// removes them, but for a whole new map that a rename was killed before it could make (the
// newest one is kept).
void killSavesAtRandomMoments(const std::string& path, const std::set<std::string>& names,
                              const TestUser* user, SaveWay way, const char* what) {
    const bool inPlace = way != SaveWay::kRename;
    const SaveOptions options =
        way == SaveWay::kInPlaceWithoutBackup ? withoutBackup() : SaveOptions{};
    const std::string folder = path.substr(0, path.find_last_of('/'));
    const std::string target = path.substr(path.find_last_of('/') + 1);
    const Map oldMap = filledMap(300, 1), newMap = filledMap(300, 3);
    ASSERT_TRUE(newMap.save(path));
    const std::string newBytes = readFile(path);
    ASSERT_TRUE(oldMap.save(path));
    const std::string oldBytes = readFile(path);
    auto saveInChild = [&]() {
        const pid_t child = ::fork();
        if (child == 0) {
            if (user != nullptr && !becomeUser(*user))
                ::_exit(3);
            ::_exit(newMap.save(path, options) ? 0 : 1);
        }
        return child;
    };
    // Kills spread over one save as the child makes it, however long this build takes.
    const auto start = std::chrono::steady_clock::now();
    const pid_t timed = saveInChild();
    int timedStatus = 0;
    ASSERT_EQ(::waitpid(timed, &timedStatus, 0), timed);
    ASSERT_TRUE(WIFEXITED(timedStatus) && WEXITSTATUS(timedStatus) == 0) << what;
    const long saveTime = long(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now() - start)
                                   .count());
    ASSERT_TRUE(oldMap.save(path));
    std::uniform_int_distribution<long> moment(0, saveTime + saveTime / 4);
    std::mt19937 random(17);
    // At least 40 kills, and in place more (200 at most) until a few fell inside a write,
    // however the machine's load spreads them.
    constexpr int kRounds = 40, kMostRounds = 200, kInterruptions = 3;
    int seen[3] = {0, 0, 0};
    int round = 0, leftBehind = 0, wholeKept = 0;
    for (; round < kMostRounds &&
           (round < kRounds || (inPlace && seen[int(Seen::kInterruptedSave)] < kInterruptions));
         ++round) {
        const pid_t child = saveInChild();
        ASSERT_GE(child, 0);
        ::usleep(useconds_t(moment(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0)
            << what << ": the save failed with status " << WEXITSTATUS(status);
        const std::string at = std::string(what) + ", round " + std::to_string(round);
        const std::set<std::string> leftovers = leftoversOf(folder, target);
        std::set<std::string> expected = names;
        expected.insert(leftovers.begin(), leftovers.end());
        EXPECT_EQ(entriesOf(folder), expected) << at << ": something else than a save's files";
        leftBehind += !leftovers.empty();
        const Seen open = openAfterKill(path, oldBytes, newBytes, way == SaveWay::kInPlace, at);
        ++seen[int(open)];
        if (!inPlace) {
            EXPECT_NE(open, Seen::kInterruptedSave) << at << ": a rename is never interrupted";
        }

        ASSERT_TRUE(oldMap.save(path)) << at;
        EXPECT_EQ(readFile(path), oldBytes) << at;
        EXPECT_FALSE(findInterruptedSave(path).interrupted) << at;
        const std::set<std::string> kept = leftoversOf(folder, target);
        ASSERT_LE(kept.size(), inPlace ? 0u : 1u) << at << ": something left after the next save";
        for (const std::string& name : kept) {
            const std::string bytes = readFile(folder + "/" + name);
            EXPECT_TRUE(bytes == oldBytes || bytes == newBytes)
                << at << ": " << name << " kept, " << bytes.size() << " bytes";
            EXPECT_EQ(name.find("." + target + ".~ecrit"), 0u) << name;
        }
        wholeKept += !kept.empty();
        expected = names;
        expected.insert(kept.begin(), kept.end());
        EXPECT_EQ(entriesOf(folder), expected) << at << ": something left after the next save";
    }
    std::printf("%s: %d kills, %d left files; the open saw the old map %d times, the new map %d "
                "times, the interrupted-save message %d times; after %d the next save kept a "
                "whole new map\n",
                what, round, leftBehind, seen[0], seen[1], seen[2], wholeKept);
    if (inPlace) {
        EXPECT_GE(seen[int(Seen::kInterruptedSave)], kInterruptions)
            << what << ": too few kills fell inside a write";
    }
}

} // namespace

// A save killed at moments spread over it, by a rename and in place (with a backup, and
// without one), is never opened as a mix of the two maps, and the next save cleans up.
TEST(DurableSave, ASaveKilledAtAnyMomentIsNeverOpenedAsAMixedMap) {
    {
        TempFolder folder;
        killSavesAtRandomMoments(folder.file("niveau.xml"), {"niveau.xml"}, nullptr,
                                 SaveWay::kRename, "by a rename");
    }
    {
        // The target has a second name, so that each save is in place, behind a backup.
        TempFolder folder;
        const std::string path = folder.write("niveau.xml", "");
        ASSERT_EQ(::link(path.c_str(), folder.file("autre-nom.xml").c_str()), 0);
        killSavesAtRandomMoments(path, {"niveau.xml", "autre-nom.xml"}, nullptr, SaveWay::kInPlace,
                                 "in place with a backup");
    }
    // The tester may write the file but not add files to its folder: no backup can be made,
    // and the designer agreed to save without one.
    const TestersFolder folder;
    if (!folder.found)
        GTEST_SKIP() << "in place without a backup: " << folder.whyNot;
    const std::string path = folder.write("niveau.xml", "");
    ASSERT_EQ(::chown(path.c_str(), folder.tester.uid, folder.tester.gid), 0);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    killSavesAtRandomMoments(path, {"niveau.xml"}, &folder.tester, SaveWay::kInPlaceWithoutBackup,
                             "in place without a backup");
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
}

// One save in a process of its own, killed as it enters each of its system calls in turn (as
// strace can): every moment of the save is tried. The target is left whole, old or new, or (in
// place) it is known as left by an interrupted save, whose backup holds the old content whole;
// the next save removes the killed one's files (a whole new map it could not rename excepted)
// and the backup.
TEST(DurableSave, KilledAtEachSystemCallASaveLeavesAWholeFile) {
    if (!straceInstalled())
        GTEST_SKIP() << "strace is not installed";
    // Every call that changes a file or a folder (and the flushes): between two of them the
    // files stay as the first left them, so these moments stand for all others.
    const std::string calls = "openat,fchown,fchmod,fsetxattr,ioctl,copy_file_range,ftruncate,"
                              "fallocate,write,pwrite64,fsync,rename,renameat,renameat2,linkat,"
                              "unlink,unlinkat";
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
            for (const std::string& name : entriesOf(folder.path()))
                fs::remove(folder.file(name)); // the user has looked at what was left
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
        ASSERT_GT(counts["fsync"], 0) << c.what;
        const std::set<std::string> names = c.inPlace
                                                ? std::set<std::string>{"niveau.xml", "lien.xml"}
                                                : std::set<std::string>{"niveau.xml"};
        int incomplete = 0, wholeKept = 0;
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
                const InterruptedSave found = findInterruptedSave(path);
                if (now != c.oldBytes && now != newBytes) {
                    ASSERT_TRUE(c.inPlace) << moment << ": " << now.size() << " bytes";
                    EXPECT_TRUE(found.incomplete) << moment << ": a partial file not known as one";
                    ++incomplete;
                }
                if (found.interrupted) {
                    ASSERT_TRUE(c.inPlace) << moment;
                    ASSERT_FALSE(found.backup.empty()) << moment;
                    EXPECT_EQ(readFile(found.backup), c.oldBytes)
                        << moment << ": an interrupted save and no whole backup";
                }
                if (c.inPlace) {
                    EXPECT_EQ(readFile(folder.file("lien.xml")), now) << moment;
                }
                ASSERT_EQ(std::system(save.c_str()), 0) << moment;
                EXPECT_EQ(readFile(path), newBytes) << moment;
                EXPECT_FALSE(findInterruptedSave(path).interrupted) << moment;
                const std::set<std::string> kept = leftoversOf(folder.path(), "niveau.xml");
                for (const std::string& name : kept)
                    EXPECT_EQ(readFile(folder.file(name)), newBytes) << moment << ": " << name;
                wholeKept += !kept.empty();
                std::set<std::string> expected = names;
                expected.insert(kept.begin(), kept.end());
                EXPECT_EQ(entriesOf(folder.path()), expected) << moment;
            }
        }
        // In place, a write leaves the file incomplete until its first byte is written: those
        // moments happen, and the file says so. By a rename, one moment leaves the new map
        // whole beside the old file, and the next save keeps it.
        if (c.inPlace) {
            EXPECT_GT(incomplete, 0) << c.what;
        } else {
            EXPECT_GT(wholeKept, 0) << c.what;
        }
    }
}

namespace {

// The modification time of `path`, to the nanosecond.
std::pair<time_t, long> modificationTimeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return {info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

} // namespace

// A full disk is found by the reservation, before the file in place changes: the refused save
// leaves it as it was, its modification time included.
TEST_F(SaveOnSmallDisk, AFullDiskStopsAnInPlaceSaveBeforeAByteChanges) {
    ASSERT_EQ(::link(path.c_str(), disk.folder.file("lien.xml").c_str()), 0);
    const auto modified = modificationTimeOf(path);
    const SaveResult result = filledMap(200, 1).save(path); // about 320 kB
    EXPECT_EQ(result.error, ENOSPC);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(modificationTimeOf(path), modified);
    EXPECT_EQ(entriesOf(disk.folder.path()), (std::set<std::string>{"niveau.xml", "lien.xml"}));
}

// Where the file system cannot reserve space, the write goes on and a full disk stops it
// midway: the old content is put back from the backup. Without a folder to hold a backup (and
// the designer's agreement to save without one), the message says the file is incomplete, and
// the file says so too. A program of its own stands for such a file system.
TEST_F(SaveOnSmallDisk, WithoutAReservationAWriteThatFailsIsUndone) {
    ASSERT_EQ(::link(path.c_str(), disk.folder.file("lien.xml").c_str()), 0);
    // Run by the tester too, from where the tester can reach it.
    const StagingFolder staged;
    const std::string command =
        shellQuoted(staged.program(SAVE_UNRESERVED_PROGRAM)) + " " + shellQuoted(path);
    const auto modified = modificationTimeOf(path);
    EXPECT_EQ(runShell(command).text, describe(SaveResult{ENOSPC}));
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(modificationTimeOf(path), modified);
    EXPECT_EQ(entriesOf(disk.folder.path()), (std::set<std::string>{"niveau.xml", "lien.xml"}));

    TestUser tester;
    std::string whyNot;
    if (!findTestUser(tester, whyNot))
        GTEST_SKIP() << whyNot;
    ASSERT_EQ(::chown(path.c_str(), tester.uid, tester.gid), 0);
    ASSERT_EQ(::chmod(disk.folder.path().c_str(), 0755), 0); // the tester cannot add files
    const ChildOutcome outcome =
        runInChild([&] { return runShell(command + " --sans-copie").text; },
                   std::chrono::seconds(20), &tester);
    EXPECT_EQ(outcome.output, describe(SaveResult{ENOSPC, SaveFailure::kLeftIncomplete, ""}));
    const InterruptedSave found = findInterruptedSave(path);
    EXPECT_TRUE(found.incomplete);
    EXPECT_TRUE(found.backup.empty());
}

// The system calls of one save, as strace sees them: the new file is flushed before it is
// renamed over the target, and the folder, opened once, is flushed after.
TEST(DurableSave, TheFileIsFlushedBeforeTheRenameAndTheFolderAfter) {
    if (!straceInstalled())
        GTEST_SKIP() << "strace is not installed";
    TempFolder folder;
    const std::string log = folder.file("calls.txt");
    const std::string command =
        kStrace + (" -qq -e trace=fsync,renameat,openat -o " + shellQuoted(log)) + " " +
        shellQuoted(SAVE_ONCE_PROGRAM) + " " + shellQuoted(folder.file("niveau.xml"));
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "strace cannot trace here";
    const std::string calls = readFile(log);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(calls, match,
                                  std::regex("openat\\(AT_FDCWD, \"" + folder.path() +
                                             "\", O_RDONLY[^)]*O_DIRECTORY[^)]*\\) = (\\d+)")))
        << calls;
    const std::string folderFd = match[1];
    const size_t rename = calls.find("renameat(" + folderFd + ", \".niveau.xml.~ecrit0-");
    ASSERT_NE(rename, std::string::npos) << calls;
    EXPECT_NE(calls.find(", " + folderFd + ", \"niveau.xml\")", rename), std::string::npos)
        << calls;
    const size_t fileSync = calls.rfind("fsync(", rename);
    ASSERT_NE(fileSync, std::string::npos) << "no flush before the rename:\n" << calls;
    EXPECT_NE(calls.compare(fileSync, 7 + folderFd.size(), "fsync(" + folderFd + ")"), 0)
        << "the flush before the rename is the folder's:\n"
        << calls;
    EXPECT_NE(calls.find("fsync(" + folderFd + ")", rename), std::string::npos)
        << "no flush of the folder after the rename:\n"
        << calls;
    EXPECT_TRUE(fs::exists(folder.file("niveau.xml")));
}

// In place: the backup is in place and flushed, the space reserved, the first byte made NUL and
// flushed, and only then is the rest written, cut to length and flushed; the first byte comes
// last, flushed too.
TEST(DurableSave, AnInPlaceSaveWritesTheFirstByteLast) {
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
    const std::string backupName = saveFileName("niveau.xml", SaveFileKind::kBackup);
    // Made under a name of its own, and given the backup's name without replacing anything.
    const size_t backup = calls.find(", \"" + backupName + "\", RENAME_NOREPLACE)");
    const size_t reserve = calls.find("fallocate(" + fd + ", FALLOC_FL_KEEP_SIZE, 0,");
    const size_t mark = calls.find("pwrite64(" + fd + ", \"\\0\", 1, 0)");
    const size_t markFlush = calls.find("fsync(" + fd + ")", mark);
    const size_t rest = calls.find("pwrite64(" + fd + ", ", markFlush);
    const size_t cut = calls.find("ftruncate(" + fd + ",", rest);
    const size_t restFlush = calls.find("fsync(" + fd + ")", cut);
    const size_t first = calls.find("pwrite64(" + fd + ", \"<\", 1, 0)", restFlush);
    const size_t lastFlush = calls.find("fsync(" + fd + ")", first);
    for (const size_t at :
         {backup, reserve, mark, markFlush, rest, cut, restFlush, first, lastFlush})
        ASSERT_NE(at, std::string::npos) << calls;
    EXPECT_LT(backup, reserve) << calls;
    EXPECT_LT(reserve, mark) << "written before the space was reserved:\n" << calls;
    const std::string restLine = calls.substr(rest, calls.find('\n', rest) - rest);
    EXPECT_TRUE(std::regex_search(restLine, std::regex(", 1\\) = \\d+$")))
        << "the rest from offset 1: " << restLine;
    // Each write at its place, none at the file's offset.
    EXPECT_EQ(calls.find("write(" + fd + ",", size_t(match.position())), std::string::npos)
        << calls;
    EXPECT_EQ(readFile(folder.file("lien.xml")), readFile(path));
    EXPECT_NE(readFile(path), "ancien contenu\n");
    EXPECT_EQ(entriesOf(folder.path()),
              (std::set<std::string>{"niveau.xml", "lien.xml", "calls.txt"}));
}

// In place without a backup (the tester may not add files to the folder, and the designer
// agreed), a write fails before anything but the mark changed: the file is put back exactly as
// it was, its modification time included, and the failure does not call it incomplete.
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
    const struct Case {
        const char* what;
        std::string oldBytes;
        int failingWrite; // the mark is the first
    } cases[] = {
        {"shorter than the map, the mark refused", std::string(10, 'c'),   1},
        {"longer than the map, the mark refused",  std::string(4000, 'l'), 1},
        {"shorter than the map, the rest refused", std::string(10, 'c'),   2},
        {"longer than the map, the rest refused",  std::string(4000, 'l'), 2},
    };
    // clang-format on
    for (const Case& c : cases) {
        ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
        fs::remove(path);
        fs::remove(folder.file("lien.xml"));
        folder.write("niveau.xml", c.oldBytes);
        ASSERT_EQ(::chown(path.c_str(), folder.tester.uid, folder.tester.gid), 0);
        ASSERT_EQ(::link(path.c_str(), folder.file("lien.xml").c_str()), 0); // in place
        ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0); // no backup can be made
        const FileState before = stateOf(path);
        const auto modified = modificationTimeOf(path);

        const ShellOutput saved = runShell(
            kStrace + std::string(" -qq -o /dev/null -u vortanel-tester -e trace=pwrite64 ") +
            "-e inject=pwrite64:error=EIO:when=" + std::to_string(c.failingWrite) + " " +
            shellQuoted(program) + " " + shellQuoted(path) + " --sans-copie 2>/dev/null");
        EXPECT_EQ(saved.text, describe(SaveResult{EIO})) << c.what;
        EXPECT_EQ(stateOf(path), before) << c.what;
        EXPECT_EQ(modificationTimeOf(path), modified) << c.what;
        EXPECT_EQ(entriesOf(folder.path()), (std::set<std::string>{"niveau.xml", "lien.xml"}))
            << c.what;
    }
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
}
