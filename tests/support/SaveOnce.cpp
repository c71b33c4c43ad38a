// Saves a small map to the path it is given: a process of its own, for tracing one save.
#include "Map.h"

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    Map map;
    map.name = "Essai";
    map.resize(4, 3);
    return map.save(argv[1]) ? 0 : 1;
}
