// What the properties dialog accepts in its fields: whole numbers in a range, and map names
// that map files can hold and show on one line.
#pragma once

#include <cstdint>
#include <wx/string.h>

// The number a field holds: a whole number in decimal, with an optional sign and blanks
// around it. False when the text is anything else (empty, letters, "12abc"): reading what
// atoi would read from it would drop part of what was typed, or turn a typo into 0.
bool readWholeNumber(const wxString& text, int64_t& value);

// Why `name` cannot be a map's name, in French; empty when it can. Map files hold names of
// any length.
wxString nameProblem(const wxString& name);
