/*
 * Loads one map, from a file or from bytes already read, and writes its settings and then its
 * cells as lines of text. Loading must come first: its observer gathers the unknown cells that the
 * writer then uses to name what it prints. Failures become a message on the error stream and
 * status 2, whether they come from loading, from memory or from the output.
 */
#include "CellsCommand.h"
#include "CheckRules.h"
#include "FindingTexts.h"
#include "KeptCodes.h"
#include "MapLoadError.h"
#include "MapSources.h"
#include "PrintableText.h"
#include "StandardStreams.h"
#include "ToolInfo.h"

#include <new>

namespace {

// Loads the map with its unknown codes; false when `errors` has said why it cannot be.
bool loadWithCodes(const std::string& file, Map& map, KeptCodesObserver& codes,
                   std::ostream& errors) {
    MapSource source;
    std::string error;
    if (!mapSourceNamed(file, false, source, error)) {
        errors << kToolName << ": " << error << '\n';
        return false;
    }
    try {
        if (source.kind == MapSource::kBytes)
            map.loadBytes(std::move(source.bytes), file, &codes);
        else
            map.load(file, &codes);
        return true;
    } catch (const MapLoadError& failure) {
        const CheckRule rule = loadFailureRule(failure.failure);
        MapFileReport report;
        // A line or column below 1 is raised to 1, so a failure without a place points at the
        // file's start.
        report.findings.push_back({rule.severity, rule.name, std::max(failure.line, 1L),
                                   std::max(failure.column, 1L), 0, 0,
                                   failure.cause.empty() ? failure.message() : failure.cause});
        // A bad_alloc thrown while this message is built is not caught by the next handler: it
        // reaches the one in `listCells`.
        errors << refusalLine({file, report}) << '\n';
    } catch (const std::bad_alloc&) {
        errors << printableName(file) << ":1:1: erreur: mémoire insuffisante pour lire la carte\n";
    }
    return false;
}

void writeCells(const Map& map, const std::vector<UnknownCell>& unknown, const UnknownCodes& codes,
                std::ostream& out) {
    out << "nom : \"" << printableName(map.name) << "\"\n"
        << "taille : " << map.width << " × " << map.height << " (largeur × hauteur)\n"
        << "lecture seule : " << (map.readOnly ? "oui" : "non") << '\n'
        << "passage : (" << map.gatewayX << ", " << map.gatewayY << ")\n"
        << "objectif de diamants : " << map.diamondGoal << '\n';
    CellKeys keys(unknown);
    std::string line;
    // Rows are the outer loop although `cells` is indexed by column first. Places are printed from
    // 1, row before column: `cells[2][0]` gets `cellPrefix(1, 3)`.
    for (uint16_t y = 0; y < map.height; ++y)
        for (uint16_t x = 0; x < map.width; ++x) {
            line = cellPrefix(y + 1, x + 1);
            line += cellName(keys.at(x, y, map.cells[x][y]), codes);
            line += '\n';
            out.write(line.data(), std::streamsize(line.size()));
        }
}

} // namespace

int listCells(const std::string& file, std::ostream& out, std::ostream& errors) {
    try {
        UnknownCodes codes;
        KeptCodesObserver kept(codes);
        Map map;
        if (!loadWithCodes(file, map, kept, errors))
            return 2;
        writeCells(map, kept.unknownCells, codes, out);
    } catch (const std::bad_alloc&) {
        errors << kToolName << ": mémoire insuffisante pour lister les cases\n";
        return 2;
    }
    // The writes are not checked one by one: a stream that failed earlier stays failed, so this
    // test catches that too. Part of the text may already be out.
    if (!out.flush()) {
        const auto* buffer = dynamic_cast<const DescriptorBuffer*>(out.rdbuf());
        errors << kToolName << ": impossible d'écrire sur la sortie standard : "
               << streamFailureReason(buffer != nullptr ? buffer->error() : 0) << '\n';
        return 2;
    }
    return 0;
}
