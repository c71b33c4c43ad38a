// Bytes on the C heap, which can give back their end without a copy: a reader that has
// boiled a large file down to a smaller text returns the rest to the system before it builds
// anything from that text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

class ByteBuffer {
public:
    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ~ByteBuffer() { std::free(data_); }

    char* data() { return data_; }
    size_t size() const { return size_; }
    char& operator[](size_t i) { return data_[i]; }

    // New bytes are not set. Throws std::bad_alloc.
    void resize(size_t size) {
        if (size > capacity_) {
            void* grown = std::realloc(data_, size);
            if (grown == nullptr)
                throw std::bad_alloc();
            data_ = static_cast<char*>(grown);
            capacity_ = size;
            preferHugePages();
        }
        size_ = size;
    }
    void clear() {
        std::free(data_);
        data_ = nullptr;
        size_ = capacity_ = 0;
    }
    // Keeps the first `size` bytes and gives the memory after them back: in place for a block
    // of its own (glibc shrinks it with mremap), though the bytes may move.
    char* shrink(size_t size) {
        if (size < capacity_ && size > 0) {
            if (void* kept = std::realloc(data_, size)) {
                data_ = static_cast<char*>(kept);
                capacity_ = size;
            }
        }
        if (size < size_)
            size_ = size;
        return data_;
    }

private:
    // A large buffer is filled at once (a whole map file): with huge pages, the system makes
    // its memory in 2 MiB steps rather than 4 KiB ones, a fifth of a large map's open. Only
    // advice: where they cannot be had, nothing changes.
    void preferHugePages() {
        constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
        const uintptr_t start = reinterpret_cast<uintptr_t>(data_);
        const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
        const uintptr_t end = (start + capacity_) & ~(kHugePage - 1);
        if (end > first)
            ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }

    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};
