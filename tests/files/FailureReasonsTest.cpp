// What both programs say of a failed read or save: one French reason for each cause, and the
// one sentence that names the folder or the backup that refused.
#include "FileFailureReasons.h"
#include "FileReading.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Leaves the path as it is, for results whose text should show no place at all.
std::string shownAsIs(const std::string& path) {
    return path;
}

} // namespace

// The rows go from the error number alone to the SaveFailure that refines it. A specific kind wins
// over the number: ENOENT alone blames the folder, but with kEmptyPath the path is said to be
// empty. kLeftIncomplete and kNoBackup let the number speak, unless kNoBackup carries a second
// kind, as with kFileUnreadable. A number without a phrase of its own falls back to its value, as
// EXDEV does with 18.
TEST(FailureReasons, EveryCauseOfAFailedSaveIsToldInFrench) {
    // clang-format off
    const std::pair<SaveResult, const char*> reasons[] = {
        {{ENOSPC},                                           "le disque est plein"},
        {{EDQUOT},                                           "le disque est plein"},
        {{EACCES},                                           "permission refusée"},
        {{EPERM},                                            "permission refusée"},
        {{EROFS},                                            "le système de fichiers est en lecture seule"},
        {{ENOENT},                                           "le dossier n'existe pas"},
        {{ENOTDIR},                                          "un élément du chemin n'est pas un dossier"},
        {{ENAMETOOLONG},                                     "nom de fichier trop long"},
        {{EISDIR},                                           "la cible est un dossier"},
        {{ELOOP},                                            "le lien symbolique ne mène à aucun fichier"},
        {{EBUSY},                                            "le fichier est occupé"},
        {{ETXTBSY},                                          "le fichier est occupé"},
        {{EIO},                                              "erreur d'entrée-sortie du disque"},
        {{EFBIG},                                            "le fichier dépasserait la taille permise"},
        {{EMFILE},                                           "trop de fichiers ouverts"},
        {{ENFILE},                                           "trop de fichiers ouverts"},
        {{EXDEV},                                            "erreur système 18"},
        {{EINVAL, SaveFailure::kNotRegularFile},             "la cible n'est pas un fichier ordinaire"},
        {{ELOOP, SaveFailure::kLinkToNothing},               "le lien symbolique ne mène à aucun fichier"},
        {{ENOENT, SaveFailure::kEmptyPath},                  "le chemin est vide"},
        {{EINVAL, SaveFailure::kReservedName},               "ce nom est réservé aux copies de sécurité et aux fichiers de travail de l'éditeur"},
        {{ENOSPC, SaveFailure::kLeftIncomplete, "/a/.b~"},   "le disque est plein"},
        {{EACCES, SaveFailure::kNoBackup, "", SaveFailure::kFileUnreadable}, "le fichier ne peut pas être lu"},
        {{ENOSPC, SaveFailure::kNoBackup},                   "le disque est plein"},
    };
    // clang-format on
    for (const auto& [result, text] : reasons) {
        EXPECT_EQ(saveFailureReason(result), text) << result.error;
        // The cause must equal the bare reason here, even for the kLeftIncomplete row, which does
        // carry a path: that path is not what refused.
        EXPECT_EQ(saveFailureCause(result, shownAsIs), text) << result.error << ": no place";
    }
}

// The editor and vortanel-map say the same: the place is named whenever it is what refused,
// for a save's own failure and for the backup that could not be made.
TEST(FailureReasons, TheFolderOrTheBackupThatRefusedIsNamed) {
    // The angle brackets prove that the path went through the caller's function: "/d" comes back
    // as "</d>", and the quotation marks are added around that result.
    const auto shown = [](const std::string& path) { return "<" + path + ">"; };
    // clang-format off
    const struct { SaveResult result; const char* inParentheses; const char* afterColon; } cases[] = {
        {{EACCES, SaveFailure::kFolderNotWritable, "/d"},
         "le dossier n'est pas accessible en écriture (\"</d>\")",
         "le dossier n'est pas accessible en écriture : \"</d>\""},
        {{EPERM, SaveFailure::kFolderKeepsNames, "/d"},
         "le dossier interdit de renommer et de supprimer (\"</d>\")",
         "le dossier interdit de renommer et de supprimer : \"</d>\""},
        {{EACCES, SaveFailure::kNoBackup, "/d", SaveFailure::kFolderNotWritable},
         "le dossier n'est pas accessible en écriture (\"</d>\")",
         "le dossier n'est pas accessible en écriture : \"</d>\""},
        {{EEXIST, SaveFailure::kNoBackup, "/d/.c~", SaveFailure::kBackupNameTaken},
         "le nom de la copie est déjà pris (\"</d/.c~>\")",
         "le nom de la copie est déjà pris : \"</d/.c~>\""},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Without a style argument the place goes in parentheses.
        EXPECT_EQ(saveFailureCause(c.result, shown), c.inParentheses);
        EXPECT_EQ(saveFailureCause(c.result, shown, PlaceStyle::kAfterColon), c.afterColon);
        // These results carry a path too, but it names what refused, not a copy of the old
        // content, so nothing is reported as kept.
        EXPECT_EQ(keptOldContent(c.result), "");
    }
    // Only after a save left incomplete does the path name the copy that holds the old content. It
    // comes back raw, with no quotes or display function, so that a caller can use it as a path.
    EXPECT_EQ(keptOldContent({EIO, SaveFailure::kLeftIncomplete, "/d/.c~"}), "/d/.c~");
    // An incomplete save with no copy has an empty path, and the answer is empty as well.
    EXPECT_EQ(keptOldContent({EIO, SaveFailure::kLeftIncomplete, ""}), "");
}

TEST(FailureReasons, AFileThatCannotBeReadSaysWhy) {
    // Fills a result by hand, so no real file is needed, and fixes the cap at 1 << 30 bytes, which
    // the messages show as 1024 Mio.
    const auto cause = [](ReadProblem problem, int error, mode_t type, uint64_t size,
                          bool dangling = false) {
        FileReadResult result;
        result.problem = problem;
        result.error = error;
        result.type = type;
        result.size = size;
        result.danglingLink = dangling;
        return fileReadCause(result, uint64_t(1) << 30);
    };
    EXPECT_EQ(cause(ReadProblem::kCannotOpen, ENOENT, 0, 0), "le fichier n'existe pas");
    // Same error number as above: only the dangling flag tells a link to nothing from a missing
    // file.
    EXPECT_EQ(cause(ReadProblem::kCannotOpen, ENOENT, 0, 0, true),
              "le lien symbolique ne mène à aucun fichier");
    EXPECT_EQ(cause(ReadProblem::kCannotOpen, EACCES, 0, 0), "permission refusée");
    // Reading words ELOOP differently from saving: here it suggests a loop, while a save says that
    // the link leads to no file.
    EXPECT_EQ(cause(ReadProblem::kCannotOpen, ELOOP, 0, 0),
              "trop de liens symboliques (une boucle ?)");
    // The error number is 0 because opening did not fail; the file type alone picks the last
    // words.
    EXPECT_EQ(cause(ReadProblem::kNotRegular, 0, S_IFIFO, 0),
              "ce n'est pas un fichier ordinaire mais un tube nommé");
    EXPECT_EQ(cause(ReadProblem::kNotRegular, 0, S_IFDIR, 0),
              "ce n'est pas un fichier ordinaire mais un dossier");
    // The cap is the caller's: the text follows it.
    EXPECT_EQ(cause(ReadProblem::kTooLarge, 0, 0, 0), "fichier trop gros (plus de 1024 Mio)");
    // 2147483648 bytes is 2048 Mio, twice the cap. A known size is given in bytes beside the cap,
    // whereas a size of 0 counts as unknown and gives the "plus de" wording.
    EXPECT_EQ(cause(ReadProblem::kTooLarge, 0, 0, 2147483648),
              "fichier trop gros (2147483648 octets, 1024 Mio au plus)");
    // Built without the lambda, whose cap is fixed: 8 << 20 bytes must read as 8 Mio. The size is
    // left untouched and gives the wording for an unknown one.
    FileReadResult small;
    small.problem = ReadProblem::kTooLarge;
    EXPECT_EQ(fileReadCause(small, uint64_t(8) << 20), "fichier trop gros (plus de 8 Mio)");
    // EIO is 5 on Linux. A failed read shows the number, where a failed save has a phrase for the
    // same error.
    EXPECT_EQ(cause(ReadProblem::kCannotRead, EIO, 0, 0), "erreur de lecture (erreur système 5)");
}
