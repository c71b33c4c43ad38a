#include "TestUser.h"

#include <cerrno>
#include <chrono>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/fsuid.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr char kName[] = "vortanel-tester";

// useradd's exit status, or -1 when it cannot be run.
int runUseradd() {
    const char* const argv[] = {"useradd", "-r", "-M", "-s", "/usr/sbin/nologin", kName, nullptr};
    pid_t child = 0;
    for (const char* program : {"/usr/sbin/useradd", "/sbin/useradd"}) {
        if (::posix_spawn(&child, program, nullptr, nullptr, const_cast<char* const*>(argv),
                          environ) == 0)
            break;
        child = 0;
    }
    if (child == 0)
        return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

bool findTestUser(TestUser& user, std::string& whyNot) {
    if (::geteuid() != 0) {
        whyNot = "not root: cannot make the test user";
        return false;
    }
    int status = 0;
    // Other test programs may be making the same user now: useradd then fails with "already
    // exists" (9) or finds the user files locked (10); either way, look again.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (const passwd* entry = ::getpwnam(kName)) {
            user = {entry->pw_uid, entry->pw_gid};
            return true;
        }
        status = runUseradd();
        if (status == -1) {
            whyNot = "useradd cannot be run here";
            return false;
        }
        if (status != 0 && status != 9)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    whyNot =
        std::string("useradd could not make ") + kName + " (status " + std::to_string(status) + ")";
    return false;
}

bool becomeUser(const TestUser& user) {
    return ::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0;
}

// The group first, while this thread still has root's powers over files.
FileAccessAs::FileAccessAs(const TestUser& user) {
    gid_ = gid_t(::setfsgid(user.gid));
    uid_ = uid_t(::setfsuid(user.uid));
}

FileAccessAs::~FileAccessAs() {
    ::setfsuid(uid_); // back to 0: root's powers over files come back
    ::setfsgid(gid_);
}
