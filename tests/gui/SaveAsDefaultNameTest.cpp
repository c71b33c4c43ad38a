// Save as starts in the current file's folder with its name filled in, even when that name
// holds a backslash, which is an ordinary character of file names here.
#include "GuiTestSupport.h"
#include "TempFolder.h"

#include <wx/filedlg.h>

namespace {

// The file dialog, whose starting folder and file name are checked; then cancelled.
class ExpectStartingPlace : public wxExpectModalBase<wxFileDialog, ExpectStartingPlace> {
public:
    ExpectStartingPlace(std::string folder, std::string file)
        : folder_(std::move(folder)), file_(std::move(file)) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override {
        EXPECT_EQ(dialog->GetDirectory().utf8_string(), folder_);
        EXPECT_EQ(dialog->GetFilename().utf8_string(), file_);
        return wxID_CANCEL;
    }

private:
    std::string folder_, file_;
};

} // namespace

using SaveAsDefaultName = GuiTest;

TEST_F(SaveAsDefaultName, ANameWithABackslashIsKeptWhole) {
    TempFolder folder;
    const std::string path =
        folder.write("C:\\cartes\\niveau.xml", readFile(TEST_DATA_DIR "/example.xml"));
    {
        CaptureStdout quiet;
        wxTEST_DIALOG(sendCommand(kOpenId), wxExpectModal<wxFileDialog>(path));
    }
    ASSERT_EQ(frame().fileName, path);
    wxTEST_DIALOG(sendCommand(kSaveAsId),
                  ExpectStartingPlace(folder.path(), "C:\\cartes\\niveau.xml"));
    EXPECT_EQ(frame().fileName, path);
}
