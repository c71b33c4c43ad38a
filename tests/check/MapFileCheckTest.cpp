// What the checker finds in small files: each row of a table is a file and its findings, each
// finding placed in the file as compilers place theirs.
#include "MapFileCheck.h"
#include "MapFileTexts.h"
#include "SaveNames.h"
#include "TempFolder.h"
#include "TextHelpers.h"

#include <gtest/gtest.h>

namespace {

// Most rows of the tables build on these four attributes, all of them valid, so that a finding
// comes from what a row changes. The size is tied to the other constants: three cells a row and
// two rows in `kClean`, and a gateway that falls on the last cell. Changing Width or Height here
// changes the findings of nearly every case.
const std::string kSize = "Name=\"n\" Width=\"3\" Height=\"2\" ReadOnly=\"1\"";
// The goal of 1 equals the single Diam of `kClean`, so no shortage remark appears until a case
// raises the goal or loses the diamond. The text must keep starting with the seven characters
// `<Infos>`: one case below drops them with `substr(7)` to write an opening tag with a difficulty
// in their place.
const std::string kGoal = "<Infos><Goals><Goal Gather=\"1\"/></Goals></Infos>";
// Column first, then row, both counted from 0, while the messages count from 1: "2,1" is the cell
// reported as "rangée 2, colonne 3".
const std::string kGateway = "<Gateways>\"2,1\"</Gateways>"; // an avatar of `kClean`
// Each row stands on a line of its own, so a place found by `placeOf` has a column counted from
// the row's opening quote. It holds one diamond and one exit, which keeps both remarks away, and
// an avatar where `kGateway` points, which keeps away the finding about a replaced cell.
const std::string kClean = "\n\"Avatar1,Diam,Exit\"\n\"   ., StW1,Avatar1\"\n";
// Ends with a line feed so that a case can append its own second row, whose third cell is the
// gateway's. The avatar in the first cell does not help there: the cell the gateway names is the
// one that counts.
const std::string kSecondRow = "\n\"Avatar1,Diam,Exit\"\n"; // and no second row

// A 3 x 2 file around `data`, with the gateway and the goal given.
std::string withData(const std::string& data, const std::string& gateway = kGateway,
                     const std::string& goal = kGoal) {
    // The order Data, Gateways, Infos matters to the expected lists, since findings come by place
    // in the file. An empty `goal` leaves the Infos element out altogether, and a longer `data`
    // may close with a comment or a CDATA section, as it is pasted in unchanged.
    return mapFile(kSize, "<Data>" + data + "</Data>" + gateway + goal);
}

// The lines of `content`, each without its line end; the first without a byte order mark.
std::vector<std::string> linesOf(const std::string& content) {
    std::string text = content.compare(0, 3, "\xEF\xBB\xBF") == 0 ? content.substr(3) : content;
    // Only the pair CR LF is folded here. A CR left in place would count as one more byte at the
    // end of a line, and let a column one too far pass for a place inside it.
    text = replaceAll(text, "\r\n", "\n");
    std::vector<std::string> lines = split("\n", text);
    // A text ending in a line feed splits into a last empty piece, which is no line of the file:
    // "a\nb\n" gives "a", "b" and "", and the last is dropped. A text of a single piece keeps it,
    // even when empty.
    if (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    return lines;
}

// "line:column" of the first `anchor` in `content`.
std::string placeOf(const std::string& content, const std::string& anchor) {
    // The search goes line by line, so an anchor must not contain a line end. Columns count bytes
    // from 1, not characters, which matters for the cases with accented letters.
    const std::vector<std::string> lines = linesOf(content);
    for (size_t i = 0; i < lines.size(); ++i) {
        // For the row `"Exit,Diam"</Data>` at the start of a line, the anchor `"</Data>` is found
        // at offset 10, hence column 11, and `</Data>` alone gives column 12.
        const size_t at = lines[i].find(anchor);
        if (at != std::string::npos)
            return std::to_string(i + 1) + ":" + std::to_string(at + 1);
    }
    // No described finding can start this way, so a misspelt anchor fails the comparison and shows
    // which one was not found, instead of passing unnoticed.
    return "(no " + anchor + ")";
}

// "line:column: severity [rule] message", each finding as a line.
std::vector<std::string> described(const MapFileReport& report) {
    // Turning findings into text lets one vector comparison check place, severity, rule, message
    // and order together, and a failure prints readable lines.
    std::vector<std::string> lines;
    for (const MapFileFinding& f : report.findings)
        lines.push_back(std::to_string(f.line) + ":" + std::to_string(f.column) + ": " +
                        frenchSeverity(f.severity) + " [" + f.rule + "] " + f.message);
    return lines;
}

// A finding expected at the first place of `anchor` in the file.
struct Expected {
    // Since the first match wins, an anchor for a repeated element has to run on into what sets it
    // apart: `<Data>"Stone` reaches the second Data, where `<Data>` alone would stop at the first.
    std::string anchor;
    // Compared whole, so the wording, the counts and the plural forms of the messages are all part
    // of what the tests hold fixed. Bytes outside ASCII taken from the file are expected in
    // escaped form, as `\xE9`.
    std::string text; // "severity [rule] message"
};

// Every place lies inside the file: a line it has, a column up to just after that line's end.
void expectInsideTheFile(const MapFileReport& report, const std::string& content) {
    const std::vector<std::string> lines = linesOf(content);
    for (const MapFileFinding& f : report.findings) {
        // The two line checks are ASSERTs because the column check below indexes `lines` with this
        // number. A failed ASSERT leaves this helper only, and the calling test goes on with its
        // next file.
        ASSERT_GE(f.line, 1) << f.message;
        ASSERT_LE(size_t(f.line), std::max<size_t>(lines.size(), 1)) << f.message;
        EXPECT_GE(f.column, 1) << f.message;
        if (!lines.empty()) {
            // The extra column is for something missing at the end of a line: on a line of 11
            // bytes, column 12 is valid and column 13 is not.
            EXPECT_LE(size_t(f.column), lines[f.line - 1].size() + 1) << f.message;
        }
    }
}

} // namespace

// The expected numbers follow from keeping the low 16 bits: 70000 - 65536 gives a goal of 4464, -1
// gives 65535, and a gateway row of -32769 + 65536 gives 32767. The remarks are counted after the
// avatar is put on the gateway's cell: a gateway read as (2, 0) covers the Exit and leaves no
// exit, and one placed on the only Diam leaves 0 diamonds for the goal.
TEST(MapFileCheck, FindsWhatTheReaderPassesOverAndPlacesIt) {
    struct Case {
        // Shown with each failure of the row, as all rows run in a single test.
        const char* label;
        // A std::string rather than a C string, because one case holds a NUL byte in the middle.
        // That piece is built with its length of 8 (the NUL, six bytes of `<Map/>` and the line
        // feed); without the length it would be empty.
        std::string content;
        // Listed in the report's order, by place with the remarks last: a missing exit anchored at
        // `<Data>` stands after a gateway finding further down the file. Two findings at the same
        // place have a fixed order too, and an empty list means that nothing at all may be
        // reported.
        std::vector<Expected> findings;
    };
    // clang-format off
    const Case cases[] = {
        {"clean", withData(kClean), {}},
        {"white space atoi skips before numbers", mapFile("Name=\"n\" Width=\"\v3\" Height=\" \f2\" ReadOnly=\"\t1\"", "<Data>" + kClean + "</Data>" + kGateway + "<Infos><Goals><Goal Gather=\"\r\n\v1\"/></Goals></Infos>"), {}},
        {"short and missing rows", withData("\n\"Exit,Diam\""), {
            {"\"</Data>", "attention [rangee-courte] rangée 1, colonne 3 : rangée trop courte, 2 cases sur 3 (les autres sont vides)"},
            {"</Data>", "attention [passage-remplace] rangée 2, colonne 3 : la case d'entrée manque au fichier, et l'éditeur y met le mineur"},
            {"</Data>", "attention [rangees-absentes] rangée 2 : 1 rangée absente (la carte a 2 rangées, les cases absentes sont vides)"}}},
        {"empty row", withData("\n\"Exit,Diam,.\"\n\"\""), {
            {"\"</Data>", "attention [rangee-courte] rangée 2, colonne 1 : rangée trop courte, 0 case sur 3 (les autres sont vides)"},
            {"\"</Data>", "attention [passage-remplace] rangée 2, colonne 3 : la case d'entrée manque au fichier, et l'éditeur y met le mineur"}}},
        {"extra rows", withData(kClean + "\"., .\"\n\"\"\n"), {
            {"\"., .\"", "erreur [rangees-en-trop] rangée 3 : 2 rangées en trop (la carte a 2 rangées)"}}},
        {"extra cells", withData("\n\"Exit,Diam,.,M1\"\n\".,.,Avatar1,  M2,.\""), {
            {"M1", "erreur [cases-en-trop] rangée 1, colonne 4 : 1 case en trop (la carte a 3 colonnes)"},
            {"M2", "erreur [cases-en-trop] rangée 2, colonne 4 : 2 cases en trop (la carte a 3 colonnes)"}}},
        {"unknown codes", withData("\n\"Exit,diam,Diam\"\n\".,\xE9t\xE9\x1B,Avatar1\""), {
            {"diam,", "erreur [code-inconnu] rangée 1, colonne 2 : code de case inconnu \"diam\""},
            {"\xE9t", "erreur [code-inconnu] rangée 2, colonne 2 : code de case inconnu \"\\xE9t\\xE9\\x1B\""}}},
        {"a vertical tab written as such is white space to TinyXML", withData("\n\"Exit,Diam,\vStone\"\n\".,.,Avatar1\""), {}},
        {"a vertical tab written as a reference is part of the code", withData("\n\"Exit,Diam,&#x0B;Stone\"\n\".,.,Avatar1\""), {
            {"&#x0B;Stone", "erreur [code-inconnu] rangée 1, colonne 3 : code de case inconnu \"\\x0BStone\""}}},
        {"missing attributes", mapFile("Width=\"3\" Height=\"2\"", "<Data>" + kClean + "</Data>" + kGateway + kGoal), {
            {"<Map", "attention [nom-absent] attribut Name absent de <Map> (nom vide)"},
            {"<Map", "attention [nombre-absent] attribut ReadOnly absent de <Map> (lu comme 0)"}}},
        {"numbers with trailing text", mapFile("Name=\"n\" Width=\"3 cases\" Height=\"2\" ReadOnly=\"1x\"", "<Data>" + kClean + "</Data>" + kGateway + "<Infos><Goals><Goal Gather=\"\"/></Goals></Infos>"), {
            {"Width=", "attention [nombre-invalide] attribut Width de <Map> : \"3 cases\" n'est pas un nombre entier (lu comme 3)"},
            {"ReadOnly=", "attention [nombre-invalide] attribut ReadOnly de <Map> : \"1x\" n'est pas un nombre entier (lu comme 1)"},
            {"Gather=", "attention [nombre-invalide] attribut Gather de <Goal> : \"\" n'est pas un nombre entier (lu comme 0)"}}},
        {"goal cut to 16 bits", withData(kClean, kGateway, "<Infos><Goals><Goal Gather=\"70000\"/></Goals></Infos>"), {
            {"Gather=", "erreur [nombre-coupe] attribut Gather de <Goal> : 70000 lu comme 4464 (nombre coupé à 16 bits)"},
            {"Gather=", "remarque [diamants-insuffisants] 1 diamant pour un objectif de 4464"}}},
        {"negative goal", withData(kClean, kGateway, "<Infos><Goals><Goal Gather=\"-1\"/></Goals></Infos>"), {
            {"Gather=", "erreur [nombre-coupe] attribut Gather de <Goal> : -1 lu comme 65535 (nombre coupé à 16 bits)"},
            {"Gather=", "remarque [diamants-insuffisants] 1 diamant pour un objectif de 65535"}}},
        {"gateway column cut to 16 bits", withData(kClean, "<Gateways>\"65536,1\"</Gateways>"), {
            {".,", "attention [passage-remplace] rangée 2, colonne 1 : la case d'entrée contient \".\", que l'éditeur remplace par le mineur"},
            {"65536", "erreur [nombre-coupe] passage : colonne 65536 lue comme 0 (nombre coupé à 16 bits)"}}},
        {"gateway row cut to 16 bits", withData(kClean, "<Gateways>\"1,-32769\"</Gateways>"), {
            {"\"1,-", "erreur [passage-hors-carte] passage (1, 32767) hors de la carte : aucune case ne reçoit l'avatar"},
            {"-32769", "erreur [nombre-coupe] passage : rangée -32769 lue comme 32767 (nombre coupé à 16 bits)"}}},
        {"read-only flag other than 0 or 1", mapFile("Name=\"n\" Width=\"3\" Height=\"2\" ReadOnly=\"2\"", "<Data>" + kClean + "</Data>" + kGateway + kGoal), {
            {"ReadOnly=", "attention [lecture-seule] attribut ReadOnly de <Map> : 2 lu comme 1 (0 ou 1 attendu)"}}},
        {"read-only flag beyond 32 bits", mapFile("Name=\"n\" Width=\"3\" Height=\"2\" ReadOnly=\"4294967296\"", "<Data>" + kClean + "</Data>" + kGateway + kGoal), {
            {"ReadOnly=", "attention [lecture-seule] attribut ReadOnly de <Map> : 4294967296 lu comme 1 (0 ou 1 attendu)"}}},
        {"no data", mapFile(kSize, kGateway + kGoal), {
            {"<Map", "attention [data-absent] élément <Data> absent : aucune case n'est donnée"},
            {"<Map", "attention [passage-remplace] rangée 2, colonne 3 : la case d'entrée manque au fichier, et l'éditeur y met le mineur"},
            {"<Map", "remarque [sortie-absente] aucune sortie (Exit)"},
            {"Gather=", "remarque [diamants-insuffisants] 0 diamant pour un objectif de 1"}}},
        {"no gateways", mapFile(kSize, "<Data>" + kClean + "</Data>" + kGoal), {
            {"<Map", "attention [passage-absent] élément <Gateways> absent : passage en (0, 0)"}}},
        {"gateway without quotes", withData(kClean, "<Gateways>0,0</Gateways>"), {
            {"<Gateways>", "attention [passage-absent] passage absent de <Gateways> : lu en (0, 0)"}}},
        {"gateway outside", withData(kClean, "<Gateways>\"3,1\"</Gateways>"), {
            {"\"3,1\"", "erreur [passage-hors-carte] passage (3, 1) hors de la carte : aucune case ne reçoit l'avatar"}}},
        {"gateway without closing quote, read all the same", withData(kClean, "<Gateways>\"3,1</Gateways>"), {
            {"\"3,1", "erreur [passage-hors-carte] passage (3, 1) hors de la carte : aucune case ne reçoit l'avatar"}}},
        {"gateway not numbers", withData(kClean, "<Gateways>\"2;1\"</Gateways>"), {
            {"Exit", "attention [passage-remplace] rangée 1, colonne 3 : la case d'entrée contient \"Exit\", que l'éditeur remplace par le mineur"},
            {"\"2;1\"", "attention [passage-invalide] passage \"2;1\" : deux nombres séparés par une virgule attendus (lu en (2, 0))"},
            {"<Data>", "remarque [sortie-absente] aucune sortie (Exit)"}}}, // read as (2, 0), the exit's cell
        {"no infos", withData(kClean, kGateway, ""), {
            {"<Map", "attention [objectif-absent] élément <Infos> absent (objectif de diamants 0)"}}},
        {"no goals", withData(kClean, kGateway, "<Infos/>"), {
            {"<Infos", "attention [objectif-absent] élément <Goals> absent de <Infos> (objectif de diamants 0)"}}},
        {"no goal", withData(kClean, kGateway, "<Infos><Goals/></Infos>"), {
            {"<Goals", "attention [objectif-absent] élément <Goal> absent de <Goals> (objectif de diamants 0)"}}},
        {"fewer diamonds than the goal, no exit", withData("\n\"Diam,Diam,.\"\n\".,.,Avatar1\"", kGateway, "<Infos><Goals><Goal Gather=\"3\"/></Goals></Infos>"), {
            {"<Data>", "remarque [sortie-absente] aucune sortie (Exit)"},
            {"Gather=", "remarque [diamants-insuffisants] 2 diamants pour un objectif de 3"}}},
        // What a reopen changes: the avatar on the gateway's cell, whatever the file holds there.
        {"dirt on the gateway", withData(kSecondRow + "\"   ., StW1,      .\""), {
            {".\"</Data>", "attention [passage-remplace] rangée 2, colonne 3 : la case d'entrée contient \".\", que l'éditeur remplace par le mineur"}}},
        {"empty gateway cell", withData(kSecondRow + "\"   ., StW1,       \""), {
            {"\"</Data>", "attention [passage-remplace] rangée 2, colonne 3 : la case d'entrée est vide, et l'éditeur y met le mineur"}}},
        {"unknown code on the gateway", withData(kSecondRow + "\".,StW1,\tAvatar\""), {
            {"Avatar\"", "erreur [code-inconnu] rangée 2, colonne 3 : code de case inconnu \"Avatar\""},
            {"Avatar\"", "attention [passage-remplace] rangée 2, colonne 3 : la case d'entrée contient le code inconnu \"Avatar\", que l'éditeur remplace par le mineur"}}},
        {"the gateway's code written with references", withData(kSecondRow + "\".,StW1,&#x53;tone\""), {
            {"&#x53;", "attention [passage-remplace] rangée 2, colonne 3 : la case d'entrée contient \"Stone\", que l'éditeur remplace par le mineur"}}},
        {"a diamond on the gateway, above the row", "<Map Name=\"n\" Width=\"2\" Height=\"2\" ReadOnly=\"0\">\n<Gateways>\"1,0\"</Gateways>\n<Data>\n\"Exit,  Diam\"\n\"Avatar1,.\"</Data>" + kGoal + "</Map>\n", {
            {"Diam", "attention [passage-remplace] rangée 1, colonne 2 : la case d'entrée contient \"Diam\", que l'éditeur remplace par le mineur"},
            {"Gather=", "remarque [diamants-insuffisants] 0 diamant pour un objectif de 1"}}},
        // What the reader passes over without a word: the file says more than the editor reads.
        {"a comment after the Map", withData(kClean) + "<!-- fin -->", {}},
        {"a second Data", mapFile(kSize, "<Data>" + kClean + "</Data><Data>\"Stone\"</Data>" + kGateway + kGoal), {
            {"<Data>\"Stone", "attention [element-en-double] élément <Data> en double dans <Map> : seul le premier est lu"}}},
        {"a second Gateways", mapFile(kSize, "<Data>" + kClean + "</Data>" + kGateway + "<Gateways>\"0,0\"</Gateways>" + kGoal), {
            {"<Gateways>\"0", "attention [element-en-double] élément <Gateways> en double dans <Map> : seul le premier est lu"}}},
        {"one Infos a difficulty, as the editor writes them", withData(kClean, kGateway, "<Infos GameDifficulty=\"Easy\"><Goals><Goal Gather=\"1\"/></Goals></Infos><Infos GameDifficulty=\"Medium\"><Goals><Goal Gather=\"1\"/></Goals></Infos><Infos GameDifficulty=\"Hard\"/>"), {}},
        {"a second Infos for one difficulty", withData(kClean, kGateway, "<Infos GameDifficulty=\"Easy\">" + kGoal.substr(7) + "<Infos GameDifficulty=\"Hard\"/><Infos GameDifficulty=\"Easy\"/>"), {
            {"<Infos GameDifficulty=\"Easy\"/>", "attention [element-en-double] élément <Infos> en double dans <Map> pour GameDifficulty=\"Easy\" : seul le premier est lu"}}},
        {"two Infos without a difficulty", withData(kClean, kGateway, kGoal + "<Infos/>"), {
            {"<Infos/>", "attention [element-en-double] élément <Infos> en double dans <Map> sans GameDifficulty : seul le premier est lu"}}},
        {"a second Goals and a second Goal", withData(kClean, kGateway, "<Infos><Goals><Goal Gather=\"1\"/><Goal Gather=\"2\"/></Goals><Goals/></Infos>"), {
            {"<Goal Gather=\"2", "attention [element-en-double] élément <Goal> en double dans <Goals> : seul le premier est lu"},
            {"<Goals/>", "attention [element-en-double] élément <Goals> en double dans <Infos> : seul le premier est lu"}}},
        {"a Data hidden by a comment of that name", mapFile(kSize, "<!--Data--><Data>" + kClean + "</Data>" + kGateway + kGoal), {
            {"<Map", "attention [data-absent] élément <Data> absent : aucune case n'est donnée"},
            {"<Map", "attention [passage-remplace] rangée 2, colonne 3 : la case d'entrée manque au fichier, et l'éditeur y met le mineur"},
            {"<Data>", "attention [element-masque] élément <Data> ignoré : le lecteur prend le premier nœud nommé Data dans <Map>, qui n'est pas un élément"},
            {"<Map", "remarque [sortie-absente] aucune sortie (Exit)"},
            {"Gather=", "remarque [diamants-insuffisants] 0 diamant pour un objectif de 1"}}},
        {"a comment that cuts the Data text", withData("\n\"Avatar1,Diam,Exit\"<!-- la suite -->\"., StW1, Avatar1\""), {
            {"<!--", "attention [passage-remplace] rangée 2, colonne 3 : la case d'entrée manque au fichier, et l'éditeur y met le mineur"},
            {"<!--", "attention [rangees-absentes] rangée 2 : 1 rangée absente (la carte a 2 rangées, les cases absentes sont vides)"},
            {"<!--", "attention [texte-coupe] commentaire dans <Data> : seul le texte qui le précède est lu, la suite est ignorée"}}},
        {"a CDATA section after the Data text", withData("\n\"Avatar1,Diam,Exit\"\n<![CDATA[\"., StW1, Avatar1\"]]>"), {
            {"<![CDATA[", "attention [passage-remplace] rangée 2, colonne 3 : la case d'entrée manque au fichier, et l'éditeur y met le mineur"},
            {"<![CDATA[", "attention [rangees-absentes] rangée 2 : 1 rangée absente (la carte a 2 rangées, les cases absentes sont vides)"},
            {"<![CDATA[", "attention [texte-coupe] section CDATA dans <Data> : seul le texte qui le précède est lu, la suite est ignorée"}}},
        {"a comment before the Data text", withData("<!-- rangées -->" + kClean), {
            {"<Data>", "attention [passage-remplace] rangée 2, colonne 3 : la case d'entrée manque au fichier, et l'éditeur y met le mineur"},
            {"<Data>", "attention [rangees-absentes] rangée 1 : 2 rangées absentes (la carte a 2 rangées, les cases absentes sont vides)"},
            {"<!--", "attention [texte-coupe] commentaire au début de <Data> : son texte n'est pas lu"},
            {"<Data>", "remarque [sortie-absente] aucune sortie (Exit)"},
            {"Gather=", "remarque [diamants-insuffisants] 0 diamant pour un objectif de 1"}}},
        {"a comment after the whole Data text cuts nothing", withData(kClean + "<!-- fin -->"), {}},
        {"an element in the Gateways text", withData(kClean, "<Gateways>\"2,1\"<b/>\"0,0\"</Gateways>"), {
            {"<b/>", "attention [texte-coupe] élément <b> dans <Gateways> : seul le texte qui le précède est lu, la suite est ignorée"}}},
        {"a second Map", withData(kClean) + "<Map Width=\"1\"/>\n", {
            {"<Map Width=\"1", "attention [element-en-double] élément <Map> en double : seul le premier est lu"}}},
        {"an element outside the Map", "<Avant/>\n" + withData(kClean) + "<Apr\xE8s/>\n", {
            {"<Avant", "attention [hors-de-map] élément <Avant> hors de <Map> : ignoré"},
            {"<Apr", "attention [hors-de-map] élément <Apr\\xE8s> hors de <Map> : ignoré"}}},
        {"text after the Map ends TinyXML's reading", withData(kClean) + "\n fin <Map/>\n", {
            {"fin", "attention [hors-de-map] texte hors de <Map> : TinyXML cesse de lire là, devant un texte hors de tout élément ; la suite du fichier n'est pas lue"}}},
        {"a NUL byte after the Map", withData(kClean) + std::string("\0<Map/>\n", 8), {
            {std::string(1, '\0'), "attention [octet-nul] octet NUL : le lecteur arrête là le texte du fichier, la suite n'est pas lue"}}},
        {"a DOCTYPE with an internal subset after the Map", withData(kClean) + "<!DOCTYPE x [<!ENTITY a \"b\">]>\n<Map/>", {
            {"]>", "attention [hors-de-map] texte hors de <Map> : TinyXML ne lit pas le sous-ensemble interne « [ … ] » d'une déclaration <!DOCTYPE> : il la termine au premier « > » et cesse de lire là, devant un texte hors de tout élément ; la suite du fichier n'est pas lue"}}},
    };
    // clang-format on
    TempFolder folder;
    // Every case writes the same file name in one folder, so each file replaces the one before it
    // and has no neighbour that could add a finding.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> expected;
        // The place is worked out from the content, so a case can be edited without recounting its
        // lines and columns by hand.
        for (const Expected& e : c.findings)
            expected.push_back(placeOf(c.content, e.anchor) + ": " + e.text);
        const std::string path = folder.write("m.xml", c.content);
        const MapFileReport report = checkMapFile(path);
        // Even the rows with findings of severity "erreur" are loaded: such a finding reports a
        // value or cell read differently from what is written, and does not mean that the file was
        // refused.
        EXPECT_TRUE(report.loaded);
        EXPECT_EQ(described(report), expected);
        expectInsideTheFile(report, c.content);
        // The same bytes from memory give the same findings.
        EXPECT_EQ(described(checkMapBytes(c.content, path)), expected);
    }
}

// A cell's finding points where its code starts in the file, whatever stands before it:
// tabs, CR LF line ends, a byte order mark, references, condensed blanks or a CDATA section.
TEST(MapFileCheck, CellsArePlacedWhereTheirCodeIsWritten) {
    // The gateway names the first cell and the goal is 0, so a form whose first cell is Avatar1
    // and which has an Exit gives no finding besides its unknown codes. The forms need no diamond.
    const std::string tail =
        "<Gateways>\"0,0\"</Gateways><Infos><Goals><Goal Gather=\"0\"/></Goals></Infos></Map>\n";
    // Four blanks stand before `<Data>`, and the text of Data starts on the same line. A form that
    // opens with a line feed therefore has its first row on the next line, at column 1 or after
    // the tabs it writes itself.
    const std::string head = "<Map " + kSize + ">\n    <Data>";
    // clang-format off
    const struct {
        const char* label;
        // Each form writes its cells in another way, so the offset in the text TinyXML returns
        // differs from the offset in the file. `&#x4E;ope` is read as the four characters "Nope"
        // but takes nine bytes in the file, which shifts everything after it on the line.
        std::string content;
        // A code found twice is listed twice. In the form with the byte order mark, Nope is both
        // an unknown code and the cell the gateway replaces, and the closing quote after Rien1 is
        // the place of the short row. An unknown reference differs from a known one: `&amp;Nope`
        // is placed on its ampersand, `&bogus;Rien1` on the letter after it.
        std::vector<std::string> codes; // as written at each finding's place, in order
    } forms[] = {
        {"as the editor writes it", head + "\n\"Avatar1,   Nope,   Exit\"\n\"  Stone,      .,  Rien1\"\n</Data>\n" + tail, {"Nope", "Rien1"}},
        {"tabs and blanks", head + "\n\t\"Avatar1,\t \tNope,Exit\"\n \t\"Stone, \t.,\t\tRien1 \"\n</Data>\n" + tail, {"Nope", "Rien1"}},
        {"CR LF", replaceAll(head + "\n\"Avatar1,   Nope,   Exit\"\n\"  Stone,      .,  Rien1\"\n</Data>\n" + tail, "\n", "\r\n"), {"Nope", "Rien1"}},
        {"byte order mark", "\xEF\xBB\xBF<Map " + kSize + "><Data>\"Nope,Diam,Exit\"\"Rien1\"</Data>" + tail, {"Nope", "Nope", "Rien1", "\"</Data>"}},
        {"references", head + "&#x0A;&quot;Avatar1,   Nope,   Exit&quot;&#x0A;&quot;Stone,.,Rien1&quot;&#x0A;</Data>\n" + tail, {"Nope", "Rien1"}},
        {"a code written with references", head + "\n\"Avatar1,&#x4E;ope,Exit\"\n\"Stone,.,&#82;&#x69;en1\"\n</Data>\n" + tail, {"&#x4E;ope", "&#82;&#x69;en1"}},
        {"an entity before the code", head + "\n\"Avatar1,&amp;Nope,Exit\"\n\"Stone,.,&bogus;Rien1\"\n</Data>\n" + tail, {"&amp;Nope", "bogus;Rien1"}},
        {"CDATA", head + "<![CDATA[\n\"Avatar1,  Nope,Exit\"\n\t\"Stone,.,Rien1\"\n]]></Data>\n" + tail, {"Nope", "Rien1"}},
        {"blank lines between rows", head + "\n\n\n\"Avatar1,Nope,Exit\"\n\n   \n\"Stone,.,Rien1\"\n\n</Data>\n" + tail, {"Nope", "Rien1"}},
    };
    // clang-format on
    TempFolder folder;
    for (const auto& form : forms) {
        SCOPED_TRACE(form.label);
        const MapFileReport report = checkMapFile(folder.write("m.xml", form.content));
        // The counts must agree before the loop below pairs the findings with `codes` by index.
        // Unlike in the helper above, a failed ASSERT here ends the whole test, and the forms that
        // follow are not tried.
        ASSERT_EQ(report.findings.size(), form.codes.size()) << described(report).front();
        // The mark is dropped from these lines, so the form that starts with one checks that the
        // report leaves it out of its columns as well.
        const std::vector<std::string> lines = linesOf(form.content);
        for (size_t i = 0; i < form.codes.size(); ++i) {
            const MapFileFinding& finding = report.findings[i];
            ASSERT_LE(size_t(finding.line), lines.size()) << finding.message;
            // Places count from 1 and strings from 0, hence both subtractions. In `"Avatar1,
            // Nope,   Exit"` the quote, the seven letters, the comma and three blanks fill columns
            // 1 to 12; the finding is at column 13 and `substr(12, 4)` gives "Nope". The
            // comparison is with the bytes of the file, so a code written with references is
            // expected as written, not as decoded.
            EXPECT_EQ(lines[finding.line - 1].substr(finding.column - 1, form.codes[i].size()),
                      form.codes[i])
                << finding.message;
        }
        // Checks the columns against the line ends too, which the comparison above does not do
        // when a code is followed by more text.
        expectInsideTheFile(report, form.content);
    }
}

// However few findings are kept, they are the first ones of the whole list, in its order:
// by place in the file, remarks last, whatever order the reader finds them in. The counts
// hold them all.
namespace {

// Files whose findings the reader finds in another order than the report's.
struct FindingsFile {
    const char* label;
    std::string content;
};
// Shared by the two tests below, which both need at least four findings from each file. A file
// added here has to reach that number, or their ASSERT stops them.
std::vector<FindingsFile> filesOfManyFindings() {
    // Built for the "many cells" file, 20 codes a row and 20 rows for a map declared 20 wide and
    // 22 high, so that two rows are missing as well.
    std::string codes;
    for (int row = 0; row < 20; ++row) {
        // Each row begins with a line feed, so the findings spread over many lines and the order
        // by line is put to the test as well as the order by column.
        codes += "\n\"";
        // As 7 leaves 1 when divided by 3, the unknown code falls where row + cell is a multiple
        // of 3: cells 0, 3, 6 up to 18 in row 0, and 2, 5 up to 17 in row 1. That makes 133
        // unknown codes among the 400 cells, at columns that shift from one row to the next.
        for (int cell = 0; cell < 20; ++cell)
            codes += (cell ? "," : "") + std::string((row * 7 + cell) % 3 ? "Stone" : "Nope");
        // Rows 4, 9, 14 and 19 get a 21st code, one more than the width, so that findings about
        // extra cells are mixed with those about unknown codes.
        codes += row % 5 == 4 ? ",M1\"" : "\"";
    }
    // clang-format off
    return {
        // The gateway's findings come before the cells' in the file, but are found after them.
        {"gateway first", mapFile("Width=\"4\" Height=\"3\" ReadOnly=\"7\"", "<Gateways>\"9,-70000\"</Gateways><Data>\"Exit,Nope,.,.,.\"\n\"Bad,.\"<!-- x -->\"Rien\"</Data><Data/><Infos><Goals><Goal Gather=\"70000\"/></Goals></Infos><Infos/>") + "<Autre/> fin"},
        {"ties at the end of a text", mapFile(kSize, "<Data>\"Nope,Diam\"<![CDATA[\"Exit\"]]></Data>" + kGateway + kGoal)},
        {"many cells", mapFile("Name=\"n\" Width=\"20\" Height=\"22\" ReadOnly=\"1\"", "<Data>" + codes + "</Data><Gateways>\"30,1\"</Gateways>" + kGoal)},
        // Blanks that TinyXML condenses and references move the cells away from their offsets.
        {"the gateway's cell among codes, blanks and references", mapFile("Name=\"n\" Width=\"3\" Height=\"3\" ReadOnly=\"1\"", "<Infos/><Data>\n  \"  Nope ,  Diam,&#x45;xit\"\n\"X,   Y\t\t ,&amp;Z\"\n\"Stone\"</Data><Gateways>\"1,1\"</Gateways>")},
        {"a Data text in CDATA, no gateway", mapFile(kSize, "<Data><![CDATA[\"Nope,  Nope\"\n\"A,B,C,D\"\n\"E\"]]></Data>")},
    };
    // clang-format on
}

} // namespace

// The list kept whole serves as the reference: each smaller limit must give exactly its beginning.
// Dropping findings as they are met would fail here, because a gateway finding met late can belong
// before cells already seen.
TEST(MapFileCheck, KeepsTheFirstFindingsAndCountsTheRest) {
    const std::vector<FindingsFile> files = filesOfManyFindings();
    for (const auto& file : files) {
        SCOPED_TRACE(file.label);
        // Without a limit given, the findings and the counts cover the same set, which the recount
        // below relies on.
        const MapFileReport all = checkMapBytes(file.content, "m.xml");
        ASSERT_TRUE(all.loaded);
        const std::vector<std::string> everyFinding = described(all);
        // With fewer findings, the limits tried below would hardly cut the list in the middle. It
        // is an ASSERT, so a file that gives too few stops the test instead of passing with little
        // checked.
        ASSERT_GE(everyFinding.size(), 4u);
        // Recounted from the list itself, so that the report's own counts are checked against
        // something independent before they serve as reference for the limited reports.
        FindingCounts counted;
        for (const MapFileFinding& finding : all.findings)
            counted.add(finding.severity);
        EXPECT_EQ(all.counts.errors, counted.errors);
        EXPECT_EQ(all.counts.warnings, counted.warnings);
        EXPECT_EQ(all.counts.notes, counted.notes);
        // Goes one past the size of the list, so that a limit of exactly that size and one that is
        // never reached are both tried. With 5 findings, the limits are 1 to 6.
        for (size_t kept = 1; kept <= everyFinding.size() + 1; ++kept) {
            const MapFileReport some = checkMapBytes(file.content, "m.xml", kept);
            // Keeps the end of the expected range inside the list when the limit is larger than
            // it.
            const size_t shown = std::min(kept, everyFinding.size());
            EXPECT_EQ(described(some),
                      std::vector<std::string>(everyFinding.begin(), everyFinding.begin() + shown))
                << kept << " kept";
            // The counts must not shrink with the limit: a report that keeps 1 finding still
            // counts those it left out.
            EXPECT_EQ(some.counts.all(), all.counts.all()) << kept << " kept";
            // Remarks are compared apart because they come last in the order and are thus the
            // first to be cut from the list, while their number must stay.
            EXPECT_EQ(some.counts.notes, all.counts.notes) << kept << " kept";
        }
    }
}

namespace {

// Receives the findings one at a time and stores them as a report, so that `described` can compare
// them with a list kept whole. It also checks the order of calls: `fileRead` once, then the
// findings.
class CollectedFindings : public FindingOutput {
public:
    // Only `loaded` and `findings` are filled here. The counts come back in the summary that the
    // check returns, so those of this report must not be compared.
    MapFileReport report;
    // A counter rather than a flag, because a second reading of the file must not announce it a
    // second time.
    int fileReads = 0;
    void fileRead(bool loaded) override {
        report.loaded = loaded;
        ++fileReads;
    }
    void finding(const MapFileFinding& finding) override {
        // Catches a finding handed out too early (0) as well as an announcement repeated before it
        // (2).
        EXPECT_EQ(fileReads, 1) << "a finding before the file is said loaded";
        report.findings.push_back(finding);
    }
};

} // namespace

// A file whose Data text gives more findings than a check holds is read a second time, its
// findings handed out as they are met: they are the same, in the same order and places, as
// those kept whole, however few are held and however many are asked for; an interrupted save
// still comes first.
TEST(MapFileCheck, FindingsHandedOutOnASecondReadingAreTheKeptOnes) {
    // One folder serves all the files and both rounds, so what one round leaves behind is still
    // there in the next.
    const TempFolder folder;
    for (const FindingsFile& file : filesOfManyFindings()) {
        // The round without a backup comes first for each file, then the same bytes are written
        // beside it under the backup's name.
        for (const bool besideABackup : {false, true}) {
            SCOPED_TRACE(std::string(file.label) + (besideABackup ? ", beside a backup" : ""));
            const std::string path = folder.write("m.xml", file.content);
            // The name comes from the function that names the files of a save, so the test follows
            // it if the naming changes.
            const std::string backup = folder.file(saveFileName("m.xml", SaveFileKind::kBackup));
            // The backup written in the previous file's second round has to go, or the round that
            // should have none would report it too. For the very first file there is nothing to
            // remove, and the result of `remove` is ignored.
            if (besideABackup)
                folder.write(saveFileName("m.xml", SaveFileKind::kBackup), file.content);
            else
                std::remove(backup.c_str());
            // Taken again in each round, since a backup beside the file changes the list that the
            // other calls must reproduce.
            const MapFileReport all = checkMapFile(path);
            const std::vector<std::string> everyFinding = described(all);
            ASSERT_GE(everyFinding.size(), 4u);
            // Holding 0 findings leaves nothing to sort in memory, 1 is the smallest store, and 3
            // stays below the four findings that each file is sure to have, so the list overflows
            // in every case.
            for (const size_t held : {0u, 1u, 3u}) {
                // The unlimited request is tried too: it asks for far more than is held, and the
                // findings must still all come out in order.
                std::vector<size_t> keptCounts = {kKeepAllFindings};
                // Starts just above `held`, as a request for no more than is held would not need
                // findings beyond the store. With 3 held and 5 findings, the limits are 4, 5 and
                // 6, besides the unlimited one.
                for (size_t kept = held + 1; kept <= everyFinding.size() + 1; ++kept)
                    keptCounts.push_back(kept);
                for (const size_t kept : keptCounts) {
                    // New collectors for each pair of numbers, as their findings and their count
                    // of readings would otherwise add up.
                    CollectedFindings fromFile, fromBytes;
                    const MapFileSummary summary = checkMapFile(path, kept, fromFile, held);
                    // With no limit asked for, this is the size of the whole list.
                    const size_t shown = std::min(kept, everyFinding.size());
                    const std::vector<std::string> expected(everyFinding.begin(),
                                                            everyFinding.begin() + shown);
                    EXPECT_EQ(described(fromFile.report), expected) << held << " held, " << kept;
                    EXPECT_TRUE(summary.loaded);
                    // The file may be read twice inside the check, but the output must hear of it
                    // once.
                    EXPECT_EQ(fromFile.fileReads, 1);
                    // The summary counts all the findings, also those beyond `kept` that were
                    // never handed out.
                    EXPECT_EQ(summary.counts.all(), all.counts.all());
                    EXPECT_EQ(summary.counts.errors, all.counts.errors);
                    // `expected` comes from the file on disk, so beside a backup it holds a
                    // finding about the folder, which a check of bytes in memory is not asked to
                    // give. The comparison below is made only in the round without a backup.
                    if (besideABackup)
                        continue;
                    const MapFileSummary fromText =
                        checkMapBytes(file.content, "m.xml", kept, fromBytes, held);
                    // The bytes are checked against the list made from the file, not against one
                    // of their own, so both ways in must agree on findings, order and places.
                    EXPECT_EQ(described(fromBytes.report), expected) << held << " held, " << kept;
                    EXPECT_EQ(fromText.counts.all(), all.counts.all());
                }
            }
        }
    }
}
