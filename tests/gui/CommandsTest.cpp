/*
 * Sends the editor's main frame the ids of its menu and toolbar commands and checks what they
 * leave behind: the map, file name, title, enabled commands, standard output and files on disk.
 * Answers to the dialogs are prepared in wxTEST_DIALOG in the order the dialogs come up, and the
 * checks that follow rely on the command being over by then. Helpers at the top fill in the
 * properties dialog, observe the moment output is written, and make root obey file permissions.
 * Failure tests first put a recognisable mark in the map or on disk, then check that it survived
 * the refused command.
 */
#include "AddressSpaceLimit.h"
#include "Deadline.h"
#include "FileCommands.h"
#include "GuiTestSupport.h"
#include "MapFileTexts.h"
#include "SmallFileSystem.h"
#include "TempFolder.h"
#include "WxText.h"

#include <filesystem>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

namespace {

// Calls `note` whenever something is written to std::cout, passing the text on.
class NoteWhenWritten : public std::streambuf {
public:
    // rdbuf(this) installs this buffer and returns the one it replaces, which is kept in next_.
    // Members are initialised in declaration order, so note_ is ready before std::cout can reach
    // it.
    explicit NoteWhenWritten(std::function<void()> note)
        : note_(std::move(note)), next_(std::cout.rdbuf(this)) {}
    // Puts back the buffer found at construction, so objects that redirect std::cout must end in
    // the reverse order of their start.
    ~NoteWhenWritten() override { std::cout.rdbuf(next_); }

protected:
    // No put area is ever set, so characters written singly arrive here one at a time. The result
    // of next_ is returned, which lets a failed write reach the stream.
    int overflow(int c) override {
        note_();
        return next_->sputc(static_cast<char>(c));
    }
    // Whole strings come through here. The note runs before the text is passed on, so it sees the
    // program's state at the moment of writing.
    std::streamsize xsputn(const char* text, std::streamsize n) override {
        note_();
        return next_->sputn(text, n);
    }
    // Without this, a flush of std::cout would stop here and not reach the buffer underneath.
    int sync() override { return next_->pubsync(); }

private:
    std::function<void()> note_;
    // Not owned: it must outlive this object, which writes to it and hands it back to std::cout.
    std::streambuf* next_;
};

// While it lives, file permissions hold for this thread as they hold for a user: root's
// capabilities to pass them are set aside, then given back. Nothing changes for a user.
class SubjectToPermissions {
public:
    SubjectToPermissions() {
        // When the capabilities cannot be read, lowered_ stays false and the destructor restores
        // nothing.
        if (syscall(SYS_capget, &header_, saved_) != 0)
            return;
        // Version 3 of the interface splits the 64 capability bits over two 32-bit structures, so
        // both are passed even though the two bits changed here lie in the first.
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        // Clears the effective bits and leaves the permitted ones: the kernel lets a thread raise
        // a capability again only while it is still permitted, and the destructor depends on that.
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~SubjectToPermissions() {
        // capset acts on the calling thread, so the object must end on the thread that created it.
        if (lowered_)
            syscall(SYS_capset, &header_, saved_);
    }
    // A copy would restore the capabilities when it ended, while the other object still counted on
    // their absence.
    SubjectToPermissions(const SubjectToPermissions&) = delete;
    SubjectToPermissions& operator=(const SubjectToPermissions&) = delete;

private:
    // A pid of 0 means the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    // True once capset has succeeded, which is the one case where there is something to give back.
    bool lowered_ = false;
};

// When apply() refuses the fields the dialog ends as cancelled, so a test that expected them to be
// accepted fails on its checks of the map.
int confirm(mapProperties* dialog) {
    return dialog->apply() ? mapProperties::kConfirmed : mapProperties::kCancelled;
}

// Answers the properties dialog after filling its four fields.
std::function<int(mapProperties*)> fill(const char* name, const char* width, const char* height,
                                        const char* goal) {
    // The pointers are copied, not the text, and the lambda runs later, once the dialog is up.
    // Callers must pass strings that live that long, as literals do.
    return [=](mapProperties* dialog) {
        dialog->nameText->SetValue(fr(name));
        dialog->widthText->SetValue(width);
        dialog->heightText->SetValue(height);
        dialog->goalText->SetValue(goal);
        return confirm(dialog);
    };
}

// All three menu entries and the tool must be enabled for true; a single disabled one gives false.
bool mapCommandsEnabled() {
    wxMenuBar* bar = frame().GetMenuBar();
    return bar->IsEnabled(kSaveId) && bar->IsEnabled(kSaveAsId) && bar->IsEnabled(kPropertiesId) &&
           frame().toolBar->GetToolEnabled(kPropertiesToolId);
}

// Read once, before the tests start. Tests that open a map by command write this text to a
// temporary folder first, so the shared file is not the one being edited.
const std::string kExample = readFile(TEST_DATA_DIR "/example.xml");

} // namespace

using NewMap = GuiTest;
using MapPropertiesCommand = GuiTest;
using OpenCommand = GuiTest;
using SaveCommands = GuiTest;
using EditCommands = GuiTest;
using QuitAndAbout = GuiTest;

TEST_F(NewMap, DefaultsGiveAnEmptyThirtyByTwenty) {
    CaptureStdout trace;
    wxTEST_DIALOG(sendCommand(kNewId), wxExpectModal<mapProperties>([](mapProperties* dialog) {
                      EXPECT_EQ(dialog->confirmButton->GetLabel(), fr("Créer"));
                      EXPECT_EQ(dialog->GetTitle(), fr("Propriétés de la carte"));
                      // The size its contents need with the toolkit in use.
                      EXPECT_EQ(dialog->GetClientSize(), dialog->GetSizer()->GetMinSize());
                      // Every control lies inside the dialog.
                      const wxRect inside(dialog->GetClientSize());
                      // The casts give the list a single element type, which a braced list in a
                      // range loop needs.
                      for (wxWindow* control :
                           {(wxWindow*)dialog->confirmButton, (wxWindow*)dialog->cancelButton,
                            (wxWindow*)dialog->goalText})
                          EXPECT_TRUE(inside.Contains(control->GetRect())) << control->GetLabel();
                      EXPECT_EQ(dialog->nameText->GetValue(), "Sans Nom");
                      return confirm(dialog);
                  }));
    const Map& map = frame().map;
    EXPECT_EQ(map.name, "Sans Nom");
    EXPECT_EQ(map.width, 30);
    EXPECT_EQ(map.height, 20);
    EXPECT_EQ(map.diamondGoal, 10);
    EXPECT_EQ(map.readOnly, 1);
    // ASSERT stops at the first wrong cell; EXPECT could print hundreds of messages for one
    // mistake.
    for (const auto& column : map.cells)
        for (int32_t cell : column)
            ASSERT_EQ(cell, 0);
    EXPECT_EQ(trace.text(), "ouverture de Sans Nom\n");
    EXPECT_EQ(frame().GetTitle(), "Vortanel Editor - Sans Nom");
    EXPECT_TRUE(mapCommandsEnabled());
    // The map editor points at the frame's own map, not at a copy, so a change made through one is
    // seen through the other.
    EXPECT_EQ(frame().mapEditor.map, &frame().map);
}

TEST_F(NewMap, EditedFieldsAreReadAsWholeNumbers) {
    CaptureStdout quiet;
    // Spaces around a number and a leading plus sign are accepted: "12 " gives 12, " 7" gives 7
    // and "+65535" gives 65535.
    wxTEST_DIALOG(sendCommand(kNewId),
                  wxExpectModal<mapProperties>(fill("Caverne d'été", "12 ", " 7", "+65535")));
    // The map holds its name in a one-byte encoding, where \xE9 is é; the title below shows it
    // converted back.
    EXPECT_EQ(frame().map.name, "Caverne d'\xE9t\xE9");
    EXPECT_EQ(frame().map.width, 12);
    EXPECT_EQ(frame().map.height, 7);
    EXPECT_EQ(frame().map.diamondGoal, 65535);
    EXPECT_EQ(frame().GetTitle(), fr("Vortanel Editor - Caverne d'été"));
}

TEST_F(NewMap, CancelledOrClosedChangesNothing) {
    // The dialog can end with its own cancel code or with wxID_CANCEL, and the command must treat
    // both alike.
    for (int result : {mapProperties::kCancelled, int(wxID_CANCEL)}) {
        CaptureStdout trace;
        wxTEST_DIALOG(sendCommand(kNewId), wxExpectModal<mapProperties>([=](mapProperties* dialog) {
                          // A command that read the fields in spite of the cancel would make a map
                          // 5 wide, which the width check below would catch.
                          dialog->widthText->SetValue("5");
                          return result;
                      }));
        EXPECT_EQ(trace.text(), "");
        // A width of 0 is the state before any map has been made or opened.
        EXPECT_EQ(frame().map.width, 0);
        EXPECT_EQ(frame().GetTitle(), "Vortanel Editor");
        EXPECT_FALSE(mapCommandsEnabled());
    }
}

TEST_F(MapPropertiesCommand, EditsTheMapInPlaceFromMenuAndTool) {
    newMapWithDefaults();
    // The last cell of a 30 x 20 map, so a resize that lost the old edge would be noticed.
    frame().map.cells[29][19] = 22;
    frame().map.cells[3][4] = 5;
    // A goal of 0 must show as "0" in the dialog, neither blank nor replaced by the default of 10.
    frame().map.diamondGoal = 0;
    CaptureStdout trace;
    wxTEST_DIALOG(sendCommand(kPropertiesId),
                  wxExpectModal<mapProperties>([](mapProperties* dialog) {
                      EXPECT_EQ(dialog->confirmButton->GetLabel(), "Modifier");
                      EXPECT_EQ(dialog->widthText->GetValue(), "30");
                      EXPECT_EQ(dialog->heightText->GetValue(), "20");
                      EXPECT_EQ(dialog->goalText->GetValue(), "0");
                      dialog->widthText->SetValue("40");
                      dialog->heightText->SetValue("25");
                      return confirm(dialog);
                  }));
    EXPECT_EQ(frame().map.width, 40);
    EXPECT_EQ(frame().map.cells[29][19], 22);
    // Column 35 and row 22 both lie outside the old 30 x 20, so this cell is new and must be
    // empty.
    EXPECT_EQ(frame().map.cells[35][22], 0);

    // Drops the line written by the first edit, so that the comparison below sees what the
    // cancelled dialog alone writes.
    trace.clear();
    wxTEST_DIALOG(sendCommand(kPropertiesToolId),
                  wxExpectModal<mapProperties>([](mapProperties* dialog) {
                      EXPECT_EQ(dialog->confirmButton->GetLabel(), "Modifier");
                      return mapProperties::kCancelled;
                  }));
    EXPECT_EQ(trace.text(), "ouverture de Sans Nom\n") << "written after a cancel too";
    EXPECT_EQ(frame().map.width, 40);

    // Shrinks 40 x 25 to 10 x 10: cell (3, 4) is inside the new size and keeps its 5. The empty
    // name is accepted too, which leaves the title ending after its dash.
    wxTEST_DIALOG(sendCommand(kPropertiesToolId),
                  wxExpectModal<mapProperties>(fill("", "10", "10", "3")));
    EXPECT_EQ(frame().map.width, 10);
    EXPECT_EQ(frame().map.cells[3][4], 5);
    EXPECT_EQ(frame().GetTitle(), "Vortanel Editor - ");
}

TEST_F(OpenCommand, LoadsAGoodFile) {
    TempFolder folder;
    const std::string path = folder.write("niveau.xml", kExample);
    // Lowered by hand so that finding it raised afterwards shows the command did it.
    frame().waitLeftRelease = false;
    CaptureStdout trace;
    bool busyWhileOpening = false;
    {
        // The busy cursor is up while the map is read and attached (when the trace is written).
        NoteWhenWritten note([&] { busyWhileOpening = wxIsBusy(); });
        wxTEST_DIALOG(sendCommand(kOpenId), wxExpectModal<wxFileDialog>(path));
    }
    // The flag starts false and is set by the note alone, so this also shows that something was
    // written during the command.
    EXPECT_TRUE(busyWhileOpening);
    EXPECT_FALSE(wxIsBusy());
    EXPECT_EQ(frame().map.name, "Sans Nom");
    EXPECT_EQ(frame().map.width, 3);
    EXPECT_EQ(frame().fileName, path);
    EXPECT_EQ(frame().GetTitle(), "Vortanel Editor - Sans Nom - " + path);
    EXPECT_EQ(trace.text(), "ouverture de Sans Nom\n");
    EXPECT_TRUE(mapCommandsEnabled());
    EXPECT_TRUE(frame().waitLeftRelease);

    frame().waitLeftRelease = false;
    wxTEST_DIALOG(sendCommand(kOpenId), wxExpectModal<wxFileDialog>("", wxID_CANCEL));
    EXPECT_EQ(frame().fileName, path);
    EXPECT_TRUE(frame().waitLeftRelease) << "raised after a cancelled dialog too";
}

TEST_F(OpenCommand, AFileThatCannotBeUsedChangesNothing) {
    TempFolder folder;
    const std::string good = folder.write("good.xml", kExample);
    {
        CaptureStdout quiet;
        wxTEST_DIALOG(sendCommand(kOpenId), wxExpectModal<wxFileDialog>(good));
    }
    // A value that is not in the file on disk: reloading or resetting the map would wipe it out.
    frame().map.cells[1][0] = 9;
    mkdir(folder.file("dossier.xml").c_str(), 0755);
    mkfifo(folder.file("tube.xml").c_str(), 0644);
    const std::string huge = folder.write("enorme.xml", "");
    // 64 x 2^30 is 68719476736, the byte count the message must quote. The off_t cast matters
    // because 64 << 30 does not fit in an int.
    ASSERT_EQ(truncate(huge.c_str(), off_t(64) << 30), 0) << "a 64 GB sparse file";
    const std::string secret = folder.write("secret.xml", kExample);
    // With no permission bits even the owner is refused, but root's capabilities would pass over
    // that, hence SubjectToPermissions around the command.
    chmod(secret.c_str(), 0);
    const std::string opening = "impossible d'ouvrir le fichier \"";
    // clang-format off
    const struct { std::string path, message, cause; } bad[] = {
        {folder.write("garbage.xml", "\x01\x02 not xml"), opening, "XML invalide ligne 1, colonne 1 : le document ne commence pas par une balise"},
        {folder.write("cut.xml", "<Map Name=\"x\">\n  <Data>"), opening, "XML invalide ligne 2, colonne 9 : fin de document inattendue"},
        {folder.file("absent.xml"), opening, "le fichier n'existe pas"},
        {secret, opening, "permission refusée"},
        {folder.file("dossier.xml"), opening, "ce n'est pas un fichier ordinaire mais un dossier"},
        {folder.file("tube.xml"), opening, "ce n'est pas un fichier ordinaire mais un tube nommé"},
        {folder.write("vide.xml", ""), opening, "le fichier est vide"},
        {huge, opening, "fichier trop gros (68719476736 octets, 1024 Mio au plus)"},
        {folder.write("deep.xml", "<Map>" + repeat("<a>", 200)), opening, "plus de 100 niveaux d'éléments imbriqués"},
        {folder.write("other.xml", "<Level/>"), "impossible de trouver <map ..> dans \"", "aucun élément <Map> au premier niveau du document"},
        {folder.write("wide.xml", "<Map Width=\"65536\" Height=\"1\"/>"), "carte trop grande (4096 cases au plus en largeur et en hauteur) dans \"", "largeur de 65536 cases, 4096 au plus"},
        {folder.write("negative.xml", "<Map Width=\"1\" Height=\"-1\"/>"), "taille de carte impossible dans \"", "hauteur négative (-1)"},
    };
    // clang-format on
    const Deadline deadline(120); // opening a pipe must never wait for a writer
    // The cases share one frame and one starting state: since none may change anything, the same
    // expectations hold after each.
    for (const auto& file : bad) {
        SCOPED_TRACE(file.path);
        frame().waitLeftRelease = false;
        CaptureStdout trace;
        {
            // Declared inside the block so that the capabilities are lowered for the command alone
            // and are back before the checks.
            const SubjectToPermissions likeAUser;
            // Two dialogs in order: the file choice, then the error. For absent.xml the text is
            // the opening, the path, a closing quote, and on a second line "Cause : le fichier
            // n'existe pas."
            wxTEST_DIALOG(
                sendCommand(kOpenId), wxExpectModal<wxFileDialog>(file.path),
                ExpectMessage(
                    fr((file.message + file.path + "\"\nCause : " + file.cause + ".").c_str()),
                    "Erreur", wxID_OK));
        }
        // No trace line means that no map was handed to the editor.
        EXPECT_EQ(trace.text(), "");
        EXPECT_EQ(frame().map.cells[1][0], 9);
        EXPECT_EQ(frame().fileName, good);
        EXPECT_EQ(frame().GetTitle(), "Vortanel Editor - Sans Nom - " + good);
        EXPECT_TRUE(frame().waitLeftRelease);
    }
}

// Memory that runs out while a map is read is told like any failed open, and the map being
// edited stays as it was.
TEST_F(OpenCommand, RunningOutOfMemoryKeepsTheMap) {
    if (const char* whyNot = whyAddressSpaceCannotBeLimited())
        GTEST_SKIP() << whyNot;
    TempFolder folder;
    const std::string good = folder.write("good.xml", kExample);
    {
        CaptureStdout quiet;
        wxTEST_DIALOG(sendCommand(kOpenId), wxExpectModal<wxFileDialog>(good));
    }
    frame().map.cells[1][0] = 9;
    const std::string big = folder.write("grande.xml", "");
    // 768 MiB is below the 1024 MiB at which a file is refused for its size, yet more than the 256
    // MiB passed to the limit below. The open therefore gets past the size check and fails for
    // want of memory.
    ASSERT_EQ(truncate(big.c_str(), off_t(768) << 20), 0) << "a sparse file under the size cap";
    {
        const AddressSpaceLimit roomForLittleMore(256 << 20);
        ASSERT_TRUE(roomForLittleMore.active) << "cannot limit the address space";
        wxTEST_DIALOG(sendCommand(kOpenId), wxExpectModal<wxFileDialog>(big),
                      ExpectMessage(fr(("impossible d'ouvrir le fichier \"" + big +
                                        "\"\nCause : mémoire insuffisante.")
                                           .c_str()),
                                    "Erreur", wxID_OK));
    }
    EXPECT_EQ(frame().map.cells[1][0], 9);
    EXPECT_EQ(frame().map.width, 3);
    EXPECT_EQ(frame().fileName, good);
}

TEST_F(SaveCommands, SaveAfterNewAsksForAFile) {
    newMapWithDefaults();
    TempFolder folder;
    const std::string path = folder.file("nouvelle.xml");
    wxTEST_DIALOG(sendCommand(kSaveId), wxExpectModal<wxFileDialog>(path));
    EXPECT_EQ(frame().fileName, path);
    EXPECT_EQ(frame().GetTitle(), "Vortanel Editor - Sans Nom - " + path);
    // Loading into a separate Map checks what is on disk, independently of the map the frame
    // holds.
    Map back;
    back.load(path);
    EXPECT_EQ(back.width, 30);

    // With a file name, Save writes at once.
    frame().map.cells[2][2] = 3;
    // Sent without wxTEST_DIALOG because no dialog is due: one that came up would have no answer
    // prepared.
    sendCommand(kSaveId);
    back.load(path);
    EXPECT_EQ(back.cells[2][2], 3);
}

TEST_F(SaveCommands, SaveAsAsksBeforeOverwritingAnotherFile) {
    newMapWithDefaults();
    TempFolder folder;
    const std::string current = folder.file("current.xml");
    const std::string other = folder.write("other.xml", "keep me");
    wxTEST_DIALOG(sendCommand(kSaveAsId), wxExpectModal<wxFileDialog>(current));
    // Changed after the first save, so reading 1 back shows that the second save really wrote.
    frame().map.cells[2][2] = 1;

    // Onto the current file: no question.
    wxTEST_DIALOG(sendCommand(kSaveAsId), wxExpectModal<wxFileDialog>(current));
    Map back;
    back.load(current);
    EXPECT_EQ(back.cells[2][2], 1);

    // Onto another existing file: No writes nothing.
    const wxString question = fr("Voulez-vous écraser ") + other + " ?";
    frame().waitLeftRelease = false;
    // The file choice is answered first, the question second. After No, the other file, the
    // current file name and the map's link to it must all be as before.
    wxTEST_DIALOG(sendCommand(kSaveAsId), wxExpectModal<wxFileDialog>(other),
                  ExpectMessage(question, "Attention", wxID_NO));
    EXPECT_EQ(readFile(other), "keep me");
    EXPECT_EQ(frame().fileName, current);
    EXPECT_TRUE(frame().waitLeftRelease);
    wxTEST_DIALOG(sendCommand(kSaveAsId), wxExpectModal<wxFileDialog>(other),
                  ExpectMessage(question, "Attention", wxID_YES));
    EXPECT_EQ(frame().fileName, other);
    back.load(other);
    EXPECT_EQ(back.cells[2][2], 1);
}

TEST_F(SaveCommands, AFailedWriteIsReportedWithItsCauseAndChangesNothing) {
    newMapWithDefaults();
    TempFolder folder;
    const std::string current = folder.file("current.xml");
    wxTEST_DIALOG(sendCommand(kSaveAsId), wxExpectModal<wxFileDialog>(current));
    const wxString title = frame().GetTitle();

    const std::string unwritable = folder.file("missing/map.xml");
    wxTEST_DIALOG(
        sendCommand(kSaveAsId), wxExpectModal<wxFileDialog>(unwritable),
        ExpectMessage(saveFailure(unwritable, "le dossier n'existe pas"), "Erreur", wxID_OK));
    EXPECT_EQ(frame().fileName, current);
    EXPECT_EQ(frame().GetTitle(), title);

    // Save reports a failure too.
    frame().fileName = folder.path(); // a folder cannot be replaced by a map file
    wxTEST_DIALOG(
        sendCommand(kSaveId),
        ExpectMessage(saveFailure(folder.path(), "la cible est un dossier"), "Erreur", wxID_OK));
    // The failed save must not have removed or replaced the folder it was aimed at.
    EXPECT_TRUE(std::filesystem::is_directory(folder.path()));
}

TEST_F(SaveCommands, AFullDiskIsReportedAndTheFileKept) {
    // Where the small file system could not be mounted the test is skipped with the reason, not
    // failed.
    SmallFileSystem small;
    if (!small.mounted)
        GTEST_SKIP() << small.whyNot;
    newMapWithDefaults();
    const std::string level = small.folder.file("niveau.xml");
    // Setting the name directly lets Save write without opening a file dialog.
    frame().fileName = level;
    sendCommand(kSaveId);
    const std::string before = readFile(level);
    ASSERT_NE(before, "") << "the first save fits on the small disk";
    // 300 x 300 is 90000 cells against the 600 of the first save, 150 times as many, which is
    // meant to overflow the small disk.
    frame().map.resize(300, 300);
    wxTEST_DIALOG(sendCommand(kSaveId),
                  ExpectMessage(saveFailure(level, "le disque est plein"), "Erreur", wxID_OK));
    EXPECT_EQ(readFile(level), before);
    // The folder must hold one entry, the kept file: a partly written temporary file left behind
    // would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(small.folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(SaveCommands, SaveAsStartsInTheCurrentFilesFolder) {
    // Reused from case to case, so splitPath must replace what they hold, not add to it.
    std::string folder, file;
    const std::tuple<const char*, const char*, const char*> cases[] = {
        // A backslash is part of a file's name, not a separator.
        {"C:\\cartes\\niveau.xml", ".", "C:\\cartes\\niveau.xml"},
        {"/home/a\\b/ni\\veau.xml", "/home/a\\b", "ni\\veau.xml"},
        {"/tmp/dossier\\", "/tmp", "dossier\\"},
        {"/home/a/niveau.xml", "/home/a", "niveau.xml"},
        {"niveau.xml", ".", "niveau.xml"},
        {"/niveau.xml", "/", "niveau.xml"},
        {"a//b/", "a", "b"},
    };
    for (auto [path, expectedFolder, expectedFile] : cases) {
        // A path without a slash gives the folder ".", and one directly under the root gives "/",
        // not an empty string. Extra slashes are dropped: "a//b/" splits into "a" and "b".
        splitPath(path, folder, file);
        EXPECT_EQ(folder, expectedFolder) << path;
        EXPECT_EQ(file, expectedFile) << path;
    }
    EXPECT_FALSE(fileExists("/nonexistent/file.xml"));
    EXPECT_TRUE(fileExists(TEST_DATA_DIR "/example.xml"));
}

TEST_F(EditCommands, ChangeEveryCell) {
    // On the empty map of the start, nothing happens.
    for (int id : {kClearMapId, kFillWithDirtId, kFillEmptyWithDirtId})
        sendCommand(id);
    EXPECT_EQ(frame().map.width, 0);

    newMapWithDefaults();
    Map& map = frame().map;
    map.resize(4, 3);
    // Set to a value that the cell commands have to leave alone, as checked at the end.
    map.gatewayX = 1;
    // Indexed as [x][y] like the map's cells, so each inner group is a column of three, not a row.
    const int32_t mixed[4][3] = {{0, 5, 3}, {22, 0, 27}, {20, 9, 0}, {0, 0, 16}};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 3; ++y)
            map.cells[x][y] = mixed[x][y];
    const wxString title = frame().GetTitle();
    // Sent first, while the cells still differ: the column {0, 5, 3} must become {1, 5, 3}. The
    // two commands after it overwrite every cell.
    sendCommand(kFillEmptyWithDirtId);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(map.cells[x][y], mixed[x][y] == 0 ? 1 : mixed[x][y]);
    sendCommand(kClearMapId);
    for (const auto& column : map.cells)
        for (int32_t cell : column)
            EXPECT_EQ(cell, 0);
    sendCommand(kFillWithDirtId);
    for (const auto& column : map.cells)
        for (int32_t cell : column)
            EXPECT_EQ(cell, 1);
    EXPECT_EQ(map.width, 4);
    EXPECT_EQ(map.gatewayX, 1);
    EXPECT_EQ(frame().GetTitle(), title);
}

TEST_F(QuitAndAbout, AboutShowsTheCredits) {
    wxTEST_DIALOG(sendCommand(kAboutId), ExpectMessage("", "Vortanel Editor", wxID_OK));
    // wxWidgets puts a destroyed top-level window on this list and deletes it later, so membership
    // tells whether the frame was closed.
    EXPECT_FALSE(wxPendingDelete.Member(&frame()));
}

TEST_F(QuitAndAbout, QuitAsksAndOnlyYesQuits) {
    const wxString question = fr("Voulez-vous quitter l'éditeur sans sauvegarder ?");
    wxTEST_DIALOG(sendCommand(kQuitId),
                  ExpectMessage(question, "Quitter Vortanel Editor", wxID_NO));
    EXPECT_FALSE(wxPendingDelete.Member(&frame()));
    wxTEST_DIALOG(frame().Close(), ExpectMessage(question, "Quitter Vortanel Editor", wxID_NO));
    EXPECT_FALSE(wxPendingDelete.Member(&frame())) << "the close box asks the same question";
    wxTEST_DIALOG(frame().Close(), ExpectMessage(question, "Quitter Vortanel Editor", wxID_YES));
    // The frame object still exists at this point, which is why its address can be looked up after
    // the Yes.
    EXPECT_TRUE(wxPendingDelete.Member(&frame()))
        << "destroyed once the current events are handled";
}
