/*
 * Compares two maps and shows the result on a picture's rows. loadChanges has diffMaps report to a
 * MarkingSink, which sets one flag in ChangeMarks for each changed cell; markRow later looks those
 * flags up for each pixel, so the comparison must be over before rows are marked.
 */
#include "RenderDiff.h"
#include "MapDiff.h"
#include "MapLimits.h"
#include "MapSources.h"
#include "ToolInfo.h"

#include <utility>

namespace {

class MarkingSink : public MapChangeSink {
public:
    explicit MarkingSink(ChangeMarks& marks) : marks_(marks) {}
    // The findings' texts are dropped: the picture needs only the cells' positions.
    void changed(MapFileFinding) override {}
    void cellChanged(uint16_t column, uint16_t row) override { marks_.markChanged(column, row); }

private:
    ChangeMarks& marks_;
};

} // namespace

ChangeMarks::ChangeMarks() : changed_(size_t(kMaxMapSide) * kMaxMapSide, false) {}

// Both indexes must be below kMaxMapSide, unchecked here: a larger column would flag a cell of a
// following row.
void ChangeMarks::markChanged(uint16_t column, uint16_t row) {
    changed_[size_t(row) * kMaxMapSide + column] = true;
}

// The range test comes first because a frame index of -1, converted to size_t, would read far
// outside the vector.
bool ChangeMarks::changed(int32_t column, int32_t row) const {
    return column >= 0 && row >= 0 && column < kMaxMapSide && row < kMaxMapSide &&
           changed_[size_t(row) * kMaxMapSide + size_t(column)];
}

void ChangeMarks::markRow(int64_t y, int cellSize, uint8_t* rgb, int64_t pixels) const {
    // With 48-pixel cells, y = 99 gives 99 / 48 - 1 = row 1, and 99 % 48 = 3 is within the 4-pixel
    // outline.
    const int32_t row = int32_t(y / cellSize) - 1; // the frame's row is -1
    const int inCell = int(y % cellSize);
    const int outline = outlineWidth(cellSize);
    const bool edgeRow = inCell < outline || inCell >= cellSize - outline;
    for (int64_t x = 0; x < pixels; ++x, rgb += 3) {
        const int64_t cellX = x / cellSize;
        const int inCellX = int(x % cellSize);
        if (changed(int32_t(cellX) - 1, row)) {
            if (edgeRow || inCellX < outline || inCellX >= cellSize - outline)
                for (int c = 0; c < 3; ++c)
                    rgb[c] = kChangeOutline[c];
            // Inside its outline, a changed cell keeps its full colours.
            continue;
        }
        // Rounds down: 255 becomes 255 * 96 / 256 = 95.
        for (int c = 0; c < 3; ++c)
            rgb[c] = uint8_t(rgb[c] * kDimmedPart / 256);
    }
}

std::unique_ptr<ChangeMarks> loadChanges(const std::string& oldFile, const std::string& newFile,
                                         Map& map, std::ostream& errors) {
    MapSource oldSource, newSource;
    std::string error;
    if (!mapSourceNamed(oldFile, false, oldSource, error) ||
        !mapSourceNamed(newFile, false, newSource, error)) {
        errors << kToolName << ": " << error << '\n';
        return nullptr;
    }
    auto marks = std::make_unique<ChangeMarks>();
    MarkingSink sink(*marks);
    MapDiff diff = diffMaps(std::move(oldSource), std::move(newSource), 0, sink);
    // Both maps may be refused, so every refusal is printed before giving up; `map` is then left
    // untouched.
    for (const RefusedMap& refused : diff.refused)
        errors << refusalLine(refused) << '\n';
    if (!diff.refused.empty())
        return nullptr;
    map = std::move(diff.newMap);
    return marks;
}
