// A map file's bytes as a save writes them, made while they are written: the document around
// the grid is printed by TinyXML (a few hundred bytes), the Data text is written row by row
// between its tags. The whole file is never held in memory, and nothing is made before the
// save has checked its target and asks for the size.
#pragma once

#include "FileContent.h"

#include <cstdint>
#include <string>

class Map;

// Each code in the Data text is padded with spaces to this many characters: the length of
// the longest code, "Avatar1".
constexpr unsigned kCellCodeWidth = 7;
// What the printed document holds as the Data text, for the grid to take its place: a name or
// other text cannot print "<Data>DATA</Data>" unescaped.
constexpr char kDataMark[] = "DATA";

// The file TinyXML prints for `map` with kDataMark as its Data text, after the rewrite of
// the printer's references. Throws std::bad_alloc.
std::string mapFileSkeleton(const Map& map);

class MapFileContent final : public FileContent {
public:
    // `map` must outlive the content and stay unchanged while it is written.
    explicit MapFileContent(const Map& map) : map_(map) {}
    uint64_t size() const override;
    int writeTo(ByteSink& sink) const override;

private:
    // The skeleton, split where the grid goes; made at the first call.
    void split() const;
    uint64_t dataSize() const;

    const Map& map_;
    mutable bool split_ = false;
    mutable std::string head_, tail_;
};
