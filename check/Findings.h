// What checking a map file finds: each finding with its place, severity and rule, and the
// report of one file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct MapFileFinding {
    enum Severity {
        kError,   // the editor refuses the file, or reads something else than what is written
        kWarning, // the editor reads the file, filling in what is missing
        kNote,    // the file is sound; the level may not be what its designer meant
    };
    Severity severity;
    std::string rule; // stable name, printed in brackets as compilers print [-Wname]
    // Where in the file, counted from 1 (1:1 when nothing more precise can be said).
    long line = 1;
    long column = 1;
    // The map's row and column, from 1, when the finding is about a cell; 0 otherwise.
    long row = 0;
    long cell = 0;
    std::string message; // quoted texts from the file already escaped
};

// "erreur", "attention" or "remarque": the severity as the French reports name it.
const char* frenchSeverity(MapFileFinding::Severity severity);

// How many findings of each severity.
struct FindingCounts {
    size_t errors = 0, warnings = 0, notes = 0;

    void add(MapFileFinding::Severity severity);
    void add(const FindingCounts& other);
    // What reports call findings ("constats"): errors and warnings; remarks are apart.
    size_t findings() const { return errors + warnings; }
    size_t all() const { return errors + warnings + notes; }
};

struct MapFileReport {
    bool loaded = false; // false: the editor refuses the file (the first finding says why)
    // The first findings in the order they are listed: by place in the file, remarks last.
    // At most the number asked to be kept; the others are only counted.
    std::vector<MapFileFinding> findings;
    FindingCounts counts; // of every finding, kept or not
};

// Keep every finding.
constexpr size_t kKeepAllFindings = SIZE_MAX;

// What checking a file says besides its findings.
struct MapFileSummary {
    bool loaded = false;
    FindingCounts counts; // of every finding, handed out or not
};

// Where a check hands a file's findings, one at a time, in the report's order: a file of
// millions of findings is never held whole.
class FindingOutput {
public:
    // Once, before the findings: whether the editor loads the file.
    virtual void fileRead(bool loaded) = 0;
    virtual void finding(const MapFileFinding& finding) = 0;

protected:
    ~FindingOutput() = default;
};
