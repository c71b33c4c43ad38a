// The findings a report keeps while a file is checked: the first ones in the report's order,
// as many as it prints; the others are only counted.
#pragma once

#include "Findings.h"

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

// Where a finding comes in the report, known as soon as it is found: remarks last, then by
// place in the file, then in the order found. A finding inside an element's text (a cell, a
// gateway's number) is ranked at the text's start, and its offset orders it there: the
// text's characters come before what stands at its end (a comment that cuts it, say).
struct Rank {
    bool note;
    long line, column;
    size_t offset;   // in the element's text, or in the file; 0 for the others
    size_t sequence; // the order found

    bool operator<(const Rank& other) const {
        return std::tie(note, line, column, offset, sequence) <
               std::tie(other.note, other.line, other.column, other.offset, other.sequence);
    }
};

// A kept finding with what orders it in the report.
struct RankedFinding {
    Rank rank;
    MapFileFinding finding;
};

// The findings that come first in the report, `limit` at most, and what orders them besides
// their severity and place: once that many are kept, a heap whose top is the last of them,
// replaced by any finding that comes before it.
class KeptFindings {
public:
    explicit KeptFindings(size_t limit) : limit_(limit) {}

    // Whether a finding of that rank would be kept.
    bool wants(const Rank& rank) const;
    // Only for a finding that `wants` accepts.
    void keep(const Rank& rank, MapFileFinding finding);

    // Puts the findings in the report's order (they mostly come in it already), moving them
    // in place: a file may have millions when all are kept.
    void sort();

    std::vector<MapFileFinding> take() { return std::move(findings_); }
    // Once sorted, with their ranks: those that a later reading of the file merges with its
    // own findings.
    std::vector<RankedFinding> takeRanked();

private:
    struct Order {
        Rank rank;
        uint32_t slot; // in findings_: fewer findings than bytes in a file
    };
    // The report's order of two kept findings.
    struct Before {
        const KeptFindings* kept;
        bool operator()(const Order& a, const Order& b) const {
            return kept->rankOf(a) < kept->rankOf(b);
        }
    };

    size_t limit_;
    std::vector<Order> orders_;
    std::vector<MapFileFinding> findings_;

    const Rank& rankOf(const Order& order) const { return order.rank; }
    Before before() const { return {this}; }
};
