// Texts shown on one line in a bounded space, such as the window title: map names can be
// megabytes long and hold line breaks when a file says so.
#pragma once

#include <cstddef>
#include <string>
#include <wx/string.h>

// The map name's characters that the window title shows at most.
constexpr size_t kTitleNameLength = 200;

// C0 and C1 control characters, DEL, and the Unicode line and paragraph separators: they
// would break a one-line text or show as nothing.
bool isControlCharacter(wxUniChar c);

// The text with each control character replaced by a space.
wxString onOneLine(const wxString& text);

// A map name (ISO-8859-1 bytes) on one line: at most its first `limit` characters, followed
// by "…" when it is longer.
wxString shownName(const std::string& name, size_t limit);
