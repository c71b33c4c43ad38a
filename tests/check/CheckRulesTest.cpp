// The rules table: one entry for each kind of finding, each with the texts that describe it
// to tools (a summary, a description, advice), all found by name.
#include "CheckRules.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

bool isSentence(const std::string& text) {
    return text.size() > 10 && text.back() == '.';
}

} // namespace

TEST(CheckRules, EveryRuleIsDescribedAndFoundByName) {
    std::set<std::string> names;
    for (const CheckRule& rule : allCheckRules()) {
        const std::string name = rule.name;
        EXPECT_TRUE(names.insert(name).second) << "two rules named " << name;
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz-"), std::string::npos) << name;
        EXPECT_GT(std::string(rule.summary).size(), 3u) << name;
        EXPECT_NE(std::string(rule.summary).back(), '.') << name << ": a summary is no sentence";
        EXPECT_TRUE(isSentence(rule.description)) << name << ": " << rule.description;
        EXPECT_TRUE(isSentence(rule.advice)) << name << ": " << rule.advice;
        EXPECT_STRNE(rule.description, rule.advice) << name;
        const CheckRule* found = findCheckRule(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_STREQ(found->name, rule.name);
        EXPECT_EQ(found->severity, rule.severity) << name;
    }
    EXPECT_EQ(names.size(), 36u);
    EXPECT_EQ(findCheckRule("pas-une-regle"), nullptr);
    EXPECT_EQ(findCheckRule(""), nullptr);
}

// Every refusal has its rule in the table, an error each, and the reasons have rules apart.
TEST(CheckRules, EveryRefusalHasADescribedErrorRule) {
    std::set<std::string> names;
    for (LoadFailure failure :
         {LoadFailure::kMissingFile, LoadFailure::kPermission, LoadFailure::kNotRegularFile,
          LoadFailure::kFileTooLarge, LoadFailure::kEmptyFile, LoadFailure::kNotXml,
          LoadFailure::kTooDeep, LoadFailure::kNoMapElement, LoadFailure::kMapTooLarge,
          LoadFailure::kNegativeSize, LoadFailure::kOutOfMemory, LoadFailure::kSystemError,
          LoadFailure::kInterrupted}) {
        const CheckRule rule = loadFailureRule(failure);
        EXPECT_EQ(rule.severity, MapFileFinding::kError) << rule.name;
        const CheckRule* listed = findCheckRule(rule.name);
        ASSERT_NE(listed, nullptr) << rule.name;
        EXPECT_STREQ(listed->description, rule.description);
        names.insert(rule.name);
    }
    EXPECT_EQ(names.size(), 13u);
}

// The Markdown help: element names are code, or a viewer would take them for HTML and hide
// them; the summary is bold and the rule named.
TEST(CheckRules, MarkdownHelpShowsElementNames) {
    const std::string help = ruleHelpMarkdown(rules::kNoData);
    EXPECT_EQ(help.rfind("**Élément `<Data>` absent** (`data-absent`)\n\n", 0), 0u) << help;
    EXPECT_NE(help.find("d'élément `<Data>` : toutes"), std::string::npos) << help;
    EXPECT_EQ(help.find(" <Data>"), std::string::npos) << help;
    const std::string advice =
        "\n\nAjoutez un élément `<Data>`, avec une rangée entre guillemets par ligne.";
    EXPECT_EQ(help.substr(help.size() - advice.size()), advice) << help;
    const CheckRule marked{"r", MapFileFinding::kNote, "a*b", "x_y `z` \\.", "<a> et <b>."};
    EXPECT_EQ(ruleHelpMarkdown(marked),
              "**a\\*b** (`r`)\n\nx\\_y \\`z\\` \\\\.\n\n`<a>` et `<b>`.");
}
