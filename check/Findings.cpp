/*
 * Names severities in French and keeps a tally for each, one finding at a time or by summing
 * another tally.
 */
#include "Findings.h"

const char* frenchSeverity(MapFileFinding::Severity severity) {
    switch (severity) {
    case MapFileFinding::kError:
        return "erreur";
    case MapFileFinding::kWarning:
        return "attention";
    case MapFileFinding::kNote:
        break;
    }
    // Outside the switch, so that a value that is no enumerator still returns a string.
    return "remarque";
}

void FindingCounts::add(MapFileFinding::Severity severity) {
    switch (severity) {
    case MapFileFinding::kError:
        ++errors;
        break;
    case MapFileFinding::kWarning:
        ++warnings;
        break;
    case MapFileFinding::kNote:
        ++notes;
        break;
    }
}

void FindingCounts::add(const FindingCounts& other) {
    errors += other.errors;
    warnings += other.warnings;
    notes += other.notes;
}
