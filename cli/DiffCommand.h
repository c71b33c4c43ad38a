// "vortanel-map diff": what changed from one map to another, cell by cell, in check's layout;
// also git's external diff program, with the seven arguments git gives it.
#pragma once

#include "ReportPrinter.h"

#include <cstddef>
#include <ostream>
#include <string>

struct DiffOptions {
    std::string oldFile, newFile; // "-": standard input; /dev/null: no map
    // The name the changes give for the new map: git's path of the file; else `newFile`.
    std::string shownName;
    ReportFormat format = ReportFormat::kText;
    size_t maxFindings = 100; // changes written; 0: all of them
    // Called by git: the status is 0 when the maps differ too, since git stops at any other
    // unless told to trust it (GIT_EXTERNAL_DIFF_TRUST_EXIT_CODE).
    bool forGit = false;
    // Git's call for an unmerged path, which it gives alone: nothing to compare.
    bool unmerged = false;
};

// Writes the changes to `out` as they are found, then their count. Returns the status, as
// diff(1) does: 0 when the maps are the same, 1 when they differ, 2 when one cannot be read or
// the report cannot be written (`errors` then says why).
int diffMapFiles(const DiffOptions& options, std::ostream& out, std::ostream& errors);
