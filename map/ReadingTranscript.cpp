/*
 * Each callback formats its arguments into a string and appends it to `lines`, so the order of the
 * calls is compared along with their values. The anonymous helpers give nodes and strings a fixed
 * spelling, with null spelled out, so that an absent item still leaves a mark. The observer's
 * `use_` decides how much of the document is written, so only transcripts taken with the same use
 * can be compared. `cellsRead` also keeps the raw bytes in `cells`.
 */
#include "ReadingTranscript.h"
#include "Map.h"

#include <tinyxml.h>

namespace {

// The quotes keep a missing value apart from an empty one: null gives (none), an empty string
// gives a bare pair of quotes.
std::string text(const char* value) {
    return value ? "\"" + std::string(value) + "\"" : "(none)";
}

std::string place(const TiXmlBase* node) {
    return node ? std::to_string(node->Row()) + ":" + std::to_string(node->Column()) : "(none)";
}

// Every node of the tree with its type, place and value, and every attribute.
void describeTree(const TiXmlNode& node, int depth, std::string& out) {
    out += std::string(size_t(depth), ' ') + std::to_string(node.Type()) + " " + place(&node) +
           " " + text(node.Value());
    // The value alone does not tell a CDATA section from plain text, so the flag is written too.
    if (const TiXmlText* textNode = node.ToText())
        out += textNode->CDATA() ? " cdata" : "";
    if (const TiXmlElement* element = node.ToElement())
        for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
            out += " " + place(a) + " " + a->Name() + "=" + text(a->Value());
    out += "\n";
    for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling())
        describeTree(*child, depth + 1, out);
}

} // namespace

void ReadingTranscript::documentRead(const TiXmlDocument& document, const ParsedText& parsed) {
    const std::string numbers = "document " + std::to_string(parsed.length) + " " +
                                std::to_string(parsed.parsed) + " " +
                                std::to_string(parsed.endsAtNul);
    // The end of the Data text is written only here; the other form shows the text itself.
    if (use_ != DataTextUse::kReadsText) {
        lines.push_back(numbers + " " + std::to_string(parsed.dataTextEnd));
        return;
    }
    std::string tree;
    describeTree(document, 0, tree);
    // This entry spans several lines: the parsed text, then the tree, still a single element of
    // `lines`.
    lines.push_back(numbers + " " + std::string(parsed.text, parsed.length) + "\n" + tree);
}

void ReadingTranscript::mapElementRead(const TiXmlElement& map, uint16_t width, uint16_t height) {
    lines.push_back("map " + place(&map) + " " + std::to_string(width) + "x" +
                    std::to_string(height));
}

void ReadingTranscript::numberRead(const NumberReading& number) {
    // Both the raw text and the stored number are written, so a difference in conversion shows
    // even when the attribute is the same.
    lines.push_back("number " + place(&number.element) + " " + number.attribute + " " +
                    text(number.text) + " " + std::to_string(number.stored));
}

void ReadingTranscript::dataRead(const TiXmlElement* data) {
    const TiXmlNode* first = data ? data->FirstChild() : nullptr;
    lines.push_back(
        "data " + place(data) + " " + place(first) +
        (use_ == DataTextUse::kReadsText ? " " + text(data ? data->GetText() : nullptr) : ""));
}

void ReadingTranscript::rowRead(const RowReading& row) {
    lines.push_back("row " + std::to_string(row.row) + " " + std::to_string(row.cells) + " " +
                    std::to_string(row.start) + " " + std::to_string(row.end) + " " +
                    std::to_string(row.firstExtraCell));
}

void ReadingTranscript::unknownCode(const CellReading& cell) {
    // The code is taken by its length, as it points into a longer text.
    lines.push_back("unknown " + std::to_string(cell.row) + " " + std::to_string(cell.column) +
                    " " + std::to_string(cell.offset) + " " + std::string(cell.code, cell.length));
}

void ReadingTranscript::gatewayRead(const GatewayReading& gateway) {
    lines.push_back("gateway " + place(gateway.element) + " " + text(gateway.text) + " " +
                    std::to_string(gateway.quoted) + " " + gateway.quotedPart + " " +
                    std::to_string(gateway.pieces) + " " + gateway.x + " " + gateway.y + " " +
                    std::to_string(gateway.xOffset) + " " + std::to_string(gateway.yOffset) + " " +
                    std::to_string(gateway.storedX) + " " + std::to_string(gateway.storedY));
}

void ReadingTranscript::gatewayCellRead(const GatewayCellReading& cell) {
    // `code` is read only when the cell is given; `value` and `offset` are written either way and
    // so count in the comparison.
    lines.push_back("gateway cell " + std::to_string(cell.row) + " " + std::to_string(cell.column) +
                    " " + std::to_string(cell.given) + " " +
                    (cell.given ? std::string(cell.code, cell.length) : "") + " " +
                    std::to_string(cell.value) + " " + std::to_string(cell.inText) + " " +
                    std::to_string(cell.offset));
}

void ReadingTranscript::cellsRead(const uint8_t* bytes, uint16_t width, uint16_t height) {
    // Widening first matters: two uint16_t multiply as int, and 65535 x 65535 would overflow it.
    cells.assign(bytes, bytes + size_t(width) * height);
    std::string line = "cells " + std::to_string(width) + "x" + std::to_string(height) + " ";
    for (uint8_t cell : cells)
        line += std::to_string(cell) + ",";
    lines.push_back(line);
}

void ReadingTranscript::goalRead(const GoalReading& goal) {
    lines.push_back("goal " + place(goal.infos) + " " + place(goal.goals) + " " + place(goal.goal) +
                    " " + text(goal.gather) + " " + std::to_string(goal.stored));
}

void ReadingTranscript::mapRead(const Map& map) {
    // This local string hides the member `cells`. The grid is walked column by column, unlike the
    // rows of `cellsRead`: rows 1,2 and 3,4 give "1,2,3,4," there and "1,3,;2,4,;" here.
    std::string cells;
    for (const Map::Column& column : map.cells) {
        for (int32_t cell : column)
            cells += std::to_string(cell) + ",";
        cells += ";";
    }
    lines.push_back("read " + text(map.name.c_str()) + " " + std::to_string(map.width) + "x" +
                    std::to_string(map.height) + " " + std::to_string(map.readOnly) + " " +
                    std::to_string(map.gatewayX) + "," + std::to_string(map.gatewayY) + " " +
                    std::to_string(map.diamondGoal) + " " + cells);
}
