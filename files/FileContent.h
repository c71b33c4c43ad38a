// What a save writes, produced only once the target has been checked: a refused save costs
// nothing, however large the content. A content knows its exact length before it gives a byte
// (the save reserves that much first) and gives its bytes in order, in pieces of any size,
// so that it can be made as it is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Where a content's bytes go. Returns 0, or the errno that stops the writing.
class ByteSink {
public:
    virtual int write(const char* data, size_t size) = 0;

protected:
    ~ByteSink() = default;
};

// May throw std::bad_alloc: the save then fails with ENOMEM and changes nothing more.
class FileContent {
public:
    virtual ~FileContent() = default;
    // How many bytes writeTo gives. Called once the target has been checked, before writeTo.
    virtual uint64_t size() const = 0;
    // Gives every byte, in order, to `sink`; returns the first error the sink returns.
    virtual int writeTo(ByteSink& sink) const = 0;
};

// Bytes already in memory. The string must outlive the content.
class TextContent final : public FileContent {
public:
    explicit TextContent(const std::string& bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    int writeTo(ByteSink& sink) const override { return sink.write(bytes_.data(), bytes_.size()); }

private:
    const std::string& bytes_;
};
