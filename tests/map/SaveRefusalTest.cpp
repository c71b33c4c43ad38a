// A refused save changes nothing and says so at once: the map's text is made only once the
// target has been checked, and a file size limit is a refusal like any other.
#include "ChildProcess.h"
#include "FileFailureReasons.h"
#include "Map.h"
#include "SaveChecks.h"
#include "SaveNames.h"
#include "TempFolder.h"
#include "TestMaps.h"
#include "TestUser.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How a save of `map` to `path` made in a child (as `user` when given) ended, and how long it
// took there: "error E, failure F, place P in N ms".
std::string timedSaveInChild(const Map& map, const std::string& path, const TestUser* user) {
    const ChildOutcome outcome = runInChild(
        [&] {
            const auto start = std::chrono::steady_clock::now();
            const SaveResult result = map.save(path);
            const auto took = std::chrono::steady_clock::now() - start;
            return describe(result) + " in " +
                   std::to_string(
                       std::chrono::duration_cast<std::chrono::milliseconds>(took).count()) +
                   " ms";
        },
        std::chrono::seconds(60), user);
    return outcome.finished ? outcome.output : "no answer";
}

std::pair<time_t, long> modificationTimeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return {info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

} // namespace

// The largest map, 4096 x 4096 cells (134 MB of text), to targets that refuse it for every
// reason found before a byte is written: each answer comes within 0.1 s.
TEST(SaveRefusal, ARefusedSaveOfTheLargestMapAnswersAtOnce) {
    const TestersFolder folder;
    if (!folder.found)
        GTEST_SKIP() << folder.whyNot;
    const Map largest = mixedMap(4096, 4096);
    const std::string locked = folder.write("lecture-seule.xml", "ancien\n");
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    ASSERT_EQ(::chown(locked.c_str(), folder.tester.uid, folder.tester.gid), 0);
    const std::string own = folder.write("a-soi.xml", "ancien\n");
    ASSERT_EQ(::chown(own.c_str(), folder.tester.uid, folder.tester.gid), 0);
    const std::string reserved = folder.file(saveFileName("a-soi.xml", SaveFileKind::kBackup));
    ASSERT_EQ(::mkdir(folder.file("dossier.xml").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0); // no backup can be made
    // clang-format off
    const struct Case {
        const char* what;
        std::string path;
        SaveResult expected;
    } cases[] = {
        {"a file the user may not write", locked,                     {EACCES}},
        {"a folder",                      folder.file("dossier.xml"), {EISDIR}},
        {"a missing folder",              folder.file("manque/n.xml"), {ENOENT}},
        {"no backup possible",            own,                        {EACCES, SaveFailure::kNoBackup, folder.path(), SaveFailure::kFolderNotWritable}},
        {"a backup's name",               reserved,                   {EINVAL, SaveFailure::kReservedName}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const FileState before = stateOf(c.path);
        const std::string answer = timedSaveInChild(largest, c.path, &folder.tester);
        const size_t in = answer.rfind(" in ");
        ASSERT_NE(in, std::string::npos) << c.what << ": " << answer;
        EXPECT_EQ(answer.substr(0, in), describe(c.expected)) << c.what;
        EXPECT_LE(std::stol(answer.substr(in + 4)), 100) << c.what << ": " << answer;
        EXPECT_EQ(stateOf(c.path), before) << c.what;
    }
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    EXPECT_EQ(entriesOf(folder.path()),
              (std::set<std::string>{"lecture-seule.xml", "a-soi.xml", "dossier.xml"}));
    EXPECT_EQ(saveFailureReason(cases[4].expected),
              "ce nom est réservé aux copies de sécurité et aux fichiers de travail de "
              "l'éditeur");
}

// Under a file size limit (ulimit -f), with SIGXFSZ ignored as both programs ignore it: a map
// longer than the limit is refused with EFBIG, told in French, before a byte is written; the
// file, new or old, by a rename or in place, is as it was, its modification time included.
TEST(SaveRefusal, AFileSizeLimitIsARefusalLikeAnyOther) {
    TempFolder folder;
    const std::string renamed = folder.write("renomme.xml", "ancien\n");
    const std::string inPlace = folder.write("sur-place.xml", "ancien\n");
    ASSERT_EQ(::link(inPlace.c_str(), folder.file("lien.xml").c_str()), 0);
    const std::set<std::string> entries = entriesOf(folder.path());
    const auto modified = modificationTimeOf(inPlace);
    const Map large = mixedMap(1000, 1000); // about 8 MB of text
    const ChildOutcome outcome = runInChild(
        [&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1 << 20, 1 << 20};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return std::string("no limit");
            std::string results;
            for (const std::string& path : {folder.file("nouveau.xml"), renamed, inPlace})
                results += describe(large.save(path)) + "\n";
            // A map under the limit is saved.
            results += describe(mixedMap(10, 10).save(renamed)) + "\n";
            return results;
        },
        std::chrono::seconds(60));
    const std::string efbig = describe(SaveResult{EFBIG});
    EXPECT_EQ(outcome.output,
              efbig + "\n" + efbig + "\n" + efbig + "\n" + describe(SaveResult{}) + "\n");
    EXPECT_EQ(readFile(inPlace), "ancien\n");
    EXPECT_EQ(modificationTimeOf(inPlace), modified);
    EXPECT_EQ(entriesOf(folder.path()), entries);
    EXPECT_EQ(saveFailureReason(EFBIG), "le fichier dépasserait la taille permise");
}
