#include "MapFileErrors.h"

#include <cerrno>

#include "MapLimits.h"
#include "TextHelpers.h"

std::string cannotOpenMessage(const std::string& fileName) {
    return "impossible d'ouvrir le fichier \"" + fileName + "\"";
}

std::string noMapElementMessage(const std::string& fileName) {
    return "impossible de trouver <map ..> dans \"" + fileName + "\"";
}

std::string mapTooLargeMessage(const std::string& fileName) {
    // Plain ASCII, like the two others, so the message takes the file name's encoding.
    return std::string("carte trop grande (") + static_cast<int32_t>(kMaxMapSide) +
           " cases au plus en largeur et en hauteur) dans \"" + fileName + "\"";
}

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
    case ENOTDIR:
        return "le dossier n'existe pas";
    case EISDIR:
        return "la cible est un dossier";
    case ELOOP:
        return "le lien symbolique ne mène à aucun fichier";
    case EBUSY:
    case ETXTBSY:
        return "le fichier est occupé";
    default:
        return "erreur système " + std::to_string(error);
    }
}

std::string saveFailureReason(const SaveResult& result) {
    switch (result.failure) {
    case SaveFailure::kNotRegularFile:
        return "la cible n'est pas un fichier ordinaire";
    case SaveFailure::kLinkToNothing:
        return "le lien symbolique ne mène à aucun fichier";
    case SaveFailure::kFolderNotWritable:
        return "le dossier n'est pas accessible en écriture";
    case SaveFailure::kSystemError:
    case SaveFailure::kLeftIncomplete:
        break;
    }
    return saveFailureReason(result.error);
}
