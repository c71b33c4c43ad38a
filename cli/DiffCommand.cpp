/*
 * Compares two maps and reduces the outcome to an exit status. compare names both sources, lets
 * diffMaps feed the printer as it goes, then closes the report with the totals. diffMapFiles
 * flushes the report before it settles the status, so a failed write turns the result into 2, and
 * it adapts the status for git last.
 */
#include "DiffCommand.h"
#include "DiffReport.h"
#include "MapSources.h"
#include "PrintableText.h"
#include "StandardStreams.h"
#include "ToolInfo.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

std::string outputFailure(std::ostream& out) {
    // A DescriptorBuffer can give the cause of a failed write; another kind of stream, or a cause
    // of 0, gets the general wording.
    const auto* buffer = dynamic_cast<const DescriptorBuffer*>(out.rdbuf());
    const int error = buffer != nullptr ? buffer->error() : 0;
    return error != 0 ? streamFailureReason(error) : "erreur d'écriture";
}

// Git 2.46 and later tell an external diff program that they read 1 as "the files differ".
bool gitTrustsTheStatus() {
    const char* trust = std::getenv("GIT_EXTERNAL_DIFF_TRUST_EXIT_CODE");
    return trust != nullptr && (std::strcmp(trust, "true") == 0 || std::strcmp(trust, "1") == 0);
}

int compare(const DiffOptions& options, std::ostream& out, std::ostream& errors) {
    MapSource oldSource, newSource;
    std::string error;
    if (!mapSourceNamed(options.oldFile, true, oldSource, error) ||
        !mapSourceNamed(options.newFile, true, newSource, error)) {
        errors << kToolName << ": " << error << '\n';
        return 2;
    }
    const std::string& name = options.shownName.empty() ? options.newFile : options.shownName;
    // Git may pass temporary files, so both sides take the path it gave.
    const std::string oldName = options.forGit ? name : options.oldFile;
    // Made only once both sources are accepted, as the JSON printer writes to out in its
    // constructor.
    const std::unique_ptr<DiffPrinter> printer =
        makeDiffPrinter(options.format, out, oldName, name);
    const size_t shown = options.maxFindings == 0 ? SIZE_MAX : options.maxFindings;
    const MapDiff diff = diffMaps(std::move(oldSource), std::move(newSource), shown, *printer);
    for (const RefusedMap& refused : diff.refused)
        printer->printRefused(refused);
    DiffTotals totals{diff.cells, diff.properties, 0, 0};
    // 130 changes with 100 shown give 30; the test keeps the subtraction from wrapping when fewer
    // are found.
    totals.omitted = diff.changes() > shown ? diff.changes() - shown : 0;
    totals.status = !diff.refused.empty() ? 2 : diff.changes() > 0 ? 1 : 0;
    printer->printEnd(totals);
    return totals.status;
}

} // namespace

int diffMapFiles(const DiffOptions& options, std::ostream& out, std::ostream& errors) {
    int status = 0;
    if (options.unmerged) {
        out << kToolName << ": " << printableName(options.shownName)
            << " : chemin non fusionné, rien n'est comparé\n";
    } else {
        try {
            status = compare(options, out, errors);
        } catch (const std::bad_alloc&) {
            errors << kToolName << ": mémoire insuffisante pour comparer les cartes\n";
            return 2;
        }
    }
    if (!out.flush()) {
        errors << kToolName
               << ": impossible d'écrire le rapport sur la sortie standard : " << outputFailure(out)
               << '\n';
        return 2;
    }
    // Only 1 becomes 0: a failure's 2 still reaches git.
    if (options.forGit && status == 1 && !gitTrustsTheStatus())
        return 0;
    return status;
}
