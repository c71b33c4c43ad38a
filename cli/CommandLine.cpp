/*
 * Turns the words after a command's name into that command's options, or into a usage error in
 * French. The four parsers share one course: restart getopt_long's global scan, take options and
 * names in the order given, append the words after "--", then judge the names as a whole. refusal
 * reads the globals getopt_long leaves behind, so it is called right after the failing call,
 * before another scan moves them. Results may be partly filled when a parser returns kError or
 * kHelp.
 */
#include "CommandLine.h"

#include "PrintableText.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <string>
#include <vector>

namespace {

// Names come back in order, as the argument of option 1, whatever POSIXLY_CORRECT says, so
// options may follow them; ':' makes a missing value its own case.
constexpr char kShortOptions[] = "-:h";
constexpr int kName = 1;

// Starts past every char value, so refusal can tell these options from a short one by testing
// optopt against 256.
enum OptionCode {
    kFormatOption = 256,
    kMaxFindingsOption,
    kStrictOption,
    kCellOption,
    kSizeOption,
    kImagesOption,
    kDiffOption,
};

// --help gives the same code as -h, so one case serves both. The row of nulls ends the table for
// getopt_long and for the loop in refusal.
const option kCheckOptions[] = {
    {"format", required_argument, nullptr, kFormatOption},
    {"max-findings", required_argument, nullptr, kMaxFindingsOption},
    {"strict", no_argument, nullptr, kStrictOption},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

const option kRenderOptions[] = {
    {"cell", required_argument, nullptr, kCellOption},
    {"size", required_argument, nullptr, kSizeOption},
    {"images", required_argument, nullptr, kImagesOption},
    {"diff", no_argument, nullptr, kDiffOption},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

const option kDiffOptions[] = {
    {"format", required_argument, nullptr, kFormatOption},
    {"max-findings", required_argument, nullptr, kMaxFindingsOption},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

const option kCellsOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

// A whole number from `lowest` to `highest`, written in decimal digits alone.
bool readNumber(const char* text, long lowest, long highest, long& value) {
    // strspn refuses the spaces and signs that strtol would take. Nine digits at most give
    // 999999999, which fits even a 32-bit long, so strtol cannot overflow; "0000000012", ten
    // characters long, is refused though it means 12.
    const size_t length = std::strlen(text);
    if (length == 0 || length > 9 || std::strspn(text, "0123456789") != length)
        return false;
    value = std::strtol(text, nullptr, 10);
    return value >= lowest && value <= highest;
}

// A count of findings: any whole number written in decimal digits alone. One larger than any
// count can be is more than a file can have: all of them.
bool readCount(const char* text, size_t& value) {
    const size_t length = std::strlen(text);
    if (length == 0 || std::strspn(text, "0123456789") != length)
        return false;
    // strtoull sets errno on overflow but does not clear it on success: an old ERANGE would turn
    // "5" into SIZE_MAX.
    errno = 0;
    const unsigned long long read = std::strtoull(text, nullptr, 10);
    value = errno == ERANGE || read > SIZE_MAX ? SIZE_MAX : size_t(read);
    return true;
}

std::string quoted(const char* text) {
    return "« " + printableName(text) + " »";
}

// What getopt_long refused, from what it left in optind and optopt ('?' or ':' returned).
std::string refusal(int code, int argc, char** argv, const option* options) {
    // getopt_long has already stepped past a long option it refuses, so the word to name is the
    // one before optind. The bounds keep the index inside argv.
    const char* argument = optind - 1 < argc && optind > 0 ? argv[optind - 1] : "";
    if (optopt != 0 && optopt < 256) { // a short option
        // A map whose name starts with '-' was taken for options: the way to give it is said.
        // getopt moves past a word only once it has read its last letter.
        const std::string last = argument;
        // Given "-x", the word is finished and optind is past it, so argument is "-x" and ends in
        // the refused letter. Given "-plan.map", 'p' is refused with the rest unread: optind still
        // points at the word, argument is the one before it, and argv[optind] is taken.
        const bool wholeWordRead = last.size() > 1 && last[0] == '-' && last.back() == optopt;
        const char* word = wholeWordRead || optind >= argc ? argument : argv[optind];
        return "option inconnue « -" + printableName(std::string(1, char(optopt))) +
               " » ; un fichier dont le nom commence par « - » se donne après « -- » : " + argv[0] +
               " -- " + printableName(word);
    }
    // No short option here takes a value, so a missing one belongs to a long option. It is then
    // the last word given, which argument holds.
    if (code == ':')
        return std::string("l'option ") + printableName(argument) + " attend une valeur";
    // "--strict=1": a known option given a value it does not take.
    const char* equals = std::strchr(argument, '=');
    // getopt_long accepts a value for an option that takes one, so a full name found before the
    // '=' is that of an option without a value.
    if (std::string(argument).compare(0, 2, "--") == 0 && equals != nullptr)
        for (const option* known = options; known->name != nullptr; ++known)
            if (std::string(argument + 2, equals) == known->name)
                return std::string("l'option --") + known->name + " ne prend pas de valeur";
    return "option inconnue " + quoted(argument);
}

// --format's value: texte, gcc, json, and sarif where the command writes it.
bool readFormat(const char* text, bool sarif, ReportFormat& format, std::string& error) {
    // sarif governs both the test and the list in the message, so a command without that format
    // refuses it like any unknown word. format keeps its value on failure.
    if (std::strcmp(text, "texte") == 0)
        format = ReportFormat::kText;
    else if (std::strcmp(text, "gcc") == 0)
        format = ReportFormat::kGcc;
    else if (std::strcmp(text, "json") == 0)
        format = ReportFormat::kJson;
    else if (sarif && std::strcmp(text, "sarif") == 0)
        format = ReportFormat::kSarif;
    else {
        error = std::string("--format attend ") +
                (sarif ? "texte, gcc, json ou sarif" : "texte, gcc ou json") + ", pas " +
                quoted(text);
        return false;
    }
    return true;
}

// --max-findings's value: a count, 0 for all.
bool readMaxFindings(const char* text, size_t& count, std::string& error) {
    if (readCount(text, count))
        return true;
    error = "--max-findings attend un nombre (0 pour tous), pas " + quoted(text);
    return false;
}

} // namespace

Parsed parseCheckArguments(int argc, char** argv, CheckOptions& options, std::string& error) {
    // Zero, unlike 1, also makes GNU getopt drop its place inside a word and read the leading '-'
    // of the short options anew.
    optind = 0; // a fresh scan, whatever was parsed before
    opterr = 0; // the messages are ours, in French
    for (int code; (code = getopt_long(argc, argv, kShortOptions, kCheckOptions, nullptr)) != -1;) {
        switch (code) {
        case kName:
            options.files.push_back(optarg);
            break;
        case 'h':
            return Parsed::kHelp;
        case kFormatOption:
            if (!readFormat(optarg, true, options.format, error))
                return Parsed::kError;
            break;
        case kMaxFindingsOption:
            if (!readMaxFindings(optarg, options.maxFindings, error))
                return Parsed::kError;
            break;
        case kStrictOption:
            options.strict = true;
            break;
        default:
            error = refusal(code, argc, argv, kCheckOptions);
            return Parsed::kError;
        }
    }
    // Without "--", the scan ends with optind equal to argc and this adds nothing.
    options.files.insert(options.files.end(), argv + optind, argv + argc); // after "--"
    if (options.files.empty()) {
        error = "check attend au moins une carte";
        return Parsed::kError;
    }
    // Only "-" is counted, as standard input is used up by its first reading; another file may be
    // named twice.
    int standardInputs = 0;
    for (const std::string& file : options.files)
        standardInputs += file == "-";
    if (standardInputs > 1) {
        error = "l'entrée standard (« - ») ne se lit qu'une fois";
        return Parsed::kError;
    }
    return Parsed::kRun;
}

Parsed parseRenderArguments(int argc, char** argv, RenderRequest& request, std::string& error) {
    optind = 0;
    opterr = 0;
    long number = 0;
    bool cellGiven = false;
    bool diff = false;
    // The names wait here because --diff may come after them and changes what they mean: "old.map
    // new.map out.png --diff" is a valid order.
    std::vector<std::string> names;
    for (int code;
         (code = getopt_long(argc, argv, kShortOptions, kRenderOptions, nullptr)) != -1;) {
        switch (code) {
        case kName:
            names.push_back(optarg);
            break;
        case 'h':
            return Parsed::kHelp;
        case kCellOption:
            if (!readNumber(optarg, 1, 48, number)) {
                error = "--cell attend un nombre de 1 à 48, pas " + quoted(optarg);
                return Parsed::kError;
            }
            request.cellSize = int(number);
            cellGiven = true;
            break;
        case kSizeOption:
            if (!readNumber(optarg, 1, kMaxPictureSide, number)) {
                error = "--size attend un nombre de 1 à " + std::to_string(kMaxPictureSide) +
                        ", pas " + quoted(optarg);
                return Parsed::kError;
            }
            request.pictureSize = number;
            break;
        case kImagesOption:
            request.imageFolder = optarg;
            // "--images=" reaches this test with an empty value.
            if (request.imageFolder.empty()) {
                error = "--images attend un dossier";
                return Parsed::kError;
            }
            break;
        case kDiffOption:
            diff = true;
            break;
        default:
            error = refusal(code, argc, argv, kRenderOptions);
            return Parsed::kError;
        }
    }
    // Tested after the scan, as either option may come first. readNumber lets no size below 1
    // through, so a positive pictureSize marks --size; --cell has its own flag.
    if (cellGiven && request.pictureSize > 0) {
        error = "--cell et --size ne vont pas ensemble";
        return Parsed::kError;
    }
    names.insert(names.end(), argv + optind, argv + argc); // after "--"
    if (diff) {
        if (names.size() != 3) {
            error = "render --diff attend l'ancienne carte, la nouvelle et une image PNG";
            return Parsed::kError;
        }
        // Taking the old map out leaves the new map and the picture in names, as in a plain
        // render, so the checks below serve both forms. From {a.map, b.map, o.png}, names becomes
        // {b.map, o.png}, and names[0] in the next test is the new map.
        request.oldMapFile = names[0];
        names.erase(names.begin());
        if (request.oldMapFile.empty() || (request.oldMapFile == "-" && names[0] == "-")) {
            error = request.oldMapFile.empty() ? "render --diff attend deux cartes, pas un nom vide"
                                               : "l'entrée standard (« - ») ne se lit qu'une fois";
            return Parsed::kError;
        }
    }
    if (names.size() != 2) {
        error = "render attend une carte et une image PNG";
        return Parsed::kError;
    }
    request.mapFile = names[0];
    request.pictureFile = names[1];
    if (request.mapFile.empty() || request.pictureFile.empty()) {
        error = "render attend une carte et une image PNG, pas un nom vide";
        return Parsed::kError;
    }
    return Parsed::kRun;
}

Parsed parseDiffArguments(int argc, char** argv, DiffOptions& options, std::string& error) {
    optind = 0;
    opterr = 0;
    std::vector<std::string> names;
    for (int code; (code = getopt_long(argc, argv, kShortOptions, kDiffOptions, nullptr)) != -1;) {
        switch (code) {
        case kName:
            names.push_back(optarg);
            break;
        case 'h':
            return Parsed::kHelp;
        case kFormatOption:
            if (!readFormat(optarg, false, options.format, error))
                return Parsed::kError;
            break;
        case kMaxFindingsOption:
            if (!readMaxFindings(optarg, options.maxFindings, error))
                return Parsed::kError;
            break;
        default:
            error = refusal(code, argc, argv, kDiffOptions);
            return Parsed::kError;
        }
    }
    names.insert(names.end(), argv + optind, argv + argc); // after "--"
    // The count of names alone tells which form of the command was used.
    switch (names.size()) {
    case 2:
        options.oldFile = names[0];
        options.newFile = names[1];
        break;
    case 7: // path old-file old-hex old-mode new-file new-hex new-mode
        // The path and the two files, at 0, 1 and 4, are kept; the hashes and modes are ignored.
        options.forGit = true;
        options.shownName = names[0];
        options.oldFile = names[1];
        options.newFile = names[4];
        break;
    case 1:
        // Returns from here because an unmerged path brings no files to compare: the test for
        // empty names below would refuse it.
        options.forGit = true;
        options.unmerged = true;
        options.shownName = names[0];
        return Parsed::kRun;
    default:
        error = "diff attend deux cartes (ou les sept arguments que git donne)";
        return Parsed::kError;
    }
    if (options.oldFile.empty() || options.newFile.empty()) {
        error = "diff attend deux cartes, pas un nom vide";
        return Parsed::kError;
    }
    if (options.oldFile == "-" && options.newFile == "-") {
        error = "l'entrée standard (« - ») ne se lit qu'une fois";
        return Parsed::kError;
    }
    return Parsed::kRun;
}

Parsed parseCellsArguments(int argc, char** argv, std::string& file, std::string& error) {
    optind = 0;
    opterr = 0;
    std::vector<std::string> names;
    for (int code; (code = getopt_long(argc, argv, kShortOptions, kCellsOptions, nullptr)) != -1;) {
        switch (code) {
        case kName:
            names.push_back(optarg);
            break;
        case 'h':
            return Parsed::kHelp;
        default:
            error = refusal(code, argc, argv, kCellsOptions);
            return Parsed::kError;
        }
    }
    names.insert(names.end(), argv + optind, argv + argc); // after "--"
    // The count is tested first, so names[0] is read only when there is one. file is written only
    // on success.
    if (names.size() != 1 || names[0].empty()) {
        error = "cells attend une carte";
        return Parsed::kError;
    }
    file = names[0];
    return Parsed::kRun;
}
