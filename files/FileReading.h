// Whole-file reading, on POSIX.
#pragma once

#include "ByteBuffer.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

// Why a file could not be read whole.
enum class ReadProblem {
    kNone,
    kCannotOpen, // open failed: `error` says why
    kNotRegular, // a folder, a pipe, a device or a socket: `type` says which
    kTooLarge,   // over the cap: `size` is what it holds, and nothing was read
    kCannotRead, // read failed: `error` says why
};

struct FileReadResult {
    ReadProblem problem = ReadProblem::kNone;
    int error = 0;     // the errno, for kCannotOpen and kCannotRead
    mode_t type = 0;   // the file's type bits (S_IFMT), for kNotRegular
    uint64_t size = 0; // the file's size, for kTooLarge; 0 when only known to be over the cap
    // For kCannotOpen with ENOENT: the path is a symbolic link whose target does not exist.
    bool danglingLink = false;
    // For kNotRegular: a pipe or a socket that no folder names (isUnnamedStream).
    bool unnamed = false;
    explicit operator bool() const { return problem == ReadProblem::kNone; }
};

// Reads a regular file whole into `bytes`, up to `maxBytes`. Never waits: a pipe or a device
// is refused from its type, without a byte read, and so is a file whose size is over the cap.
// A file that grows past the cap while it is read is refused too. Throws std::bad_alloc when
// the memory for its bytes cannot be had.
FileReadResult readRegularFile(const std::string& path, std::string& bytes, uint64_t maxBytes);
// The same into bytes on the C heap, which a reader can cut down in place (ByteBuffer.h).
FileReadResult readRegularFile(const std::string& path, ByteBuffer& bytes, uint64_t maxBytes);

// Whether `path` leads to a pipe or a socket that has no name in any folder: what /dev/stdin,
// /dev/fd/N or /proc/self/fd/N lead to behind "cat map.xml | ...". A named pipe (mkfifo) is
// not one. Never waits.
bool isUnnamedStream(const std::string& path);
