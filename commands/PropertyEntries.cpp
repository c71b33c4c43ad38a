#include "PropertyEntries.h"

#include "ShownText.h"
#include "TextHelpers.h"
#include "WxText.h"

#include <algorithm>
#include <string>

bool readWholeNumber(const wxString& text, int64_t& value) {
    std::string bytes = text.utf8_string();
    // Blanks may follow the number as they may precede it.
    bytes.erase(std::find_if_not(bytes.rbegin(), bytes.rend(), isWhiteSpace).base(), bytes.end());
    if (bytes.find('\0') != std::string::npos || !isWholeNumber(bytes.c_str()))
        return false;
    // Numbers beyond 64 bits read as the nearest end of that range, still out of every range
    // the dialog accepts.
    value = atoiSaturating(bytes.c_str());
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
