// Judgements on the markup of a map file: the elements that the reader passes over (a copy, an
// element hidden behind a node of its name, an element beside <Map>) and the text it does not
// reach inside an element.
#pragma once

#include "CheckRules.h"
#include "FilePlaces.h"

#include <string>

class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

// Where the judgements put what they find.
class FindingSink {
public:
    virtual void add(CheckRule rule, FilePlace place, std::string message) = 0;

protected:
    ~FindingSink() = default;
};

// The elements at the top level of `document` beside `map`, the one the reader reads: a
// second <Map> is a copy, any other element is outside the map.
void judgeElementsBesideMap(const TiXmlDocument& document, const TiXmlElement& map,
                            FindingSink& sink);

// The elements named `name` in `parent` that the reader passes over: it reads `read`, the
// first node of that name (null when that node is not an element, which hides them all).
// Where `kind` is given, elements that differ in that attribute are not copies: the format
// has one <Infos> for each GameDifficulty, and the reader reads the first.
void judgeOthersNamed(const TiXmlElement& parent, const char* name, const TiXmlElement* read,
                      FindingSink& sink, const char* kind = nullptr);

// The reader reads an element's first child as its text: a comment, a CDATA section or an
// element there ends what it reads. Told when text or elements follow, which are lost.
void judgeTextEnd(const TiXmlElement& element, FindingSink& sink);
