/*
 * Streams a content through a sink that holds back byte 0 and puts every other byte at its own
 * offset in the file. writeAllButFirstByte checks the total against the size it was given and
 * hands back the held byte, which writeFirstByte can then place. Failures come back as errno
 * values, std::bad_alloc as ENOMEM.
 */
#include "ContentWriting.h"
#include "PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Places each piece after the previous one, from offset 0, except the content's first byte,
// which it keeps.
class PlacingSink final : public ByteSink {
public:
    explicit PlacingSink(int fd) : fd_(fd) {}

    int write(const char* data, size_t size) override {
        // An empty piece has no data[0] to keep.
        if (size == 0)
            return 0;
        // end_ counts the held byte too: a first piece of 5 bytes puts 4 at offset 1 and leaves
        // end_ at 5.
        if (end_ == 0) {
            first_ = data[0];
            ++data;
            --size;
            end_ = 1;
        }
        size_t done = 0;
        const int error = writeAllAt(fd_, data, size, off_t(end_), done);
        end_ += done;
        return error;
    }

    char first() const { return first_; }
    // Where the next byte would go: the bytes given so far.
    uint64_t end() const { return end_; }

private:
    int fd_;
    char first_ = '\0';
    uint64_t end_ = 0;
};

} // namespace

int measureContent(const FileContent& content, uint64_t& size) {
    try {
        size = content.size();
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    struct rlimit limit;
    // A size equal to the limit passes; an unreadable limit is not checked.
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        size > limit.rlim_cur)
        return EFBIG;
    return 0;
}

int writeAllButFirstByte(int fd, const FileContent& content, uint64_t size, char& first,
                         uint64_t& written) {
    PlacingSink sink(fd);
    int error = 0;
    try {
        error = content.writeTo(sink);
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    }
    // Without the test, an empty content would wrap to a huge count.
    written = sink.end() > 0 ? sink.end() - 1 : 0;
    first = sink.first();
    if (error == 0 && sink.end() != size)
        error = EIO; // the content did not give what it announced
    return error;
}

int writeFirstByte(int fd, char byte) {
    return writeAllAt(fd, &byte, 1, 0);
}

int FileCopyContent::writeTo(ByteSink& sink) const {
    // At most 1 MiB at a time; size 0 skips the loop.
    std::vector<char> buffer(size_t(std::min<uint64_t>(size_, 1 << 20)));
    uint64_t offset = 0;
    while (offset < size_) {
        const size_t wanted = size_t(std::min<uint64_t>(size_ - offset, buffer.size()));
        const ssize_t n = ::pread(fd_, buffer.data(), wanted, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO; // the copy got shorter
        if (const int error = sink.write(buffer.data(), size_t(n)))
            return error;
        // A short read advances by what it gave, and the loop asks for the rest.
        offset += uint64_t(n);
    }
    return 0;
}
