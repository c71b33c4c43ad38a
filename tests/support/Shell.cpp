/*
 * Runs commands through the system's shell and quotes text so that it reaches them as one word.
 */
#include "Shell.h"

#include <cstdio>
#include <cstdlib>

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    // A quote closes the quoted text, follows escaped, then reopens it: it's becomes 'it'\''s'.
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ShellOutput runShell(const std::string& command) {
    ShellOutput output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.text.append(buffer, n);
        output.status = ::pclose(pipe);
    }
    return output;
}

bool straceInstalled() {
    return std::system("strace -V >/dev/null 2>&1") == 0;
}
