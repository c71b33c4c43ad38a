// A save changes a file's content and nothing else that its owner set: owner, group, mode,
// ACL, extended attributes, hard links. Where a new file renamed over the old one could not
// keep them all, the file is rewritten in place.
#include "ChildProcess.h"
#include "FileBytes.h"
#include "MapFileErrors.h"
#include "SaveChecks.h"
#include "TempFolder.h"
#include "TestUser.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string kOld = "<Map Name=\"ancienne\"/>\n";
const std::string kNew = "<Map Name=\"nouvelle\" Width=\"3\"/>\n";

// What a shell command writes, or "failed: ..." when it does not succeed.
std::string outputOf(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        if (::pclose(pipe) != 0)
            return "failed: " + output;
    }
    return output;
}

bool failed(const std::string& output) {
    return output.rfind("failed: ", 0) == 0;
}

// Paths made by the tests (mkdtemp and fixed names): quoting is enough for the shell.
std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

std::string aclOf(const std::string& path) {
    return outputOf("getfacl --omit-header --absolute-names " + quoted(path));
}

std::string attributesOf(const std::string& path) {
    return outputOf("getfattr --dump --match=- --absolute-names " + quoted(path));
}

} // namespace

// As root, over a file of another user: the file keeps its owner and group (and the new file
// that replaced it has them, since root may give them).
TEST(SaveKeepsFile, TheOwnerAndGroupOfAnotherUser) {
    TestUser tester;
    std::string whyNot;
    if (!findTestUser(tester, whyNot))
        GTEST_SKIP() << whyNot;
    TempFolder folder;
    const std::string path = folder.write("niveau.xml", kOld);
    ASSERT_EQ(::chown(path.c_str(), tester.uid, tester.gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const FileState before = stateOf(path);

    ASSERT_TRUE(writeFileAtomically(path, kNew));
    const FileState after = stateOf(path);
    EXPECT_EQ(after.bytes, kNew);
    EXPECT_EQ(after.uid, tester.uid);
    EXPECT_EQ(after.gid, tester.gid);
    EXPECT_EQ(after.mode, S_IFREG | 0640);
    EXPECT_NE(after.inode, before.inode) << "replaced by a rename: the durable way";
    EXPECT_EQ(entriesOf(folder.path()), std::set<std::string>{"niveau.xml"});
}

// The mode, an ACL and an extended attribute are kept, saving as root and as the tester who
// owns the file.
TEST(SaveKeepsFile, ModeAclAndExtendedAttributes) {
    TestUser tester;
    std::string whyNot;
    const bool haveTester = findTestUser(tester, whyNot);
    TempFolder folder;
    if (haveTester)
        giveFolderTo(tester, folder.path());
    struct Case {
        const char* name;
        mode_t mode;
        const char* setUp; // a command run on the file, empty for none
    };
    // clang-format off
    const Case cases[] = {
        {"mode.xml",  0640, ""},
        {"rare.xml",  0604, ""},
        {"acl.xml",   0644, "setfacl -m u:nobody:rw,g:nogroup:r"},
        {"attr.xml",  0640, "setfattr -n user.vortanel.origine -v atelier"},
    };
    // clang-format on
    std::vector<const TestUser*> savers = {nullptr}; // root
    if (haveTester)
        savers.push_back(&tester);
    for (const Case& c : cases) {
        for (const TestUser* user : savers) {
            const std::string who = std::string(c.name) + (user ? " as the tester" : " as root");
            const std::string path =
                folder.write((user ? "testeur-" : "root-") + std::string(c.name), kOld);
            ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
            if (user != nullptr) {
                ASSERT_EQ(::chown(path.c_str(), user->uid, user->gid), 0);
            }
            if (*c.setUp != '\0') {
                const std::string output = outputOf(std::string(c.setUp) + " " + quoted(path));
                if (failed(output))
                    GTEST_SKIP() << c.setUp << " is refused here: " << output;
            }
            const FileState before = stateOf(path);
            const std::string acl = aclOf(path), attributes = attributesOf(path);

            const std::string result =
                user ? saveInChild(path, kNew, user) : describe(writeFileAtomically(path, kNew));
            EXPECT_EQ(result, describe(SaveResult{})) << who;
            const FileState after = stateOf(path);
            EXPECT_EQ(after.bytes, kNew) << who;
            EXPECT_EQ(after.mode, before.mode) << who;
            EXPECT_EQ(after.uid, before.uid) << who;
            EXPECT_EQ(after.gid, before.gid) << who;
            EXPECT_EQ(aclOf(path), acl) << who;
            EXPECT_EQ(attributesOf(path), attributes) << who;
        }
    }
    EXPECT_EQ(entriesOf(folder.path()).size(), std::size(cases) * savers.size())
        << "nothing left beside";
    if (!haveTester)
        std::printf("saved as root only: %s\n", whyNot.c_str());
}

// A new file takes the default ACL of its folder; the file it replaces had none, and the saved
// file has none either.
TEST(SaveKeepsFile, NoAclComesFromTheFolder) {
    TempFolder folder;
    const std::string setDefault = outputOf("setfacl -d -m u:nobody:rwx " + quoted(folder.path()));
    if (failed(setDefault))
        GTEST_SKIP() << "setfacl is refused here: " << setDefault;
    const std::string path = folder.write("niveau.xml", kOld);
    const std::string removed = outputOf("setfacl -b " + quoted(path));
    ASSERT_FALSE(failed(removed)) << removed;
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const std::string acl = aclOf(path);
    ASSERT_EQ(acl.find("nobody"), std::string::npos) << acl;

    ASSERT_TRUE(writeFileAtomically(path, kNew));
    EXPECT_EQ(readFile(path), kNew);
    EXPECT_EQ(aclOf(path), acl);
    EXPECT_EQ(stateOf(path).mode, S_IFREG | 0640);
}

TEST(SaveKeepsFile, AHardLinksOtherNameShowsTheNewContent) {
    TempFolder folder;
    const std::string path = folder.write("niveau.xml", kOld);
    const std::string other = folder.file("copie-de-travail.xml");
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    const FileState before = stateOf(path);

    ASSERT_TRUE(writeFileAtomically(path, kNew));
    EXPECT_EQ(readFile(other), kNew);
    const FileState after = stateOf(path);
    EXPECT_EQ(after.inode, before.inode);
    EXPECT_EQ(after.links, 2u);
    EXPECT_EQ(stateOf(other), after);
    // The backup was removed once the new content was on the disk.
    EXPECT_EQ(entriesOf(folder.path()),
              (std::set<std::string>{"niveau.xml", "copie-de-travail.xml"}));

    // A shorter content is cut to its length.
    ASSERT_TRUE(writeFileAtomically(other, "court"));
    EXPECT_EQ(readFile(path), "court");
}

// The tester may write the file but not add names to the folder: the save is in place, with
// no backup (there is nowhere to put one).
TEST(SaveKeepsFile, AWritableFileInAFolderThatTakesNoNewFilesIsSavedInPlace) {
    TestUser tester;
    std::string whyNot;
    if (!findTestUser(tester, whyNot))
        GTEST_SKIP() << whyNot;
    TempFolder folder;
    giveFolderTo(tester, folder.path());
    const std::string own = folder.write("a-soi.xml", kOld);
    ASSERT_EQ(::chown(own.c_str(), tester.uid, tester.gid), 0);
    // In a folder open to all with the sticky bit, as /tmp: a file of someone else that the
    // tester may write cannot be renamed over, and could not keep its owner.
    TempFolder shared;
    ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
    const std::string others = shared.write("partage.xml", kOld);
    ASSERT_EQ(::chmod(others.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);

    for (const std::string& path : {own, others}) {
        const FileState before = stateOf(path);
        EXPECT_EQ(saveInChild(path, kNew, &tester), describe(SaveResult{})) << path;
        FileState expected = before;
        expected.bytes = kNew;
        EXPECT_EQ(stateOf(path), expected) << path;
    }
    EXPECT_EQ(entriesOf(folder.path()), std::set<std::string>{"a-soi.xml"});
    EXPECT_EQ(entriesOf(shared.path()), std::set<std::string>{"partage.xml"});
}

TEST(SaveKeepsFile, ABindMountedFileIsSavedInPlace) {
    TempFolder folder;
    const std::string source = folder.write("source.xml", kOld);
    const std::string mounted = folder.write("monte.xml", "");
    if (::mount(source.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount a file here: " << std::strerror(errno);
    const SaveResult result = writeFileAtomically(mounted, kNew);
    EXPECT_EQ(readFile(source), kNew);
    EXPECT_EQ(stateOf(source).inode, stateOf(mounted).inode);
    ::umount2(mounted.c_str(), MNT_DETACH);
    EXPECT_EQ(describe(result), describe(SaveResult{}));
    EXPECT_EQ(readFile(mounted), "") << "the file beneath the mount is untouched";
    EXPECT_EQ(entriesOf(folder.path()), (std::set<std::string>{"source.xml", "monte.xml"}));
}

// Rewriting in place first keeps the old content as "NAME~"; something other than a file
// already under that name is not the save's to replace.
TEST(SaveKeepsFile, ABackupNameTakenByAnotherKindOfThingIsLeftAlone) {
    TempFolder folder;
    const std::string path = folder.write("niveau.xml", kOld);
    ASSERT_EQ(::link(path.c_str(), folder.file("autre.xml").c_str()), 0);
    ASSERT_EQ(::symlink("ailleurs", folder.file("niveau.xml~").c_str()), 0);

    ASSERT_TRUE(writeFileAtomically(path, kNew));
    EXPECT_EQ(readFile(folder.file("autre.xml")), kNew);
    EXPECT_TRUE(S_ISLNK(stateOf(folder.file("niveau.xml~")).mode));
    EXPECT_EQ(entriesOf(folder.path()),
              (std::set<std::string>{"niveau.xml", "autre.xml", "niveau.xml~"}));
}
