// The maps that commands name on their command line: a file, "-" for standard input, or
// /dev/null for no map (the missing side of a file that git shows added or removed).
#pragma once

#include "MapDiff.h"

#include <string>

// The source named `name`; with `noneForDevNull`, /dev/null stands for no map. Standard input
// is read here: false, with `error` saying why in French, when it cannot be.
bool mapSourceNamed(const std::string& name, bool noneForDevNull, MapSource& source,
                    std::string& error);

// "fichier:L:C: erreur: cause [règle]": a map that cannot be loaded, as check says it.
std::string refusalLine(const RefusedMap& refused);
