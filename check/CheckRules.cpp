#include "CheckRules.h"

CheckRule loadFailureRule(LoadFailure failure) {
    const auto error = [](const char* name) { return CheckRule{name, MapFileFinding::kError}; };
    switch (failure) {
    case LoadFailure::kMissingFile:
        return error("fichier-absent");
    case LoadFailure::kPermission:
        return error("permission-refusee");
    case LoadFailure::kNotRegularFile:
        return error("pas-un-fichier");
    case LoadFailure::kFileTooLarge:
        return error("fichier-trop-gros");
    case LoadFailure::kEmptyFile:
        return error("fichier-vide");
    case LoadFailure::kNotXml:
        return error("xml-invalide");
    case LoadFailure::kTooDeep:
        return error("xml-hors-limites");
    case LoadFailure::kNoMapElement:
        return error("map-absent");
    case LoadFailure::kMapTooLarge:
        return error("carte-trop-grande");
    case LoadFailure::kNegativeSize:
        return error("taille-negative");
    case LoadFailure::kOutOfMemory:
        return error("memoire-insuffisante");
    case LoadFailure::kInterrupted:
        return rules::kInterruptedSave;
    case LoadFailure::kSystemError:
        break;
    }
    return error("erreur-systeme");
}

const std::vector<CheckRule>& allCheckRules() {
    using namespace rules;
    static const std::vector<CheckRule> all = [] {
        std::vector<CheckRule> list;
        for (LoadFailure failure :
             {LoadFailure::kMissingFile, LoadFailure::kPermission, LoadFailure::kNotRegularFile,
              LoadFailure::kFileTooLarge, LoadFailure::kEmptyFile, LoadFailure::kNotXml,
              LoadFailure::kTooDeep, LoadFailure::kNoMapElement, LoadFailure::kMapTooLarge,
              LoadFailure::kNegativeSize, LoadFailure::kOutOfMemory, LoadFailure::kSystemError,
              LoadFailure::kInterrupted})
            list.push_back(loadFailureRule(failure));
        for (const CheckRule& rule :
             {kUnknownCode,     kExtraCells,       kExtraRows,     kCutNumber,  kGatewayOutside,
              kShortRow,        kMissingRows,      kNoData,        kNoName,     kMissingNumber,
              kNotWholeNumber,  kReadOnlyValue,    kNoGateway,     kBadGateway, kNoGoal,
              kGatewayReplaced, kDuplicateElement, kHiddenElement, kOutsideMap, kCutText,
              kNulByte,         kFewDiamonds,      kNoExit})
            list.push_back(rule);
        return list;
    }();
    return all;
}
