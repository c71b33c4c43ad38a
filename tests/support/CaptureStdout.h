// Collects what is written to std::cout while it lives.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

class CaptureStdout {
public:
    CaptureStdout() : previous_(std::cout.rdbuf(buffer_.rdbuf())) {}
    ~CaptureStdout() { std::cout.rdbuf(previous_); }
    std::string text() const { return buffer_.str(); }
    void clear() { buffer_.str(""); }

private:
    std::ostringstream buffer_;
    std::streambuf* previous_;
};
