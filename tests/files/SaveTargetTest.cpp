// What a save checks before it writes a byte: files the user may not write, things that are
// not regular files, links that lead nowhere, and new files. Each refusal leaves the target
// as it was and says why.
#include "FileBytes.h"
#include "FileFailureReasons.h"
#include "SaveChecks.h"
#include "SaveNames.h"
#include "SpecialFiles.h"
#include "TempFolder.h"
#include "TestUser.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kOld = "<Map Name=\"ancienne\"/>\n";
const std::string kNew = "<Map Name=\"nouvelle\"/>\n";

const SaveResult kRefusedPermission{EACCES};
const SaveResult kNotRegular{EINVAL, SaveFailure::kNotRegularFile};
const SaveResult kLinkToNothing{ELOOP, SaveFailure::kLinkToNothing};

} // namespace

// Root passes every permission check: the tester saves, over files in a folder it owns, so
// that a rename would have gone through.
TEST(SaveTarget, AFileTheUserCannotWriteIsRefusedAndLeftAsItWas) {
    const TestersFolder folder;
    if (!folder.found)
        GTEST_SKIP() << folder.whyNot;
    struct Case {
        const char* name;
        mode_t mode;
        bool ownedByTester;
    };
    // clang-format off
    const Case cases[] = {
        {"lecture-seule.xml", 0444, true},
        {"aucun-droit.xml",   0000, true},
        {"a-root.xml",        0644, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::string path = folder.write(c.name, kOld);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        if (c.ownedByTester) {
            ASSERT_EQ(::chown(path.c_str(), folder.tester.uid, folder.tester.gid), 0);
        }
        const FileState before = stateOf(path);
        const std::set<std::string> entries = entriesOf(folder.path());

        EXPECT_EQ(saveInChild(path, kNew, &folder.tester), describe(kRefusedPermission)) << c.name;
        EXPECT_EQ(stateOf(path), before) << c.name;
        EXPECT_EQ(entriesOf(folder.path()), entries) << c.name;
    }
    EXPECT_EQ(saveFailureReason(kRefusedPermission), "permission refusée");
}

// Each save runs in a process of its own with a deadline: opening a FIFO to look at it would
// wait for a reader or a writer for ever.
TEST(SaveTarget, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    TempFolder folder;
    const std::string fifo = folder.file("tube.xml");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string socket = folder.file("prise.xml");
    ASSERT_TRUE(makeSocket(socket));
    const std::string device = folder.file("vers-null.xml");
    ASSERT_EQ(::symlink("/dev/null", device.c_str()), 0);
    const std::string subfolder = folder.file("dossier.xml");
    ASSERT_EQ(::mkdir(subfolder.c_str(), 0755), 0);
    const std::set<std::string> entries = entriesOf(folder.path());

    // clang-format off
    const std::pair<std::string, SaveResult> cases[] = {
        {fifo,      kNotRegular},
        {socket,    kNotRegular},
        {device,    kNotRegular},
        {subfolder, SaveResult{EISDIR}},
    };
    // clang-format on
    for (const auto& [path, expected] : cases) {
        const FileState before = stateOf(path);
        EXPECT_EQ(saveInChild(path, kNew, nullptr, std::chrono::seconds(10)), describe(expected))
            << path;
        EXPECT_EQ(stateOf(path), before) << path;
    }
    EXPECT_EQ(entriesOf(folder.path()), entries);
    EXPECT_TRUE(entriesOf(subfolder).empty());
    EXPECT_EQ(saveFailureReason(kNotRegular), "la cible n'est pas un fichier ordinaire");
}

TEST(SaveTarget, LinksAreFollowedAndThoseThatLeadNowhereAreLeftAlone) {
    TempFolder folder;
    ASSERT_EQ(::mkdir(folder.file("sous").c_str(), 0755), 0);
    const std::string real = folder.write("vrai.xml", kOld);
    // clang-format off
    const std::pair<const char*, std::string> links[] = {
        {"vers-rien.xml",    "absent.xml"},
        {"vers-loin.xml",    folder.file("manque/absent.xml")},
        {"boucle-a.xml",     "boucle-b.xml"},
        {"boucle-b.xml",     "boucle-a.xml"},
        {"soi.xml",          "soi.xml"},
        {"chaine.xml",       "sous/relais.xml"},
        {"sous/relais.xml",  "../vrai.xml"},
    };
    // clang-format on
    for (const auto& [name, leadsTo] : links)
        ASSERT_EQ(::symlink(leadsTo.c_str(), folder.file(name).c_str()), 0) << name;
    auto linkText = [&](const char* name) {
        char buffer[4096];
        const ssize_t n = ::readlink(folder.file(name).c_str(), buffer, sizeof buffer);
        return n < 0 ? std::string("(not a link)") : std::string(buffer, size_t(n));
    };

    for (const char* name : {"vers-rien.xml", "vers-loin.xml", "boucle-a.xml", "soi.xml"}) {
        const std::string before = linkText(name);
        EXPECT_EQ(describe(writeFileAtomically(folder.file(name), kNew)), describe(kLinkToNothing))
            << name;
        EXPECT_EQ(linkText(name), before) << name;
    }
    EXPECT_FALSE(stateOf(folder.file("absent.xml")).mode) << "created through a dangling link";
    EXPECT_EQ(saveFailureReason(kLinkToNothing), "le lien symbolique ne mène à aucun fichier");

    // Two links, each relative to its own folder, lead to the file, which is written.
    ASSERT_TRUE(writeFileAtomically(folder.file("chaine.xml"), kNew));
    EXPECT_EQ(readFile(real), kNew);
    EXPECT_EQ(linkText("chaine.xml"), "sous/relais.xml");
    EXPECT_EQ(linkText("sous/relais.xml"), "../vrai.xml");
    std::set<std::string> expected = {"sous", "vrai.xml"};
    for (const auto& [name, leadsTo] : links)
        if (std::string(name).find('/') == std::string::npos)
            expected.insert(name);
    EXPECT_EQ(entriesOf(folder.path()), expected);
}

TEST(SaveTarget, ANewFileHasThePermissionsOfANewFile) {
    TempFolder folder;
    // clang-format off
    const std::pair<mode_t, mode_t> cases[] = {
        {022, 0644},
        {027, 0640},
        {077, 0600},
        {000, 0666},
    };
    // clang-format on
    for (const auto& [mask, mode] : cases) {
        const std::string path = folder.file("nouveau-" + std::to_string(mask) + ".xml");
        const mode_t previous = ::umask(mask);
        const SaveResult result = writeFileAtomically(path, kNew);
        ::umask(previous);
        ASSERT_TRUE(result) << describe(result);
        EXPECT_EQ(stateOf(path).mode, S_IFREG | mode) << "umask " << mask;
        EXPECT_EQ(readFile(path), kNew);
    }
    EXPECT_EQ(entriesOf(folder.path()).size(), std::size(cases)) << "no temporary file left";
}

// The message names the folder: the file is not what refused.
TEST(SaveTarget, ANewFileInAFolderThatTakesNoneNamesTheFolder) {
    const TestersFolder folder;
    if (!folder.found)
        GTEST_SKIP() << folder.whyNot;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    const SaveResult expected{EACCES, SaveFailure::kFolderNotWritable, folder.path()};
    EXPECT_EQ(saveInChild(folder.file("nouveau.xml"), kNew, &folder.tester), describe(expected));
    EXPECT_TRUE(entriesOf(folder.path()).empty());
    EXPECT_EQ(saveFailureReason(expected), "le dossier n'est pas accessible en écriture");
}

namespace {

// fs.protected_symlinks set to 1 while alive, then put back; `whyNot` says why it could not be.
class ProtectedSymlinks {
public:
    ProtectedSymlinks() {
        previous_ = readFile(kSetting);
        if (previous_.empty()) {
            whyNot = std::string("cannot read ") + kSetting;
            return;
        }
        if (!write("1\n") || readFile(kSetting) != "1\n")
            whyNot = std::string("cannot set ") + kSetting + " here";
    }
    ~ProtectedSymlinks() {
        if (!previous_.empty())
            write(previous_);
    }
    ProtectedSymlinks(const ProtectedSymlinks&) = delete;
    ProtectedSymlinks& operator=(const ProtectedSymlinks&) = delete;
    std::string whyNot;

private:
    static constexpr const char* kSetting = "/proc/sys/fs/protected_symlinks";
    static bool write(const std::string& value) {
        FILE* file = std::fopen(kSetting, "w");
        if (file == nullptr)
            return false;
        const bool written = std::fputs(value.c_str(), file) >= 0;
        return std::fclose(file) == 0 && written;
    }
    std::string previous_;
};

} // namespace

// In a folder open to all with the sticky bit, the kernel follows a link only for the link's
// owner or the folder's: a save through a link that another user planted there is refused as
// any open through it would be, even for root. Root's own link there is followed.
TEST(SaveTarget, ALinkPlantedInAStickyFolderIsRefusedAsTheKernelRefusesIt) {
    TestUser tester;
    std::string whyNot;
    if (!findTestUser(tester, whyNot))
        GTEST_SKIP() << whyNot;
    ProtectedSymlinks protection;
    if (!protection.whyNot.empty())
        GTEST_SKIP() << protection.whyNot;
    TempFolder shared, elsewhere;
    ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
    const std::string target = elsewhere.write("vrai.xml", kOld);
    const std::string planted = shared.file("piege.xml"), own = shared.file("a-root.xml");
    ASSERT_EQ(::symlink(target.c_str(), planted.c_str()), 0);
    ASSERT_EQ(::lchown(planted.c_str(), tester.uid, tester.gid), 0);
    ASSERT_EQ(::symlink(target.c_str(), own.c_str()), 0);
    const FileState before = stateOf(target);

    EXPECT_EQ(describe(writeFileAtomically(planted, kNew)), describe(kRefusedPermission));
    EXPECT_EQ(stateOf(target), before);
    EXPECT_EQ(entriesOf(elsewhere.path()), std::set<std::string>{"vrai.xml"});

    EXPECT_EQ(describe(writeFileAtomically(own, kNew)), describe(SaveResult{}));
    EXPECT_EQ(readFile(target), kNew);
    EXPECT_EQ(entriesOf(shared.path()), (std::set<std::string>{"piege.xml", "a-root.xml"}));
}

// Paths that lead to no file a save could write, each refused with what is really wrong.
// Each save runs in a child: "/proc/self" is then the child.
TEST(SaveTarget, EachRefusalSaysWhatIsReallyWrong) {
    TempFolder folder;
    const std::string file = folder.write("plan.xml", kOld);
    const SaveResult notAFolder{ENOTDIR};
    // clang-format off
    const struct Case {
        std::string path;
        SaveResult expected;
        const char* reason;
    } cases[] = {
        {"",                              {ENOENT, SaveFailure::kEmptyPath},                 "le chemin est vide"},
        {file + "/",                      notAFolder,                                        "un élément du chemin n'est pas un dossier"},
        {file + "/sous.xml",              notAFolder,                                        "un élément du chemin n'est pas un dossier"},
        {folder.file(std::string(256, 'n')), {ENAMETOOLONG},                                 "nom de fichier trop long"},
        {"/proc/self/status",             kNotRegular,                                       "la cible n'est pas un fichier ordinaire"},
        {"/proc/self/comm",               kNotRegular,                                       "la cible n'est pas un fichier ordinaire"},
        {"/proc/nouveau.xml",             {ENOENT, SaveFailure::kFolderNotWritable, "/proc"}, "le dossier n'est pas accessible en écriture"},
        {"/proc/self/nouveau.xml",        {ENOENT, SaveFailure::kFolderNotWritable, "/proc/self"}, "le dossier n'est pas accessible en écriture"},
        {folder.file("manque/plan.xml"),  {ENOENT},                                          "le dossier n'existe pas"},
        {folder.file("manque/"),          {ENOENT},                                          "le dossier n'existe pas"},
    };
    // clang-format on
    const std::set<std::string> entries = entriesOf(folder.path());
    for (const Case& c : cases) {
        EXPECT_EQ(saveInChild(c.path, kNew), describe(c.expected)) << "\"" << c.path << "\"";
        EXPECT_EQ(saveFailureReason(c.expected), c.reason) << "\"" << c.path << "\"";
    }
    EXPECT_EQ(readFile(file), kOld);
    EXPECT_EQ(entriesOf(folder.path()), entries);
}

// Paths as long as the system takes (PATH_MAX, 4096 bytes with the final NUL): a new file, a
// file replaced by a rename and a file rewritten in place behind its backup, each saved and
// saved again; every file a save makes is named from the folder, by its name alone.
TEST(SaveTarget, PathsUpToTheSystemsLimitAreSaved) {
    TempFolder folder;
    for (const size_t length : {size_t(4086), size_t(4090), size_t(PATH_MAX - 1)}) {
        // Folders of 200 bytes down to where the rest fits in a name.
        std::string deep = folder.path();
        while (length - deep.size() > 1 + 100 + 200) {
            deep += "/" + std::string(200, 'd');
            ASSERT_TRUE(fs::create_directories(deep) || fs::is_directory(deep)) << deep;
        }
        const std::string name = std::string(length - deep.size() - 1 - 4, 'n') + ".xml";
        const std::string path = deep + "/" + name;
        ASSERT_EQ(path.size(), length);
        ASSERT_LE(name.size(), size_t(NAME_MAX));
        EXPECT_EQ(describe(writeFileAtomically(path, kOld)), describe(SaveResult{})) << length;
        EXPECT_EQ(describe(writeFileAtomically(path, kNew)), describe(SaveResult{})) << length;
        EXPECT_EQ(readFile(path), kNew) << length;
        const std::string link = deep + "/lien.xml";
        ASSERT_EQ(::link(path.c_str(), link.c_str()), 0); // in place from now on
        EXPECT_EQ(describe(writeFileAtomically(path, kOld)), describe(SaveResult{})) << length;
        EXPECT_EQ(readFile(link), kOld) << length;
        EXPECT_EQ(entriesOf(deep), (std::set<std::string>{name, "lien.xml"})) << length;
        fs::remove_all(folder.path() + "/" + std::string(200, 'd'));
    }
}

// A name that saves give their own files is not a map's: the next save of the file it
// belongs to could take it for what a killed save left.
TEST(SaveTarget, ANameThatSavesGiveTheirOwnFilesIsRefused) {
    TempFolder folder;
    for (const SaveFileKind kind :
         {SaveFileKind::kBackup, SaveFileKind::kNewContent, SaveFileKind::kScratch}) {
        const std::string path = folder.file(saveFileName("niveau.xml", kind, 3));
        EXPECT_EQ(describe(writeFileAtomically(path, kNew)),
                  describe({EINVAL, SaveFailure::kReservedName}))
            << path;
    }
    // Names alike, but not the saves' own: ordinary files.
    for (const std::string& name : {std::string("niveau.xml~"), std::string("niveau.xml.~1~"),
                                    std::string(".niveau.xml.~copie-AAAAAAAA~")}) {
        EXPECT_EQ(describe(writeFileAtomically(folder.file(name), kNew)), describe(SaveResult{}))
            << name;
    }
    EXPECT_EQ(entriesOf(folder.path()).size(), 3u);
}
