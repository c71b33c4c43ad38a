// Helpers of the file commands, shared with their tests.
#pragma once

#include <string>

// Whether the file can be opened for reading.
bool fileExists(const std::string& path);
// POSIX dirname and basename: the path is split at '/' only.
void splitPath(const std::string& path, std::string& folder, std::string& file);
