// The three commands of the "Edition" menu, which change every cell at once.
#include "BusyCursor.h"
#include "CellCodes.h"
#include "mainFrame.h"

namespace {
template <typename Change> void changeEveryCell(Map& map, Change change) {
    BusyCursor busy; // the largest maps take a moment
    for (Map::Column& column : map.cells)
        for (int32_t& cell : column)
            cell = change(cell);
}
} // namespace

void mainFrame::onClearMap(wxCommandEvent&) {
    changeEveryCell(map, [](int32_t) { return int32_t(kEmptyCell); });
}

void mainFrame::onFillWithDirt(wxCommandEvent&) {
    changeEveryCell(map, [](int32_t) { return int32_t(kDirtCell); });
}

void mainFrame::onFillEmptyWithDirt(wxCommandEvent&) {
    changeEveryCell(map,
                    [](int32_t cell) { return cell == kEmptyCell ? int32_t(kDirtCell) : cell; });
}
