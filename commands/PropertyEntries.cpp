#include "PropertyEntries.h"

#include "ShownText.h"
#include "TextHelpers.h"
#include "WxText.h"

namespace {
// The blanks that atoi skips before a number.
bool isSpace(wxUniChar c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isDigit(wxUniChar c) {
    return c >= '0' && c <= '9';
}
} // namespace

bool readWholeNumber(const wxString& text, int64_t& value) {
    auto c = text.begin();
    while (c != text.end() && isSpace(*c))
        ++c;
    if (c != text.end() && (*c == '+' || *c == '-'))
        ++c;
    if (c == text.end() || !isDigit(*c))
        return false;
    while (c != text.end() && isDigit(*c))
        ++c;
    while (c != text.end() && isSpace(*c))
        ++c;
    if (c != text.end())
        return false;
    // Numbers beyond 64 bits read as the nearest end of that range, still out of every range
    // the dialog accepts.
    value = atoiSaturating(text.utf8_str());
    return true;
}

wxString nameProblem(const wxString& name) {
    for (wxUniChar c : name) {
        if (isControlCharacter(c))
            return fr("Le nom ne peut pas contenir de saut de ligne, de tabulation ni d'autre "
                      "caractère de contrôle.");
        if (c.GetValue() > 0xFF)
            return fr("Le caractère « ") + wxString(c) +
                   fr(" » n'existe pas dans le jeu de caractères des cartes (ISO-8859-1).");
    }
    return wxString();
}
