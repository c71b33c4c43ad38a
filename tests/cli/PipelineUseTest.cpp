// vortanel-map where pipelines and hurried hands put it: a reader that stops early, standard
// input named /dev/stdin, a map named like an option, a render run from another folder, and
// --version given more than itself.
#include "Shell.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

// Rows of 4000 unknown codes: a finding each, 4000 a row.
std::string manyFindings(int rows) {
    std::string row = "\"";
    for (int i = 0; i < 4000; ++i)
        row += "Nope,";
    row += "\"\n";
    std::string data;
    for (int i = 0; i < rows; ++i)
        data += row;
    return "<Map Name=\"n\" Width=\"4000\" Height=\"" + std::to_string(rows) +
           "\" ReadOnly=\"1\"><Data>" + data +
           "</Data><Gateways>\"0,0\"</Gateways><Infos><Goals><Goal Gather=\"0\"/></Goals>"
           "</Infos></Map>";
}

// A map of every tile, row after row, whose picture is far larger than a pipe holds.
std::string manyTiles() {
    const char* codes[] = {"Stone", "Diam", "Exit", "StW1", "StW2", "M1", "M2", "S1W1", "."};
    std::string data;
    for (int row = 0; row < 60; ++row) {
        data += '"';
        for (int column = 0; column < 60; ++column)
            data += std::string(column > 0 ? "," : "") + codes[(row * 7 + column) % 9];
        data += "\"\n";
    }
    return "<Map Name=\"n\" Width=\"60\" Height=\"60\" ReadOnly=\"1\"><Data>" + data +
           "</Data><Gateways>\"0,0\"</Gateways></Map>";
}

struct Piped {
    std::string statuses; // bash's PIPESTATUS: the tool's, then the reader's
    std::string errors;
};

// Runs the tool with `arguments` in `folder`, its output read by `reader`, through bash;
// `ignorePipe`: SIGPIPE ignored, as some callers leave it to their children.
Piped pipeInto(const std::string& arguments, const std::string& reader, const TempFolder& folder,
               bool ignorePipe) {
    const std::string errors = folder.path() + ".errors";
    const std::string script =
        "cd " + shellQuoted(folder.path()) + " && (" + (ignorePipe ? "trap '' PIPE; " : "") +
        "exec " + shellQuoted(TOOL_PROGRAM) + " " + arguments + " 2>" + shellQuoted(errors) +
        ") | " + reader + " >/dev/null; echo \"${PIPESTATUS[*]}\"";
    ShellOutput out = runShell("bash -c " + shellQuoted(script));
    Piped piped{out.text, readFile(errors)};
    std::remove(errors.c_str());
    if (!piped.statuses.empty() && piped.statuses.back() == '\n')
        piped.statuses.pop_back();
    return piped;
}

// Runs the tool with `arguments` in `folder` through bash, for its process substitutions:
// "< <(cat map.xml)" gives a pipe as standard input, which /dev/stdin leads to.
ToolRun runInBash(const std::string& arguments, const TempFolder& folder) {
    const std::string out = folder.path() + ".out", errors = folder.path() + ".errors";
    const std::string script = "cd " + shellQuoted(folder.path()) + " && " +
                               shellQuoted(TOOL_PROGRAM) + " " + arguments + " >" +
                               shellQuoted(out) + " 2>" + shellQuoted(errors) + "; echo $?";
    const ShellOutput status = runShell("bash -c " + shellQuoted(script));
    ToolRun run{status.text.empty() ? -1 : std::stoi(status.text), readFile(out), readFile(errors)};
    std::remove(out.c_str());
    std::remove(errors.c_str());
    return run;
}

} // namespace

// A reader that stops early ends the tool at once and silently, by SIGPIPE as grep and cat
// (status 141 in the shell), whether the caller left SIGPIPE as it is or ignored it.
TEST(PipelineUse, AReaderThatStopsEndsTheToolQuietly) {
    TempFolder folder;
    folder.write("constats.xml", manyFindings(5));
    folder.write("cases.xml", manyTiles());
    struct Case {
        std::string arguments, reader;
    } cases[] = {
        {"check --max-findings=0 constats.xml", "head -1"},
        {"check --max-findings=0 --format=json constats.xml constats.xml", "head -c 100"},
        {"check --format=sarif --max-findings=0 constats.xml", "head -1"},
        {"render cases.xml -" + imagesOption(), "head -c 8"},
    };
    for (const Case& c : cases)
        for (const bool ignorePipe : {false, true}) {
            const Piped piped = pipeInto(c.arguments, c.reader, folder, ignorePipe);
            EXPECT_EQ(piped.statuses, "141 0") << c.arguments << (ignorePipe ? " (ignored)" : "");
            EXPECT_EQ(piped.errors, "") << c.arguments << (ignorePipe ? " (ignored)" : "");
        }
    // A reader that reads everything sees the whole report and the status of the findings.
    const Piped whole = pipeInto("check constats.xml", "cat", folder, true);
    EXPECT_EQ(whole.statuses, "1 0");
}

// Each slip gets its hint: "-" for standard input reached through /dev/stdin, "--" before a
// map named like an option, --images for a render run from another folder.
TEST(PipelineUse, SlipsGetTheirHints) {
    TempFolder folder;
    const std::string map = "<Map Name=\"n\" Width=\"1\" Height=\"1\" ReadOnly=\"1\"><Data>"
                            "\"Avatar1\"</Data><Gateways>\"0,0\"</Gateways><Infos><Goals>"
                            "<Goal Gather=\"0\"/></Goals></Infos></Map>";
    folder.write("carte.xml", map);
    folder.write("-carte.xml", map);
    ASSERT_EQ(::mkfifo(folder.file("tube.xml").c_str(), 0600), 0);
    folder.write("vide", "");
    ::mkdir(folder.file("sans-images").c_str(), 0700);
    struct Case {
        std::string arguments;
        int status;
        std::string inOut, inErrors, notInOutput; // "" checks nothing
    } cases[] = {
        // clang-format off
        {"check /dev/stdin < <(cat carte.xml)", 2,
         "/dev/stdin:1:1: erreur: ce n'est pas un fichier ordinaire mais un tube anonyme (pour lire l'entrée standard, donnez « - » comme nom) [pas-un-fichier]", "", "nommé"},
        {"check /dev/stdin carte.xml < <(cat carte.xml)", 2, "tube anonyme", "", ""},
        {"check - < <(cat carte.xml)", 0, "1 fichier, 0 constat", "", ""},
        {"check tube.xml", 2, "un tube nommé [pas-un-fichier]", "", "donnez"},
        {"check /dev/stdin < vide", 2, "fichier-vide", "", "donnez"},
        {"render /dev/stdin p.png < <(cat carte.xml)", 2, "",
         "tube anonyme (pour lire l'entrée standard, donnez « - » comme nom)", ""},
        {"check -carte.xml", 2, "",
         "option inconnue « -c » ; un fichier dont le nom commence par « - » se donne après « -- » : check -- -carte.xml\n", ""},
        {"check carte.xml -x", 2, "", "option inconnue « -x » ; un fichier dont le nom commence par « - » se donne après « -- » : check -- -x\n", ""},
        {"check -x -carte.xml", 2, "", "check -- -x\n", ""},
        {"check -- -carte.xml", 0, "1 fichier, 0 constat", "", ""},
        {"render carte.xml p.png", 1, "",
         "image introuvable : \"./medias/cases/mineur.png\" ; --images DOSSIER donne le dossier des images de cases\n", ""},
        {"render carte.xml p.png --images sans-images", 1, "", "image introuvable : \"sans-images/mineur.png\"\n", "--images DOSSIER"},
        {"--version extra", 2, "", "vortanel-map: --version s'emploie seule, pas avec « extra »\nEssayez « vortanel-map --help ».\n", "vortanel-map 1"},
        {"--version check", 2, "", "--version s'emploie seule", "vortanel-map 1"},
        {"--version", 0, "vortanel-map 1.0\n", "", ""},
        // clang-format on
    };
    for (const Case& c : cases) {
        const ToolRun run = runInBash(c.arguments, folder);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.out << run.errors;
        EXPECT_NE(run.out.find(c.inOut), std::string::npos) << c.arguments << "\n" << run.out;
        EXPECT_NE(run.errors.find(c.inErrors), std::string::npos) << c.arguments << "\n"
                                                                  << run.errors;
        if (!c.notInOutput.empty()) {
            EXPECT_EQ((run.out + run.errors).find(c.notInOutput), std::string::npos)
                << c.arguments << "\n"
                << run.out << run.errors;
        }
    }
}
