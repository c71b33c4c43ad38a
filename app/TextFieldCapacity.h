// What a one-line text field holds: GTK's entries keep at most 65534 bytes of UTF-8 and cut
// anything typed or pasted past that without a word.
#pragma once

#include <cstddef>
#include <functional>

class wxTextCtrl;

constexpr size_t kTextFieldBytes = 65534;

// Makes `field` refuse whole any text whose insertion would pass what it holds: nothing of
// it is added, and `refused` is called once the event loop turns.
void refuseTextPastCapacity(wxTextCtrl* field, std::function<void()> refused);
