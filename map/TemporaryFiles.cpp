#include "TemporaryFiles.h"
#include "FileLocks.h"
#include "PosixFile.h"
#include "SaverRights.h"
#include "UniqueFd.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kSuffixLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kLetterCount = sizeof kSuffixLetters - 1;
constexpr size_t kRandomLength = 3, kCheckLength = 3;
constexpr size_t kSuffixLength = kRandomLength + kCheckLength;

// ".NAME.PID.", with NAME shortened so that the whole name still fits in a folder entry.
std::string prefixFor(const std::string& name, const std::string& pid) {
    const size_t room = NAME_MAX - kSuffixLength - pid.size() - 3;
    return "." + name.substr(0, room) + "." + pid + ".";
}

bool isSuffixLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The check of a name that ends with its random letters: FNV-1a, which never changes, so
// that every version of the program recognises the files of every other.
std::string checkOf(const std::string& nameBeforeCheck) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : nameBeforeCheck) {
        hash ^= uint8_t(c);
        hash *= 1099511628211ull;
    }
    std::string check;
    for (size_t i = 0; i < kCheckLength; ++i, hash /= kLetterCount)
        check += kSuffixLetters[hash % kLetterCount];
    return check;
}

// Whether `entry` is a name that createTemporaryFile gives for the target `name`.
bool isTemporaryName(const std::string& entry, const std::string& name) {
    if (entry.size() < kSuffixLength + 4)
        return false;
    const size_t suffix = entry.size() - kSuffixLength;
    for (size_t i = suffix; i < entry.size(); ++i)
        if (!isSuffixLetter(entry[i]))
            return false;
    if (entry[suffix - 1] != '.')
        return false;
    size_t digits = suffix - 1;
    while (digits > 0 && entry[digits - 1] >= '0' && entry[digits - 1] <= '9')
        --digits;
    const std::string pid = entry.substr(digits, suffix - 1 - digits);
    if (pid.empty() || pid.size() > 9 || pid[0] == '0')
        return false;
    const size_t check = entry.size() - kCheckLength;
    return entry.compare(0, suffix, prefixFor(name, pid)) == 0 &&
           entry.compare(check, kCheckLength, checkOf(entry.substr(0, check))) == 0;
}

uint64_t randomSeed() {
    std::random_device device;
    return device() ^ uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Whether `path` still names the file open as `fd`.
bool namesFile(const std::string& path, int fd) {
    struct stat named, open;
    return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && isSameFile(named, open);
}

// Opens a leftover to lock it, never following a link and never waiting (a FIFO); for
// reading and writing where the user may (a network file system locks only what may be
// written), else as it may.
UniqueFd openLeftover(int folder, const char* entry) {
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (const int access : {O_RDWR, O_RDONLY, O_WRONLY}) {
        UniqueFd fd(::openat(folder, entry, access | flags));
        if (fd || errno != EACCES)
            return fd;
    }
    return UniqueFd();
}

} // namespace

int createTemporaryFile(const std::string& folder, const std::string& name, mode_t mode,
                        std::string& path) {
    thread_local std::mt19937_64 random(randomSeed());
    const std::string prefix = prefixFor(name, std::to_string(::getpid()));
    std::uniform_int_distribution<size_t> letter(0, kLetterCount - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string entry = prefix;
        for (size_t i = 0; i < kRandomLength; ++i)
            entry += kSuffixLetters[letter(random)];
        entry += checkOf(entry);
        path = folder + "/" + entry;
        UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!fd) {
            if (errno == EEXIST)
                continue;
            return -errno;
        }
        // Between the creation and the lock, another save's clean-up may have taken the file
        // for a leftover: then it holds the lock, or has removed the name. Another name.
        const LockResult locked = tryLock(fd.get());
        if (locked == LockResult::kHeldElsewhere ||
            (locked == LockResult::kLocked && !namesFile(path, fd.get())))
            continue;
        return fd.release();
    }
    return -EEXIST;
}

void removeLeftoverTemporaries(const std::string& folder, const std::string& name) {
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr)
        return;
    const int folderFd = ::dirfd(entries);
    const uid_t saver = saverUid();
    while (const dirent* entry = ::readdir(entries)) {
        if (!isTemporaryName(entry->d_name, name))
            continue;
        const UniqueFd fd = openLeftover(folderFd, entry->d_name);
        struct stat open, named;
        if (!fd || ::fstat(fd.get(), &open) != 0 || !S_ISREG(open.st_mode) || open.st_nlink != 1 ||
            open.st_uid != saver)
            continue;
        // Locked: a save is writing it. Locks unsupported: nothing can tell, so it stays.
        if (tryLock(fd.get()) != LockResult::kLocked)
            continue;
        if (::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            isSameFile(named, open))
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(entries);
}
