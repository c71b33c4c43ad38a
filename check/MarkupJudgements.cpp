/*
 * Walks an already parsed TinyXML tree and tells a sink, in French, which elements and text the
 * map reader leaves unread. The judgements share no state and can run in any order: each takes
 * const nodes and calls the sink as it meets a case. Among elements of one name, the finding is
 * placed at the one passed over.
 */
#include "MarkupJudgements.h"
#include "FindingTexts.h"
#include "XmlPlaces.h"

#include <algorithm>
#include <cstring>
#include <tinyxml.h>
#include <vector>

namespace {

std::string kindOf(const TiXmlNode& node) {
    if (node.ToComment() != nullptr)
        return "commentaire";
    if (node.ToElement() != nullptr)
        return "élément " + tagOf(node);
    if (node.ToText() != nullptr)
        return node.ToText()->CDATA() ? "section CDATA" : "texte";
    if (node.ToDeclaration() != nullptr)
        return "déclaration <?xml ?>";
    // TinyXML keeps an unknown tag's value without its angle brackets, so they are put back here.
    return "balise " + quoted("<" + node.ValueStr() + ">");
}

} // namespace

void judgeElementsBesideMap(const TiXmlDocument& document, const TiXmlElement& map,
                            FindingSink& sink) {
    for (const TiXmlElement* element = document.FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        // Compared by address, since a copy has the same name: `map` must be a node of `document`
        // itself.
        if (element == &map)
            continue;
        if (element->ValueStr() == "Map")
            sink.add(rules::kDuplicateElement, placeOfNode(*element),
                     "élément <Map> en double : seul le premier est lu");
        else
            sink.add(rules::kOutsideMap, placeOfNode(*element),
                     "élément " + tagOf(*element) + " hors de <Map> : ignoré");
    }
}

void judgeOthersNamed(const TiXmlElement& parent, const char* name, const TiXmlElement* read,
                      FindingSink& sink, const char* kind) {
    const TiXmlElement* first = parent.FirstChildElement(name);
    if (first == nullptr)
        return;
    // One finding, at the first hidden element, stands for all of them.
    if (read == nullptr) {
        sink.add(rules::kHiddenElement, placeOfNode(*first),
                 "élément " + tagOf(*first) + " ignoré : le lecteur prend le premier nœud nommé " +
                     printable(name, std::strlen(name)) + " dans " + tagOf(parent) +
                     ", qui n'est pas un élément");
        return;
    }
    const auto kindOfElement = [kind](const TiXmlElement& element) {
        const char* value = element.Attribute(kind);
        return std::string(value ? value : "");
    };
    // With values A, B, A, the B is added without a finding and the second A is told as a copy. A
    // missing attribute reads as an empty value, so two elements without it are copies too.
    std::vector<std::string> kinds;
    if (kind != nullptr)
        kinds.push_back(kindOfElement(*first));
    for (const TiXmlElement* element = first->NextSiblingElement(name); element != nullptr;
         element = element->NextSiblingElement(name)) {
        std::string ofKind;
        if (kind != nullptr) {
            const std::string value = kindOfElement(*element);
            if (std::find(kinds.begin(), kinds.end(), value) == kinds.end()) {
                kinds.push_back(value);
                continue;
            }
            ofKind = value.empty() ? std::string(" sans ") + kind
                                   : std::string(" pour ") + kind + "=" + quoted(value);
        }
        sink.add(rules::kDuplicateElement, placeOfNode(*element),
                 "élément " + tagOf(*element) + " en double dans " + tagOf(parent) + ofKind +
                     " : seul le premier est lu");
    }
}

void judgeTextEnd(const TiXmlElement& element, FindingSink& sink) {
    const TiXmlNode* first = element.FirstChild();
    if (first == nullptr)
        return;
    const bool textRead = first->ToText() != nullptr;
    // With text, a comment, then more text, `end` is the comment: the finding is placed there, and
    // the later text sets `lost`. A null `end` skips the loop and leaves `lost` false, so it is
    // not dereferenced below.
    const TiXmlNode* end = textRead ? first->NextSibling() : first;
    bool lost = false;
    for (const TiXmlNode* node = end; node != nullptr && !lost; node = node->NextSibling())
        lost = node->ToText() != nullptr || node->ToElement() != nullptr;
    if (!lost)
        return;
    sink.add(rules::kCutText, placeOfNode(*end),
             kindOf(*end) + (textRead ? " dans " : " au début de ") + tagOf(element) +
                 (textRead ? " : seul le texte qui le précède est lu, la suite est ignorée"
                           : " : son texte n'est pas lu"));
}
