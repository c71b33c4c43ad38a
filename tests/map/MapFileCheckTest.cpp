// What the checker finds in small files: each row of the table is a file and its findings.
#include "MapFileCheck.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Attributes and children go in as raw text with no escaping, so a case can hand the checker
// malformed numbers, missing elements or stray bytes exactly as a file would hold them.
std::string mapFile(const std::string& attributes, const std::string& children) {
    return "<Map " + attributes + ">" + children + "</Map>\n";
}

// All four attributes are present and are plain whole numbers, so a case built on this gives no
// finding about <Map> itself. The cases that test attributes write their own instead.
const std::string kSize = "Name=\"n\" Width=\"3\" Height=\"2\" ReadOnly=\"1\"";
// A goal of 1 is met by the single Diam in `clean`, which keeps the remark about too few diamonds
// out of the other cases.
const std::string kGoal = "<Infos><Goals><Goal Gather=\"1\"/></Goals></Infos>";
const std::string kGateway = "<Gateways>\"2,1\"</Gateways>"; // an empty cell of `clean`

// A 3 x 2 file around `data`, with the gateway and the goal given.
std::string withData(const std::string& data) {
    // With size, gateway and goal all well formed, whatever is reported comes from the Data text
    // alone.
    return mapFile(kSize, "<Data>" + data + "</Data>" + kGateway + kGoal);
}

// "row:column: message", ": message" for the file, or "remarque: message".
std::vector<std::string> described(const MapFileReport& report) {
    // The findings keep the order of the report, and the test compares whole lists, so a change in
    // the order in which the checker reports fails as surely as a changed message.
    std::vector<std::string> lines;
    for (const MapFileFinding& f : report.findings) {
        // The severity is tested before the row, so a note is printed without a position even if
        // it has one. Rows count from 1 here, which leaves 0 to mean the file as a whole.
        if (f.severity == MapFileFinding::kNote)
            lines.push_back("remarque: " + f.message);
        else if (f.row > 0)
            lines.push_back(std::to_string(f.row) + ":" + std::to_string(f.cell) + ": " +
                            f.message);
        else
            lines.push_back(": " + f.message);
    }
    return lines;
}

} // namespace

TEST(MapFileCheck, FindsWhatTheReaderPassesOver) {
    // Blanks before a code and a cell of blanks only are accepted without a finding. The grid
    // holds one avatar, one diamond and one exit, so nothing is remarked on either.
    const std::string clean = "\n\"Avatar1,Diam,Exit\"\n\"   ., StW1,   \"\n";
    // A position names the first cell concerned. One row of two cells in a 3 x 2 map gives 1:3 for
    // the missing third cell and 2:1 for the missing row. Surplus rows share one finding at the
    // first of them, and their own length is not reported. The gateway "2;1" is read as (2, 0),
    // where the avatar covers the exit of `clean`, hence the extra remark about the exit.
    struct Case {
        const char* label;
        std::string content;
        std::vector<std::string> lines;
    } cases[] = {
        {"clean", withData(clean), {}},
        {"short and missing rows",
         withData("\n\"Exit,Diam\""),
         {"1:3: rangée trop courte : 2 cases sur 3 (les autres sont vides)",
          "2:1: 1 rangée absente (la carte a 2 rangées, les cases absentes sont vides)"}},
        {"empty row",
         withData("\n\"Exit,Diam,.\"\n\"\""),
         {"2:1: rangée trop courte : 0 case sur 3 (les autres sont vides)"}},
        {"extra cells and rows",
         withData(clean + "\"., .\"\n\"\"\n"),
         {"3:1: 2 rangées en trop (la carte a 2 rangées)"}},
        {"extra cells",
         withData("\n\"Exit,Diam,.,.\"\n\".,.,.,.,.\""),
         {"1:4: 1 case en trop (la carte a 3 colonnes)",
          "2:4: 2 cases en trop (la carte a 3 colonnes)"}},
        {"unknown codes",
         withData("\n\"Exit,diam,Diam\"\n\".,\xE9t\xE9\x1B,.\""),
         {"1:2: code de case inconnu \"diam\"", "2:2: code de case inconnu \"\\xE9t\\xE9\\x1B\""}},
        {"missing attributes",
         mapFile("Width=\"3\" Height=\"2\"", "<Data>" + clean + "</Data>" + kGateway + kGoal),
         {": attribut Name absent de <Map> (nom vide)",
          ": attribut ReadOnly absent de <Map> (lu comme 0)"}},
        {"numbers with trailing text",
         mapFile("Name=\"n\" Width=\"3 cases\" Height=\"2\" ReadOnly=\"1x\"",
                 "<Data>" + clean + "</Data>" + kGateway +
                     "<Infos><Goals><Goal Gather=\"\"/></Goals></Infos>"),
         {": attribut Width de <Map> : \"3 cases\" n'est pas un nombre entier (lu comme 3)",
          ": attribut ReadOnly de <Map> : \"1x\" n'est pas un nombre entier (lu comme 1)",
          ": attribut Gather de <Goal> : \"\" n'est pas un nombre entier (lu comme 0)"}},
        {"no data",
         mapFile(kSize, kGateway + kGoal),
         {": élément <Data> absent : aucune case n'est donnée",
          "remarque: 0 diamant pour un objectif de 1", "remarque: aucune sortie (Exit)"}},
        {"no gateways",
         mapFile(kSize, "<Data>" + clean + "</Data>" + kGoal),
         {": élément <Gateways> absent : passage en (0, 0)"}},
        {"gateway without quotes",
         mapFile(kSize, "<Data>" + clean + "</Data><Gateways>0,0</Gateways>" + kGoal),
         {": passage absent de <Gateways> : lu en (0, 0)"}},
        {"gateway outside", // the avatar of `clean` stays the only one
         mapFile(kSize, "<Data>" + clean + "</Data><Gateways>\"3,1\"</Gateways>" + kGoal),
         {": passage (3, 1) hors de la carte : aucune case ne reçoit l'avatar"}},
        {"gateway not numbers",
         mapFile(kSize, "<Data>" + clean + "</Data><Gateways>\"2;1\"</Gateways>" + kGoal),
         {": passage \"2;1\" : deux nombres séparés par une virgule attendus",
          "remarque: aucune sortie (Exit)"}}, // read as (2, 0), the exit's cell,
        {"no infos",
         mapFile(kSize, "<Data>" + clean + "</Data>" + kGateway),
         {": élément <Infos> absent (objectif de diamants 0)"}},
        {"no goals",
         mapFile(kSize, "<Data>" + clean + "</Data>" + kGateway + "<Infos/>"),
         {": élément <Goals> absent de <Infos> (objectif de diamants 0)"}},
        {"no goal",
         mapFile(kSize, "<Data>" + clean + "</Data>" + kGateway + "<Infos><Goals/></Infos>"),
         {": élément <Goal> absent de <Goals> (objectif de diamants 0)"}},
        {"fewer diamonds than the goal, no exit",
         mapFile(kSize, "<Data>\n\"Diam,Diam,.\"\n\".,.,.\"</Data>" + kGateway +
                            "<Infos><Goals><Goal Gather=\"3\"/></Goals></Infos>"),
         {"remarque: 2 diamants pour un objectif de 3", "remarque: aucune sortie (Exit)"}},
    };
    // One folder and one file name serve all cases: each write replaces the content of the case
    // before, so the check must run before the next write.
    TempFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.write("m.xml", c.content);
        // EXPECT rather than ASSERT lets the remaining rows of the table run after a mismatch, and
        // the label tells which row failed.
        EXPECT_EQ(described(checkMapFile(path)), c.lines) << c.label;
    }
}
