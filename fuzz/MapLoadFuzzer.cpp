// Feeds arbitrary bytes to Map::load and to the map file checker. Besides crashes, it checks
// that the structure check never reports less nesting or fewer attributes than TinyXML really
// builds.
#include "Map.h"
#include "MapFileCheck.h"
#include "MapLoadError.h"
#include "XmlStructureCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tinyxml.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const std::string& scratchFile() {
    static const std::string path = [] {
        std::string pattern = "/tmp/vortanel-fuzz-XXXXXX";
        int fd = mkstemp(&pattern[0]);
        if (fd < 0)
            std::abort();
        close(fd);
        return pattern;
    }();
    return path;
}

// Deepest element nesting and most attributes on one element in a parsed tree.
XmlStructure treeStructure(const TiXmlNode* root) {
    XmlStructure found;
    std::vector<std::pair<const TiXmlNode*, size_t>> pending{{root, 0}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (const TiXmlElement* element = node->ToElement()) {
            size_t attributes = 0;
            for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
                ++attributes;
            found.maxAttributes = std::max(found.maxAttributes, attributes);
            found.maxDepth = std::max(found.maxDepth, depth);
        }
        for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
            pending.push_back({child, depth + (child->ToElement() ? 1 : 0)});
    }
    return found;
}

void checkStructureBound(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    normalizeXmlText(text);
    XmlStructure measured = measureXmlStructure(text.c_str(), text.size());
    if (measured.maxDepth > kMaxXmlDepth || measured.maxAttributes > kMaxXmlAttributes)
        return;
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    XmlStructure built = treeStructure(&document);
    if (built.maxDepth > measured.maxDepth || built.maxAttributes > measured.maxAttributes) {
        std::fprintf(stderr, "structure check too low: depth %zu > %zu or attributes %zu > %zu\n",
                     built.maxDepth, measured.maxDepth, built.maxAttributes,
                     measured.maxAttributes);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkStructureBound(data, size);

    const std::string& path = scratchFile();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    Map map;
    map.resize(3, 2);
    map.cells[1][1] = 7;
    Map before = map;
    try {
        map.load(path);
    } catch (const MapLoadError&) {
        if (map.cells != before.cells || map.width != 3 || map.height != 2)
            std::abort(); // a failed load must leave the map as it was
        return 0;
    }
    if (map.cells.size() != map.width)
        std::abort();
    for (const Map::Column& column : map.cells) {
        if (column.size() != map.height)
            std::abort();
        for (int32_t cell : column)
            if (cell < 0 || cell > 29)
                std::abort();
    }
    // The checker reads the same file through the same reader, with its observer.
    if (!checkMapFile(path).loaded)
        std::abort(); // the file loaded above
    return 0;
}
