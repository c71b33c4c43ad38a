// The program's standard streams at the level of file descriptors, where every failed write
// is seen and its reason known.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <vector>

// A buffered stream over a file descriptor that remembers why a write failed. The stream
// using it goes bad on the first failure; what is left in the buffer is written on flush.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int descriptor);
    ~DescriptorBuffer() override;
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

    // The errno of the first failed write, 0 while none failed.
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    int descriptor_;
    int error_ = 0;
    std::vector<char> buffer_;

    bool writeBuffered();
};

// Standard error (the descriptor) sent to /dev/null while it lives, and given back when it
// ends, however it ends. For libraries that print English there and whose handlers cannot be
// set, such as libpng under SDL_image's loader; what failed is then said in French.
class QuietStandardError {
public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1; // standard error as it was; -1 when it was left as it is
};

// Reads `descriptor` to its end into `bytes`, but no more than `limit` bytes: returns 0, or
// the errno of the read that failed (ENOMEM when memory ran out). Stops after `limit` + 1
// bytes, so that a caller can tell an input over its limit without reading it all; the
// buffer never holds more than that, even while it grows.
int readAll(int descriptor, std::string& bytes, size_t limit);

// For a map that could not be read because `file` names a pipe without a name: the hint to
// name standard input "-" instead ("cat map.xml | vortanel-map check /dev/stdin"); "" for
// any other file.
std::string standardInputHint(const std::string& file);

// What every command does once its standard output's reader has gone ("| head -1"): it ends
// at once and silently, killed by SIGPIPE as grep and cat are (status 141 in the shell), also
// when the caller had SIGPIPE ignored or blocked and the write failed with EPIPE instead.
[[noreturn]] void endForClosedOutput();

// Why reading or writing a standard stream failed, in French (UTF-8), from its errno; said
// of the stream named before it ("... sur la sortie standard : elle est fermée").
std::string streamFailureReason(int error);
