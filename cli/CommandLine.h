// The options of each command, read with the C library's getopt_long: --opt=value,
// --opt value, "--" before names that start with '-', options anywhere among the names,
// even when POSIXLY_CORRECT is set.
#pragma once

#include "CheckCommand.h"
#include "DiffCommand.h"
#include "RenderCommand.h"

#include <string>

enum class Parsed {
    kRun,   // the options are filled in
    kHelp,  // --help or -h: print the command's help
    kError, // a usage error, said in `error`
};

// argv[0] is the command's name ("check", "render").
Parsed parseCheckArguments(int argc, char** argv, CheckOptions& options, std::string& error);
Parsed parseRenderArguments(int argc, char** argv, RenderRequest& request, std::string& error);
// diff takes two maps, or the seven arguments git gives its external diff program (path,
// old file, old hash, old mode, new file, new hash, new mode), or git's one for an unmerged
// path.
Parsed parseDiffArguments(int argc, char** argv, DiffOptions& options, std::string& error);
Parsed parseCellsArguments(int argc, char** argv, std::string& file, std::string& error);
