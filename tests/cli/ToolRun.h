// Runs vortanel-map as a build pipeline does, through the shell, for the cli tests.
#pragma once

#include "Shell.h"
#include "TempFolder.h"

#include <string>
#include <vector>

struct ToolRun {
    int status; // -1 when the program did not end by itself
    std::string out, errors;
};

// Runs vortanel-map with `arguments` (already quoted for the shell, and may end with an input
// redirection) in `folder`. Its standard output is captured, unless `outputRedirection` (such
// as ">/dev/full" or ">&-") says where it goes instead; `before` is a shell command run first
// in the same shell (such as "ulimit -v 400000 &&"); `program` is vortanel-map of the build
// tree unless a copy of it is named.
ToolRun runTool(const std::string& arguments, const TempFolder& folder,
                const std::string& outputRedirection = "", const std::string& before = "",
                const std::string& program = TOOL_PROGRAM);

// The tile images of the source tree, or of `folder`, quoted for the shell.
std::string imagesOption(const std::string& folder = std::string(SOURCE_DIR) + "/medias/cases");

// The lines of a program's output, each without its line feed.
std::vector<std::string> linesOf(const std::string& text);

// A shell command that limits the address space of what follows it to `kilobytes`.
std::string addressSpaceLimit(long kilobytes);
// Whether vortanel-map starts at all after `limit`: a sanitizer build reserves terabytes.
bool startsWithin(const std::string& limit, const TempFolder& folder);
constexpr const char* kNoLimitedStart =
    "the program does not start with its address space limited (a sanitizer build reserves "
    "terabytes)";
