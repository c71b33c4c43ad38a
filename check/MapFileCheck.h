// Checking a map file: what the editor's reader would refuse, what it passes over without a
// word, and remarks on the level itself. The messages are French, in UTF-8.
#pragma once

#include "Findings.h"

#include <cstddef>
#include <string>

// The findings of the Data text that a check holds in memory at most. A file that gives more
// is read a second time, and its findings handed out as they are met again: memory is the
// reader's, whatever the number of findings.
constexpr size_t kHeldDataFindings = 16384;

// Loads `path` with Map::load and hands `output` what it found, in the file's order: by place
// in the file, remarks last. Only the first `kept` findings are handed out; the counts hold
// them all.
MapFileSummary checkMapFile(const std::string& path, size_t kept, FindingOutput& output,
                            size_t held = kHeldDataFindings);
// The same for the bytes of a map file already read; `name` is the name messages give. A
// second reading needs a copy of the bytes, made when more than `held` may be handed out.
MapFileSummary checkMapBytes(std::string bytes, const std::string& name, size_t kept,
                             FindingOutput& output, size_t held = kHeldDataFindings);

// The same, the findings kept in the report: only the first `kept`, so that a file of
// millions of findings costs no more memory than the ones a report prints.
MapFileReport checkMapFile(const std::string& path, size_t kept = kKeepAllFindings);
MapFileReport checkMapBytes(std::string bytes, const std::string& name,
                            size_t kept = kKeepAllFindings);
