/*
 * Turns the results of opening, reading and saving files into short French phrases for the user.
 * Reads and saves go separate ways: fileReadCause picks a phrase by the kind of problem, while
 * saveFailureCause starts from saveFailureReason and may add the path concerned. In both, a
 * specific failure kind is preferred to the errno, and an errno without a phrase ends in
 * systemErrorCause, which shows its number. Nothing here keeps state or touches a file, so the
 * result passed in must already hold all that the phrase needs.
 */
#include "FileFailureReasons.h"
#include "FileReading.h"

#include <cerrno>
#include <sys/stat.h>

std::string systemErrorCause(int error) {
    return "erreur système " + std::to_string(error);
}

std::string fileOpenCause(int error, bool danglingLink) {
    switch (error) {
    case ENOENT:
        return danglingLink ? "le lien symbolique ne mène à aucun fichier"
                            : "le fichier n'existe pas";
    case EACCES:
    case EPERM:
        return "permission refusée";
    case ENOTDIR:
        return "un élément du chemin n'est pas un dossier";
    case ELOOP:
        return "trop de liens symboliques (une boucle ?)";
    case ENAMETOOLONG:
        return "nom de fichier trop long";
    default:
        return systemErrorCause(error);
    }
}

// `type` must be the file type bits alone (st_mode & S_IFMT): with permission bits left in, no
// case would match and the general phrase would come out. `unnamed` matters only for pipes and
// sockets.
std::string notRegularFileCause(mode_t type, bool unnamed) {
    if (unnamed && type == S_IFIFO)
        return "ce n'est pas un fichier ordinaire mais un tube anonyme";
    if (unnamed && type == S_IFSOCK)
        return "ce n'est pas un fichier ordinaire mais une socket anonyme";
    switch (type) {
    case S_IFDIR:
        return "ce n'est pas un fichier ordinaire mais un dossier";
    case S_IFIFO:
        return "ce n'est pas un fichier ordinaire mais un tube nommé";
    case S_IFCHR:
    case S_IFBLK:
        return "ce n'est pas un fichier ordinaire mais un périphérique";
    case S_IFSOCK:
        return "ce n'est pas un fichier ordinaire mais une socket";
    default:
        return "ce n'est pas un fichier ordinaire";
    }
}

std::string fileReadCause(const FileReadResult& result, uint64_t maxBytes) {
    switch (result.problem) {
    case ReadProblem::kNone:
        break;
    case ReadProblem::kCannotOpen:
        return fileOpenCause(result.error, result.danglingLink);
    case ReadProblem::kNotRegular:
        return notRegularFileCause(result.type, result.unnamed);
    // The shift by 20 turns bytes into whole Mio, rounded down: with a cap of 67108864, a file of
    // 70000000 bytes gives "70000000 octets, 64 Mio au plus". A cap that is not a multiple of 1
    // Mio is shown smaller than it is.
    case ReadProblem::kTooLarge:
        if (result.size == 0) // a stream, read only up to the cap
            return "fichier trop gros (plus de " + std::to_string(maxBytes >> 20) + " Mio)";
        return "fichier trop gros (" + std::to_string(result.size) + " octets, " +
               std::to_string(maxBytes >> 20) + " Mio au plus)";
    case ReadProblem::kCannotRead:
        return "erreur de lecture (" + systemErrorCause(result.error) + ")";
    }
    return systemErrorCause(result.error);
}

// ENOENT blames the folder here, unlike in fileOpenCause, since a save may create a file that is
// missing.
std::string saveFailureReason(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "le disque est plein";
    case EACCES:
    case EPERM:
        return "permission refusée";
    case EROFS:
        return "le système de fichiers est en lecture seule";
    case ENOENT:
        return "le dossier n'existe pas";
    case ENOTDIR:
        return "un élément du chemin n'est pas un dossier";
    case ENAMETOOLONG:
        return "nom de fichier trop long";
    case EISDIR:
        return "la cible est un dossier";
    case ELOOP:
        return "le lien symbolique ne mène à aucun fichier";
    case EBUSY:
    case ETXTBSY:
        return "le fichier est occupé";
    case EFBIG:
        return "le fichier dépasserait la taille permise";
    case EIO:
        return "erreur d'entrée-sortie du disque";
    case EMFILE:
    case ENFILE:
        return "trop de fichiers ouverts";
    default:
        return systemErrorCause(error);
    }
}

std::string saveFailureReason(const SaveResult& result) {
    switch (result.failure) {
    case SaveFailure::kNoBackup:
        // Explains why no backup could be made, by moving backupFailure into the place of the
        // failure: kNoBackup with kBackupNameTaken gives "le nom de la copie est déjà pris". The
        // recursion ends after one step as long as backupFailure is not itself kNoBackup.
        return saveFailureReason({result.error, result.backupFailure, result.place});
    case SaveFailure::kReservedName:
        return "ce nom est réservé aux copies de sécurité et aux fichiers de travail de "
               "l'éditeur";
    case SaveFailure::kBackupNameTaken:
        return "le nom de la copie est déjà pris";
    case SaveFailure::kFileUnreadable:
        return "le fichier ne peut pas être lu";
    case SaveFailure::kNotRegularFile:
        return "la cible n'est pas un fichier ordinaire";
    case SaveFailure::kLinkToNothing:
        return "le lien symbolique ne mène à aucun fichier";
    case SaveFailure::kFolderNotWritable:
        return "le dossier n'est pas accessible en écriture";
    case SaveFailure::kEmptyPath:
        return "le chemin est vide";
    case SaveFailure::kFolderKeepsNames:
        return "le dossier interdit de renommer et de supprimer";
    // These kinds have no phrase of their own, so the errno tells the cause.
    case SaveFailure::kSystemError:
    case SaveFailure::kLeftIncomplete:
        break;
    }
    return saveFailureReason(result.error);
}

std::string saveFailureCause(const SaveResult& result, const PathShown& shown, PlaceStyle style) {
    std::string cause = saveFailureReason(result);
    // Unwrapped as in saveFailureReason, so that the path added below belongs to the reason just
    // given.
    const SaveFailure failure =
        result.failure == SaveFailure::kNoBackup ? result.backupFailure : result.failure;
    if (failure == SaveFailure::kFolderNotWritable || failure == SaveFailure::kFolderKeepsNames ||
        failure == SaveFailure::kBackupNameTaken) {
        const std::string place = "\"" + shown(result.place) + "\"";
        cause += style == PlaceStyle::kInParentheses ? " (" + place + ")" : " : " + place;
    }
    return cause;
}

// For kLeftIncomplete, `place` is not the cause of the failure, so saveFailureCause leaves it out
// and callers get it here. An empty string means there is nothing to point to.
std::string keptOldContent(const SaveResult& result) {
    return result.failure == SaveFailure::kLeftIncomplete ? result.place : std::string();
}
