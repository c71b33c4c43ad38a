#include "XmlStructureCheck.h"
#include "CraftedXml.h"
#include "MapFileTexts.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <tinyxml.h>

namespace {

XmlStructure measure(const std::string& text) {
    return measureXmlStructure(text.c_str(), text.size());
}

// The deepest nesting and the most attributes on one element in the tree TinyXML builds from
// `text`, as the reader parses it.
XmlStructure built(const std::string& text) {
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    XmlStructure found;
    struct Walk {
        XmlStructure& found;
        void operator()(const TiXmlNode* node, size_t depth) {
            for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
                const TiXmlElement* element = child->ToElement();
                if (element == nullptr)
                    continue;
                size_t attributes = 0;
                for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
                    ++attributes;
                found.maxAttributes = std::max(found.maxAttributes, attributes);
                found.maxDepth = std::max(found.maxDepth, depth + 1);
                (*this)(child, depth + 1);
            }
        }
    };
    Walk{found}(&document, 0);
    return found;
}

} // namespace

// Each case: what the check measures, never less than what TinyXML builds. Where it can follow
// TinyXML it measures exactly; where TinyXML stops, or where a region read as a whole hides
// what looks like an element, everything that could open an element from there on counts as
// one more level.
TEST(XmlStructureCheck, NeverMeasuresLessThanTinyXmlBuilds) {
    struct Case {
        const char* label;
        std::string text;
        size_t depth;
        size_t attributes;
    } cases[] = {
        // clang-format off
        {"map file", "<Map a='1'><Data>\"x\"</Data><Infos><Goals><Goal/></Goals></Infos></Map>", 4, 1},
        {"siblings", repeat("<a></a>", 50), 1, 0},
        {"comment hides tags", "<a><!-- <b><c><d> --></a>", 1, 0},
        {"references are not read in comments", "<a><!-- &#x --><b><c/></b></a>", 3, 0},
        {"cdata hides tags", "<a><![CDATA[<b><c>]]></a>", 1, 0},
        {"reference hides a closing tag", "<a>&#x</a>x41;<b></b></a>", 2, 0},
        {"decimal reference hides a closing tag", "<a>&#</a>#6;<b><c/></b></a>", 3, 0},
        {"declaration value hides a closing tag", "<a><?xml version='</a>'?><b/></a>", 2, 0},
        {"unknown declaration word stops at '>'", "<a><?xml x='>'<b><c/></b></a>", 3, 0},
        {"text closing sign", "<a>/><b/></a>", 2, 0},
        {"upper case declaration", "<?XML Version='1'?><a><b/></a>", 2, 0},
        // TinyXML lowers with tolower: 0x1f is no '?', so this is an unknown node up to the
        // first '>', which hides an element.
        {"fuzzer's finding", "<\x1fxml version=\"1<a><b c='&#x41;'  Height=\".0\"?>\n2\"d", 2, 3},
        {"unknown node hides an element", "<\x1fxml v=\"<a>\"<b><c/></b>", 3, 1},
        {"quoted value hides an element", "<a v=\"<b><c>\"><d/></a>", 4, 1},
        {"unquoted value hides an element", "<a v=<b><c/></a>", 3, 1},
        {"declaration hides an element", "<?xml version='<b>'?><a><c/></a>", 3, 1},
        {"reference hides an element", "<a>&#x<b>x41;<c/></a>", 3, 0},
        {"unfinished declaration", "<?xml version='1.0<a><b><c/></b></a>", 3, 1},
        {"bad attribute: the rest counts", "<a><b =x><c><d><e>", 5, 1},
        {"wrong end tag: the rest counts", "<a><b></c><d e='1'/></b></a>", 3, 1},
        {"text at the top: the rest counts", "<a/>x<b><c f='1' g='2'/></b>", 2, 2},
        {"cut short: nothing follows", "<a><b><c></c>", 3, 0},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const XmlStructure measured = measure(c.text);
        const XmlStructure tree = built(c.text);
        EXPECT_GE(measured.maxDepth, tree.maxDepth);
        EXPECT_GE(measured.maxAttributes, tree.maxAttributes);
        EXPECT_EQ(measured.maxDepth, c.depth);
        EXPECT_EQ(measured.maxAttributes, c.attributes);
    }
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
    // Past a misread start, nesting and attributes are both bounded from above.
    for (const CraftedStart& start : craftedStarts()) {
        const std::string hidden = deeplyNested(start.bytes, 1000);
        EXPECT_FALSE(xmlStructureIsSafe(hidden.c_str(), hidden.size())) << start.label;
        const std::string hiddenAttributes =
            start.bytes + "<c" + repeat(" b='1'", int(kMaxXmlAttributes) + 1) + "/>";
        EXPECT_FALSE(xmlStructureIsSafe(hiddenAttributes.c_str(), hiddenAttributes.size()))
            << start.label;
    }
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
    // Counted from a doubtful start: the same places, as if everything there were one element.
    const std::string hidden = "<?xml version='<x>'?>\n" + repeat(" <a>", 200);
    EXPECT_FALSE(xmlStructureIsSafe(hidden.c_str(), hidden.size(), &measured));
    EXPECT_EQ(measured.limitPassedAt, hidden.find("<a>") + 4 * (kMaxXmlDepth - 1))
        << "<x> counts as one level";
    const std::string spread = "<a/>x" + repeat(" d='1'", int(kMaxXmlAttributes)) + " e = '2'";
    EXPECT_FALSE(xmlStructureIsSafe(spread.c_str(), spread.size(), &measured));
    EXPECT_EQ(measured.limitPassedAt, spread.find("e = '2'")) << "the name of the last one";
}
