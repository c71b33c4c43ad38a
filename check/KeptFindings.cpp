/*
 * Keeps the lowest ranks up to the limit: the findings stay in their slots while the small orders
 * move in the heap, and sorting then brings both in step.
 */
#include "KeptFindings.h"

#include <algorithm>
#include <utility>

bool KeptFindings::wants(const Rank& rank) const {
    if (orders_.size() < limit_)
        return true;
    // With a limit of 0 nothing is kept, and front() would read an empty vector.
    return limit_ > 0 && rank < rankOf(orders_.front());
}

void KeptFindings::keep(const Rank& rank, MapFileFinding finding) {
    if (orders_.size() < limit_) {
        orders_.push_back({rank, uint32_t(findings_.size())});
        findings_.push_back(std::move(finding));
        if (orders_.size() == limit_)
            std::make_heap(orders_.begin(), orders_.end(), before());
        return;
    }
    // Moves the last-ranked order to the back; the new finding then takes over its slot.
    std::pop_heap(orders_.begin(), orders_.end(), before());
    Order& last = orders_.back();
    findings_[last.slot] = std::move(finding);
    last = {rank, last.slot};
    std::push_heap(orders_.begin(), orders_.end(), before());
}

void KeptFindings::sort() {
    if (!std::is_sorted(orders_.begin(), orders_.end(), before()))
        std::sort(orders_.begin(), orders_.end(), before());
    // Follows each cycle of slots with one finding held aside: slots 2, 0, 1 move finding 2 to 0,
    // finding 1 to 2, then the held finding 0 to 1.
    for (size_t start = 0; start < orders_.size(); ++start) {
        if (orders_[start].slot == start)
            continue;
        MapFileFinding held = std::move(findings_[start]);
        size_t at = start;
        while (orders_[at].slot != start) {
            const size_t from = orders_[at].slot;
            findings_[at] = std::move(findings_[from]);
            orders_[at].slot = uint32_t(at);
            at = from;
        }
        findings_[at] = std::move(held);
        orders_[at].slot = uint32_t(at);
    }
}

// Goes through orders_, so the result is in the report's order only after sort.
std::vector<RankedFinding> KeptFindings::takeRanked() {
    std::vector<RankedFinding> ranked;
    ranked.reserve(orders_.size());
    for (const Order& order : orders_)
        ranked.push_back({order.rank, std::move(findings_[order.slot])});
    orders_.clear();
    findings_.clear();
    return ranked;
}
