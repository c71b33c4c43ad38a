// The second reading of a file whose Data text gives more findings than a check holds: the
// first reading counted them all and kept the others; the second hands them all out in the
// report's order, each finding of the Data text as the reader meets it again.
#pragma once

#include "Findings.h"
#include "KeptFindings.h"

#include <cstddef>
#include <vector>

// What the first reading leaves for the second.
struct StreamPlan {
    // The findings found outside the parse of the Data text, in the report's order. The
    // parse's own come in that order too, so one merge puts each where it belongs.
    std::vector<RankedFinding> held;
    size_t limit = kKeepAllFindings; // findings to hand out
};

// Thrown by the second reading once `limit` findings are out: the rest is not needed.
struct AllFindingsOut {};

class FindingStream {
public:
    FindingStream(StreamPlan plan, FindingOutput& output)
        : plan_(std::move(plan)), output_(output) {}

    // Hands out the held findings that come before `rank`, then the one `make` gives (a
    // MapFileFinding), made only when it is handed out. Ranks come in increasing order.
    template <typename Make> void handOut(const Rank& rank, Make make) {
        handOutHeldBefore(&rank);
        output_.finding(make());
        countOne();
    }
    // The held findings left, after the last of the Data text.
    void finish() { handOutHeldBefore(nullptr); }

private:
    StreamPlan plan_;
    FindingOutput& output_;
    size_t next_ = 0, handed_ = 0;

    // Those before `rank`; all when null.
    void handOutHeldBefore(const Rank* rank);
    void countOne();
};
