// The French messages that Map::load raises, each naming the file between double quotes.
#pragma once

#include <string>

std::string cannotOpenMessage(const std::string& fileName);
std::string noMapElementMessage(const std::string& fileName);
std::string mapTooLargeMessage(const std::string& fileName);
std::string impossibleSizeMessage(const std::string& fileName);

// Causes of a failed load, in French (UTF-8), without the file name. `side` is "largeur" or
// "hauteur"; `written` a number as the file writes it.
struct FileReadResult;
std::string fileReadCause(const FileReadResult& result);
std::string emptyFileCause();
std::string invalidXmlCause(long line, long column, const std::string& description);
// What TinyXML's error number means (TinyXML's own text is English).
std::string xmlErrorDescription(int tinyXmlErrorId);
std::string truncatedDocumentDescription();
std::string noElementDescription(bool onlyWhiteSpace);
std::string tooDeepCause(bool tooManyAttributes);
// `shadowed`: the first node named Map is a comment or other text, which hides any element.
std::string noMapElementCause(bool shadowed);
std::string sideTooLargeCause(const char* side, const std::string& written);
std::string negativeSideCause(const char* side, const std::string& written);
std::string outOfMemoryCause();

// Why a save failed, in French (UTF-8), from the errno that SaveResult holds: never the
// system's own text, which follows its locale.
std::string saveFailureReason(int error);
