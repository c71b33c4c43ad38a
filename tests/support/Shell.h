// Shell commands that tests build and run: quoting, output, strace.
#pragma once

#include <string>

// `text` between single quotes for the shell, whatever bytes it holds.
std::string shellQuoted(const std::string& text);

// What a shell command wrote to its standard output, and its status as pclose gives it (-1
// when it could not be started).
struct ShellOutput {
    std::string text;
    int status = -1;
};
ShellOutput runShell(const std::string& command);

// Whether strace can be run here.
bool straceInstalled();

// The start of a command that runs strace: the leak checker of a sanitizer build cannot run
// under it; the other checks can.
constexpr const char* kStrace = "ASAN_OPTIONS=detect_leaks=0 strace";
