// Whole-file reading and crash-safe whole-file writing, on POSIX.
#pragma once

#include <string>

// Reads a regular file whole. False when it cannot be opened or read, or is not a regular
// file (a directory, a pipe or a device would block or never end).
bool readRegularFile(const std::string& path, std::string& bytes);

// Replaces the file at `path` by `bytes` through a temporary file in the same folder that is
// synced and renamed over it, so the old content survives any failure. Keeps the permission
// bits of an existing file and writes through a symbolic link to its target.
bool writeFileAtomically(const std::string& path, const std::string& bytes);
