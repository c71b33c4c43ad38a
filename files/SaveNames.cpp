/*
 * Builds save-file names from the target's name alone and recognises them again without it.
 * saveFileName puts the parts together, and isSaveFileName takes them apart from the end, where
 * the lengths are fixed, then recomputes the check. Both rest on the same layout constants and on
 * lettersOf, so a change to one must be matched in the other.
 */
#include "SaveNames.h"

#include <climits>
#include <cstdint>

namespace {

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kLetterCount = sizeof kLetters - 1;
constexpr size_t kPartLength = 4;
// "-" + the target's code + the check + "~".
constexpr size_t kEndLength = 1 + 2 * kPartLength + 1;

// FNV-1a, which never changes, written in letters: every version of the program computes the
// same names.
std::string lettersOf(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        // Without the cast, a byte above 127 would be sign-extended where char is signed, giving
        // other names there.
        hash ^= uint8_t(c);
        hash *= 1099511628211ull;
    }
    std::string letters;
    for (size_t i = 0; i < kPartLength; ++i, hash /= kLetterCount)
        letters += kLetters[hash % kLetterCount];
    return letters;
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string wordOf(SaveFileKind kind, int slot) {
    switch (kind) {
    case SaveFileKind::kBackup:
        return "~copie";
    case SaveFileKind::kNewContent:
        return "~ecrit" + std::to_string(slot);
    case SaveFileKind::kScratch:
        break;
    }
    return "~rebut" + std::to_string(slot);
}

// Whether `entry` holds, just before `end`, one of the words that saveFileName writes, itself
// after a dot.
bool hasWordBefore(const std::string& entry, size_t end) {
    size_t start = end;
    while (start > 0 && isDigit(entry[start - 1]))
        --start;
    const bool numbered = start < end;
    for (const char* word : {"~copie", "~ecrit", "~rebut"}) {
        const std::string text = word;
        // Only the backup's word goes without a number, so "~copie3" and "~ecrit" both match
        // nothing.
        if (numbered == (text == "~copie"))
            continue;
        if (start >= text.size() + 2 && entry.compare(start - text.size(), text.size(), text) == 0)
            return entry[start - text.size() - 1] == '.';
    }
    return false;
}

} // namespace

std::string saveFileName(const std::string& name, SaveFileKind kind, int slot) {
    const std::string word = wordOf(kind, slot);
    // For the backup, 255 - 2 - 6 - 10 leaves 237 bytes of the name, and the entry is then at most
    // 255 bytes long.
    const size_t room = NAME_MAX - 2 - word.size() - kEndLength;
    std::string entry = "." + name.substr(0, room) + "." + word + "-" + lettersOf(name);
    // The check covers the dots, the word and the target's code, so it must be computed before the
    // last "~" is added.
    entry += lettersOf(entry);
    return entry + "~";
}

bool isSaveFileName(const std::string& entry) {
    // The length test comes first: it keeps the subtraction below from wrapping. At 13 bytes, the
    // shortest let through, code is 4.
    if (entry.size() < 3 + kEndLength || entry[0] != '.' || entry.back() != '~')
        return false;
    const size_t code = entry.size() - 1 - 2 * kPartLength;
    for (size_t i = code; i < entry.size() - 1; ++i)
        if (!isLetter(entry[i]))
            return false;
    if (entry[code - 1] != '-' || !hasWordBefore(entry, code - 1))
        return false;
    const size_t check = code + kPartLength;
    return entry.compare(check, kPartLength, lettersOf(entry.substr(0, check))) == 0;
}
