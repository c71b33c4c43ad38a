#include "CheckCommand.h"

#include "MapFileCheck.h"
#include "TextHelpers.h"

int checkMaps(const std::vector<std::string>& files, std::ostream& out) {
    size_t findings = 0, remarks = 0;
    bool unloadable = false;
    for (const std::string& file : files) {
        const MapFileReport report = checkMapFile(file);
        unloadable = unloadable || !report.loaded;
        for (const MapFileFinding& finding : report.findings) {
            out << file;
            if (finding.row > 0)
                out << ':' << finding.row << ':' << finding.cell;
            out << ": ";
            switch (finding.severity) {
            case MapFileFinding::kError:
            case MapFileFinding::kWarning:
                ++findings;
                break;
            case MapFileFinding::kNote:
                ++remarks;
                out << "remarque: ";
                break;
            }
            out << finding.message << '\n';
        }
    }
    out << "vortanel-map: " << countOf(files.size(), "fichier", "fichiers") << ", "
        << countOf(findings, "constat", "constats") << ", "
        << countOf(remarks, "remarque", "remarques") << '\n';
    return unloadable ? 2 : findings > 0 ? 1 : 0;
}
