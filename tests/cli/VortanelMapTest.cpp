// The vortanel-map program as a build pipeline runs it: exit statuses and messages, and the
// pictures it writes compared with the editor's renderer.
#include "CaptureStdout.h"
#include "CellCodes.h"
#include "Map.h"
#include "MapEditor.h"
#include "SurfacePixels.h"
#include "TempFolder.h"
#include "TestMaps.h"
#include "ToolRun.h"
#include "ViewSurface.h"

#include <SDL_image.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Largest gap between two pixels over their three low bytes; bits 24 to 31 are left out. For
// 0x102030 and 0x11202E the gaps are 2, 0 and 1, so the result is 2. Each byte becomes an int
// before the subtraction, which would wrap around if done unsigned.
int channelDifference(uint32_t a, uint32_t b) {
    int largest = 0;
    for (int shift : {0, 8, 16})
        largest = std::max(largest, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    return largest;
}

// Every kind of tile, one avatar, one exit, and a goal that is met: check finds nothing.
Map mapWithoutFindings() {
    // Cells are indexed by column, then row: in this map of 4 columns and 3 rows, [3][2] is the
    // last cell.
    Map map = mixedMap(4, 3);
    map.cells[0][0] = kAvatarCell;
    map.cells[3][2] = kExitCell;
    map.diamondGoal = 0;
    return map;
}

} // namespace

// Each row of the table is one run of the program in the same folder, where three maps and one
// file that is no map stand ready. No row may leave a picture or other file there, so the rows do
// not depend on their order.
TEST(VortanelMap, AnswersAsACommandLineToolDoes) {
    TempFolder folder;
    ASSERT_TRUE(mapWithoutFindings().save(folder.file("propre.xml")));
    // `Nope` is the single finding here. Messages count from 1, so it is reported at row 1, column
    // 2, whereas the gateway "2,0" counts from 0 and points at the avatar in the third column.
    folder.write("constats.xml", "<Map Name=\"n\" Width=\"3\" Height=\"1\" ReadOnly=\"1\"><Data>"
                                 "\"Exit,Nope,Avatar1\"</Data><Gateways>\"2,0\"</Gateways>"
                                 "<Infos><Goals><Goal Gather=\"0\"/></Goals></Infos></Map>");
    // Being no map, this adds one finding to the summary and raises the status from 1 to 2, even
    // when a clean map is checked after it.
    folder.write("illisible.xml", "pas une carte");
    Map huge;
    // At 4 pixels a cell the width would be 16392, just over the limit of 16384. The row asking
    // for 8 expects 4098 x 8 = 32784 by 3 x 8 = 24 in the message.
    huge.resize(4096, 1); // 4098 cells with the frame: 3 pixels a cell at most
    ASSERT_TRUE(huge.save(folder.file("large.xml")));
    const std::string images = imagesOption();

    // Among these rows, 0 is success, 1 a finding or a picture that cannot be made from the map
    // and images given, and 2 a wrong command line or a file that cannot be read or written.
    struct Case {
        std::string arguments;
        int status;
        std::string inOut, inErrors; // texts the output must hold ("" checks nothing)
    } cases[] = {
        // clang-format off
        {"--help", 0, "Usage : vortanel-map check [OPTION]... FICHIER...", ""},
        {"-h", 0, "vortanel-map render [OPTION]... CARTE IMAGE.png", ""},
        {"--version", 0, "vortanel-map 1.0\n", ""},
        {"", 2, "", "commande attendue"},
        {"dessine x.xml", 2, "", "commande inconnue « dessine »"},
        {"--cell 8 check x.xml", 2, "", "option inconnue « --cell » avant la commande"},
        {"check", 2, "", "check attend au moins une carte"},
        {"check --help", 0, "--max-findings=N", ""},
        {"check -h propre.xml", 0, "--format=FORMAT", ""},
        {"render --help", 0, "--size=N", ""},
        {"render -h", 0, "Usage : vortanel-map render [OPTION]... CARTE IMAGE.png", ""},
        {"check --cell 8 propre.xml", 2, "", "option inconnue « --cell »\nEssayez « vortanel-map check --help »"},
        {"check propre.xml --bleu", 2, "", "option inconnue « --bleu »"},
        {"check -x propre.xml", 2, "", "option inconnue « -x »"},
        {"check --strict=oui propre.xml", 2, "", "l'option --strict ne prend pas de valeur"},
        {"check --format=xml propre.xml", 2, "", "--format attend texte, gcc, json ou sarif, pas « xml »"},
        {"check --format", 2, "", "l'option --format attend une valeur"},
        {"check --max-findings=-1 propre.xml", 2, "", "--max-findings attend un nombre (0 pour tous)"},
        {"check --max-findings dix propre.xml", 2, "", "--max-findings attend un nombre"},
        {"check - - <propre.xml", 2, "", "l'entrée standard (« - ») ne se lit qu'une fois"},
        {"check --strict --format=texte --max-findings=3 propre.xml", 0, "vortanel-map: 1 fichier, 0 constat, 0 remarque\n", ""},
        {"check -- -propre.xml", 2, "-propre.xml:1:1: erreur: ", ""},
        {"render propre.xml", 2, "", "render attend une carte et une image PNG"},
        {"render propre.xml p.png q.png", 2, "", "render attend une carte et une image PNG"},
        {"render propre.xml p.png --cell 0", 2, "", "--cell attend un nombre de 1 à 48"},
        {"render propre.xml p.png --cell 49", 2, "", "--cell attend un nombre de 1 à 48"},
        {"render propre.xml p.png --cell=8x", 2, "", "--cell attend un nombre de 1 à 48, pas « 8x »"},
        {"render propre.xml p.png --cell", 2, "", "l'option --cell attend une valeur"},
        {"render propre.xml p.png --size 0", 2, "", "--size attend un nombre de 1 à 16384"},
        {"render propre.xml p.png --size=16385", 2, "", "--size attend un nombre de 1 à 16384"},
        {"render propre.xml p.png --size 64 --cell 8", 2, "", "--cell et --size ne vont pas ensemble"},
        {"render propre.xml p.png --images=", 2, "", "--images attend un dossier"},
        {"render propre.xml p.png --bleu", 2, "", "option inconnue « --bleu »\nEssayez « vortanel-map render --help »"},
        {"check propre.xml", 0, "vortanel-map: 1 fichier, 0 constat, 0 remarque\n", ""},
        {"check propre.xml constats.xml", 1, "rangée 1, colonne 2 : code de case inconnu \"Nope\"", ""},
        {"check propre.xml constats.xml", 1, "vortanel-map: 2 fichiers, 1 constat, 0 remarque\n", ""},
        {"check constats.xml illisible.xml propre.xml", 2, "vortanel-map: 3 fichiers, 2 constats, 0 remarque\n", ""},
        {"render large.xml p.png --cell=8" + images, 1, "", "(32784 x 24 pixels, 16384 au plus de côté) : --cell 3 au plus pour cette carte"},
        {"render propre.xml absent/p.png" + images, 2, "", "impossible d'écrire \"absent/p.png\" : le dossier n'existe pas"},
        {"render propre.xml p.png --images nulle-part", 1, "", "image introuvable : \"nulle-part/"},
        // clang-format on
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.arguments, folder);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.errors;
        // Only a part of the output is compared; an empty text is found at position 0, hence never
        // npos.
        EXPECT_NE(run.out.find(c.inOut), std::string::npos) << c.arguments << "\n" << run.out;
        EXPECT_NE(run.errors.find(c.inErrors), std::string::npos) << c.arguments << "\n"
                                                                  << run.errors;
        // Looked at after each row, so that a render that fails once under way is caught too, and
        // by the arguments that caused it.
        EXPECT_FALSE(fs::exists(folder.file("p.png"))) << c.arguments << ": no picture, no file";
    }
    // Catches files left under other names than p.png. The captured output does not show up here,
    // since runTool keeps it beside the folder.
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().extension(), ".xml") << "left behind: " << entry.path();
}

// Options may follow the names, even when POSIXLY_CORRECT asks the C library's parser to stop
// at the first name; "--" still ends them.
TEST(VortanelMap, OptionsMayFollowTheNamesWhateverTheEnvironment) {
    TempFolder folder;
    ASSERT_TRUE(mapWithoutFindings().save(folder.file("propre.xml")));
    struct Case {
        std::string arguments;
        int status;
        std::string inOut, inErrors; // texts the output must hold ("" checks nothing)
        bool picture;                // p.png is written
    } cases[] = {
        // clang-format off
        {"check propre.xml --format=json", 0, "{\"tool\":", "", false},
        {"check propre.xml --format sarif --strict", 0, "\"version\":\"2.1.0\"", "", false},
        {"check propre.xml -h", 0, "--max-findings=N", "", false},
        {"check propre.xml --bleu", 2, "", "option inconnue « --bleu »", false},
        {"check -- propre.xml --format=json", 2, "--format=json:1:1: erreur: le fichier n'existe pas [fichier-absent]", "", false},
        {"check propre.xml - --max-findings=1 <propre.xml", 0, "vortanel-map: 2 fichiers, 0 constat", "", false},
        {"render propre.xml p.png --cell=8" + imagesOption(), 0, "", "", true},
        {"render propre.xml --size 64 p.png" + imagesOption(), 0, "", "", true},
        {"render propre.xml p.png --cell", 2, "", "l'option --cell attend une valeur", false},
        // clang-format on
    };
    // Passed as `before` without "&&", the assignment stands right in front of the program and so
    // sets the variable for that one command. The empty string runs the same rows in the
    // environment the test itself was given.
    for (const char* environment : {"", "POSIXLY_CORRECT=1"}) {
        for (const Case& c : cases) {
            const ToolRun run = runTool(c.arguments, folder, "", environment);
            EXPECT_EQ(run.status, c.status) << environment << " " << c.arguments << "\n"
                                            << run.out << run.errors;
            EXPECT_NE(run.out.find(c.inOut), std::string::npos) << c.arguments << "\n" << run.out;
            EXPECT_NE(run.errors.find(c.inErrors), std::string::npos) << c.arguments << "\n"
                                                                      << run.errors;
            EXPECT_EQ(fs::exists(folder.file("p.png")), c.picture)
                << environment << " " << c.arguments;
            // The next row, or the next pass, must not find this row's picture. Removing a file
            // that is not there is no error, so rows without a picture need no special case.
            fs::remove(folder.file("p.png"));
        }
    }
}

// Whatever a file holds, check ends by itself with one of its three statuses.
TEST(VortanelMap, CheckSurvivesEveryFileOfTheFuzzingCorpus) {
    TempFolder folder;
    int files = 0;
    for (const char* corpus : {"/fuzz/corpus", "/tests/data"}) {
        for (const auto& entry : fs::directory_iterator(std::string(SOURCE_DIR) + corpus)) {
            // runTool changes to the folder first, so this path must be absolute to name the same
            // file for the program as for the iterator.
            const ToolRun run = runTool("check " + shellQuoted(entry.path().string()), folder);
            // A crash falls outside the range either way: runTool gives -1 when the shell was
            // ended by a signal, and a shell that outlives the program reports 128 plus the
            // signal, such as 139 for signal 11.
            EXPECT_TRUE(run.status >= 0 && run.status <= 2) << entry.path() << " " << run.status;
            // The summary line shows that check got as far as its end, which a status of 1 or 2
            // alone would not.
            EXPECT_NE(run.out.find("vortanel-map: 1 fichier"), std::string::npos) << entry.path();
            ++files;
        }
    }
    // With empty folders the loops would check nothing and the test would still pass.
    EXPECT_GT(files, 3);
}

// The program draws one map at two sizes. The large picture must equal the editor's drawing
// exactly; the small one is held against averages of that same drawing, not of the program's own
// large picture.
TEST(VortanelMap, PicturesAreTheEditorsPixels) {
    TempFolder folder;
    Map map = mixedMap(9, 7);
    ASSERT_TRUE(map.save(folder.file("carte.xml")));
    // A "Diam" loads as a diamond of random colour: draw them as the program does, from the C
    // library's generator as a fresh process has it (seeded with 1), whatever ran before.
    std::srand(1);
    // Nothing may call rand() between the seeding and this load, or the diamonds would take other
    // colours than in the program.
    map.load(folder.file("carte.xml")); // the gateway's avatar, as the program reads it
    ASSERT_EQ(runTool("render carte.xml grande.png" + imagesOption(), folder).status, 0);
    // Another process, hence a generator starting afresh: both pictures get the same diamond
    // colours.
    ASSERT_EQ(runTool("render carte.xml petite.png --cell 8" + imagesOption(), folder).status, 0);
    UniqueSurface large(IMG_Load(folder.file("grande.png").c_str()));
    UniqueSurface small(IMG_Load(folder.file("petite.png").c_str()));
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    // The frame adds a cell on each side, so 9 x 7 cells become 11 x 9. These checks stop the test
    // on a wrong size because the loops below rely on it: 88 x 72 small pixels, times 6, cover
    // exactly 528 x 432.
    ASSERT_EQ(large->w, 11 * 48);
    ASSERT_EQ(large->h, 9 * 48);
    ASSERT_EQ(small->w, 11 * 8);
    ASSERT_EQ(small->h, 9 * 8);

    // At 48 pixels a cell: the editor's renderer, its view at the frame's top-left corner.
    ViewOffset offset{-48, -48};
    // Declared outside the block so that the editor outlives the capture, which is wanted only
    // while it is made and given its map.
    std::unique_ptr<MapEditor> editor;
    {
        CaptureStdout quiet;
        editor = std::make_unique<MapEditor>(&offset);
        editor->setMap(&map);
    }
    UniqueSurface expected(createViewSurface(large->w, large->h));
    editor->render(expected.get(), large->w, large->h);
    // Counted rather than expected one by one: a wrong picture then gives one failure with a
    // number, not up to 228096 of them.
    int differing = 0;
    for (int y = 0; y < large->h; ++y)
        for (int x = 0; x < large->w; ++x)
            differing += rgbAt(large.get(), x, y) != rgbAt(expected.get(), x, y);
    EXPECT_EQ(differing, 0);

    // At 8: each 6 x 6 block of the full-size picture averaged (rounding may differ by one).
    int worst = 0;
    for (int y = 0; y < small->h; ++y)
        for (int x = 0; x < small->w; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < 6; ++dy)
                for (int dx = 0; dx < 6; ++dx) {
                    // The small pixel (10, 4) stands for columns 60 to 65 and rows 24 to 29 of the
                    // large picture.
                    const uint32_t p = rgbAt(expected.get(), x * 6 + dx, y * 6 + dy);
                    sum[0] += p >> 16 & 255, sum[1] += p >> 8 & 255, sum[2] += p & 255;
                }
            // Adding 18, half of the 36 pixels in a block, rounds to the nearest value where plain
            // division would round down: a sum of 100 gives 118 / 36 = 3 instead of 2. The
            // channels go back to the bits they came from, so that channelDifference compares like
            // with like.
            const uint32_t average = uint32_t((sum[0] + 18) / 36) << 16 |
                                     uint32_t((sum[1] + 18) / 36) << 8 |
                                     uint32_t((sum[2] + 18) / 36);
            worst = std::max(worst, channelDifference(rgbAt(small.get(), x, y), average));
        }
    EXPECT_LE(worst, 1);
}
