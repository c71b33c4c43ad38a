// vortanel-map and the saves that did not end: check reports the backup that an interrupted
// save left, as an error; and a file size limit (ulimit -f) is told in French with status 2
// rather than ending the program.
#include "FileBytes.h"
#include "Map.h"
#include "SaveNames.h"
#include "TempFolder.h"
#include "TestMaps.h"
#include "ToolRun.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename());
    return names;
}

} // namespace

// The file beside the backup that an interrupted save left (no save holds it): one error at the
// file's start, naming the backup, whether the file is whole (it loads) or incomplete (its
// first byte is NUL: it is refused, and the reader's finding names the backup). An incomplete
// file without a backup is refused with the reader's own cause. A save that ends well removes
// the backup, and the file is clean again.
TEST(InterruptedSave, CheckReportsTheBackupThatAnInterruptedSaveLeft) {
    TempFolder folder;
    const Map map = mixedMap(9, 7);
    ASSERT_TRUE(map.save(folder.file("carte.xml")));
    const std::string whole = readFile(folder.file("carte.xml"));
    const std::string backup = saveFileName("carte.xml", SaveFileKind::kBackup);
    folder.write(backup, whole);
    const std::string said = "la dernière sauvegarde de ce fichier a été interrompue : sa copie de "
                             "sécurité est gardée dans \"./" +
                             backup + "\" [sauvegarde-interrompue]";
    // clang-format off
    const struct Case {
        const char* what;
        std::string bytes;
        bool withBackup;
        int status;
        std::string firstLine;
    } cases[] = {
        {"whole, beside its backup",      whole,                          true,  1, "carte.xml:1:1: erreur: " + said},
        {"incomplete, beside its backup", std::string(1, '\0') + whole.substr(1), true, 2, "carte.xml:1:1: erreur: " + said},
        {"incomplete, no backup",         std::string(1, '\0') + whole.substr(1), false, 2,
         "carte.xml:1:1: erreur: la dernière sauvegarde de ce fichier a été interrompue : il est "
         "incomplet (il commence par un octet nul) [sauvegarde-interrompue]"},
    };
    // clang-format on
    for (const Case& c : cases) {
        folder.write("carte.xml", c.bytes);
        if (!c.withBackup)
            fs::remove(folder.file(backup));
        const ToolRun run = runTool("check carte.xml", folder);
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out;
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')), c.firstLine) << c.what;
        EXPECT_EQ(run.out.find("sauvegarde-interrompue", c.firstLine.size()), std::string::npos)
            << c.what << ": told twice\n"
            << run.out;
    }

    folder.write(backup, whole);
    const ToolRun sarif = runTool("check --format=sarif carte.xml", folder);
    const json log = json::parse(sarif.out);
    const json& rules = log["runs"][0]["tool"]["driver"]["rules"];
    EXPECT_TRUE(std::any_of(rules.begin(), rules.end(), [](const json& rule) {
        return rule["id"] == "sauvegarde-interrompue" &&
               rule["defaultConfiguration"]["level"] == "error";
    })) << rules.dump();

    ASSERT_TRUE(map.save(folder.file("carte.xml")));
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"carte.xml"});
    const ToolRun clean = runTool("check carte.xml", folder);
    EXPECT_EQ(clean.out.find("sauvegarde-interrompue"), std::string::npos) << clean.out;
}

// Under a file size limit, a write past it fails instead of ending the program (SIGXFSZ is
// ignored): a picture is refused with status 2 and the French reason, and leaves nothing; a
// report or a picture written to standard output says why it stopped.
TEST(InterruptedSave, AFileSizeLimitIsToldInFrenchWithStatus2) {
    TempFolder folder;
    ASSERT_TRUE(mixedMap(9, 7).save(folder.file("carte.xml")));
    // A thousand unknown codes: a thousand lines of report.
    std::string row;
    for (int cell = 0; cell < 1000; ++cell)
        row += cell == 0 ? "Zz" : ",Zz";
    folder.write("grande.xml",
                 "<Map Name=\"n\" Width=\"1000\" Height=\"1\" ReadOnly=\"1\"><Data>\"" + row +
                     "\"</Data></Map>\n");
    const std::string limit = "ulimit -f 1 &&"; // 512 or 1024 bytes, as the shell counts

    const ToolRun picture = runTool("render carte.xml p.png" + imagesOption(), folder, "", limit);
    EXPECT_EQ(picture.status, 2);
    EXPECT_EQ(picture.errors, "vortanel-map: impossible d'écrire \"p.png\" : le fichier "
                              "dépasserait la taille permise\n");
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"carte.xml", "grande.xml"}));

    const ToolRun piped =
        runTool("render carte.xml -" + imagesOption(), folder, ">sortie.png", limit);
    EXPECT_EQ(piped.status, 2);
    EXPECT_NE(piped.errors.find("le fichier dépasse la taille permise"), std::string::npos)
        << piped.errors;

    const ToolRun report =
        runTool("check --max-findings=0 grande.xml", folder, ">rapport.txt", limit);
    EXPECT_EQ(report.status, 2);
    EXPECT_EQ(report.errors, "vortanel-map: impossible d'écrire le rapport sur la sortie "
                             "standard : le fichier dépasse la taille permise\n");
}
