// The French messages that Map::load raises, each naming the file between double quotes.
#pragma once

#include "FileBytes.h"

#include <string>

std::string cannotOpenMessage(const std::string& fileName);
std::string noMapElementMessage(const std::string& fileName);
std::string mapTooLargeMessage(const std::string& fileName);

// Why a save failed, in French (UTF-8), from the errno that SaveResult holds: never the
// system's own text, which follows its locale.
std::string saveFailureReason(int error);
// The same from the whole result, which also tells a target that is not a regular file, a
// link that leads nowhere and a folder that takes no new files. The folder's name, in
// `result.place`, is not part of the text: the caller shows it in the file names' encoding.
std::string saveFailureReason(const SaveResult& result);
