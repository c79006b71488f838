// The user-interface texts of the chosen language: a table by form section (0 to 60, section n
// belongs to the form numbered n) and item (1 to 400), filled from one of the language files in
// the program folder. A load overwrites what its file holds and leaves every other entry as it was.
#pragma once
#include <string>

#include "platform/controls.h"

constexpr int kLanguageSections = 61;  // 0 to 60
constexpr int kLanguageItems = 400;    // 1 to 400

// The entry of a form's text; "" when never loaded or outside the table.
const std::string& language_text(int section, int item);
// The file of a language code ("eng.lan" ...); "" for a code without a file.
std::string language_file_name(int language_code);

// Fills the table from the file of cfg().language_code. Any failure shows "language file not
// found"; what was stored before it stays.
void load_language();
// Reads lines of the open language file until one that is not a control line ("@"), taking the
// section lines on the way, and returns it.
std::string read_lan_line();

// Puts items first_item, first_item + 1, ... of a form's section into the given controls, in order:
// the way every window takes its captions when it loads.
inline void set_caption_from(platform::TextBox& box, const std::string& text) { box.set_text(text); }
template <class Control>
void set_caption_from(Control& control, const std::string& text) {
    control.set_caption(text);
}
template <class... Controls>
void set_captions(int section, int first_item, Controls&... controls) {
    int item = first_item;
    (set_caption_from(controls, language_text(section, item++)), ...);
}
