// A start with an image file missing: one French message names it; the toolkit's own message,
// in English, never shows. The start-up trace and the black cells stay as they are.
#include "CellCodes.h"
#include "GuiTestSupport.h"
#include "TempFolder.h"
#include "TileImages.h"

#include <filesystem>
#include <unistd.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

namespace fs = std::filesystem;

namespace {

// The message about missing images, checked before it is answered; `seen` is set then.
class ExpectMissingImages : public wxExpectModalBase<wxMessageDialog, ExpectMissingImages> {
public:
    ExpectMissingImages(wxString message, bool* seen) : message_(std::move(message)), seen_(seen) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        EXPECT_EQ(dialog->GetMessage().utf8_string(), message_.utf8_string());
        EXPECT_EQ(dialog->GetTitle(), "Images manquantes");
        EXPECT_EQ(dialog->GetOKLabel(), "OK");
        *seen_ = true;
        return wxID_OK;
    }

private:
    wxString message_;
    bool* seen_;
};

// Runs the test in a working folder of its own; the previous working folder comes back at the
// end.
class InAWorkingFolder : public testing::Test {
protected:
    TempFolder work;
    fs::path previous = fs::current_path();

    // Opens the main window; its trace is kept in `trace`, and the message about missing
    // images must be `expected`.
    void openExpectingMessage(const wxString& expected) {
        bool seen = false;
        wxTEST_DIALOG(
            {
                {
                    CaptureStdout capture;
                    wxGetApp().openMainWindow();
                    trace = capture.text();
                }
                EXPECT_TRUE(waitFor([&] { return seen; })) << "no message about the images";
                // Whatever the toolkit logged would be shown now, and fail the test as an
                // unexpected dialog.
                wxLog::FlushActive();
                flushEvents();
            },
            ExpectMissingImages(expected, &seen));
        EXPECT_EQ(wxTopLevelWindows.size(), 1u) << "a window other than the editor's is open";
    }
    std::string trace;

    void TearDown() override {
        if (mainFrame* window = wxGetApp().frame) {
            window->Destroy();
            EXPECT_TRUE(waitFor([&] { return !wxTopLevelWindows.Find(window); }));
            wxGetApp().frame = nullptr;
        }
        fs::current_path(previous);
    }
};

// The working folder's medias/cases/ lacks one image.
class MissingImages : public InAWorkingFolder, public testing::WithParamInterface<std::string> {
protected:
    void startWithout(const std::string& image) {
        const fs::path images = fs::path(work.path()) / "medias" / "cases";
        fs::create_directories(images);
        for (const fs::directory_entry& entry : fs::directory_iterator(previous / kMediaFolder))
            if (entry.path().filename() != image)
                fs::copy_file(entry.path(), images / entry.path().filename());
        fs::current_path(work.path());
    }
};

// Every tile image traced as it is looked for in the working folder, the missing ones too.
std::string tracedFromTheWorkingFolder() {
    std::string lines;
    for (int value = 0; value < 30; ++value)
        if (!tileFileName(value).empty())
            lines += "./medias/cases/" + tileFileName(value) + "\n";
    return lines;
}

} // namespace

TEST_P(MissingImages, OneFrenchMessageNamesTheMissingFile) {
    // A tile that the palette shows too, or a toolbar image.
    const std::string image = GetParam();
    startWithout(image);
    const wxString expected =
        wxString::FromUTF8("Ces images manquent ou ne peuvent pas être lues :\n    ") + image +
        "\n\nDossier des images : " + work.path() + "/medias/cases/" +
        wxString::FromUTF8("\n\nLes cases qui les utilisent restent noires ; les entrées de "
                           "la palette et les outils, vides.");
    openExpectingMessage(expected);
    EXPECT_EQ(trace, tracedFromTheWorkingFolder() + "ok\nbrush 5 selected\n");

    // A stone cell is black when its image is missing, drawn otherwise.
    Map& map = wxGetApp().frame->map;
    map.resize(3, 3);
    map.cells[1][1] = kStoneCell;
    map.cells[0][0] = kDirtCell;
    {
        CaptureStdout quiet;
        wxGetApp().frame->mapEditor.setMap(&map);
    }
    SDL_Surface* const& surface = wxGetApp().frame->sdlPanel->surface;
    auto lit = [&](int column, int row) {
        int sum = 0;
        for (int y = 0; y < kTileSize; ++y)
            for (int x = 0; x < kTileSize; ++x) {
                const wxColour c =
                    surfacePixel(surface, column * kTileSize + x, row * kTileSize + y);
                sum += c.Red() + c.Green() + c.Blue();
            }
        return sum > 0;
    };
    ASSERT_TRUE(waitFor([&] { return surface != nullptr && lit(0, 0); })) << "no map drawn";
    EXPECT_EQ(lit(1, 1), image != tileFileName(kStoneCell));
}

INSTANTIATE_TEST_SUITE_P(TileOrToolbarImage, MissingImages,
                         testing::Values(tileFileName(kStoneCell), std::string("selection.png")));

// A working folder without images, and a program with no data folder installed beside it (the
// test program of the build tree): the message names both folders looked in, in order.
TEST_F(InAWorkingFolder, WithoutImagesAnywhereTheMessageNamesBothFoldersLookedIn) {
    const fs::path program = fs::read_symlink("/proc/self/exe");
    const fs::path installed =
        fs::weakly_canonical(program.parent_path() / "../share/vortanel-editor/medias/cases");
    if (fs::exists(installed))
        GTEST_SKIP() << "images are installed beside the test program, in " << installed;
    fs::current_path(work.path());
    wxString missing;
    for (int value = 0; value < 30; ++value)
        if (!tileFileName(value).empty() && value != kSecondIndestructibleWallCell)
            missing += "\n    " + wxString::FromUTF8(tileFileName(value));
    for (const char* toolbarImage : {"pinceau 2.png", "selection.png", "proprietes.png"})
        missing += wxString("\n    ") + toolbarImage;
    const wxString expected =
        wxString::FromUTF8("Ces images manquent ou ne peuvent pas être lues :") + missing +
        "\n\nDossiers des images : " + wxString::FromUTF8(fs::canonical(work.path()).string()) +
        "/medias/cases/ (aucune image), puis " + wxString::FromUTF8(installed.string()) + "/" +
        wxString::FromUTF8("\n\nLes cases qui les utilisent restent noires ; les entrées de "
                           "la palette et les outils, vides.");
    openExpectingMessage(expected);
    EXPECT_EQ(trace, tracedFromTheWorkingFolder() + "ok\nbrush 5 selected\n");
}
