// "vortanel-map check": one line per finding, as compilers write them, and a count.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Checks each file and writes its findings and a closing count to `out`. Returns the exit
// status: 0 when every file is clean, 1 when one has findings, 2 when one cannot be loaded.
int checkMaps(const std::vector<std::string>& files, std::ostream& out);
