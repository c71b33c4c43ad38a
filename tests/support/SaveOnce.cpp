// Saves a small map to the path it is given: a process of its own, for tracing one save.
// Prints how a failed save ended.
#include "Map.h"
#include "SaveChecks.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    Map map;
    map.name = "Essai";
    map.resize(4, 3);
    const SaveResult result = map.save(argv[1]);
    if (!result)
        std::fputs(describe(result).c_str(), stdout);
    return result ? 0 : 1;
}
