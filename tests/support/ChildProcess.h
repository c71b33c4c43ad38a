// Runs part of a test in a process of its own: to give it another user, to kill it, or to
// prove that it ends within a deadline instead of blocking the test for ever.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

struct TestUser;

struct ChildOutcome {
    bool finished = false; // false: still running at the deadline, and killed
    std::string output;    // what the task returned
};

// Forks, runs `task` in the child (as `user` when one is given) and waits for the text it
// returns, at most `deadline`. Only for single-threaded test programs: a fork copies one
// thread.
ChildOutcome runInChild(const std::function<std::string()>& task,
                        std::chrono::milliseconds deadline, const TestUser* user = nullptr);

// One task of runTogether, as `user` when one is given.
struct ChildTask {
    std::function<std::string()> task;
    const TestUser* user = nullptr;
};

// Forks one child per task, lets them all start at the same moment once every one is ready,
// and waits for all, at most `deadline` in all. The outcomes come in the tasks' order.
std::vector<ChildOutcome> runTogether(const std::vector<ChildTask>& tasks,
                                      std::chrono::milliseconds deadline);

// Another program, started with pipes to its standard input and output, that a test talks
// to line by line. Killed when it goes out of scope, if it still runs.
class RunningProgram {
public:
    explicit RunningProgram(const std::vector<std::string>& argv);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() const { return pid_ > 0; }
    // The next line it writes, without its line feed; empty when it ends or says nothing
    // within `deadline`.
    std::string readLine(std::chrono::milliseconds deadline);
    bool writeLine(const std::string& line);
    // Its exit status once it ends within `deadline`, else -1 (it is then killed).
    int wait(std::chrono::milliseconds deadline);

private:
    pid_t pid_ = -1;
    int input_ = -1;  // its standard input
    int output_ = -1; // its standard output
    std::string pending_;
};
