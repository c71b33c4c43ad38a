/*
 * Merges the held findings, by rank, with those handed out as they are read, and throws once the
 * limit is reached.
 */
#include "FindingStream.h"

void FindingStream::handOutHeldBefore(const Rank* rank) {
    // A limit of 0 stops here, before the first finding.
    if (handed_ >= plan_.limit)
        throw AllFindingsOut();
    for (; next_ < plan_.held.size() && (rank == nullptr || plan_.held[next_].rank < *rank);
         ++next_) {
        output_.finding(plan_.held[next_].finding);
        countOne();
    }
}

void FindingStream::countOne() {
    if (++handed_ >= plan_.limit)
        throw AllFindingsOut();
}
