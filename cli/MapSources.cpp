/*
 * Turns a map's name into a MapSource, and a refused map into one printable line. Standard input
 * is the one source read here; a file is only recorded by name, so success says nothing about
 * whether it exists or loads.
 */
#include "MapSources.h"
#include "MapFileReader.h"
#include "PrintableText.h"
#include "StandardStreams.h"

#include <unistd.h>

bool mapSourceNamed(const std::string& name, bool noneForDevNull, MapSource& source,
                    std::string& error) {
    source.name = name;
    // Without `noneForDevNull`, "/dev/null" falls through and is treated as an ordinary file name.
    if (noneForDevNull && name == "/dev/null") {
        source.kind = MapSource::kNone;
        return true;
    }
    if (name != "-") {
        source.kind = MapSource::kFile;
        return true;
    }
    source.kind = MapSource::kBytes;
    // Over the reader's cap, the bytes read so far are enough for it to refuse the input.
    const int failure = readAll(STDIN_FILENO, source.bytes, kMaxMapFileBytes);
    if (failure != 0)
        error = "lecture de l'entrée standard impossible : " + streamFailureReason(failure);
    return failure == 0;
}

std::string refusalLine(const RefusedMap& refused) {
    // Only the first finding is told, and the report must hold at least one: front() is taken
    // unchecked.
    const MapFileFinding& finding = refused.report.findings.front();
    return printableName(refused.name) + ':' + std::to_string(finding.line) + ':' +
           std::to_string(finding.column) + ": erreur: " + printableMessage(finding.message) +
           " [" + printableMessage(finding.rule) + "]";
}
