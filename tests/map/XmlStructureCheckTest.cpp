#include "XmlStructureCheck.h"
#include "MapFileTexts.h"

#include <gtest/gtest.h>
#include <string>

namespace {
XmlStructure measure(const std::string& text) {
    return measureXmlStructure(text.c_str(), text.size());
}
} // namespace

TEST(XmlStructureCheck, MeasuresNestingAsTheParserReadsIt) {
    struct Case {
        const char* label;
        std::string text;
        size_t depth;
    } cases[] = {
        {"map file", "<Map a='1'><Data>\"x\"</Data><Infos><Goals><Goal/></Goals></Infos></Map>", 4},
        {"siblings", repeat("<a></a>", 50), 1},
        {"comment hides tags", "<a><!-- <b><c><d> --></a>", 1},
        {"references are not read in comments", "<a><!-- &#x --><b><c/></b></a>", 3},
        {"cdata hides tags", "<a><![CDATA[<b><c>]]></a>", 1},
        {"quoted value hides tags", "<a v=\"<b><c>\"><d/></a>", 2},
        {"reference hides a closing tag", "<a>&#x</a>x41;<b></b></a>", 2},
        {"decimal reference hides a closing tag", "<a>&#</a>#6;<b><c/></b></a>", 3},
        {"declaration value hides a closing tag", "<a><?xml version='</a>'?><b/></a>", 2},
        {"unknown declaration word stops at '>'", "<a><?xml x='>'<b><c/></b></a>", 3},
        {"text closing sign", "<a>/><b/></a>", 2},
        {"parse stops at a bad tag", "<a><b =x><c><d><e>", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(measure(c.text).maxDepth, c.depth) << c.label;
}

TEST(XmlStructureCheck, StopsAtTheLimits) {
    EXPECT_TRUE(xmlStructureIsSafe("<Map/>", 6));
    std::string deep = repeat("<a>", 100000);
    EXPECT_FALSE(xmlStructureIsSafe(deep.c_str(), deep.size()));
    EXPECT_EQ(measure(deep).maxDepth, kMaxXmlDepth + 1) << "counting stops past the limit";
    std::string allowed = repeat("<a>", int(kMaxXmlDepth)) + repeat("</a>", int(kMaxXmlDepth));
    EXPECT_TRUE(xmlStructureIsSafe(allowed.c_str(), allowed.size()));
    std::string wide = "<a" + repeat(" b='1'", int(kMaxXmlAttributes) + 1) + "/>";
    EXPECT_FALSE(xmlStructureIsSafe(wide.c_str(), wide.size()));
    std::string flat = repeat("<a b='1'/>", 100000);
    EXPECT_TRUE(xmlStructureIsSafe(flat.c_str(), flat.size()));
}

TEST(XmlStructureCheck, SaysWhereALimitWasPassed) {
    XmlStructure measured;
    const std::string deep = "<Map>\n" + repeat(" <a>", 200);
    EXPECT_FALSE(xmlStructureIsSafe(deep.c_str(), deep.size(), &measured));
    EXPECT_EQ(measured.limitPassedAt, deep.find("<a>") + 4 * (kMaxXmlDepth - 1))
        << "the element one level too deep";
    const std::string wide = "<a" + repeat(" b='1'", int(kMaxXmlAttributes)) + "  c='2'/>";
    EXPECT_FALSE(xmlStructureIsSafe(wide.c_str(), wide.size(), &measured));
    EXPECT_EQ(measured.limitPassedAt, wide.find("c='2'")) << "the attribute one too many";
}
