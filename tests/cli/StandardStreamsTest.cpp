// The standard streams at the level of file descriptors: reading an endless input within a
// bound, and standard error kept quiet for a while, then given back.
#include "StandardStreams.h"
#include "TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// An input that never ends is read up to the limit and one byte more, and the buffer that
// holds it never grows beyond that: doubling it would take twice the limit.
TEST(StandardStreams, AnEndlessInputIsReadWithinItsLimit) {
    const int zero = open("/dev/zero", O_RDONLY | O_CLOEXEC);
    if (zero < 0)
        GTEST_SKIP() << "no /dev/zero to read";
    struct Case {
        size_t limit;
    } cases[] = {{10'000'000}, {(size_t(1) << 22) - 1}, {1 << 22}, {100}, {0}};
    for (const Case& c : cases) {
        std::string bytes;
        EXPECT_EQ(readAll(zero, bytes, c.limit), 0) << c.limit;
        EXPECT_EQ(bytes.size(), c.limit + 1) << c.limit;
        EXPECT_LE(bytes.capacity(), std::max<size_t>(c.limit + 1, 64 * 1024)) << c.limit;
    }
    close(zero);
}

// A pipe's short input is read whole, in every size of write.
TEST(StandardStreams, AShortInputIsReadWhole) {
    TempFolder folder;
    std::string content;
    for (int i = 0; i < 200'000; ++i)
        content += char('a' + i % 26);
    const std::string path = folder.write("entree", content);
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    std::string bytes;
    EXPECT_EQ(readAll(file, bytes, 1 << 20), 0);
    EXPECT_EQ(bytes, content);
    close(file);

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string small = content.substr(0, 50'000); // fits in the pipe's buffer
    ASSERT_EQ(write(ends[1], small.data(), small.size()), ssize_t(small.size()));
    close(ends[1]);
    bytes.clear();
    EXPECT_EQ(readAll(ends[0], bytes, 1 << 20), 0);
    EXPECT_EQ(bytes, small);
    close(ends[0]);
}

// While it lives, what is written to standard error goes nowhere; afterwards standard error
// is the same file as before, even when the quiet time ends with an exception.
TEST(StandardStreams, QuietStandardErrorGivesItBack) {
    TempFolder folder;
    const std::string path = folder.file("erreurs.txt");
    fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    ASSERT_GE(saved, 0);
    const int capture = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(capture, 0);
    dup2(capture, STDERR_FILENO);
    close(capture);

    const auto say = [](const char* text) {
        const ssize_t written = write(STDERR_FILENO, text, strlen(text));
        (void)written;
    };
    say("avant\n");
    {
        const QuietStandardError quiet;
        say("libpng error: IDAT: CRC error\n");
    }
    say("entre\n");
    try {
        const QuietStandardError quiet;
        say("libpng warning: tronqué\n");
        throw std::runtime_error("échec pendant le silence");
    } catch (const std::runtime_error&) {
    }
    say("après\n");

    struct stat restored, file;
    const bool same = fstat(STDERR_FILENO, &restored) == 0 && stat(path.c_str(), &file) == 0 &&
                      restored.st_ino == file.st_ino && restored.st_dev == file.st_dev;
    dup2(saved, STDERR_FILENO);
    close(saved);
    EXPECT_TRUE(same) << "standard error is not the file it was";
    EXPECT_EQ(readFile(path), "avant\nentre\naprès\n");
}
