// The French messages that Map::load raises, each naming the file between double quotes.
#pragma once

#include <string>

std::string cannotOpenMessage(const std::string& fileName);
std::string noMapElementMessage(const std::string& fileName);
std::string mapTooLargeMessage(const std::string& fileName);

// Why a save failed, in French (UTF-8), from the errno that SaveResult holds: never the
// system's own text, which follows its locale.
std::string saveFailureReason(int error);
