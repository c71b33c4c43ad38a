// "vortanel-map check": the findings of each map file, as each file is checked, and a count.
#pragma once

#include "ReportPrinter.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

// Findings printed for one file when --max-findings is not given.
constexpr size_t kDefaultMaxFindings = 100;

struct CheckOptions {
    std::vector<std::string> files; // "-": standard input
    ReportFormat format = ReportFormat::kText;
    size_t maxFindings = kDefaultMaxFindings; // a file's findings printed; 0: all of them
    bool strict = false;                      // remarks count for the status
};

// Checks each file in turn and writes its findings to `out` as soon as it is checked, then
// the count. Returns the exit status: 0 when every file is clean, 1 when one has findings
// (errors or warnings; remarks too with `strict`), 2 when one cannot be loaded or the report
// cannot be written (`errors` then says why).
int checkMaps(const CheckOptions& options, std::ostream& out, std::ostream& errors);
