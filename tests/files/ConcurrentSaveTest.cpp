// Two saves of one file at the same moment, from two processes: the file ends whole, holding
// one of the two, whichever way each save writes it; both say so, and nothing is left
// beside it. A save that cannot have the file within its wait is refused as busy.
#include "ChildProcess.h"
#include "FileBytes.h"
#include "FileFailureReasons.h"
#include "SaveChecks.h"
#include "TempFolder.h"
#include "TestUser.h"
#include "UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/file.h>
#include <unistd.h>

namespace {

const std::string kFirst(6'000'000, 'A');
const std::string kSecond(4'000'000, 'B');
constexpr int kRounds = 8;

// "6000000 bytes of A" rather than the bytes themselves, for failure messages.
std::string summary(const std::string& bytes) {
    std::map<char, size_t> counts;
    for (char c : bytes)
        ++counts[c];
    std::string text = std::to_string(bytes.size()) + " bytes:";
    for (const auto& [c, count] : counts)
        text += " " + std::to_string(count) + " x " + std::to_string(int(c));
    return text;
}

struct Setting {
    const char* what;
    bool linked;  // a second hard link, so that every save is in place
    bool newFile; // nothing at the path before each round
};

// Each round, two processes save two contents of different lengths at the same moment.
void saveTwiceAtOnce(const Setting& setting, const TestUser* secondSaver) {
    TempFolder folder;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0); // the tester may look in
    const std::string path = folder.write("niveau.xml", "ancien\n");
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    std::set<std::string> names = {"niveau.xml"};
    if (setting.linked) {
        ASSERT_EQ(::link(path.c_str(), folder.file("lien.xml").c_str()), 0);
        names.insert("lien.xml");
    }
    // The tester may not add files to the folder: it saves in place without a backup, as the
    // designer agreed.
    auto save = [&](const std::string& bytes, const SaveOptions& options) {
        return [&path, &bytes, options] {
            return describe(writeFileAtomically(path, bytes, options));
        };
    };
    for (int round = 0; round < kRounds; ++round) {
        if (setting.newFile) {
            ASSERT_EQ(::unlink(path.c_str()), 0);
        }
        const std::vector<ChildOutcome> outcomes =
            runTogether({{save(kFirst, {})}, {save(kSecond, withoutBackup()), secondSaver}},
                        std::chrono::seconds(60));
        for (const ChildOutcome& outcome : outcomes) {
            EXPECT_TRUE(outcome.finished) << setting.what << ", round " << round;
            EXPECT_EQ(outcome.output, describe(SaveResult{}))
                << setting.what << ", round " << round;
        }
        const std::string now = readFile(path);
        ASSERT_TRUE(now == kFirst || now == kSecond)
            << setting.what << ", round " << round << ": " << summary(now);
        if (setting.linked) {
            EXPECT_EQ(readFile(folder.file("lien.xml")), now) << setting.what;
        }
        EXPECT_EQ(entriesOf(folder.path()), names) << setting.what << ", round " << round;
    }
}

} // namespace

TEST(ConcurrentSave, TwoSavesAtOnceLeaveOneWholeFile) {
    // clang-format off
    const Setting settings[] = {
        {"replaced by a rename", false, false},
        {"a new file",           false, true},
        {"rewritten in place",   true,  false},
    };
    // clang-format on
    for (const Setting& setting : settings)
        saveTwiceAtOnce(setting, nullptr);
}

// Root replaces the file by a rename while the tester, who may write the file but not add
// names to its folder, rewrites it in place: one of them waits for the other, and the one
// that waited writes the file that the other left.
TEST(ConcurrentSave, ARenameAndAnInPlaceSaveAtOnceLeaveOneWholeFile) {
    TestUser tester;
    std::string whyNot;
    if (!findTestUser(tester, whyNot))
        GTEST_SKIP() << whyNot;
    saveTwiceAtOnce({"a rename beside an in-place save", false, false}, &tester);
}

// Another program holds the file's lock for longer than a save waits: the save is refused as
// busy, after its wait and not before, and changes nothing.
TEST(ConcurrentSave, ASaveThatCannotHaveTheFileInTimeIsRefusedAsBusy) {
    TempFolder folder;
    const std::string path = folder.write("niveau.xml", "ancien\n");
    const SaveResult busy{EBUSY};
    for (const bool linked : {false, true}) {
        const std::string how = linked ? "in place" : "by a rename";
        if (linked) {
            ASSERT_EQ(::link(path.c_str(), folder.file("lien.xml").c_str()), 0);
        }
        const std::set<std::string> names = entriesOf(folder.path());
        const FileState before = stateOf(path);
        UniqueFd holder(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);

        // A wait of a fraction of a second: the rule is the same whatever its length.
        SaveOptions shortWait;
        shortWait.lockWait = std::chrono::milliseconds(300);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(saveInChild(path, "nouveau\n", nullptr, std::chrono::seconds(30), shortWait),
                  describe(busy))
            << how;
        EXPECT_GE(std::chrono::steady_clock::now() - start, shortWait.lockWait) << how;
        EXPECT_EQ(stateOf(path), before) << how;
        EXPECT_EQ(entriesOf(folder.path()), names) << how;

        holder.reset();
        EXPECT_EQ(saveInChild(path, "nouveau\n"), describe(SaveResult{})) << how;
        EXPECT_EQ(readFile(path), "nouveau\n") << how;
        ASSERT_TRUE(writeFileAtomically(path, "ancien\n"));
    }
    EXPECT_EQ(saveFailureReason(busy), "le fichier est occupé");
}

// Two users at once, 100 rounds: root saves a new map named "X.xml~" while the tester saves
// "X.xml" in place (it has a second name), with a backup. The backup has a name of its own, so
// that a file that a user names "X.xml~" is never taken for it: every map that a save reported
// as saved is there afterwards.
TEST(ConcurrentSave, ABackupNeverTakesOrRemovesAFileThatAUserNamedLikeOne) {
    TestUser tester;
    std::string whyNot;
    if (!findTestUser(tester, whyNot))
        GTEST_SKIP() << whyNot;
    TempFolder folder;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0); // the tester may add files
    const std::string path = folder.write("X.xml", "ancien\n");
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(::link(path.c_str(), folder.file("lien.xml").c_str()), 0);
    const std::string tilde = folder.file("X.xml~");
    constexpr int kRaceRounds = 100;
    for (int round = 0; round < kRaceRounds; ++round) {
        ::unlink(tilde.c_str());
        const std::string mine = "<Map Name=\"tilde " + std::to_string(round) + "\"/>\n";
        const std::string theirs = "<Map Name=\"X " + std::to_string(round) + "\"/>\n";
        const std::vector<ChildOutcome> outcomes =
            runTogether({{[&] { return describe(writeFileAtomically(tilde, mine)); }},
                         {[&] { return describe(writeFileAtomically(path, theirs)); }, &tester}},
                        std::chrono::seconds(60));
        ASSERT_EQ(outcomes[0].output, describe(SaveResult{})) << "round " << round;
        ASSERT_EQ(outcomes[1].output, describe(SaveResult{})) << "round " << round;
        ASSERT_EQ(readFile(tilde), mine) << "round " << round << ": X.xml~ lost";
        ASSERT_EQ(readFile(path), theirs) << "round " << round;
        ASSERT_EQ(entriesOf(folder.path()), (std::set<std::string>{"X.xml", "lien.xml", "X.xml~"}))
            << "round " << round;
    }
}
