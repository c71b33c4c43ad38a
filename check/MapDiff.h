// Two map files compared as the editor reads them: their settings, and their cells one by one
// over the area both maps have. What the editor does not read (layout, comments, the colour
// of a diamond) makes no difference. The changes come out as they are found, in the new
// file's order, each placed where the new file gives it, so that memory holds the two maps
// (the old one a byte a cell) and not the changes.
#pragma once

#include "CheckRules.h"
#include "Findings.h"
#include "Map.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The kinds of change, named as the checker names its findings. All are remarks.
namespace diffRules {
using Severity = MapFileFinding::Severity;
inline constexpr CheckRule kCellChanged{"case-changee", Severity::kNote};
inline constexpr CheckRule kNameChanged{"nom-change", Severity::kNote};
inline constexpr CheckRule kSizeChanged{"taille-changee", Severity::kNote};
inline constexpr CheckRule kReadOnlyChanged{"lecture-seule-changee", Severity::kNote};
inline constexpr CheckRule kGatewayChanged{"passage-change", Severity::kNote};
inline constexpr CheckRule kGoalChanged{"objectif-change", Severity::kNote};
// One side has no map: a file added or removed.
inline constexpr CheckRule kMapAdded{"carte-ajoutee", Severity::kNote};
inline constexpr CheckRule kMapRemoved{"carte-supprimee", Severity::kNote};
} // namespace diffRules

// Where one of the two maps comes from.
struct MapSource {
    enum Kind {
        kFile,  // the file `name`
        kBytes, // `bytes`, already read (standard input); `name` is what messages call it
        kNone,  // no map: the missing side of a file added or removed
    };
    Kind kind = kFile;
    std::string name;
    std::string bytes;
};

// Where the changes go, as they are found.
class MapChangeSink {
public:
    // Each of the first changes, as many as asked for, in the new file's order, with its
    // place in the new file and its message.
    virtual void changed(MapFileFinding change) = 0;
    // Every cell that differs, in the same order, whether its change is given or not.
    virtual void cellChanged(uint16_t column, uint16_t row) {
        (void)column;
        (void)row;
    }

protected:
    ~MapChangeSink() = default;
};

// A map that cannot be loaded, and why: its report's first finding.
struct RefusedMap {
    std::string name;
    MapFileReport report;
};

struct MapDiff {
    std::vector<RefusedMap> refused; // the maps that cannot be loaded, the old one first
    size_t cells = 0;                // cells that differ
    size_t properties = 0;           // settings that differ, the size as one
    size_t changes() const { return cells + properties; }
    Map newMap; // the new map as loaded
};

// Compares the maps, giving `sink` the first `shown` changes (every one is counted). Nothing
// is compared when one of them cannot be loaded.
MapDiff diffMaps(MapSource oldSource, MapSource newSource, size_t shown, MapChangeSink& sink);
