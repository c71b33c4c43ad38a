// Map files written inline in tests, and the pieces they are made of.
#pragma once

#include <string>

// A map file of one line: <Map> with `attributes`, holding `children`.
inline std::string mapFile(const std::string& attributes, const std::string& children) {
    return "<Map " + attributes + ">" + children + "</Map>\n";
}

// `piece` written `count` times over.
inline std::string repeat(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}
