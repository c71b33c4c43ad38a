// Ends the test program if a step waits for ever, so that a hang is a failure.
#pragma once

#include <unistd.h>

class Deadline {
public:
    explicit Deadline(unsigned seconds) { ::alarm(seconds); }
    ~Deadline() { ::alarm(0); }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
};
