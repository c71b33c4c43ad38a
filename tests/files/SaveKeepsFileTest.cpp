// A save changes a file's content and nothing else that its owner set: owner, group, mode,
// ACL, extended attributes, hard links. Where a new file renamed over the old one could not
// keep them all, the file is rewritten in place.
#include "FileBytes.h"
#include "FileFailureReasons.h"
#include "SaveChecks.h"
#include "SaveNames.h"
#include "Shell.h"
#include "TempFolder.h"
#include "TestUser.h"
#include "UniqueFd.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string kOld = "<Map Name=\"ancienne\"/>\n";
const std::string kNew = "<Map Name=\"nouvelle\" Width=\"3\"/>\n";

// What a shell command writes, or "failed: ..." when it does not succeed.
std::string outputOf(const std::string& command) {
    const ShellOutput output = runShell(command + " 2>&1");
    return output.status == 0 ? output.text : "failed: " + output.text;
}

bool failed(const std::string& output) {
    return output.rfind("failed: ", 0) == 0;
}

std::string aclOf(const std::string& path) {
    return outputOf("getfacl --omit-header --absolute-names " + shellQuoted(path));
}

std::string attributesOf(const std::string& path) {
    return outputOf("getfattr --dump --match=- --absolute-names " + shellQuoted(path));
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
    const TestersFolder folder;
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
    if (folder.found)
        savers.push_back(&folder.tester);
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
                const std::string output = outputOf(std::string(c.setUp) + " " + shellQuoted(path));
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
    if (!folder.found)
        std::printf("saved as root only: %s\n", folder.whyNot.c_str());
}

// A new file takes the default ACL of its folder; the file it replaces had none, and the saved
// file has none either.
TEST(SaveKeepsFile, NoAclComesFromTheFolder) {
    TempFolder folder;
    const std::string setDefault =
        outputOf("setfacl -d -m u:nobody:rwx " + shellQuoted(folder.path()));
    if (failed(setDefault))
        GTEST_SKIP() << "setfacl is refused here: " << setDefault;
    const std::string path = folder.write("niveau.xml", kOld);
    const std::string removed = outputOf("setfacl -b " + shellQuoted(path));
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
// no backup (there is nowhere to put one), once the designer has agreed; until then nothing
// changes. In a folder open to all, the backup is made beside someone else's file.
TEST(SaveKeepsFile, AWritableFileInAFolderThatTakesNoNewFilesIsSavedInPlace) {
    const TestersFolder folder;
    if (!folder.found)
        GTEST_SKIP() << folder.whyNot;
    const std::string own = folder.write("a-soi.xml", kOld);
    ASSERT_EQ(::chown(own.c_str(), folder.tester.uid, folder.tester.gid), 0);
    // In a folder open to all with the sticky bit, as /tmp: a file of someone else that the
    // tester may write cannot be renamed over, and could not keep its owner.
    TempFolder shared;
    ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
    const std::string others = shared.write("partage.xml", kOld);
    ASSERT_EQ(::chmod(others.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);

    const SaveResult noBackup{EACCES, SaveFailure::kNoBackup, folder.path(),
                              SaveFailure::kFolderNotWritable};
    const FileState ownBefore = stateOf(own);
    EXPECT_EQ(saveInChild(own, kNew, &folder.tester), describe(noBackup));
    EXPECT_EQ(stateOf(own), ownBefore) << "changed before the designer agreed";
    EXPECT_EQ(saveFailureReason(noBackup), "le dossier n'est pas accessible en écriture");
    for (const std::string& path : {own, others}) {
        const FileState before = stateOf(path);
        const SaveOptions options = path == own ? withoutBackup() : SaveOptions{};
        EXPECT_EQ(saveInChild(path, kNew, &folder.tester, std::chrono::seconds(20), options),
                  describe(SaveResult{}))
            << path;
        FileState expected = before;
        expected.bytes = kNew;
        EXPECT_EQ(stateOf(path), expected) << path;
    }
    EXPECT_EQ(entriesOf(folder.path()), std::set<std::string>{"a-soi.xml"});
    EXPECT_EQ(entriesOf(shared.path()), std::set<std::string>{"partage.xml"});
}

// A file bind-mounted over another one: both paths show one file, and a save through either
// keeps it so, as it does for hard links. The file beneath the mount is untouched.
TEST(SaveKeepsFile, ABindMountedFileIsSavedInPlaceThroughEitherPath) {
    for (const bool throughTheMount : {true, false}) {
        SCOPED_TRACE(throughTheMount ? "saved through the mount" : "saved at its source");
        TempFolder folder;
        const std::string source = folder.write("source.xml", kOld);
        const std::string mounted = folder.write("monte.xml", "");
        if (::mount(source.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0)
            GTEST_SKIP() << "cannot bind-mount a file here: " << std::strerror(errno);
        const FileState before = stateOf(source);
        const SaveResult result = writeFileAtomically(throughTheMount ? mounted : source, kNew);
        const std::string seenAtTheSource = readFile(source);
        const std::string seenThroughTheMount = readFile(mounted);
        const ino_t mountedInode = stateOf(mounted).inode;
        const FileState after = stateOf(source);
        ::umount2(mounted.c_str(), MNT_DETACH);
        EXPECT_EQ(describe(result), describe(SaveResult{}));
        EXPECT_EQ(seenAtTheSource, kNew);
        EXPECT_EQ(seenThroughTheMount, kNew);
        EXPECT_EQ(after.inode, before.inode);
        EXPECT_EQ(mountedInode, after.inode);
        EXPECT_EQ(readFile(mounted), "") << "the file beneath the mount is untouched";
        EXPECT_EQ(entriesOf(folder.path()), (std::set<std::string>{"source.xml", "monte.xml"}));
    }
}

// Rewriting in place first keeps the old content under the file's backup name; something
// that is not a backup left by an interrupted save, already under that name, is not the
// save's to take or replace: no backup can be made, and the save waits for the designer's
// agreement.
TEST(SaveKeepsFile, ABackupNameTakenByAnotherKindOfThingIsLeftAlone) {
    const std::string backupName = saveFileName("niveau.xml", SaveFileKind::kBackup);
    // clang-format off
    const std::pair<const char*, std::function<void(const TempFolder&)>> cases[] = {
        {"a symbolic link", [&](const TempFolder& f) { ASSERT_EQ(::symlink("ailleurs", f.file(backupName).c_str()), 0); }},
        {"a folder",        [&](const TempFolder& f) { ASSERT_EQ(::mkdir(f.file(backupName).c_str(), 0755), 0); }},
        {"a second name",   [&](const TempFolder& f) { f.write("notes.txt", "notes\n"); ASSERT_EQ(::link(f.file("notes.txt").c_str(), f.file(backupName).c_str()), 0); }},
    };
    // clang-format on
    for (const auto& [what, setUp] : cases) {
        TempFolder folder;
        const std::string path = folder.write("niveau.xml", kOld);
        ASSERT_EQ(::link(path.c_str(), folder.file("autre.xml").c_str()), 0);
        setUp(folder);
        const FileState taken = stateOf(folder.file(backupName));
        const std::set<std::string> entries = entriesOf(folder.path());

        const SaveResult refused = writeFileAtomically(path, kNew);
        EXPECT_EQ(describe(refused),
                  describe({EEXIST, SaveFailure::kNoBackup, folder.file(backupName),
                            SaveFailure::kBackupNameTaken}))
            << what;
        EXPECT_EQ(readFile(path), kOld) << what;
        ASSERT_TRUE(writeFileAtomically(path, kNew, withoutBackup())) << what;
        EXPECT_EQ(readFile(folder.file("autre.xml")), kNew) << what;
        EXPECT_EQ(stateOf(folder.file(backupName)), taken) << what;
        EXPECT_EQ(entriesOf(folder.path()), entries) << what;
    }
    EXPECT_EQ(
        saveFailureReason({EEXIST, SaveFailure::kNoBackup, "", SaveFailure::kBackupNameTaken}),
        "le nom de la copie est déjà pris");
}

// The set-user-ID and set-group-ID bits: the kernel takes them away from a file that someone
// without the right to keep them writes, so they are given back once the bytes are written,
// by a rename (the temporary file) or in place (the file itself). The tester owns the files.
TEST(SaveKeepsFile, SetUserAndGroupIdBits) {
    const TestersFolder folder;
    if (!folder.found)
        GTEST_SKIP() << folder.whyNot;
    struct Case {
        const char* name;
        mode_t mode;
        bool linked; // saved in place
        bool asTester;
    };
    // clang-format off
    const Case cases[] = {
        {"suid.xml",            04755, false, true},
        {"sgid.xml",            02775, false, true},
        {"both.xml",            06775, false, true},
        {"suid-in-place.xml",   04755, true,  true},
        {"sgid-in-place.xml",   02775, true,  true},
        {"root-in-place.xml",   06775, true,  false},
        {"root.xml",            06775, false, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::string path = folder.write(c.name, kOld);
        ASSERT_EQ(::chown(path.c_str(), folder.tester.uid, folder.tester.gid), 0);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        if (c.linked) {
            ASSERT_EQ(::link(path.c_str(), (path + ".lien").c_str()), 0);
        }
        FileState expected = stateOf(path);
        expected.bytes = kNew;
        const std::string result = c.asTester ? saveInChild(path, kNew, &folder.tester)
                                              : describe(writeFileAtomically(path, kNew));
        EXPECT_EQ(result, describe(SaveResult{})) << c.name;
        const FileState after = stateOf(path);
        EXPECT_EQ(after.mode, expected.mode) << c.name;
        if (c.linked) {
            EXPECT_EQ(after, expected) << c.name;
        } else {
            EXPECT_EQ(after.bytes, kNew) << c.name;
        }
    }
    EXPECT_EQ(entriesOf(folder.path()).size(), std::size(cases) + 3) << "nothing left beside";
}

// A set-ID file of root's that the tester may write: where the write would take a bit away
// and the tester could not give it back, the save is refused and changes nothing. The kernel
// keeps the set-group-ID bit of a file that its group cannot execute when the writer is in
// that group: that save is made. (Kernels before 6.2 keep it for any writer; the save
// counts it as lost outside the group either way.)
TEST(SaveKeepsFile, ASetIdFileThatTheSaverCouldNotGiveItsBitsBackIsRefused) {
    const TestersFolder folder;
    if (!folder.found)
        GTEST_SKIP() << folder.whyNot;
    struct Case {
        mode_t mode;
        bool testersGroup; // the file's group is the tester's, else root's
        SaveResult expected;
    };
    // clang-format off
    const Case cases[] = {
        {04777, false, SaveResult{EPERM}},
        {04777, true,  SaveResult{EPERM}},
        {02777, true,  SaveResult{EPERM}},
        {02666, false, SaveResult{EPERM}},
        {02666, true,  SaveResult{}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::string name =
            std::to_string(c.mode) + (c.testersGroup ? "-groupe-testeur" : "-groupe-root");
        const std::string path = folder.write(name + ".xml", kOld);
        ASSERT_EQ(::chown(path.c_str(), 0, c.testersGroup ? folder.tester.gid : 0), 0);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        FileState after = stateOf(path);
        if (c.expected)
            after.bytes = kNew;
        EXPECT_EQ(saveInChild(path, kNew, &folder.tester), describe(c.expected)) << name;
        EXPECT_EQ(stateOf(path), after) << name;
    }
    EXPECT_EQ(entriesOf(folder.path()).size(), std::size(cases)) << "nothing left beside";
    EXPECT_EQ(saveFailureReason(SaveResult{EPERM}), "permission refusée");
}

namespace {

// The flags that chattr sets and lsattr shows, or -1 when the file system keeps none.
long fileFlags(const std::string& path) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    int flags = 0;
    return fd && ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) == 0 ? flags : -1;
}

bool setFileFlags(const std::string& path, int flags) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    return fd && ::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags) == 0;
}

} // namespace

// "chattr +d +A": not dumped, no access time. Saved by root and by the tester who owns it.
TEST(SaveKeepsFile, FileFlagsSuchAsNoDumpAndNoAccessTime) {
    const TestersFolder folder;
    const int wanted = FS_NODUMP_FL | FS_NOATIME_FL;
    const TestUser* const savers[] = {nullptr, &folder.tester}; // root, then the tester
    for (const TestUser* user : savers) {
        if (user != nullptr && !folder.found)
            break;
        const std::string path = folder.write(user ? "testeur.xml" : "root.xml", kOld);
        if (user != nullptr) {
            ASSERT_EQ(::chown(path.c_str(), user->uid, user->gid), 0);
        }
        const long plain = fileFlags(path);
        if (plain < 0 || !setFileFlags(path, int(plain) | wanted))
            GTEST_SKIP() << "the file system of " << folder.path()
                         << " keeps no file flags: " << std::strerror(errno);
        const long before = fileFlags(path);
        ASSERT_EQ(before & wanted, wanted);

        const std::string result =
            user ? saveInChild(path, kNew, user) : describe(writeFileAtomically(path, kNew));
        EXPECT_EQ(result, describe(SaveResult{})) << path;
        EXPECT_EQ(readFile(path), kNew) << path;
        EXPECT_EQ(fileFlags(path), before) << path;
    }
    EXPECT_EQ(entriesOf(folder.path()).size(), folder.found ? 2u : 1u) << "nothing left beside";
    if (!folder.found)
        std::printf("saved as root only: %s\n", folder.whyNot.c_str());
}

// File capabilities (setcap): any write takes them away, and only root may set them on the
// new file of a rename. A save that would lose them is refused, as for set-ID bits.
TEST(SaveKeepsFile, AFileWhoseCapabilitiesTheSaveWouldLoseIsRefused) {
    const TestersFolder folder;
    if (!folder.found)
        GTEST_SKIP() << folder.whyNot;
    struct Case {
        const char* name;
        bool asTester; // the tester owns the file
        bool linked;   // saved in place
        SaveResult expected;
    };
    // clang-format off
    const Case cases[] = {
        {"testeur.xml",     true,  false, SaveResult{EPERM}},
        {"testeur-lie.xml", true,  true,  SaveResult{EPERM}},
        {"root-lie.xml",    false, true,  SaveResult{EPERM}},
        {"root.xml",        false, false, SaveResult{}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::string path = folder.write(c.name, kOld);
        if (c.asTester) {
            ASSERT_EQ(::chown(path.c_str(), folder.tester.uid, folder.tester.gid), 0);
        }
        const std::string set = outputOf("setcap cap_net_raw+ep " + shellQuoted(path));
        if (failed(set))
            GTEST_SKIP() << "setcap is refused here: " << set;
        if (c.linked) {
            ASSERT_EQ(::link(path.c_str(), (path + ".lien").c_str()), 0);
        }
        const std::string capabilities = outputOf("getcap " + shellQuoted(path));
        ASSERT_NE(capabilities.find("cap_net_raw"), std::string::npos) << capabilities;
        FileState expected = stateOf(path);
        if (c.expected)
            expected.bytes = kNew;

        const std::string result = c.asTester ? saveInChild(path, kNew, &folder.tester)
                                              : describe(writeFileAtomically(path, kNew));
        EXPECT_EQ(result, describe(c.expected)) << c.name;
        EXPECT_EQ(outputOf("getcap " + shellQuoted(path)), capabilities) << c.name;
        if (c.expected) {
            EXPECT_EQ(readFile(path), kNew) << c.name;
        } else {
            EXPECT_EQ(stateOf(path), expected) << c.name;
        }
    }
    EXPECT_EQ(entriesOf(folder.path()).size(), std::size(cases) + 2) << "nothing left beside";
}

namespace {

// A folder's flag set while alive ("chattr +a", "+i"), then taken away, so that the folder
// can be removed. `whyNot` says why it could not be set.
class FolderFlag {
public:
    FolderFlag(const std::string& folder, int flag) : folder_(folder) {
        const long before = fileFlags(folder);
        if (before < 0 || !setFileFlags(folder, int(before) | flag))
            whyNot = "cannot set the flags of " + folder + ": " + std::strerror(errno);
        else
            plain_ = before;
    }
    ~FolderFlag() {
        if (plain_ >= 0)
            setFileFlags(folder_, int(plain_));
    }
    FolderFlag(const FolderFlag&) = delete;
    FolderFlag& operator=(const FolderFlag&) = delete;
    std::string whyNot;

private:
    std::string folder_;
    long plain_ = -1;
};

} // namespace

// In a folder where nothing may be renamed or removed, a save makes nothing there: what it
// made could never be taken away. An existing file is written in place without a backup,
// once the designer has agreed; a new file is refused, naming the folder.
TEST(SaveKeepsFile, AFolderWhereNothingMayBeRenamedOrRemovedIsLeftWithNothingNew) {
    struct Case {
        const char* what;
        int flag;
        const char* name;
        bool linked; // a second name, in another folder
        bool exists;
    };
    // clang-format off
    const Case cases[] = {
        {"append-only, one name",        FS_APPEND_FL,    "niveau.xml", false, true},
        {"append-only, a second name",   FS_APPEND_FL,    "niveau.xml", true,  true},
        {"append-only, a new file",      FS_APPEND_FL,    "neuf.xml",   false, false},
        {"immutable, one name",          FS_IMMUTABLE_FL, "niveau.xml", false, true},
        {"immutable, a new file",        FS_IMMUTABLE_FL, "neuf.xml",   false, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        TempFolder folder, elsewhere;
        const std::string path = folder.file(c.name);
        if (c.exists)
            folder.write(c.name, kOld);
        if (c.linked) {
            ASSERT_EQ(::link(path.c_str(), elsewhere.file("lien.xml").c_str()), 0);
        }
        const std::set<std::string> entries = entriesOf(folder.path());
        FileState expected = stateOf(path);
        expected.bytes = kNew;
        SaveResult result;
        {
            const FolderFlag flag(folder.path(), c.flag);
            if (!flag.whyNot.empty())
                GTEST_SKIP() << flag.whyNot;
            if (c.exists) {
                const SaveResult asked = writeFileAtomically(path, kNew);
                EXPECT_EQ(describe(asked), describe({EPERM, SaveFailure::kNoBackup, folder.path(),
                                                     SaveFailure::kFolderKeepsNames}))
                    << c.what;
                EXPECT_EQ(readFile(path), kOld) << c.what;
            }
            // Twice: a second save finds nothing left by the first.
            result = writeFileAtomically(path, kNew, withoutBackup());
            if (result)
                result = writeFileAtomically(path, kNew, withoutBackup());
            EXPECT_EQ(entriesOf(folder.path()), entries) << c.what << ": something left";
        }
        if (c.exists) {
            EXPECT_EQ(describe(result), describe(SaveResult{})) << c.what;
            EXPECT_EQ(stateOf(path), expected) << c.what;
        } else {
            const SaveResult refused{EPERM, SaveFailure::kFolderKeepsNames, folder.path()};
            EXPECT_EQ(describe(result), describe(refused)) << c.what;
            EXPECT_EQ(saveFailureReason(result), "le dossier interdit de renommer et de supprimer");
        }
    }
}
