// Writing a content into a file with its first byte last: until that byte is written, the
// file's first byte stays what it was (a hole, read as NUL, in a new file; the NUL mark of a
// save in place), so that a file left by a killed save is never taken for a whole one. A map
// file never starts with a NUL byte.
#pragma once

#include "FileContent.h"

#include <cstdint>

// The size of `content`: 0, ENOMEM when it cannot be made, or EFBIG when it is longer than
// the file size limit (RLIMIT_FSIZE), which no write could pass.
int measureContent(const FileContent& content, uint64_t& size);

// Writes every byte of `content` but the first into `fd`, from offset 1 on, and keeps the
// first in `first`. `size` is what the content announced: one that gives another number of
// bytes fails with EIO. `written` counts the bytes placed (the first one not included). 0, or
// the errno of the failure (ENOMEM when the content cannot be made).
int writeAllButFirstByte(int fd, const FileContent& content, uint64_t size, char& first,
                         uint64_t& written);

// Writes `byte` at offset 0.
int writeFirstByte(int fd, char byte);

// The bytes of an open file, read when they are written: to put an old content back.
class FileCopyContent final : public FileContent {
public:
    // `fd` must stay open; `size` is the length to copy.
    FileCopyContent(int fd, uint64_t size) : fd_(fd), size_(size) {}
    uint64_t size() const override { return size_; }
    int writeTo(ByteSink& sink) const override;

private:
    int fd_;
    uint64_t size_;
};
