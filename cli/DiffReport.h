// How "vortanel-map diff" writes the changes: check's lines, or a JSON document of check's
// shape, written as the changes come so that a map of millions of them is never held whole.
#pragma once

#include "MapDiff.h"
#include "ReportPrinter.h"

#include <memory>
#include <ostream>
#include <string>

struct DiffTotals {
    size_t cells = 0, properties = 0;
    size_t omitted = 0; // changes counted but not written
    int status = 0;
};

class DiffPrinter : public MapChangeSink {
public:
    virtual ~DiffPrinter() = default;
    // A map that cannot be loaded, as check reports it.
    virtual void printRefused(const RefusedMap& refused) = 0;
    // Once every change is given.
    virtual void printEnd(const DiffTotals& totals) = 0;
};

// `name` is the name the changes give, the new map's; `oldName` the other one's.
std::unique_ptr<DiffPrinter> makeDiffPrinter(ReportFormat format, std::ostream& out,
                                             const std::string& oldName, const std::string& name);
