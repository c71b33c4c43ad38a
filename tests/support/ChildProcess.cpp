#include "ChildProcess.h"
#include "TestUser.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

ChildOutcome runInChild(const std::function<std::string()>& task,
                        std::chrono::milliseconds deadline, const TestUser* user) {
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return {};
    }
    if (child == 0) {
        ::close(channel[0]);
        if (user != nullptr && !becomeUser(*user))
            ::_exit(3);
        const std::string output = task();
        size_t done = 0;
        while (done < output.size()) {
            const ssize_t n = ::write(channel[1], output.data() + done, output.size() - done);
            if (n <= 0)
                ::_exit(4);
            done += size_t(n);
        }
        ::_exit(0); // no exit handlers: they belong to the test program
    }
    ::close(channel[1]);
    ChildOutcome outcome;
    const auto end = std::chrono::steady_clock::now() + deadline;
    bool open = true;
    while (open) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd wanted{channel[0], POLLIN, 0};
        if (::poll(&wanted, 1, int(left.count())) < 0 && errno != EINTR)
            break;
        char buffer[4096];
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n > 0)
            outcome.output.append(buffer, size_t(n));
        else if (n == 0)
            open = false;
    }
    ::close(channel[0]);
    if (open)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.finished = !open && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return outcome;
}
