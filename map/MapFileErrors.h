// The French messages that Map::load raises, each naming the file between double quotes.
#pragma once

#include <string>

std::string cannotOpenMessage(const std::string& fileName);
std::string noMapElementMessage(const std::string& fileName);
std::string mapTooLargeMessage(const std::string& fileName);
std::string impossibleSizeMessage(const std::string& fileName);

// Causes of a failed load, in French (UTF-8), without the file name (a file that cannot be
// read says it as FileFailureReasons.h does). `side` is "largeur" or "hauteur"; `written` a
// number as the file writes it.
std::string emptyFileCause();
std::string invalidXmlCause(long line, long column, const std::string& description);
// What TinyXML's error number means (TinyXML's own text is English).
std::string xmlErrorDescription(int tinyXmlErrorId);
// `atNul`: a NUL byte ends the text there.
std::string truncatedDocumentDescription(bool atNul);
std::string noElementDescription(bool onlyWhiteSpace);
std::string tooDeepCause(bool tooManyAttributes);
// `shadowed`: the first node named Map is a comment or other text, which hides any element.
std::string noMapElementCause(bool shadowed);
// No Map element in what TinyXML read before it stopped, at `line`, `column`, at a character
// that starts no node; `inDoctypeSubset`: that stop is inside a <!DOCTYPE>'s internal subset.
std::string noMapBeforeStopCause(long line, long column, bool inDoctypeSubset);
// Why TinyXML stopped there and what it means, to follow a colon.
std::string parseStopDescription(bool inDoctypeSubset);
std::string sideTooLargeCause(const char* side, const std::string& written);
std::string negativeSideCause(const char* side, const std::string& written);
std::string outOfMemoryCause();

// Why a map file is refused when its first byte is NUL: a save in place did not end.
std::string interruptedSaveCause();
