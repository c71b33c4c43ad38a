// Checking a map file: what the editor's reader would refuse, what it passes over without a
// word, and remarks on the level itself. The messages are French, in UTF-8.
#pragma once

#include "Findings.h"

#include <cstddef>
#include <string>

// Loads `path` with Map::load and lists what it found, in the file's order. Only the first
// `kept` findings are kept, so that a file of millions of findings costs no more memory than
// the ones a report prints.
MapFileReport checkMapFile(const std::string& path, size_t kept = kKeepAllFindings);
// The same for the bytes of a map file already read; `name` is the name messages give.
MapFileReport checkMapBytes(std::string bytes, const std::string& name,
                            size_t kept = kKeepAllFindings);
