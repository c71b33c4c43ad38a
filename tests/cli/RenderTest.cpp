// "vortanel-map render" in a pipeline: it never writes over its map nor replaces a device, a
// pipe or a folder, writes to standard output on request, fits thumbnails with --size, needs
// only the images the map uses, and says libpng's failures in French.
#include "CellCodes.h"
#include "ChildProcess.h"
#include "Map.h"
#include "PngEncoder.h"
#include "StagingFolder.h"
#include "TempFolder.h"
#include "TestMaps.h"
#include "TestUser.h"
#include "ToolRun.h"
#include "ViewSurface.h"

#include <SDL_image.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A folder holding a map, "carte.xml", of every tile kind.
struct MapFolder {
    TempFolder folder;
    std::string mapBytes;
    MapFolder() {
        const Map map = mixedMap(9, 7);
        if (!map.save(folder.file("carte.xml")))
            throw std::runtime_error("cannot save the map");
        mapBytes = readFile(folder.file("carte.xml"));
    }
};

bool isPng(const std::string& bytes) {
    return bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

} // namespace

// Whatever name, link or stream leads back to the map, render refuses with status 2 and the
// map keeps its bytes.
TEST(Render, NeverWritesOverItsMap) {
    MapFolder f;
    fs::create_directory(f.folder.file("sous"));
    fs::create_symlink("carte.xml", f.folder.file("lien.png"));
    fs::create_symlink(f.folder.file("lien.png"), f.folder.file("lien-de-lien.png"));
    fs::create_hard_link(f.folder.file("carte.xml"), f.folder.file("dur.png"));
    struct Case {
        std::string arguments, redirection, reason;
    } cases[] = {
        // clang-format off
        {"render carte.xml carte.xml", "", "refus d'écrire l'image sur \"carte.xml\" : c'est le fichier de la carte"},
        {"render carte.xml ./carte.xml", "", "c'est le fichier de la carte"},
        {"render ./carte.xml sous/../carte.xml", "", "c'est le fichier de la carte"},
        {"render carte.xml " + shellQuoted(f.folder.file("carte.xml")), "", "c'est le fichier de la carte"},
        {"render carte.xml lien.png", "", "refus d'écrire l'image sur \"lien.png\" : c'est le fichier de la carte"},
        {"render lien.png lien-de-lien.png", "", "c'est le fichier de la carte"},
        {"render carte.xml dur.png", "", "c'est le fichier de la carte"},
        {"render - carte.xml <carte.xml", "", "c'est le fichier de la carte"},
        {"render carte.xml -", ">>carte.xml", "la sortie standard est le fichier de la carte"},
        // clang-format on
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.arguments + imagesOption(), f.folder, c.redirection);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_NE(run.errors.find(c.reason), std::string::npos) << c.arguments << "\n"
                                                                << run.errors;
        EXPECT_EQ(readFile(f.folder.file("carte.xml")), f.mapBytes) << c.arguments;
    }
    EXPECT_TRUE(fs::is_symlink(f.folder.file("lien.png")));
    EXPECT_EQ(fs::hard_link_count(f.folder.file("carte.xml")), 2u);
}

// A device, a pipe or a folder is never replaced by a picture; "-" is the way to a pipeline.
TEST(Render, RefusesTargetsThatAreNotRegularFiles) {
    MapFolder f;
    fs::create_directory(f.folder.file("dossier"));
    ASSERT_EQ(mkfifo(f.folder.file("tube").c_str(), 0600), 0);
    struct Case {
        std::string target, kind;
    } cases[] = {
        {"/dev/null", "c'est un périphérique, pas un fichier ordinaire"},
        {"/dev/full", "c'est un périphérique, pas un fichier ordinaire"},
        {"dossier", "c'est un dossier, pas un fichier ordinaire"},
        {"tube", "c'est un tube nommé, pas un fichier ordinaire"},
    };
    for (const Case& c : cases) {
        const std::string path = c.target[0] == '/' ? c.target : f.folder.file(c.target);
        struct stat before;
        if (lstat(path.c_str(), &before) != 0)
            continue; // a system without that device
        const ToolRun run = runTool("render carte.xml " + c.target + imagesOption(), f.folder);
        EXPECT_EQ(run.status, 2) << c.target;
        EXPECT_NE(run.errors.find(c.kind), std::string::npos) << c.target << "\n" << run.errors;
        EXPECT_NE(run.errors.find("« render CARTE - » écrit l'image sur la sortie standard"),
                  std::string::npos)
            << run.errors;
        struct stat after;
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << c.target << " replaced";
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(f.folder.path()))
        left.push_back(entry.path().filename());
    EXPECT_EQ(left.size(), 3u) << "temporary pictures left behind";
}

// A file that is not a picture is never replaced by one: "render carte.xml autre.xml" is a
// slip of the hand. A picture is replaced, and so is an empty file.
TEST(Render, ReplacesOnlyPicturesAndEmptyFiles) {
    MapFolder f;
    ASSERT_EQ(runTool("render carte.xml ancienne.png --cell 1" + imagesOption(), f.folder).status,
              0);
    const std::string otherMap = "<Map Name=\"autre\" Width=\"1\" Height=\"1\"/>\n";
    f.folder.write("autre.xml", otherMap);
    f.folder.write("notes.png", "pas une image");
    f.folder.write("court.png", std::string("\x89PNG", 4)); // the signature's start only
    f.folder.write("vide.png", "");
    fs::create_symlink("autre.xml", f.folder.file("lien.png"));
    struct Case {
        std::string target;
        bool replaced;
    } cases[] = {
        {"ancienne.png", true}, {"vide.png", true},   {"autre.xml", false},
        {"notes.png", false},   {"court.png", false}, {"lien.png", false},
    };
    for (const Case& c : cases) {
        const std::string before = readFile(f.folder.file(c.target));
        const ToolRun run = runTool("render carte.xml " + c.target + imagesOption(), f.folder);
        const std::string after = readFile(f.folder.file(c.target));
        if (c.replaced) {
            EXPECT_EQ(run.status, 0) << c.target << "\n" << run.errors;
            EXPECT_TRUE(isPng(after)) << c.target;
            EXPECT_NE(after, before) << c.target;
            continue;
        }
        EXPECT_EQ(run.status, 2) << c.target;
        EXPECT_EQ(run.errors, "vortanel-map: refus d'écrire l'image sur \"" + c.target +
                                  "\" : ce fichier existe et n'est pas une image PNG (seuls une "
                                  "image PNG ou un fichier vide sont remplacés ; supprimez-le "
                                  "d'abord s'il doit l'être)\n");
        EXPECT_EQ(after, before) << c.target;
    }
    EXPECT_EQ(readFile(f.folder.file("autre.xml")), otherMap);
    EXPECT_TRUE(fs::is_symlink(f.folder.file("lien.png")));
}

// A tile image that libpng cannot read is named, in French; libpng's English, which SDL_image
// lets it print, stays off standard error, and standard error works again after the loading.
TEST(Render, ADamagedTileIsNamedInFrenchAndLibpngKeepsQuiet) {
    MapFolder f;
    fs::copy(std::string(SOURCE_DIR) + "/medias/cases", f.folder.file("images"));
    const std::string land = f.folder.file("images/land.png");
    const std::string whole = readFile(land);
    struct Case {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"cut in its image data", whole.substr(0, whole.size() / 2)},
        {"cut in its header", whole.substr(0, 40)},
        {"not a PNG", "pas une image"},
    };
    for (const Case& c : cases) {
        f.folder.write("images/land.png", c.bytes);
        const ToolRun run = runTool("render carte.xml p.png --images images", f.folder);
        EXPECT_EQ(run.status, 1) << c.label;
        EXPECT_EQ(run.errors, "vortanel-map: image illisible : \"images/land.png\" ne se charge "
                              "pas comme image PNG (fichier abîmé ou tronqué, ou image trop "
                              "grande)\n")
            << c.label;
        EXPECT_FALSE(fs::exists(f.folder.file("p.png"))) << c.label;
    }
}

// A picture whose folder takes no new files names that folder, as the editor's saves do.
TEST(Render, AFolderThatTakesNoNewFilesIsNamed) {
    TestUser tester;
    std::string whyNot;
    if (!findTestUser(tester, whyNot))
        GTEST_SKIP() << whyNot;
    MapFolder f;
    fs::create_directory(f.folder.file("fermé"));
    // The tester may read the map and enter the folders, but not add a file to "fermé".
    ASSERT_EQ(chmod(f.folder.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(f.folder.file("fermé").c_str(), 0755), 0);
    // The program and the images, from where the tester can reach them.
    const StagingFolder staged;
    const std::string program = staged.program(TOOL_PROGRAM);
    const std::string arguments =
        "render carte.xml fermé/p.png" +
        imagesOption(staged.folder(std::string(SOURCE_DIR) + "/medias/cases", "images"));
    const ChildOutcome outcome = runInChild(
        [&] {
            const ToolRun run = runTool(arguments, f.folder, "", "", program);
            return std::to_string(run.status) + " " + run.errors;
        },
        std::chrono::seconds(60), &tester);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.output, "2 vortanel-map: impossible d'écrire \"fermé/p.png\" : le dossier "
                              "n'est pas accessible en écriture (\"fermé\")\n");
    EXPECT_FALSE(fs::exists(f.folder.file("fermé/p.png")));
}

// "-" as the picture writes the PNG to standard output, byte for byte the file's; "-" as the
// map reads it from standard input.
TEST(Render, DashIsStandardOutputAndStandardInput) {
    MapFolder f;
    ASSERT_EQ(runTool("render carte.xml fichier.png" + imagesOption(), f.folder).status, 0);
    const std::string file = readFile(f.folder.file("fichier.png"));
    ASSERT_TRUE(isPng(file));
    const ToolRun piped = runTool("render carte.xml -" + imagesOption(), f.folder);
    EXPECT_EQ(piped.status, 0) << piped.errors;
    EXPECT_EQ(piped.out, file);
    EXPECT_EQ(piped.errors, "");
    const ToolRun throughPipe =
        runTool("render carte.xml -" + imagesOption(), f.folder, "| cat >tube.png");
    EXPECT_EQ(readFile(f.folder.file("tube.png")), file);
    EXPECT_EQ(runTool("render - entree.png" + imagesOption() + " <carte.xml", f.folder).status, 0);
    EXPECT_EQ(readFile(f.folder.file("entree.png")), file);
    const ToolRun both = runTool("render - -" + imagesOption() + " <carte.xml", f.folder);
    EXPECT_EQ(both.out, file);
}

// A PNG is never written to a terminal.
TEST(Render, RefusesToWriteAPictureToATerminal) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        GTEST_SKIP() << "no pseudo-terminal to write to";
    const std::string terminal = ptsname(master);
    MapFolder f;
    const ToolRun run =
        runTool("render carte.xml -" + imagesOption(), f.folder, ">" + shellQuoted(terminal));
    close(master);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("refus d'écrire une image PNG sur le terminal"), std::string::npos)
        << run.errors;
}

// --size N fits the picture's larger side, frame included, into N pixels with the largest
// cell that fits, 48 at most; below one pixel a cell, the larger side is N pixels.
TEST(Render, SizeFitsTheLargerSide) {
    MapFolder f;
    Map wide;
    wide.resize(300, 2);
    ASSERT_TRUE(wide.save(f.folder.file("large.xml")));
    struct Case {
        std::string arguments;
        int width, height;
    } cases[] = {
        {"carte.xml --size 100", 11 * 9, 9 * 9}, // 11 x 9 cells: 9 pixels a cell
        {"carte.xml --size=109", 11 * 9, 9 * 9}, // 110 would be 10
        {"carte.xml --size=110", 11 * 10, 9 * 10},
        {"carte.xml --size 11", 11, 9},             // one pixel a cell
        {"carte.xml --size 5000", 11 * 48, 9 * 48}, // never above the tiles' own size
        {"large.xml --size 1000", 302 * 3, 4 * 3},
        {"carte.xml --size 10", 10, 9}, // 11 x 9 cells, 9 * 10 / 11 rounded up
        {"large.xml --size 256", 256, 4},
    };
    for (const Case& c : cases) {
        fs::remove(f.folder.file("p.png"));
        const ToolRun run = runTool("render " + c.arguments + " p.png" + imagesOption(), f.folder);
        ASSERT_EQ(run.status, 0) << c.arguments << "\n" << run.errors;
        UniqueSurface picture(IMG_Load(f.folder.file("p.png").c_str()));
        ASSERT_NE(picture, nullptr) << c.arguments;
        EXPECT_EQ(picture->w, c.width) << c.arguments;
        EXPECT_EQ(picture->h, c.height) << c.arguments;
    }
}

// A folder needs only the images of the values the map holds and of its frame: the picture
// is then the same; a used image that is missing is named.
TEST(Render, NeedsOnlyTheImagesTheMapUses) {
    TempFolder folder;
    fs::create_directory(folder.file("images"));
    for (const char* name : {"land.png", "indestructible.png", "mineur.png"})
        fs::copy_file(std::string(SOURCE_DIR) + "/medias/cases/" + name,
                      folder.file("images/") + name);
    Map dirt;
    dirt.resize(5, 4);
    for (auto& column : dirt.cells)
        std::fill(column.begin(), column.end(), kDirtCell);
    dirt.cells[1][1] = kEmptyCell;                    // drawn black: gomme.png is not needed either
    ASSERT_TRUE(dirt.save(folder.file("terre.xml"))); // the avatar stands at the gateway
    Map stone = dirt;
    stone.cells[2][2] = kStoneCell;
    ASSERT_TRUE(stone.save(folder.file("pierre.xml")));

    for (const char* cell : {"", " --cell 8"}) {
        const ToolRun few =
            runTool(std::string("render terre.xml peu.png --images images") + cell, folder);
        EXPECT_EQ(few.status, 0) << few.errors;
        ASSERT_EQ(
            runTool(std::string("render terre.xml toutes.png") + cell + imagesOption(), folder)
                .status,
            0);
        EXPECT_TRUE(isPng(readFile(folder.file("peu.png"))));
        EXPECT_EQ(readFile(folder.file("peu.png")), readFile(folder.file("toutes.png"))) << cell;
    }
    const ToolRun missing = runTool("render pierre.xml pierre.png --images images", folder);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.errors.find("image introuvable : \"images/stone.png\""), std::string::npos)
        << missing.errors;
    EXPECT_FALSE(fs::exists(folder.file("pierre.png")));
}

// Without --images, the images are found as the editor finds them: the working directory's
// medias/cases/ when it holds any tile image, else the data folder installed beside the
// program, whatever folder it is run from. --images comes before both.
TEST(Render, FindsItsImagesAsTheEditorDoes) {
    MapFolder f;
    const std::string source = std::string(SOURCE_DIR) + "/medias/cases";
    TempFolder prefix; // a copy of the program, installed with its images
    fs::create_directories(prefix.file("bin"));
    fs::create_directories(prefix.file("share/vortanel-editor/medias"));
    fs::copy_file(TOOL_PROGRAM, prefix.file("bin/vortanel-map"));
    fs::copy(source, prefix.file("share/vortanel-editor/medias/cases"));
    const std::string installed = prefix.file("bin/vortanel-map");
    ASSERT_EQ(runTool("render carte.xml attendu.png" + imagesOption(), f.folder).status, 0);
    const std::string expected = readFile(f.folder.file("attendu.png"));

    const ToolRun fromInstalled = runTool("render carte.xml p.png", f.folder, "", "", installed);
    EXPECT_EQ(fromInstalled.status, 0) << fromInstalled.errors;
    EXPECT_EQ(readFile(f.folder.file("p.png")), expected);

    // A folder of one's own comes first, even when it lacks what the map needs.
    fs::create_directories(f.folder.file("medias/cases"));
    fs::copy_file(source + "/land.png", f.folder.file("medias/cases/land.png"));
    fs::remove(f.folder.file("p.png"));
    const ToolRun fromOwn = runTool("render carte.xml p.png", f.folder, "", "", installed);
    EXPECT_EQ(fromOwn.status, 1);
    EXPECT_NE(fromOwn.errors.find("image introuvable : \"./medias/cases/"), std::string::npos)
        << fromOwn.errors;
    EXPECT_FALSE(fs::exists(f.folder.file("p.png")));

    const ToolRun given =
        runTool("render carte.xml p.png" + imagesOption(), f.folder, "", "", installed);
    EXPECT_EQ(given.status, 0) << given.errors;
    EXPECT_EQ(readFile(f.folder.file("p.png")), expected);
}

// libpng's failures reach the user in French, and libpng prints nothing of its own.
TEST(Render, LibpngFailuresAreSaidInFrench) {
    TempFolder folder;
    const std::string errors = folder.file("stderr.txt");
    fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int capture = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(capture, 0);
    dup2(capture, STDERR_FILENO);
    close(capture);
    const char* failure = nullptr;
    bool started = true, wrote = true;
    {
        PngEncoder png;
        started = png.start(0, 4); // libpng refuses a picture without width
        wrote = png.writeRow(nullptr);
        failure = png.failure;
    }
    fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    EXPECT_FALSE(started);
    EXPECT_FALSE(wrote);
    ASSERT_NE(failure, nullptr);
    EXPECT_STREQ(failure, "dimensions d'image refusées par l'encodeur PNG");
    EXPECT_EQ(readFile(errors), "") << "libpng wrote to standard error";

    struct Case {
        const char* libpng;
        const char* french;
    } cases[] = {
        {"Insufficient memory", "mémoire insuffisante pour l'image"},
        {"Out of Memory", "mémoire insuffisante pour l'image"},
        {"Image width exceeds user limit in IHDR",
         "dimensions d'image refusées par l'encodeur PNG"},
        {"zlib failed to initialize compressor", "erreur de compression de l'image PNG"},
        {"Call to NULL write function", "erreur de l'encodeur PNG"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(frenchPngFailure(c.libpng), c.french) << c.libpng;
}
