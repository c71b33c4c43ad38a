// Mouse input over the drawing panel that the toolkit delivers in other forms than presses and
// releases.
#include "GuiTestSupport.h"

#include <gtk/gtk.h>

namespace {

// GTK's double-click time, raised for the life of the object so that a second press surely
// comes soon enough to make a double click, however busy the machine.
class LongDoubleClickTime {
public:
    LongDoubleClickTime() {
        g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &saved, nullptr);
        g_object_set(gtk_settings_get_default(), "gtk-double-click-time", 60000, nullptr);
    }
    ~LongDoubleClickTime() {
        g_object_set(gtk_settings_get_default(), "gtk-double-click-time", saved, nullptr);
    }

private:
    gint saved = 0;
};

} // namespace

using DrawingPanelMouse = GuiTest;

TEST_F(DrawingPanelMouse, TwoQuickPressesOnNeighbouringCellsPaintBoth) {
    attachMap(10, 10);
    frame().mapEditor.setBrush(3);
    LongDoubleClickTime quick;
    Mouse mouse;
    mouse.moveTo(panelPoint(300, 300)); // a motion with the button up clears waitLeftRelease
    const long doubleClicks = handledEvents(wxEVT_LEFT_DCLICK);
    CaptureStdout trace;
    // Two pixels apart, across the border between cells (0, 2) and (1, 2).
    mouse.click(panelPoint(47, 2 * 48 + 10));
    mouse.click(panelPoint(49, 2 * 48 + 10));
    ASSERT_GT(handledEvents(wxEVT_LEFT_DCLICK), doubleClicks)
        << "the toolkit did not make a double click of the second press";
    EXPECT_EQ(frame().map.cells[0][2], 3);
    EXPECT_EQ(frame().map.cells[1][2], 3);
    EXPECT_NE(trace.text().find("mouse : 49, 106 left\n"), std::string::npos) << trace.text();
}
