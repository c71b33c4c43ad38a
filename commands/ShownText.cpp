#include "ShownText.h"

#include "WxText.h"

bool isControlCharacter(wxUniChar c) {
    const wxUint32 code = c.GetValue();
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

wxString onOneLine(const wxString& text) {
    wxString line;
    line.reserve(text.length());
    for (wxUniChar c : text)
        line += isControlCharacter(c) ? wxUniChar(' ') : c;
    return line;
}

wxString shownName(const std::string& name, size_t limit) {
    // One byte is one character in ISO-8859-1: only the part shown is converted.
    wxString shown = onOneLine(fromLatin1(name.substr(0, limit)));
    if (name.size() > limit)
        shown += wxString::FromUTF8("…");
    return shown;
}
