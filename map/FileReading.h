// Whole-file reading, on POSIX.
#pragma once

#include <string>

// Reads a regular file whole. False when it cannot be opened or read, or is not a regular
// file (a directory, a pipe or a device would block or never end).
bool readRegularFile(const std::string& path, std::string& bytes);
