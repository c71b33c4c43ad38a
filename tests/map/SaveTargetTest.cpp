// What a save checks before it writes a byte: files the user may not write, things that are
// not regular files, links that lead nowhere, and new files. Each refusal leaves the target
// as it was and says why.
#include "FileBytes.h"
#include "MapFileErrors.h"
#include "SaveChecks.h"
#include "TempFolder.h"
#include "TestUser.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Both texts have the same length, so a file's size alone could not show whether a save went
// through; the bytes have to be compared.
const std::string kOld = "<Map Name=\"ancienne\"/>\n";
const std::string kNew = "<Map Name=\"nouvelle\"/>\n";

// Holds an errno and no particular failure, so its message comes from the errno. The two results
// below also carry a SaveFailure, and theirs names the cause more closely than EINVAL or ELOOP
// could.
const SaveResult kRefusedPermission{EACCES};
const SaveResult kNotRegular{EINVAL, SaveFailure::kNotRegularFile};
const SaveResult kLinkToNothing{ELOOP, SaveFailure::kLinkToNothing};

// A socket's name in the file system, as a server leaves it.
bool makeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The strict bound keeps one byte of sun_path for the closing zero: where the array holds 108
    // bytes, as on Linux, the longest path accepted is 107.
    if (fd < 0 || path.size() >= sizeof address.sun_path)
        return false;
    // std::string::copy writes no closing zero; the one after the path comes from the braces that
    // cleared address.
    path.copy(address.sun_path, path.size());
    // bind is what creates the name in the file system. Closing the descriptor does not remove it,
    // so the test finds a socket with no one behind it.
    const bool made = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return made;
}

} // namespace

// Root passes every permission check: the tester saves, over files in a folder it owns, so
// that a rename would have gone through.
TEST(SaveTarget, AFileTheUserCannotWriteIsRefusedAndLeftAsItWas) {
    TestUser tester;
    std::string whyNot;
    if (!findTestUser(tester, whyNot))
        GTEST_SKIP() << whyNot;
    TempFolder folder;
    giveFolderTo(tester, folder.path());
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
        // The third file stays root's: with 0644 the tester falls under the last digit and may
        // read but not write. The first two are the tester's own, refused by their modes alone.
        if (c.ownedByTester) {
            ASSERT_EQ(::chown(path.c_str(), tester.uid, tester.gid), 0);
        }
        // Taken after chmod and chown, since FileState holds the mode and the owner. The entries
        // are listed afresh on each round because files of earlier rounds stay in the folder.
        const FileState before = stateOf(path);
        const std::set<std::string> entries = entriesOf(folder.path());

        // The save runs in another process, which hands back only text, so the expected result
        // goes through describe too.
        EXPECT_EQ(saveInChild(path, kNew, &tester), describe(kRefusedPermission)) << c.name;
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
    // The path itself is a link, but what it leads to is a device, and that decides the refusal.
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
        // A save still blocked after ten seconds is killed and yields "no answer", which matches
        // no expected description: a hang fails the test instead of stopping it.
        EXPECT_EQ(saveInChild(path, kNew, nullptr, std::chrono::seconds(10)), describe(expected))
            << path;
        EXPECT_EQ(stateOf(path), before) << path;
    }
    EXPECT_EQ(entriesOf(folder.path()), entries);
    // The listing above sees only the top folder; a temporary file dropped inside the directory
    // would show up here alone.
    EXPECT_TRUE(entriesOf(subfolder).empty());
    EXPECT_EQ(saveFailureReason(kNotRegular), "la cible n'est pas un fichier ordinaire");
}

TEST(SaveTarget, LinksAreFollowedAndThoseThatLeadNowhereAreLeftAlone) {
    TempFolder folder;
    // Must exist before the links are made, because one of them is placed inside it.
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
    // readlink adds no closing zero, hence the string built from the returned length. If a save
    // replaced the link with a plain file, the fallback text would differ from the target read
    // before.
    auto linkText = [&](const char* name) {
        char buffer[4096];
        const ssize_t n = ::readlink(folder.file(name).c_str(), buffer, sizeof buffer);
        return n < 0 ? std::string("(not a link)") : std::string(buffer, size_t(n));
    };

    // A missing file, a missing folder, a loop of two links and a link to itself all end in the
    // same result.
    for (const char* name : {"vers-rien.xml", "vers-loin.xml", "boucle-a.xml", "soi.xml"}) {
        const std::string before = linkText(name);
        EXPECT_EQ(describe(writeFileAtomically(folder.file(name), kNew)), describe(kLinkToNothing))
            << name;
        EXPECT_EQ(linkText(name), before) << name;
    }
    // A file that exists has type bits in its mode, so zero means that nothing is there.
    EXPECT_FALSE(stateOf(folder.file("absent.xml")).mode) << "created through a dangling link";
    EXPECT_EQ(saveFailureReason(kLinkToNothing), "le lien symbolique ne mène à aucun fichier");

    // Two links, each relative to its own folder, lead to the file, which is written.
    ASSERT_TRUE(writeFileAtomically(folder.file("chaine.xml"), kNew));
    EXPECT_EQ(readFile(real), kNew);
    // Unchanged link texts show that the new content went to vrai.xml and did not take the place
    // of a link on the way.
    EXPECT_EQ(linkText("chaine.xml"), "sous/relais.xml");
    EXPECT_EQ(linkText("sous/relais.xml"), "../vrai.xml");
    // entriesOf lists one folder, so sous/relais.xml is left out of the expected names. The
    // comparison is exact: any extra file left by the saves would fail it.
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
        // to_string writes the mask in decimal: 022 gives nouveau-18.xml and 027 gives
        // nouveau-23.xml. The names differ, so each round creates a file and never replaces one.
        const std::string path = folder.file("nouveau-" + std::to_string(mask) + ".xml");
        // The umask belongs to the whole process. It is put back before the assertion, which would
        // leave the test on failure and pass the mask on to later tests.
        const mode_t previous = ::umask(mask);
        const SaveResult result = writeFileAtomically(path, kNew);
        ::umask(previous);
        ASSERT_TRUE(result) << describe(result);
        // The expected mode is 0666 without the bits of the mask: 027 leaves 0640. S_IFREG is
        // added because stateOf keeps the file type in mode.
        EXPECT_EQ(stateOf(path).mode, S_IFREG | mode) << "umask " << mask;
        EXPECT_EQ(readFile(path), kNew);
    }
    EXPECT_EQ(entriesOf(folder.path()).size(), std::size(cases)) << "no temporary file left";
}

// The message names the folder: the file is not what refused.
TEST(SaveTarget, ANewFileInAFolderThatTakesNoneNamesTheFolder) {
    TestUser tester;
    std::string whyNot;
    if (!findTestUser(tester, whyNot))
        GTEST_SKIP() << whyNot;
    TempFolder folder;
    giveFolderTo(tester, folder.path());
    // 0555 takes the write bit from the owner as well, so the tester can enter and list the folder
    // but create nothing in it.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    const SaveResult expected{EACCES, SaveFailure::kFolderNotWritable, folder.path()};
    EXPECT_EQ(saveInChild(folder.file("nouveau.xml"), kNew, &tester), describe(expected));
    EXPECT_TRUE(entriesOf(folder.path()).empty());
    // The errno is the same EACCES as for a refused file; the SaveFailure is what changes the
    // message.
    EXPECT_EQ(saveFailureReason(expected), "le dossier n'est pas accessible en écriture");
}

// EACCES appears twice to show that the SaveFailure can decide the text, while kLeftIncomplete
// with ENOSPC still gets the errno's message. EIO has no wording of its own and falls back to its
// number.
TEST(SaveTarget, EveryCauseIsToldInFrench) {
    // clang-format off
    const std::pair<SaveResult, const char*> reasons[] = {
        {{EINVAL, SaveFailure::kNotRegularFile},             "la cible n'est pas un fichier ordinaire"},
        {{ELOOP, SaveFailure::kLinkToNothing},               "le lien symbolique ne mène à aucun fichier"},
        {{EACCES, SaveFailure::kFolderNotWritable, "/a"},    "le dossier n'est pas accessible en écriture"},
        {{ENOSPC, SaveFailure::kLeftIncomplete, "/a/b.xml~"}, "le disque est plein"},
        {{EBUSY},                                             "le fichier est occupé"},
        {{EACCES},                                            "permission refusée"},
        {{EIO},                                               "erreur système 5"},
    };
    // clang-format on
    for (const auto& [result, text] : reasons)
        EXPECT_EQ(saveFailureReason(result), text) << describe(result);
}
