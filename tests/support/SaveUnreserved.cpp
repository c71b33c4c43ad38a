// Saves a map of about 320 kB to the path it is given on a file system that cannot reserve
// space, and prints how the save ended; with "--sans-copie", in place without a backup where
// none can be made. This program's fallocate stands for the C library's, for every call in it.
#include "Map.h"
#include "SaveChecks.h"
#include "TestMaps.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>

extern "C" int fallocate(int, int, off_t, off_t) {
    errno = EOPNOTSUPP;
    return -1;
}
extern "C" int fallocate64(int, int, off_t, off_t) {
    errno = EOPNOTSUPP;
    return -1;
}

int main(int argc, char** argv) {
    SaveOptions options;
    options.withoutBackup = argc == 3 && std::string(argv[2]) == "--sans-copie";
    if (argc != 2 && !options.withoutBackup)
        return 2;
    std::fputs(describe(mixedMap(200, 200).save(argv[1], options)).c_str(), stdout);
    return 0;
}
