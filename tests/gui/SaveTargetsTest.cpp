// Save as onto what already exists at the chosen path, whatever it is: the question comes at
// once (looking never waits), and a confirmed save that cannot be made says why and changes
// nothing.
#include "FileCommands.h"
#include "GuiTestSupport.h"
#include "SaveChecks.h"
#include "TempFolder.h"
#include "TestUser.h"
#include "WxText.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Expected only where something already exists at the path; for a new file the tests list no such
// question, and one would make them fail.
wxString question(const std::string& path) {
    return fr("Voulez-vous écraser ") + path + " ?";
}

// Root passes every permission check: where the folder has a tester (the tests run as root),
// this thread's file accesses are the tester's while the result lives. Otherwise they are the
// user's own already.
std::unique_ptr<FileAccessAs> fileAccessAsTesterOf(const TestersFolder& folder) {
    // Callers must keep the result in a named variable: a temporary would give the tester's
    // identity up at once. They hold it in a block around the save, so the checks that follow run
    // as the original user again. Null means nothing is switched.
    return folder.found ? std::make_unique<FileAccessAs>(folder.tester) : nullptr;
}

// Bounds the time a command may spend on a FIFO. Should the command open it and wait, the
// watchdog opens it too after the deadline (reading and writing, which never waits), so the
// command gets its other end and returns, and it drains what the command writes; the test then
// fails instead of hanging.
class FifoWatchdog {
public:
    FifoWatchdog(std::string fifo, std::chrono::seconds deadline)
        : thread_([this, fifo = std::move(fifo), deadline] {
              const auto end = std::chrono::steady_clock::now() + deadline;
              // Polls in short sleeps so that, when the command ends early, the destructor waits
              // about 10 ms and not the whole deadline.
              while (!done_ && std::chrono::steady_clock::now() < end)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              if (done_)
                  return;
              // Set before the FIFO is opened: the open is what lets a stuck command return, and
              // the test may read fired() right after that.
              fired_ = true;
              // Opening both ways gives the FIFO a reader and a writer, whichever end the command
              // is waiting for. O_NONBLOCK also keeps the reads below from waiting, so the loop
              // can notice `done_`.
              const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
              char buffer[4096];
              while (!done_) {
                  // An empty FIFO makes read() fail at once, and a failed open leaves no
                  // descriptor; both cases sleep instead of spinning. Data that was read is thrown
                  // away, which keeps a writer from blocking on a full pipe.
                  if (fd < 0 || ::read(fd, buffer, sizeof buffer) <= 0)
                      std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
              if (fd >= 0)
                  ::close(fd);
          }) {}
    ~FifoWatchdog() {
        // Must come before the join, as the thread's second loop ends only on this flag. The join
        // in turn is required, since destroying a running std::thread ends the program.
        done_ = true;
        thread_.join();
    }
    // True when the command was still busy at the deadline.
    bool fired() const { return fired_; }

private:
    // Declared before `thread_` so that both flags are initialised before the thread starts to
    // read them, and still exist while it is joined.
    std::atomic<bool> done_{false}, fired_{false};
    std::thread thread_;
};

} // namespace

using SaveAsTargets = GuiTest;

// Compares fileExists() with the names really present in the folder. The answer has to come from
// the name itself: opening the FIFO could wait, opening the locked file could fail, and following
// either link finds nothing, yet all of them exist.
TEST_F(SaveAsTargets, ExistenceIsSeenForEveryKindOfThingWithoutWaiting) {
    TempFolder folder;
    const std::string fifo = folder.file("tube.xml");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string locked = folder.write("aucun-droit.xml", "ancien");
    // With mode 0 the file cannot be opened by an ordinary user, but it can still be looked up,
    // since that only needs search permission on the folder.
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    const std::string dangling = folder.file("vers-rien.xml");
    // The target is relative to the link's own folder, where no absent.xml is ever made.
    ASSERT_EQ(::symlink("absent.xml", dangling.c_str()), 0);
    const std::string loop = folder.file("boucle.xml");
    // A link to itself: following it fails with ELOOP, which is a different error from a missing
    // target.
    ASSERT_EQ(::symlink("boucle.xml", loop.c_str()), 0);
    // Started before the first lookup; one watchdog covers all the paths, since only the FIFO can
    // make a lookup wait.
    FifoWatchdog watchdog(fifo, std::chrono::seconds(10));
    // clang-format off
    const std::pair<std::string, bool> cases[] = {
        {fifo,                             true},
        {locked,                           true},
        {dangling,                         true},
        {loop,                             true},
        {folder.path(),                    true},
        {folder.file("absent.xml"),        false},
        {folder.file("manque/absent.xml"), false},
    };
    // clang-format on
    for (const auto& [path, exists] : cases)
        EXPECT_EQ(fileExists(path), exists) << path;
    EXPECT_FALSE(watchdog.fired()) << "the existence test waited on the FIFO";
}

// Each answered "Non" first (nothing changes), then "Oui" (refused, with the reason).
TEST_F(SaveAsTargets, AFifoOrALinkToNothingIsAskedAboutThenRefusedWithItsReason) {
    newMapWithDefaults();
    TempFolder folder;
    const std::string current = folder.file("courante.xml");
    wxTEST_DIALOG(sendCommand(kSaveAsId), wxExpectModal<wxFileDialog>(current));
    const wxString title = frame().GetTitle();
    const std::string fifo = folder.file("tube.xml");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string dangling = folder.file("vers-rien.xml");
    ASSERT_EQ(::symlink("absent.xml", dangling.c_str()), 0);
    const std::string loop = folder.file("boucle-a.xml");
    ASSERT_EQ(::symlink("boucle-b.xml", loop.c_str()), 0);
    ASSERT_EQ(::symlink("boucle-a.xml", folder.file("boucle-b.xml").c_str()), 0);
    const char* const toNothing = "le lien symbolique ne mène à aucun fichier";
    // clang-format off
    const std::pair<std::string, const char*> cases[] = {
        {fifo,     "la cible n'est pas un fichier ordinaire"},
        {dangling, toNothing},
        {loop,     toNothing},
    };
    // clang-format on
    for (const auto& [path, cause] : cases) {
        const FileState before = stateOf(path);
        const std::set<std::string> entries = entriesOf(folder.path());
        FifoWatchdog watchdog(fifo, std::chrono::seconds(10));
        wxTEST_DIALOG(sendCommand(kSaveAsId), wxExpectModal<wxFileDialog>(path),
                      ExpectMessage(question(path), "Attention", wxID_NO));
        wxTEST_DIALOG(sendCommand(kSaveAsId), wxExpectModal<wxFileDialog>(path),
                      ExpectMessage(question(path), "Attention", wxID_YES),
                      ExpectMessage(saveFailure(path, cause), "Erreur", wxID_OK));
        EXPECT_FALSE(watchdog.fired()) << path << ": the command waited on the FIFO";
        EXPECT_EQ(stateOf(path), before) << path;
        EXPECT_EQ(entriesOf(folder.path()), entries) << path;
        EXPECT_EQ(frame().fileName, current);
        EXPECT_EQ(frame().GetTitle(), title);
    }
    EXPECT_FALSE(stateOf(folder.file("absent.xml")).mode) << "made through a dangling link";
}

TEST_F(SaveAsTargets, AFileWithNoPermissionsIsAskedAboutThenRefused) {
    const TestersFolder folder;
    if (::geteuid() == 0 && !folder.found)
        GTEST_SKIP() << folder.whyNot;
    newMapWithDefaults();
    const std::string locked = folder.write("aucun-droit.xml", "ancien");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    if (folder.found) {
        ASSERT_EQ(::chown(locked.c_str(), folder.tester.uid, folder.tester.gid), 0);
    }
    const FileState before = stateOf(locked);
    {
        const auto asTester = fileAccessAsTesterOf(folder);
        wxTEST_DIALOG(sendCommand(kSaveAsId), wxExpectModal<wxFileDialog>(locked),
                      ExpectMessage(question(locked), "Attention", wxID_YES),
                      ExpectMessage(saveFailure(locked, "permission refusée"), "Erreur", wxID_OK));
    }
    EXPECT_EQ(stateOf(locked), before);
    EXPECT_EQ(entriesOf(folder.path()), std::set<std::string>{"aucun-droit.xml"});
    EXPECT_TRUE(frame().fileName.empty());
}

// The message names the folder that takes no new files, not only the file.
TEST_F(SaveAsTargets, ANewFileInAFolderThatTakesNoneNamesTheFolder) {
    const TestersFolder folder;
    if (::geteuid() == 0 && !folder.found)
        GTEST_SKIP() << folder.whyNot;
    newMapWithDefaults();
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    const std::string path = folder.file("nouvelle.xml");
    const wxString message = saveFailure(path, "le dossier n'est pas accessible en écriture (\"" +
                                                   folder.path() + "\")");
    {
        const auto asTester = fileAccessAsTesterOf(folder);
        wxTEST_DIALOG(sendCommand(kSaveAsId), wxExpectModal<wxFileDialog>(path),
                      ExpectMessage(message, "Erreur", wxID_OK));
    }
    EXPECT_TRUE(entriesOf(folder.path()).empty());
    EXPECT_TRUE(frame().fileName.empty());
}

// Calls the message function with hand-made results, so errors such as a full disk need no real
// disk in that state. When a result has only an error number, as with ENOSPC, the cause is worded
// from it. A specific failure takes over: EACCES with kFolderNotWritable names "/cartes" instead
// of speaking of a refused permission. With kLeftIncomplete the opening changes, and a path, if
// present, tells where the old content is kept.
TEST(SaveFailureMessage, SaysWhatBecameOfTheFileAndWhy) {
    const std::string path = "/cartes/niveau.xml";
    const wxString unchanged =
        fr("Impossible d'enregistrer la carte dans \"/cartes/niveau.xml\" : le fichier n'a pas été "
           "modifié.\nCause : ");
    const wxString incomplete = fr("Impossible d'enregistrer la carte dans "
                                   "\"/cartes/niveau.xml\" : le fichier est incomplet.\nCause : ");
    // clang-format off
    const std::pair<SaveResult, wxString> cases[] = {
        {{ENOSPC},                                                  unchanged + fr("le disque est plein.")},
        {{EINVAL, SaveFailure::kNotRegularFile},                    unchanged + fr("la cible n'est pas un fichier ordinaire.")},
        {{EACCES, SaveFailure::kFolderNotWritable, "/cartes"},      unchanged + fr("le dossier n'est pas accessible en écriture (\"/cartes\").")},
        {{EPERM, SaveFailure::kFolderKeepsNames, "/cartes"},        unchanged + fr("le dossier interdit de renommer et de supprimer (\"/cartes\").")},
        {{ENOSPC, SaveFailure::kLeftIncomplete, ""},                incomplete + fr("le disque est plein.")},
        {{EIO, SaveFailure::kLeftIncomplete, "/cartes/.niveau.xml.~copie-AbCdEfGh~"}, incomplete + fr("erreur d'entrée-sortie du disque.\nL'ancien contenu est gardé dans \"/cartes/.niveau.xml.~copie-AbCdEfGh~\".")},
        {{EINVAL, SaveFailure::kReservedName},                      unchanged + fr("ce nom est réservé aux copies de sécurité et aux fichiers de travail de l'éditeur.")},
    };
    // clang-format on
    for (const auto& [result, message] : cases)
        EXPECT_EQ(saveFailureMessage(path, result).utf8_string(), message.utf8_string())
            << describe(result);
}

// Before a save in place without a backup: the file, and why no backup can be made, with the
// folder or the name that stands in the way.
TEST(NoBackupQuestion, NamesTheFileAndWhyNoBackupCanBeMade) {
    const std::string path = "/cartes/niveau.xml";
    const wxString start =
        fr("Impossible de faire une copie de sécurité de \"/cartes/niveau.xml\" (");
    const wxString end = fr("). Si l'enregistrement est interrompu, la carte sera perdue. "
                            "Enregistrer quand même ?");
    const std::string backup = "/cartes/.niveau.xml.~copie-AbCdEfGh~";
    // clang-format off
    const std::pair<SaveResult, wxString> cases[] = {
        {{EACCES, SaveFailure::kNoBackup, "/cartes", SaveFailure::kFolderNotWritable}, fr("le dossier n'est pas accessible en écriture : \"/cartes\"")},
        {{EPERM, SaveFailure::kNoBackup, "/cartes", SaveFailure::kFolderKeepsNames},   fr("le dossier interdit de renommer et de supprimer : \"/cartes\"")},
        {{EEXIST, SaveFailure::kNoBackup, backup, SaveFailure::kBackupNameTaken},      fr("le nom de la copie est déjà pris : \"") + backup + "\""},
        {{EACCES, SaveFailure::kNoBackup, "", SaveFailure::kFileUnreadable},           fr("le fichier ne peut pas être lu")},
        {{ENOSPC, SaveFailure::kNoBackup, "", SaveFailure::kSystemError},              fr("le disque est plein")},
    };
    // clang-format on
    for (const auto& [result, cause] : cases)
        EXPECT_EQ(noBackupQuestion(path, result).utf8_string(), (start + cause + end).utf8_string())
            << describe(result);
}
