/*
 * Turns bytes into wxString and back: Latin-1 goes character by character, as its codes equal the
 * first 256 of Unicode, while file paths use wxWidgets' file name conversion.
 */
#include "WxText.h"

#include <wx/strconv.h>

wxString fromLatin1(const std::string& bytes) {
    wxString text;
    text.reserve(bytes.size());
    // Byte 0xE9 is negative as a signed char; through unsigned char it becomes U+00E9.
    for (char byte : bytes)
        text += static_cast<wchar_t>(static_cast<unsigned char>(byte));
    return text;
}

bool toLatin1(const wxString& text, std::string& bytes) {
    std::string result;
    result.reserve(text.length());
    for (wxUniChar c : text) {
        if (c.GetValue() > 0xFF)
            return false;
        result += static_cast<char>(c.GetValue());
    }
    // Reached only when every character fits, so a refused text leaves the caller's bytes as they
    // were.
    bytes.swap(result);
    return true;
}

wxString fromFilePath(const std::string& path) {
    wxString text(path.c_str(), *wxConvFileName);
    // A name that is not valid in the file system's encoding is still shown, byte by byte.
    return text.empty() && !path.empty() ? fromLatin1(path) : text;
}

std::string toFilePath(const wxString& path) {
    wxCharBuffer bytes = path.fn_str();
    return bytes.data() ? std::string(bytes.data(), bytes.length()) : std::string();
}
