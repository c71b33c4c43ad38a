/*
 * Gathers the constants of namespace rules into one list and answers from them: which rule stands
 * for a load failure, which one bears a given name, and how its texts read in Markdown. The list
 * and the index by name are built on first use and then left unchanged. The index points into the
 * list, so the list must stay fixed once built.
 */
#include "CheckRules.h"

#include <cstring>
#include <map>

CheckRule loadFailureRule(LoadFailure failure) {
    using namespace rules;
    switch (failure) {
    case LoadFailure::kMissingFile:
        return kMissingFile;
    case LoadFailure::kPermission:
        return kPermission;
    case LoadFailure::kNotRegularFile:
        return kNotRegularFile;
    case LoadFailure::kFileTooLarge:
        return kFileTooLarge;
    case LoadFailure::kEmptyFile:
        return kEmptyFile;
    case LoadFailure::kNotXml:
        return kNotXml;
    case LoadFailure::kTooDeep:
        return kTooDeep;
    case LoadFailure::kNoMapElement:
        return kNoMapElement;
    case LoadFailure::kMapTooLarge:
        return kMapTooLarge;
    case LoadFailure::kNegativeSize:
        return kNegativeSize;
    case LoadFailure::kOutOfMemory:
        return kOutOfMemory;
    case LoadFailure::kInterrupted:
        return kInterruptedSave;
    case LoadFailure::kSystemError:
        // Leaves for the return below the switch, which also answers for a value that matches no
        // case, so each path returns a rule.
        break;
    }
    return kSystemError;
}

const std::vector<CheckRule>& allCheckRules() {
    using namespace rules;
    // The lambda runs once, on the first call, and C++ makes concurrent first callers wait for it.
    // The reference returned stays good until static objects are destroyed.
    static const std::vector<CheckRule> all = [] {
        std::vector<CheckRule> list;
        for (LoadFailure failure :
             {LoadFailure::kMissingFile, LoadFailure::kPermission, LoadFailure::kNotRegularFile,
              LoadFailure::kFileTooLarge, LoadFailure::kEmptyFile, LoadFailure::kNotXml,
              LoadFailure::kTooDeep, LoadFailure::kNoMapElement, LoadFailure::kMapTooLarge,
              LoadFailure::kNegativeSize, LoadFailure::kOutOfMemory, LoadFailure::kSystemError,
              LoadFailure::kInterrupted})
            list.push_back(loadFailureRule(failure));
        // These 23 rules are named by hand and join the 13 refusals: a new constant must be added
        // here too, or findCheckRule will not know it.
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

const CheckRule* findCheckRule(const std::string& name) {
    static const std::map<std::string, const CheckRule*> byName = [] {
        std::map<std::string, const CheckRule*> rules;
        // emplace keeps the first entry when two rules share a name, so the names have to differ.
        for (const CheckRule& rule : allCheckRules())
            rules.emplace(rule.name, &rule);
        return rules;
    }();
    const auto found = byName.find(name);
    return found == byName.end() ? nullptr : found->second;
}

namespace {

// A text of the table in Markdown: "<Map>" would be taken for HTML and vanish, so each
// element name becomes code; '*', '_' and '`', which the texts do not use, are escaped anyway.
std::string markdownOf(const char* text) {
    std::string out;
    for (const char* c = text; *c != '\0'; ++c) {
        const char* end = *c == '<' ? std::strchr(c, '>') : nullptr;
        if (end != nullptr) {
            out += '`';
            out.append(c, end + 1);
            out += '`';
            // Rests on the '>', which the loop's ++c then steps over, so it is not written twice.
            c = end;
        } else {
            // strchr also matches the zero that ends its list, so *c must not be zero here; the
            // loop condition sees to that.
            if (std::strchr("*_`\\", *c) != nullptr)
                out += '\\';
            out += *c;
        }
    }
    return out;
}

} // namespace

std::string ruleHelpMarkdown(const CheckRule& rule) {
    // The name goes in unescaped, so it must not contain a backquote, which would end the code
    // early.
    return "**" + markdownOf(rule.summary) + "** (`" + rule.name + "`)\n\n" +
           markdownOf(rule.description) + "\n\n" + markdownOf(rule.advice);
}
