// Small map files written inline in tests.
#pragma once

#include <string>

// A map file of one line: <Map> with `attributes`, holding `children`.
inline std::string mapFile(const std::string& attributes, const std::string& children) {
    return "<Map " + attributes + ">" + children + "</Map>\n";
}
