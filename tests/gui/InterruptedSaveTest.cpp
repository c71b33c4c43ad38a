// The editor and the saves that cannot be made safely: Open tells an interrupted save before
// anything else and offers its backup; Save asks before it writes in place without a backup;
// a file size limit is told, and the editor and its map stay.
#include "GuiTestSupport.h"
#include "SaveChecks.h"
#include "SaveNames.h"
#include "TempFolder.h"
#include "TestMaps.h"
#include "TestUser.h"
#include "WxText.h"

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const std::string kExample = readFile(TEST_DATA_DIR "/example.xml");

void openWithAnswer(const std::string& path, const wxString& question, int answer) {
    CaptureStdout quiet;
    wxTEST_DIALOG(sendCommand(kOpenId), wxExpectModal<wxFileDialog>(path),
                  ExpectMessage(question, "Attention", answer));
}

} // namespace

using InterruptedSaveInTheEditor = GuiTest;

// A file that a killed save in place left incomplete (its first byte NUL), beside the backup of
// its previous content. Open says so first and names the backup: "Annuler" opens nothing, "Non"
// opens the file as it is (which the reader refuses, saying why), "Oui" opens the backup's
// content and keeps the file as the current file, which a save then writes; the backup goes.
TEST_F(InterruptedSaveInTheEditor, OpenOffersTheBackupOfAnInterruptedSave) {
    newMapWithDefaults();
    TempFolder folder;
    const std::string path = folder.write("niveau.xml", std::string(1, '\0') + "Map Name=");
    const std::string backup = folder.file(saveFileName("niveau.xml", SaveFileKind::kBackup));
    folder.write(saveFileName("niveau.xml", SaveFileKind::kBackup), kExample);
    const wxString question =
        fr("La dernière sauvegarde de \"") + path +
        fr("\" a été interrompue : le fichier est incomplet.\nSa copie de sécurité est gardée "
           "dans \"") +
        backup +
        fr("\".\nOuvrir la copie de sécurité à la place ? (« Non » ouvre le fichier tel qu'il "
           "est.)");
    const wxString title = frame().GetTitle();

    openWithAnswer(path, question, wxID_CANCEL);
    EXPECT_EQ(frame().map.width, 30);
    EXPECT_TRUE(frame().fileName.empty());
    EXPECT_EQ(frame().GetTitle(), title);

    {
        CaptureStdout quiet;
        wxTEST_DIALOG(sendCommand(kOpenId), wxExpectModal<wxFileDialog>(path),
                      ExpectMessage(question, "Attention", wxID_NO),
                      ExpectMessage(fr("impossible d'ouvrir le fichier \"") + path +
                                        fr("\"\nCause : la dernière sauvegarde de ce fichier a "
                                           "été interrompue : il est incomplet (il commence par "
                                           "un octet nul)."),
                                    "Erreur", wxID_OK));
    }
    EXPECT_EQ(frame().map.width, 30);
    EXPECT_TRUE(frame().fileName.empty());

    openWithAnswer(path, question, wxID_YES);
    EXPECT_EQ(frame().map.name, "Sans Nom");
    EXPECT_EQ(frame().map.width, 3);
    EXPECT_EQ(frame().fileName, path);
    EXPECT_EQ(frame().GetTitle(), "Vortanel Editor - Sans Nom - " + path);

    sendCommand(kSaveId);
    EXPECT_EQ(readFile(path), kExample);
    EXPECT_EQ(entriesOf(folder.path()), std::set<std::string>{"niveau.xml"});
    {
        CaptureStdout quiet;
        wxTEST_DIALOG(sendCommand(kOpenId), wxExpectModal<wxFileDialog>(path)); // no question
    }
    EXPECT_EQ(frame().map.width, 3);
}

// A whole file beside an interrupted save's backup (the save was killed before it changed a
// byte, or after its last): "Non" opens the file.
TEST_F(InterruptedSaveInTheEditor, NoOpensAWholeFileAsItIs) {
    TempFolder folder;
    Map whole = mixedMap(5, 4);
    const std::string path = folder.file("niveau.xml");
    ASSERT_TRUE(whole.save(path));
    const std::string backup =
        folder.write(saveFileName("niveau.xml", SaveFileKind::kBackup), kExample);
    openWithAnswer(path,
                   fr("La dernière sauvegarde de \"") + path +
                       fr("\" a été interrompue.\nSa copie de sécurité est gardée dans \"") +
                       backup +
                       fr("\".\nOuvrir la copie de sécurité à la place ? (« Non » ouvre le "
                          "fichier tel qu'il est.)"),
                   wxID_NO);
    EXPECT_EQ(frame().map.width, 5);
    EXPECT_EQ(frame().fileName, path);
}

// The tester may write its map but not add files to the folder: no backup can be made. Save
// asks first, "Non" preselected; "Non" changes nothing, "Oui" saves in place without one.
TEST_F(InterruptedSaveInTheEditor, SaveAsksBeforeItWritesWithoutABackup) {
    const TestersFolder folder;
    if (!folder.found)
        GTEST_SKIP() << folder.whyNot;
    newMapWithDefaults();
    const std::string path = folder.write("niveau.xml", kExample);
    ASSERT_EQ(::chown(path.c_str(), folder.tester.uid, folder.tester.gid), 0);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    frame().fileName = path;
    const wxString question =
        fr("Impossible de faire une copie de sécurité de \"") + path +
        fr("\" (le dossier n'est pas accessible en écriture : \"") + folder.path() +
        fr("\"). Si l'enregistrement est interrompu, la carte sera perdue. Enregistrer quand "
           "même ?");
    {
        const FileAccessAs asTester(folder.tester);
        wxTEST_DIALOG(sendCommand(kSaveId), ExpectMessage(question, "Attention", wxID_NO));
    }
    EXPECT_EQ(readFile(path), kExample);
    {
        const FileAccessAs asTester(folder.tester);
        wxTEST_DIALOG(sendCommand(kSaveId), ExpectMessage(question, "Attention", wxID_YES));
    }
    Map back;
    back.load(path);
    EXPECT_EQ(back.width, 30);
    EXPECT_EQ(entriesOf(folder.path()), std::set<std::string>{"niveau.xml"});
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
}

// Under a file size limit (ulimit -f) the editor ignores SIGXFSZ: a save past the limit is
// refused with the French reason, and the editor goes on with its map.
TEST_F(InterruptedSaveInTheEditor, AFileSizeLimitIsToldAndTheEditorGoesOn) {
    struct sigaction action {};
    ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_IGN) << "SIGXFSZ would end the editor";
    newMapWithDefaults();
    frame().map.resize(1000, 1000);
    TempFolder folder;
    const std::string path = folder.file("grande.xml");
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const rlimit limited{1 << 20, before.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    wxTEST_DIALOG(sendCommand(kSaveAsId), wxExpectModal<wxFileDialog>(path),
                  ExpectMessage(saveFailure(path, "le fichier dépasserait la taille permise"),
                                "Erreur", wxID_OK));
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    EXPECT_EQ(frame().map.width, 1000);
    EXPECT_TRUE(frame().fileName.empty());
    EXPECT_TRUE(entriesOf(folder.path()).empty());
    wxTEST_DIALOG(sendCommand(kSaveAsId), wxExpectModal<wxFileDialog>(path));
    EXPECT_EQ(frame().fileName, path);
}
