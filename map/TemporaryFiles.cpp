#include "TemporaryFiles.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kSuffixLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kSuffixLength = 6;

// ".NAME.PID.", with NAME shortened so that the whole name still fits in a folder entry.
std::string prefixFor(const std::string& name, const std::string& pid) {
    const size_t room = NAME_MAX - kSuffixLength - pid.size() - 3;
    return "." + name.substr(0, room) + "." + pid + ".";
}

bool isSuffixLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The process id in `entry` when it is a temporary file of `name`, else 0.
pid_t temporaryOwner(const std::string& entry, const std::string& name) {
    if (entry.size() < kSuffixLength + 4)
        return 0;
    const size_t suffix = entry.size() - kSuffixLength;
    for (size_t i = suffix; i < entry.size(); ++i)
        if (!isSuffixLetter(entry[i]))
            return 0;
    if (entry[suffix - 1] != '.')
        return 0;
    size_t digits = suffix - 1;
    while (digits > 0 && entry[digits - 1] >= '0' && entry[digits - 1] <= '9')
        --digits;
    const std::string pid = entry.substr(digits, suffix - 1 - digits);
    if (pid.empty() || pid.size() > 9 || pid[0] == '0')
        return 0;
    if (entry != prefixFor(name, pid) + entry.substr(suffix))
        return 0;
    return pid_t(std::stol(pid));
}

uint64_t randomSeed() {
    std::random_device device;
    return device() ^ uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

bool isRunning(pid_t pid) {
    // EPERM: it runs, as another user.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

} // namespace

int createTemporaryFile(const std::string& folder, const std::string& name, mode_t mode,
                        std::string& path) {
    thread_local std::mt19937_64 random(randomSeed());
    const std::string prefix = folder + "/" + prefixFor(name, std::to_string(::getpid()));
    std::uniform_int_distribution<size_t> letter(0, sizeof kSuffixLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = prefix;
        for (size_t i = 0; i < kSuffixLength; ++i)
            path += kSuffixLetters[letter(random)];
        const int fd =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            return -errno;
    }
    return -EEXIST;
}

void removeLeftoverTemporaries(const std::string& folder, const std::string& name) {
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr)
        return;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(entries)) {
        const pid_t owner = temporaryOwner(entry->d_name, name);
        if (owner == 0 || owner == self || isRunning(owner))
            continue;
        struct stat info;
        if (::fstatat(::dirfd(entries), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            ::unlinkat(::dirfd(entries), entry->d_name, 0);
    }
    ::closedir(entries);
}
