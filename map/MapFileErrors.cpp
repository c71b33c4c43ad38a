#include "MapFileErrors.h"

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
