// The window title shows a bounded, one-line form of the map's name, and the file; the map keeps
// the name whole.
#include "GuiTestSupport.h"
#include "ShownText.h"
#include "TempFolder.h"
#include "WxText.h"

#include <gdk/gdk.h>
#include <wx/filedlg.h>

namespace {

// A valid map file of 3 x 2 cells whose Name attribute holds `name` as it is.
std::string mapFileNamed(const std::string& name) {
    return "<Map Name=\"" + name +
           "\" Width=\"3\" Height=\"2\" ReadOnly=\"1\">\n<Data>\n\"., ., .\"\n\"., ., .\"\n"
           "</Data>\n<Gateways>\"0,0\"</Gateways>\n</Map>\n";
}

} // namespace

using WindowTitle = GuiTest;

TEST_F(WindowTitle, FollowsTheNameAndTheFileOnOneBoundedLine) {
    const std::string longest(kTitleNameLength, 'a');
    struct Case {
        std::string name, file;
        std::string title; // UTF-8
    } cases[] = {
        // clang-format off
        {"Sans Nom", "", "Vortanel Editor - Sans Nom"},
        {"Sans Nom", "/tmp/cartes/niveau.xml", "Vortanel Editor - Sans Nom - /tmp/cartes/niveau.xml"},
        {"", "/tmp/a.xml", "Vortanel Editor -  - /tmp/a.xml"},
        {"", "", "Vortanel Editor - "},
        {"\xE9t\xE9", "", "Vortanel Editor - été"},
        {longest, "", "Vortanel Editor - " + longest},
        {longest + "b", "", "Vortanel Editor - " + longest + "…"},
        {"\xE9" + longest, "", "Vortanel Editor - é" + longest.substr(1) + "…"},
        {"deux\nlignes\tet\rplus", "", "Vortanel Editor - deux lignes et plus"},
        {"fin\x7F\x85\x9F", "", "Vortanel Editor - fin   "},
        {"a\nb", "/tmp/x\ny.xml", "Vortanel Editor - a b - /tmp/x y.xml"},
        // clang-format on
    };
    for (const Case& c : cases) {
        frame().map.name = c.name;
        frame().fileName = c.file;
        frame().updateTitle();
        EXPECT_EQ(frame().GetTitle(), fr(c.title.c_str())) << c.name << " in " << c.file;
    }
}

TEST_F(WindowTitle, AMapWithATwentyMegabyteNameOpensAndKeepsItsName) {
    std::string name;
    name.reserve(20 << 20);
    while (name.size() < (20u << 20))
        name += "Caverne sans fin ";
    name.resize(20 << 20);
    TempFolder folder;
    const std::string path = folder.write("longue.xml", mapFileNamed(name));
    {
        CaptureStdout trace;
        wxTEST_DIALOG(sendCommand(kOpenId), wxExpectModal<wxFileDialog>(path));
        EXPECT_TRUE(trace.text() == "ouverture de " + name + "\n")
            << "the trace line holds the whole name";
    }
    ASSERT_EQ(frame().fileName, path);
    EXPECT_TRUE(frame().map.name == name);
    EXPECT_EQ(frame().GetTitle(), "Vortanel Editor - " + name.substr(0, kTitleNameLength) +
                                      wxString::FromUTF8("…") + " - " + path);

    // The X server has seen the title and answered: a title it refused would have ended the
    // program. The program goes on drawing.
    gdk_display_sync(gdk_display_get_default());
    const long paints = handledEvents(wxEVT_PAINT);
    EXPECT_TRUE(waitFor([&] { return handledEvents(wxEVT_PAINT) > paints; }));

    // Saved whole.
    const std::string copy = folder.file("copie.xml");
    wxTEST_DIALOG(sendCommand(kSaveAsId), wxExpectModal<wxFileDialog>(copy));
    Map back;
    back.load(copy);
    EXPECT_TRUE(back.name == name);
}
