// vortanel-map: the level files in a build pipeline. Checks map files and draws them, with
// the editor's own reader and renderer and without a window.
#include "CellsCommand.h"
#include "CheckCommand.h"
#include "CommandLine.h"
#include "HelpTexts.h"
#include "PrintableText.h"
#include "RenderCommand.h"
#include "StandardStreams.h"
#include "ToolInfo.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

// `command`: the command whose help the message points to, "" for the program's.
int usageError(const std::string& message, const std::string& command = "") {
    std::cerr << kToolName << ": " << message << "\n"
              << "Essayez « " << kToolName << (command.empty() ? "" : " ") << command
              << " --help ».\n";
    return 2;
}

// Prints a help or version text; a text that cannot be written is an error like any other.
int printText(std::ostream& out, const char* text) {
    out << text;
    if (out.flush())
        return 0;
    const auto* buffer = static_cast<const DescriptorBuffer*>(out.rdbuf());
    if (buffer->error() == EPIPE)
        endForClosedOutput();
    std::cerr << kToolName << ": impossible d'écrire sur la sortie standard : "
              << streamFailureReason(buffer->error()) << '\n';
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // A file size limit (ulimit -f) then fails a write with EFBIG, which is told in French,
    // instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // Every byte for standard output goes through one buffer whose failures are seen.
    DescriptorBuffer outputBuffer(STDOUT_FILENO);
    std::ostream out(&outputBuffer);
    if (argc < 2)
        return usageError("commande attendue (check, render, diff ou cells)");
    const std::string command = argv[1];
    if (command == "--help" || command == "-h")
        return printText(out, kToolHelp);
    if (command == "--version" && argc > 2)
        return usageError("--version s'emploie seule, pas avec « " + printableName(argv[2]) + " »");
    if (command == "--version")
        return printText(out, (std::string(kToolName) + " " + kToolVersion + "\n").c_str());

    std::string error;
    if (command == "check") {
        CheckOptions options;
        switch (parseCheckArguments(argc - 1, argv + 1, options, error)) {
        case Parsed::kHelp:
            return printText(out, kCheckHelp);
        case Parsed::kError:
            return usageError(error, command);
        case Parsed::kRun:
            break;
        }
        return checkMaps(options, out, std::cerr);
    }
    if (command == "render") {
        RenderRequest request;
        switch (parseRenderArguments(argc - 1, argv + 1, request, error)) {
        case Parsed::kHelp:
            return printText(out, kRenderHelp);
        case Parsed::kError:
            return usageError(error, command);
        case Parsed::kRun:
            break;
        }
        return renderMap(request, std::cerr);
    }
    if (command == "diff") {
        DiffOptions options;
        switch (parseDiffArguments(argc - 1, argv + 1, options, error)) {
        case Parsed::kHelp:
            return printText(out, kDiffHelp);
        case Parsed::kError:
            return usageError(error, command);
        case Parsed::kRun:
            break;
        }
        return diffMapFiles(options, out, std::cerr);
    }
    if (command == "cells") {
        std::string file;
        switch (parseCellsArguments(argc - 1, argv + 1, file, error)) {
        case Parsed::kHelp:
            return printText(out, kCellsHelp);
        case Parsed::kError:
            return usageError(error, command);
        case Parsed::kRun:
            break;
        }
        return listCells(file, out, std::cerr);
    }
    if (command.size() > 1 && command[0] == '-')
        return usageError("option inconnue « " + printableName(command) + " » avant la commande");
    return usageError("commande inconnue « " + printableName(command) + " »");
}
