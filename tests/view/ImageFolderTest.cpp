// Where the editor and vortanel-map find their images: a working directory's own
// medias/cases/ first, when it holds any tile image; else the data folder installed beside
// the program, wherever the program was started from.
#include "TempFolder.h"
#include "TileImages.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// A program installed in a prefix of its own: <prefix>/bin/PROGRAM and the images' folder
// <prefix>/share/vortanel-editor/medias/cases/ holding land.png.
struct InstalledTree {
    TempFolder prefix;
    std::string program = prefix.file("bin/vortanel-editor");
    std::string images = prefix.file("share/vortanel-editor/medias/cases");
    InstalledTree() {
        fs::create_directories(prefix.file("bin"));
        prefix.write("bin/vortanel-editor", "");
        fs::create_directories(images);
        prefix.write("share/vortanel-editor/medias/cases/land.png", "");
    }
};

std::string asFolder(const std::string& path) {
    return fs::canonical(path).string() + "/";
}

} // namespace

TEST(ImageFolder, TheWorkingDirectorysImagesComeFirstThenTheInstalledOnes) {
    const InstalledTree tree;
    TempFolder work;
    const std::string local = work.file("medias/cases");
    struct Case {
        const char* what;
        const char* localFile; // written in the working directory's medias/cases/, if any
        bool installedThere;
        bool usesInstalled;
    };
    // clang-format off
    const Case cases[] = {
        {"one tile image of its own",          "exit.png",      true,  false},
        {"its own images, none installed",     "exit.png",      false, false},
        {"no medias/cases/ at all",            nullptr,         true,  true},
        {"a medias/cases/ without tile image", "notes.txt",     true,  true},
        {"no images anywhere",                 nullptr,         false, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        fs::remove_all(work.file("medias"));
        if (c.localFile != nullptr) {
            fs::create_directories(local);
            work.write(std::string("medias/cases/") + c.localFile, "");
        }
        const std::string program =
            c.installedThere ? tree.program : work.file("ailleurs/bin/vortanel-editor");

        const ImageFolder found = findImageFolder(work.path(), program);
        const std::string installed =
            c.installedThere
                ? asFolder(tree.images)
                : asFolder(work.path()) + "ailleurs/share/vortanel-editor/medias/cases/";
        const std::string ownFolder = asFolder(work.path()) + "medias/cases/";
        EXPECT_EQ(found.installed, c.usesInstalled) << c.what;
        EXPECT_EQ(found.path, c.usesInstalled ? installed : "./medias/cases/") << c.what;
        if (c.localFile != nullptr && std::string(c.localFile) == "exit.png") {
            // Looked no further.
            EXPECT_EQ(found.searched, std::vector<std::string>{ownFolder}) << c.what;
        } else {
            EXPECT_EQ(found.searched, (std::vector<std::string>{ownFolder, installed})) << c.what;
        }
    }
}

// Without the program's own location (no /proc), only the working directory is looked in.
TEST(ImageFolder, WithoutTheProgramsLocationOnlyTheWorkingDirectoryIsLookedIn) {
    TempFolder work;
    const ImageFolder found = findImageFolder(work.path(), "");
    EXPECT_EQ(found.path, "./medias/cases/");
    EXPECT_FALSE(found.installed);
    EXPECT_EQ(found.searched, std::vector<std::string>{asFolder(work.path()) + "medias/cases/"});
}
