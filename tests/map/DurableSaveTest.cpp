// Saves on a full disk, on a read-only file system, killed midway, and the order of the
// calls that make a save survive a power cut.
#include "Map.h"
#include "SmallFileSystem.h"
#include "TempFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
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

std::vector<std::string> entriesOf(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path))
        names.push_back(entry.path().filename());
    return names;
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
    EXPECT_EQ(entriesOf(disk.folder.path()), std::vector<std::string>{"niveau.xml"});
}

TEST_F(SaveOnSmallDisk, AReadOnlyFileSystemIsReportedAndTheOldFileKept) {
    if (!disk.makeReadOnly())
        GTEST_SKIP() << "cannot remount read-only: " << std::strerror(errno);

    const SaveResult result = filledMap(10, 1).save(path);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, EROFS);
    EXPECT_EQ(readFile(path), before);
}

// A process that saves two maps in turn is killed at moments spread over a save: the file is
// always one of the two, whole.
TEST(DurableSave, ASaveKilledAtAnyMomentLeavesOneWholeFile) {
    TempFolder folder;
    const std::string path = folder.file("niveau.xml");
    const Map first = filledMap(300, 1), second = filledMap(300, 3);
    ASSERT_TRUE(first.save(path));
    const std::string firstBytes = readFile(path);
    ASSERT_TRUE(second.save(path));
    const std::string secondBytes = readFile(path);

    std::mt19937 random(11);
    for (int round = 0; round < 25; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                first.save(path);
                second.save(path);
            }
        }
        usleep(random() % 40000);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string now = readFile(path);
        ASSERT_TRUE(now == firstBytes || now == secondBytes)
            << "round " << round << ": " << now.size() << " bytes";
        // A killed process cannot remove its temporary file; only those may be left.
        for (const std::string& name : entriesOf(folder.path()))
            if (name != "niveau.xml") {
                EXPECT_EQ(name.rfind(".vortanel-save-", 0), 0u) << name;
                fs::remove(folder.file(name));
            }
    }
}

// The system calls of one save, as strace sees them: the temporary file is flushed before it
// is renamed over the target, and the folder is flushed after.
TEST(DurableSave, TheFileIsFlushedBeforeTheRenameAndTheFolderAfter) {
    if (std::system("strace -V >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed";
    TempFolder folder;
    const std::string log = folder.file("calls.txt");
    const std::string command = "strace -qq -e trace=fsync,rename,openat -o '" + log + "' '" +
                                SAVE_ONCE_PROGRAM + "' '" + folder.file("niveau.xml") + "'";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "strace cannot trace here";
    const std::string calls = readFile(log);
    const size_t rename = calls.find("rename(\"" + folder.path() + "/.vortanel-save-");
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
