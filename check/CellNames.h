// What a cell holds as a file gives it, for the listings and comparisons of maps: the value the
// editor reads, every diamond as one (a file gives no colour: "Diam" loads in a colour drawn
// at random), or the code itself when it is not in the table.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// A cell value 0 to 29, or kFirstUnknownCode plus the number of an unknown code.
using CellKey = uint32_t;
constexpr CellKey kFirstUnknownCode = 64;

// The cell value as compared: the diamonds of every colour are one.
inline CellKey keyOfValue(int32_t value) {
    return value >= 25 && value <= 29 ? CellKey(2) : CellKey(value);
}

// The codes not in the table that the maps read so far hold, each numbered once.
class UnknownCodes {
public:
    CellKey keyOf(const char* code, size_t length);
    const std::string& code(CellKey key) const { return codes_[key - kFirstUnknownCode]; }

private:
    std::unordered_map<std::string, CellKey> keys_;
    std::vector<std::string> codes_;
};

// The tile's French name ("terre", "pierre"...), or the code between double quotes, escaped
// as messages quote a file's text, for a value without a tile and for an unknown code.
std::string cellName(CellKey key, const UnknownCodes& unknown);
