/*
 * Builds one shell command line around the program under test, runs it to its end, and gathers
 * exit status and both streams in a ToolRun. The other functions make pieces of that line or split
 * the captured text.
 */
#include "ToolRun.h"

#include <sstream>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

ToolRun runTool(const std::string& arguments, const TempFolder& folder,
                const std::string& outputRedirection, const std::string& before,
                const std::string& program) {
    // Captured beside the folder, so that the folder holds only what the test put there.
    const std::string out = folder.path() + ".stdout", errors = folder.path() + ".stderr";
    // Joined by &&, so a failed cd or `before` keeps the program from starting. The redirections
    // bind to the program alone, not to `before`.
    const std::string command =
        "cd " + shellQuoted(folder.path()) + " && " + before + " " + shellQuoted(program) + " " +
        arguments + " " + (outputRedirection.empty() ? ">" + shellQuoted(out) : outputRedirection) +
        " 2>" + shellQuoted(errors);
    const int raw = std::system(command.c_str());
    // Braced initializers run left to right, and both files are read before their removal below.
    ToolRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out), readFile(errors)};
    std::filesystem::remove(out);
    std::filesystem::remove(errors);
    return run;
}

std::string imagesOption(const std::string& folder) {
    return " --images " + shellQuoted(folder);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // "a\n\nb" gives "a", "" and "b"; a final line feed adds no empty line, and empty text gives
    // none.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string addressSpaceLimit(long kilobytes) {
    return "ulimit -v " + std::to_string(kilobytes) + " &&";
}

bool startsWithin(const std::string& limit, const TempFolder& folder) {
    return runTool("--version", folder, "", limit).status == 0;
}
