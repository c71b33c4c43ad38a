// The kinds of finding: each one's stable name, printed in brackets as compilers print
// [-Wname], and its severity. The manual page's table lists them all.
#pragma once

#include "Findings.h"
#include "MapLoadError.h"

#include <vector>

struct CheckRule {
    const char* name;
    MapFileFinding::Severity severity;
};

namespace rules {
using Severity = MapFileFinding::Severity;
// What the editor reads differently from what is written: the designer's intent is lost.
inline constexpr CheckRule kUnknownCode{"code-inconnu", Severity::kError};
inline constexpr CheckRule kExtraCells{"cases-en-trop", Severity::kError};
inline constexpr CheckRule kExtraRows{"rangees-en-trop", Severity::kError};
inline constexpr CheckRule kCutNumber{"nombre-coupe", Severity::kError};
inline constexpr CheckRule kGatewayOutside{"passage-hors-carte", Severity::kError};
// The last save of the file did not end: its backup is there, or the file is incomplete.
inline constexpr CheckRule kInterruptedSave{"sauvegarde-interrompue", Severity::kError};
// What the editor fills in or reads in its own way.
inline constexpr CheckRule kShortRow{"rangee-courte", Severity::kWarning};
inline constexpr CheckRule kMissingRows{"rangees-absentes", Severity::kWarning};
inline constexpr CheckRule kNoData{"data-absent", Severity::kWarning};
inline constexpr CheckRule kNoName{"nom-absent", Severity::kWarning};
inline constexpr CheckRule kMissingNumber{"nombre-absent", Severity::kWarning};
inline constexpr CheckRule kNotWholeNumber{"nombre-invalide", Severity::kWarning};
inline constexpr CheckRule kReadOnlyValue{"lecture-seule", Severity::kWarning};
inline constexpr CheckRule kNoGateway{"passage-absent", Severity::kWarning};
inline constexpr CheckRule kBadGateway{"passage-invalide", Severity::kWarning};
inline constexpr CheckRule kNoGoal{"objectif-absent", Severity::kWarning};
inline constexpr CheckRule kGatewayReplaced{"passage-remplace", Severity::kWarning};
// What the reader passes over: the file says more than the editor reads.
inline constexpr CheckRule kDuplicateElement{"element-en-double", Severity::kWarning};
inline constexpr CheckRule kHiddenElement{"element-masque", Severity::kWarning};
inline constexpr CheckRule kOutsideMap{"hors-de-map", Severity::kWarning};
inline constexpr CheckRule kCutText{"texte-coupe", Severity::kWarning};
inline constexpr CheckRule kNulByte{"octet-nul", Severity::kWarning};
// Remarks on the level.
inline constexpr CheckRule kFewDiamonds{"diamants-insuffisants", Severity::kNote};
inline constexpr CheckRule kNoExit{"sortie-absente", Severity::kNote};
} // namespace rules

// A file the editor refuses: always an error, one rule for each reason.
CheckRule loadFailureRule(LoadFailure failure);

// Every rule, those of the refusals first.
const std::vector<CheckRule>& allCheckRules();
