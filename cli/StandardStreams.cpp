#include "StandardStreams.h"

#include "FileFailureReasons.h"
#include "FileReading.h"
#include "PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t kBufferBytes = 64 * 1024;
}

DescriptorBuffer::DescriptorBuffer(int descriptor)
    : descriptor_(descriptor), buffer_(kBufferBytes) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorBuffer::~DescriptorBuffer() {
    writeBuffered();
}

bool DescriptorBuffer::writeBuffered() {
    const size_t pending = size_t(pptr() - pbase());
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    if (pending == 0 || error_ != 0)
        return error_ == 0; // after a failure, nothing more is written: the report has a hole
    error_ = writeAll(descriptor_, buffer_.data(), pending);
    return error_ == 0;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
    if (!writeBuffered())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize DescriptorBuffer::xsputn(const char* text, std::streamsize count) {
    std::streamsize written = 0;
    while (written < count) {
        if (pptr() == epptr() && !writeBuffered())
            return written;
        const std::streamsize room = std::min<std::streamsize>(epptr() - pptr(), count - written);
        std::copy_n(text + written, room, pptr());
        pbump(int(room));
        written += room;
    }
    return written;
}

int DescriptorBuffer::sync() {
    return writeBuffered() ? 0 : -1;
}

QuietStandardError::QuietStandardError() {
    std::fflush(stderr);
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet < 0)
        return;
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0 && ::dup2(quiet, STDERR_FILENO) < 0) {
        ::close(saved_);
        saved_ = -1;
    }
    ::close(quiet);
}

QuietStandardError::~QuietStandardError() {
    if (saved_ < 0)
        return;
    std::fflush(stderr);
    while (::dup2(saved_, STDERR_FILENO) < 0 && errno == EINTR) {
    }
    ::close(saved_);
}

namespace {

// Makes room in `bytes` for `more` bytes. Capacity doubles, so that reading costs linear
// time, but never beyond `limit` + 1; and once doubling would pass half of that, it goes to
// `limit` + 1 at once, so that the old buffer and its copy never hold more than that.
void makeRoom(std::string& bytes, size_t more, size_t limit) {
    const size_t needed = bytes.size() + more;
    if (needed <= bytes.capacity())
        return;
    const size_t most = limit + 1;
    size_t capacity = std::max<size_t>(bytes.capacity() * 2, 64 * 1024);
    if (capacity > most / 2)
        capacity = most;
    capacity = std::max(capacity, needed);
    // A new string of that capacity exactly: growing in place may round up to twice the old.
    std::string larger;
    larger.reserve(capacity);
    larger.append(bytes);
    bytes.swap(larger);
}

} // namespace

int readAll(int descriptor, std::string& bytes, size_t limit) {
    try {
        // A redirected file tells its size: one allocation instead of a doubling buffer.
        struct stat info;
        if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
            bytes.reserve(std::min(size_t(info.st_size), limit) + 1);
        char chunk[64 * 1024];
        while (bytes.size() <= limit) {
            const size_t wanted = std::min(sizeof chunk, limit + 1 - bytes.size());
            const ssize_t got = ::read(descriptor, chunk, wanted);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (got == 0)
                return 0;
            makeRoom(bytes, size_t(got), limit);
            bytes.append(chunk, size_t(got));
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
}

std::string standardInputHint(const std::string& file) {
    return isUnnamedStream(file) ? " (pour lire l'entrée standard, donnez « - » comme nom)" : "";
}

void endForClosedOutput() {
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
    std::raise(SIGPIPE);
    ::_exit(128 + SIGPIPE); // not reached: the status a shell would show
}

std::string streamFailureReason(int error) {
    switch (error) {
    case EBADF:
        return "elle est fermée";
    case EPIPE:
        return "le programme qui lisait le tube s'est arrêté";
    case EIO:
        return "erreur d'entrée-sortie";
    case EFBIG:
        return "le fichier dépasse la taille permise";
    case ENOMEM:
        return "mémoire insuffisante";
    case EISDIR:
        return "c'est un dossier";
    default:
        return saveFailureReason(error);
    }
}
