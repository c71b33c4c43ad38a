// Runs part of a test in a process of its own: to give it another user, to kill it, or to
// prove that it ends within a deadline instead of blocking the test for ever.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>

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
