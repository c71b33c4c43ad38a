/*
 * Feeds mouse events to the editor and checks what each leaves behind: the traced line, the
 * painted cells, the view offset and the remembered mouse position. The fixture sizes a map of 5 x
 * 4 cells but does not attach it, so a test calls `setMap` itself when it needs one. Events build
 * on each other, because a right-button drag is measured from the position of the event before it.
 */
#include "CaptureStdout.h"
#include "Map.h"
#include "MapEditor.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

struct Event {
    int16_t x, y;
    bool left, right;
};

struct Expected {
    std::string trace;
    int32_t offsetX, offsetY;
};

class MouseEditing : public ::testing::Test {
protected:
    // Built before the editor so that the lines its constructor writes are captured; `SetUp` then
    // drops them.
    CaptureStdout trace;
    ViewOffset offset;
    MapEditor editor{&offset};
    Map map;

    void SetUp() override {
        map.resize(5, 4);
        trace.clear();
    }
    // Returns only what this one event wrote, since the trace is emptied first.
    std::string send(Event e) {
        trace.clear();
        int16_t position[2] = {e.x, e.y};
        editor.applyMouse(position, e.left, e.right);
        return trace.text();
    }
};

} // namespace

// Without a map the event is not even remembered: the last position keeps its starting value of
// -1.
TEST_F(MouseEditing, NothingHappensBeforeAMapIsSet) {
    EXPECT_EQ(send({10, 20, true, true}), "");
    EXPECT_EQ(editor.lastMouseX, -1);
    EXPECT_EQ(offset.x, 0);
}

TEST_F(MouseEditing, PaintsTheCellUnderTheCursor) {
    editor.setMap(&map);
    editor.setBrush(9);
    // The map covers 240 x 192 pixels, so 239, 191 is the last pixel of cell 4, 3. With an offset
    // of -100, pixel 99 is map pixel -1, on the frame, and must not paint. With an offset of 50,
    // mouse position -3 is map pixel 47 and still paints column 0.
    struct Case {
        int32_t ox, oy;
        Event event;
        std::string trace;
        int paintedX, paintedY; // -1: nothing painted
    } cases[] = {
        {0, 0, {47, 47, true, false}, "mouse : 47, 47 left\n", 0, 0},
        {0, 0, {48, 0, true, false}, "mouse : 48, 0 left\n", 1, 0},
        {0, 0, {239, 191, true, false}, "mouse : 239, 191 left\n", 4, 3},
        {0, 0, {240, 10, true, false}, "mouse : 240, 10 left\n", -1, -1},
        {0, 0, {10, 192, true, false}, "mouse : 10, 192 left\n", -1, -1},
        {-100, 0, {60, 10, true, false}, "mouse : 60, 10 left\n", -1, -1},
        {-100, 0, {100, 10, true, false}, "mouse : 100, 10 left\n", 0, 0},
        {-100, 0, {99, 10, true, false}, "mouse : 99, 10 left\n", -1, -1},
        {50, 50, {-3, 7, true, false}, "mouse : -3, 7 left\n", 0, 1},
        {0, 0, {10, 20, false, false}, "mouse : 10, 20\n", -1, -1},
        {0, 0, {10, 20, false, true}, "mouse : 10, 20 right\n", -1, -1},
    };
    for (const Case& c : cases) {
        for (auto& column : map.cells)
            std::fill(column.begin(), column.end(), 0);
        offset = {c.ox, c.oy};
        // Forgets the previous case's position, so the case with the right button has nothing to
        // drag from.
        editor.lastMouseX = -1;
        EXPECT_EQ(send(c.event), c.trace);
        for (int x = 0; x < map.width; ++x)
            for (int y = 0; y < map.height; ++y)
                EXPECT_EQ(map.cells[x][y], x == c.paintedX && y == c.paintedY ? 9 : 0)
                    << c.trace << " cell " << x << "," << y;
    }
}

TEST_F(MouseEditing, SelectionToolDoesNotPaint) {
    editor.setMap(&map);
    trace.clear();
    editor.setTool(1);
    editor.setBrush(3);
    EXPECT_EQ(trace.text(), "tool 1 selected\nbrush 3 selected\n");
    EXPECT_EQ(send({10, 10, true, false}), "mouse : 10, 10 left\n");
    EXPECT_EQ(send({60, 10, true, false}), "mouse : 60, 10 left\n");
    EXPECT_EQ(map.cells[0][0], 0);
    EXPECT_EQ(map.cells[1][0], 0);
    // The events that painted nothing still recorded their position: from 60, 10 to 70, 20 the
    // drag is +10, +10, and the offset drops by as much.
    send({70, 20, false, true});
    EXPECT_EQ(offset.x, -10);
    EXPECT_EQ(offset.y, -10);
    editor.setTool(0);
    // With the offset at -10, -10 this is map pixel 0, 0. The brush chosen under the other tool is
    // still in force.
    send({10, 10, true, false});
    EXPECT_EQ(map.cells[0][0], 3);
}

TEST_F(MouseEditing, RandomDiamondBrush) {
    editor.setMap(&map);
    editor.setBrush(2);
    std::srand(0);
    map.cells[0][0] = 27;
    // One below the diamonds' range of 25 to 29, so this cell must be replaced.
    map.cells[1][0] = 24;
    send({5, 5, true, false});
    send({50, 5, true, false});
    EXPECT_EQ(map.cells[0][0], 27) << "a diamond stays as it is";
    EXPECT_GE(map.cells[1][0], 25);
    EXPECT_LE(map.cells[1][0], 29);
    // The same seed replays the sequence. Its first number matches only if the cell that already
    // held a diamond drew none.
    std::srand(0);
    EXPECT_EQ(map.cells[1][0], 25 + std::rand() % 5) << "drawn from the C library's generator";
}

TEST_F(MouseEditing, RightDragPansFromTheLastPosition) {
    editor.setMap(&map);
    editor.setBrush(1);
    const std::pair<Event, std::pair<int32_t, int32_t>> steps[] = {
        {{100, 100, false, true}, {0, 0}},   // the very first event only records the position
        {{110, 95, false, true}, {-10, 5}},  // dragged by (+10, -5)
        {{130, 95, false, false}, {-10, 5}}, // plain motion moves nothing
        {{120, 100, false, true}, {0, 0}},   // but is the start of the next drag
        {{60, 40, true, true}, {60, 60}},    // paints first, with the offset before the pan
    };
    for (const auto& [event, expected] : steps) {
        send(event);
        EXPECT_EQ(offset.x, expected.first);
        EXPECT_EQ(offset.y, expected.second);
    }
    // Pixel 60, 40 is cell 1, 0 at the offset 0, 0 before the pan; at 60, 60 it would have been
    // cell 2, 2.
    EXPECT_EQ(map.cells[1][0], 1);
    EXPECT_EQ(editor.lastMouseX, 60);
    EXPECT_EQ(editor.lastMouseY, 40);
}

TEST_F(MouseEditing, SettingAMapKeepsTheEditingState) {
    offset = {30, -40};
    editor.setBrush(17);
    editor.setTool(1);
    // The accented letters are single bytes and must reach the trace unchanged.
    map.name = "Grotte \xE9t\xE9";
    trace.clear();
    editor.setMap(&map);
    EXPECT_EQ(trace.text(), "ouverture de Grotte \xE9t\xE9\n");
    EXPECT_EQ(offset.x, 30);
    EXPECT_EQ(offset.y, -40);
    EXPECT_EQ(editor.brush, 17);
    EXPECT_EQ(editor.tool, 1);
}
