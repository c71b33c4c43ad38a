// Saves a small map to the path it is given: a process of its own, for tracing one save; with
// "--sans-copie", in place without a backup where none can be made. Prints how a failed save
// ended.
#include "Map.h"
#include "SaveChecks.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    SaveOptions options;
    options.withoutBackup = argc == 3 && std::string(argv[2]) == "--sans-copie";
    if (argc != 2 && !options.withoutBackup)
        return 2;
    Map map;
    map.name = "Essai";
    map.resize(4, 3);
    const SaveResult result = map.save(argv[1], options);
    if (!result)
        std::fputs(describe(result).c_str(), stdout);
    return result ? 0 : 1;
}
