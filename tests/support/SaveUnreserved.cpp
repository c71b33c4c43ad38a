// Saves a map of about 320 kB to the path it is given on a file system that cannot reserve
// space, and prints how the save ended. This program's posix_fallocate stands for the C
// library's, for every call in it.
#include "Map.h"
#include "SaveChecks.h"
#include "TestMaps.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

extern "C" int posix_fallocate(int, off_t, off_t) {
    return EOPNOTSUPP;
}
extern "C" int posix_fallocate64(int, off_t, off_t) {
    return EOPNOTSUPP;
}

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    std::fputs(describe(mixedMap(200, 200).save(argv[1])).c_str(), stdout);
    return 0;
}
