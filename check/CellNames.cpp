/*
 * Numbers the codes that are not in the table, then turns a number or a cell value back into text
 * for messages; a key is only meaningful with the UnknownCodes that issued it.
 */
#include "CellNames.h"
#include "CellCodes.h"
#include "FindingTexts.h"

#include <array>
#include <cstring>

CellKey UnknownCodes::keyOf(const char* code, size_t length) {
    std::string text(code, length);
    const auto known = keys_.find(text);
    if (known != keys_.end())
        return known->second;
    // Taken before the push, so the key less 64 is the code's index in codes_: the first code gets
    // 64, the second 65.
    const CellKey key = kFirstUnknownCode + CellKey(codes_.size());
    codes_.push_back(text);
    // The move empties text, so codes_ must have its copy by now.
    keys_.emplace(std::move(text), key);
    return key;
}

std::string cellName(CellKey key, const UnknownCodes& unknown) {
    if (key >= kFirstUnknownCode)
        return quoted(unknown.code(key));
    // The names of the palette's tiles; null for the values that have none.
    static const std::array<const char*, kCellValueCount> kNames = {
        "vide",
        "terre",
        "diamant",
        "pierre",
        "amibe",
        "mineur",
        "mur de pierre 1",
        "mur de pierre 2",
        "mur de pierre 3",
        "mur de pierre 4",
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        "monstre bleu",
        "monstre rouge",
        nullptr,
        nullptr,
        "mur indestructible 1",
        "mur indestructible 2",
        "sortie",
        nullptr,
        nullptr,
        "diamant",
        "diamant",
        "diamant",
        "diamant",
        "diamant",
    };
    if (key < kNames.size() && kNames[key] != nullptr)
        return kNames[key];
    // A value without a name, such as 10, shows its code; a key beyond the table never reaches
    // cellCode.
    const char* code = key < kNames.size() ? cellCode(int32_t(key)) : "?";
    return quoted(code, std::strlen(code));
}
