/*
 * Runs test code in forked children and external programs as spawned processes, each under a
 * deadline. For forked tasks, runTogether holds the children at a shared start pipe, releases them
 * at once, and collect then reads each child's result from its own pipe and reaps it.
 * RunningProgram instead keeps a conversation by lines over the program's standard input and
 * output, and wait closes the input, reaps the process and closes the output.
 */
#include "ChildProcess.h"
#include "TestUser.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as no limit. A remainder under one
// millisecond counts as 0, which callers treat as expired.
int millisecondsLeft(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// In a forked child: runs the task (as the user when given), writes what it returns to
// `channel` and ends without the test program's exit handlers.
[[noreturn]] void runTask(const std::function<std::string()>& task, const TestUser* user,
                          int channel) {
    // The exit codes 3 and 4 just have to differ from 0: collect then reports the child as not
    // finished.
    if (user != nullptr && !becomeUser(*user))
        ::_exit(3);
    const std::string output = task();
    size_t done = 0;
    // A write may take only part of the output, so the rest is sent in further rounds.
    while (done < output.size()) {
        const ssize_t n = ::write(channel, output.data() + done, output.size() - done);
        if (n <= 0)
            ::_exit(4);
        done += size_t(n);
    }
    ::_exit(0);
}

// Reads what the child writes to `channel` until it closes it or the deadline passes; then
// reaps the child, killed first if it still runs.
ChildOutcome collect(pid_t child, int channel, Clock::time_point end) {
    ChildOutcome outcome;
    bool open = true;
    while (open) {
        const int left = millisecondsLeft(end);
        if (left == 0)
            break;
        pollfd wanted{channel, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, left);
        if (ready < 0 && errno != EINTR)
            break;
        // A timeout or a signal leads back to the top, where the time left is computed afresh, so
        // interruptions do not extend the deadline.
        if (ready <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(channel, buffer, sizeof buffer);
        if (n > 0)
            outcome.output.append(buffer, size_t(n));
        else if (n == 0 || errno != EINTR)
            open = false;
    }
    ::close(channel);
    // Still open means that the deadline passed or poll failed; without the kill, the waitpid
    // below could block for as long as the child runs.
    if (open)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Output read before a timeout or a failed exit stays in the outcome, so callers must check
    // this flag before relying on it.
    outcome.finished = !open && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return outcome;
}

} // namespace

ChildOutcome runInChild(const std::function<std::string()>& task,
                        std::chrono::milliseconds deadline, const TestUser* user) {
    // front() is valid even if the child could not be started, since runTogether returns one
    // outcome per task.
    return runTogether({{task, user}}, deadline).front();
}

std::vector<ChildOutcome> runTogether(const std::vector<ChildTask>& tasks,
                                      std::chrono::milliseconds deadline) {
    // Sized in advance so that outcome i belongs to task i; tasks that never start keep a default
    // outcome.
    std::vector<ChildOutcome> outcomes(tasks.size());
    int start[2];
    if (::pipe(start) != 0)
        return outcomes;
    std::vector<pid_t> children;
    std::vector<int> channels;
    for (const ChildTask& task : tasks) {
        int channel[2];
        if (::pipe(channel) != 0)
            break;
        const pid_t child = ::fork();
        if (child < 0) {
            ::close(channel[0]);
            ::close(channel[1]);
            break;
        }
        if (child == 0) {
            ::close(channel[0]);
            ::close(start[1]);
            // Never filled: no byte is sent, and read returns 0 once no write end of the start
            // pipe is open. That is why each child first closes its own copy of start[1].
            char go;
            // Every child waits here until the test has made them all.
            while (::read(start[0], &go, 1) < 0 && errno == EINTR) {
            }
            runTask(task.task, task.user, channel[1]);
        }
        ::close(channel[1]);
        // The parent's write end is closed before the next fork, so later children do not inherit
        // it. Otherwise collect would not see this channel end until they had ended too.
        children.push_back(child);
        channels.push_back(channel[0]);
    }
    ::close(start[0]);
    // Closing the start pipe lets every child read at once.
    ::close(start[1]);
    // One end time serves all children: with a deadline of 1000 ms, if collecting the first takes
    // 700 ms, 300 ms remain for the others.
    const auto end = Clock::now() + deadline;
    for (size_t i = 0; i < children.size(); ++i)
        outcomes[i] = collect(children[i], channels[i], end);
    return outcomes;
}

RunningProgram::RunningProgram(const std::vector<std::string>& argv) {
    // Close-on-exec keeps these descriptors out of the program; the copies made by dup2 as 0 and 1
    // lack the flag and survive. If the program held the write end of its own input, it would
    // never see that input end.
    int toChild[2], fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0)
        return;
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    ::posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    // Holds pointers into argv's strings, closed by the null that exec requires. argv must name at
    // least the program.
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    pid_t child = -1;
    // posix_spawnp returns an error number rather than -1, so success is tested as 0.
    if (::posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ) == 0)
        pid_ = child;
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
}

RunningProgram::~RunningProgram() {
    // With no time allowed, a program still running is killed; after an earlier wait there is
    // nothing left to reap.
    wait(std::chrono::milliseconds(0));
}

std::string RunningProgram::readLine(std::chrono::milliseconds deadline) {
    const auto end = Clock::now() + deadline;
    for (;;) {
        // Buffered lines come first, even after the deadline. From "a\nb" the call returns "a" and
        // leaves "b" for the next one.
        const size_t newline = pending_.find('\n');
        if (newline != std::string::npos) {
            const std::string line = pending_.substr(0, newline);
            pending_.erase(0, newline + 1);
            return line;
        }
        const int left = millisecondsLeft(end);
        // An empty result can also be an empty line, so callers cannot tell the two apart.
        if (output_ < 0 || left == 0)
            return "";
        pollfd wanted{output_, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, left);
        if (ready < 0 && errno != EINTR)
            return "";
        if (ready <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(output_, buffer, sizeof buffer);
        if (n > 0)
            pending_.append(buffer, size_t(n));
        else if (n == 0 || errno != EINTR)
            return "";
    }
}

bool RunningProgram::writeLine(const std::string& line) {
    const std::string bytes = line + "\n";
    // A partial write counts as failure and is not resumed.
    return input_ >= 0 && ::write(input_, bytes.data(), bytes.size()) == ssize_t(bytes.size());
}

int RunningProgram::wait(std::chrono::milliseconds deadline) {
    if (input_ >= 0)
        ::close(input_); // a program that reads its input to the end may now end
    input_ = -1;
    if (pid_ <= 0)
        return -1;
    const auto end = Clock::now() + deadline;
    int status = 0;
    pid_t reaped = 0;
    // Checks at least once, even with a zero deadline, so a program that has already ended still
    // yields its exit code. After that it checks about every 10 ms.
    while ((reaped = ::waitpid(pid_, &status, WNOHANG)) == 0 && millisecondsLeft(end) > 0)
        ::poll(nullptr, 0, 10);
    if (reaped == 0) {
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        // Marks the killed case, so the return below gives -1 instead of decoding the status.
        status = -1;
    }
    // Makes a second wait return early instead of waiting for, or killing, a process id that the
    // system may have reused.
    pid_ = -1;
    if (output_ >= 0)
        ::close(output_);
    output_ = -1;
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
