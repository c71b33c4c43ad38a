// What a save removes before it writes: the files that earlier saves of the same file left
// when they were killed. Only those are removed: never a file that merely looks like one,
// another user's, one with a second name, the file of a save still alive, in whatever process
// or PID namespace it runs, or a new content that holds a whole map (its first byte, written
// last, is there).
#include "ChildProcess.h"
#include "FileBytes.h"
#include "SaveChecks.h"
#include "SaveNames.h"
#include "TempFolder.h"
#include "TemporaryFiles.h"
#include "TestUser.h"
#include "UniqueFd.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kNew = "<Map Name=\"nouvelle\"/>\n";
// A new content cut short: its first byte is not written yet.
const std::string kMarked = std::string(1, '\0') + "<Map";

// The folder as a save opens it: for reading where the user may, else only as a place.
int openFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd >= 0 ? fd : ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// The name of a file of `kind` that a save of `target` in `folder` makes, left there by a
// process that ended without removing it, as a killed save does (as `user` when given), with
// `bytes` in it written as a save writes them (the first byte last). Such a file of a new
// content whose first byte is written holds a whole map.
std::string leftoverOf(const std::string& folder, const std::string& target,
                       SaveFileKind kind = SaveFileKind::kNewContent,
                       const TestUser* user = nullptr, const std::string& bytes = "") {
    const ChildOutcome made = runInChild(
        [&]() -> std::string {
            std::string entry;
            // The process ends with the file still open, as a killed save does.
            const int fd = createSaveFile(openFolder(folder), target, kind, 0600, entry);
            if (fd < 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size()))
                return "";
            return entry;
        },
        std::chrono::seconds(20), user);
    if (!made.finished || made.output.empty())
        throw std::runtime_error("cannot make a save's file in " + folder);
    return made.output;
}

} // namespace

TEST(LeftoverTemporaries, OnlyTheSaversOwnLeftoversThatNoSaveHoldsAreRemoved) {
    TestUser tester;
    std::string whyNot;
    if (!findTestUser(tester, whyNot))
        GTEST_SKIP() << whyNot;
    TempFolder folder;
    // Open to all with the sticky bit, as /tmp: other users leave files here too.
    ASSERT_EQ(::chmod(folder.path().c_str(), 01777), 0);
    const std::string longTarget = std::string(250, 'n') + ".xml";
    const UniqueFd folderFd(openFolder(folder.path()));

    // A file of this process, kept open as a save in progress keeps it.
    std::string alive;
    const UniqueFd aliveFd(
        createSaveFile(folderFd.get(), "niveau.xml", SaveFileKind::kNewContent, 0600, alive));
    ASSERT_TRUE(aliveFd);
    const std::string linked = leftoverOf(folder.path(), "niveau.xml");
    ASSERT_EQ(::link(folder.file(linked).c_str(), folder.file("copie.xml").c_str()), 0);
    const std::string asLink = leftoverOf(folder.path(), "niveau.xml");
    ASSERT_EQ(::unlink(folder.file(asLink).c_str()), 0);
    ASSERT_EQ(::symlink("niveau.xml", folder.file(asLink).c_str()), 0);
    // A real leftover's name with its last letter changed: the same shape, but not a name
    // that a save makes.
    std::string altered = leftoverOf(folder.path(), "niveau.xml");
    ASSERT_EQ(::unlink(folder.file(altered).c_str()), 0);
    altered[altered.size() - 2] = altered[altered.size() - 2] == 'a' ? 'b' : 'a';
    const std::string shape = leftoverOf(folder.path(), "niveau.xml");
    ASSERT_EQ(::unlink(folder.file(shape).c_str()), 0);
    ASSERT_TRUE(isSaveFileName(shape));
    EXPECT_FALSE(isSaveFileName(altered));

    // clang-format off
    const std::pair<std::string, bool> entries[] = {
        {leftoverOf(folder.path(), "niveau.xml"),                                    true},
        {leftoverOf(folder.path(), "niveau.xml", SaveFileKind::kNewContent, nullptr, kMarked), true},
        {leftoverOf(folder.path(), "niveau.xml", SaveFileKind::kScratch, nullptr, kNew), true},
        {leftoverOf(folder.path(), longTarget),                                      true},
        {leftoverOf(folder.path(), "niveau.xml", SaveFileKind::kNewContent, nullptr, kNew), false},
        {alive,                                                                      false},
        {leftoverOf(folder.path(), "autre.xml"),                                     false},
        {leftoverOf(folder.path(), "niveau.xml", SaveFileKind::kNewContent, &tester), false},
        {linked,                                                                     false},
        {"copie.xml",                                                                false},
        {asLink,                                                                     false},
        {altered,                                                                    false},
        {".niveau.xml.2024.backup",                                                  false},
        {shape.substr(0, shape.size() - 1),                                          false},
        {shape.substr(1),                                                            false},
    };
    // clang-format on
    std::set<std::string> kept = {"niveau.xml", longTarget};
    for (const auto& [name, removed] : entries) {
        if (!fs::exists(fs::symlink_status(folder.file(name))))
            folder.write(name, "notes\n");
        if (!removed)
            kept.insert(name);
    }
    ASSERT_TRUE(writeFileAtomically(folder.file("niveau.xml"), kNew));
    ASSERT_TRUE(writeFileAtomically(folder.file(longTarget), kNew));
    EXPECT_EQ(entriesOf(folder.path()), kept);
}

// The tester may add files to the folder but not list it (mode 0333): what its killed save
// left is found by its exact name, and removed; a whole new map that a save was killed before
// it could rename is kept.
TEST(LeftoverTemporaries, LeftoversInAFolderThatCannotBeListedAreFoundByTheirNames) {
    const TestersFolder folder;
    if (!folder.found)
        GTEST_SKIP() << folder.whyNot;
    leftoverOf(folder.path(), "niveau.xml", SaveFileKind::kScratch, &folder.tester, kNew);
    const std::string whole =
        leftoverOf(folder.path(), "niveau.xml", SaveFileKind::kNewContent, &folder.tester, kNew);
    leftoverOf(folder.path(), "niveau.xml", SaveFileKind::kNewContent, &folder.tester, kMarked);
    leftoverOf(folder.path(), "niveau.xml", SaveFileKind::kNewContent, &folder.tester);
    ASSERT_EQ(entriesOf(folder.path()).size(), 4u);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0333), 0);

    EXPECT_EQ(saveInChild(folder.file("niveau.xml"), kNew, &folder.tester), describe(SaveResult{}));
    ASSERT_EQ(::chmod(folder.path().c_str(), 0700), 0);
    EXPECT_EQ(entriesOf(folder.path()), (std::set<std::string>{"niveau.xml", whole}));
    EXPECT_EQ(readFile(folder.file(whole)), kNew);
}

// A save runs in a PID namespace of its own, as in a container: its process id means
// nothing here. Its temporary file outlives the save made meanwhile from here, and its own
// save then ends well.
TEST(LeftoverTemporaries, ALiveSaveInAnotherPidNamespaceKeepsItsTemporaryFile) {
    if (std::system("unshare --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "unshare is not installed";
    TempFolder folder;
    // The saver takes, inside its namespace, a process id that no process has here.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string theirs = "<Map Name=\"conteneur\"/>\n";
    RunningProgram saver({"unshare", "--fork", "--pid", "--mount-proc", "/bin/sh", "-c",
                          "echo $(($1 - 1)) >/proc/sys/kernel/ns_last_pid 2>/dev/null; shift; "
                          "\"$@\"; exit $?",
                          "sh", std::to_string(ended), HOLD_TEMPORARY_PROGRAM, folder.path(),
                          "niveau.xml", theirs});
    const std::string temporary = saver.readLine(std::chrono::seconds(20));
    if (temporary.empty()) {
        const int status = saver.wait(std::chrono::seconds(5));
        GTEST_SKIP() << "cannot start a process in a PID namespace of its own here (unshare "
                        "ended with status "
                     << status << ")";
    }
    ASSERT_EQ(temporary.rfind(folder.path() + "/.niveau.xml.", 0), 0u) << temporary;
    std::printf("the other namespace's saver made %s\n",
                temporary.substr(temporary.find_last_of('/') + 1).c_str());

    ASSERT_TRUE(writeFileAtomically(folder.file("niveau.xml"), kNew));
    EXPECT_TRUE(fs::exists(temporary)) << "removed while its save was alive";
    EXPECT_EQ(readFile(folder.file("niveau.xml")), kNew);

    ASSERT_TRUE(saver.writeLine("fin"));
    EXPECT_EQ(saver.readLine(std::chrono::seconds(20)), "ok");
    EXPECT_EQ(saver.wait(std::chrono::seconds(20)), 0);
    EXPECT_EQ(readFile(folder.file("niveau.xml")), theirs);
    EXPECT_EQ(entriesOf(folder.path()), std::set<std::string>{"niveau.xml"});
}
