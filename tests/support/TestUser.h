// A user who is not root, for tests where permissions matter: root passes every permission
// check. The system user "vortanel-tester" is made the first time it is asked for and kept
// (tests running at the same time may be using it).
#pragma once

#include <string>
#include <sys/types.h>

struct TestUser {
    uid_t uid = 0;
    gid_t gid = 0;
};

// The tester, made if needed; false with the reason when that cannot be (not root, no
// useradd).
bool findTestUser(TestUser& user, std::string& whyNot);

// Makes this process the user for good (a forked child). False when it cannot.
bool becomeUser(const TestUser& user);

// While alive, this thread's file accesses are checked as the user's, who owns what it
// creates; root's other powers over files are dropped meanwhile. For a test that cannot fork
// (a window's process).
class FileAccessAs {
public:
    explicit FileAccessAs(const TestUser& user);
    ~FileAccessAs();
    FileAccessAs(const FileAccessAs&) = delete;
    FileAccessAs& operator=(const FileAccessAs&) = delete;

private:
    uid_t uid_;
    gid_t gid_;
};
