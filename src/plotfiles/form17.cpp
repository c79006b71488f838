/*
 * Sets the text height in whole millimetres, where 0 means the file's own height is used. Loading
 * picks the User or File option by whether the stored height is zero. The User option enables the
 * box again, and the File option writes 0 into the box and disables it. OK stores whatever whole
 * number from 0 to 100 the box then holds.
 */
#include "plotfiles/form17.h"

#include <string>

#include "core/language.h"
#include "core/settings.h"
#include "plotfiles/dialog_support.h"

namespace {
constexpr int16_t kUserHeight = 6;  // mm, offered when the height came from the file
}

Form17::Form17() : Form("Form17", "Text Height") {
    Option1.on_click = [this] { Option1_Click(); };
    Option2.on_click = [this] { Option2_Click(); };
    Command1.on_click = [this] { Command1_Click(); };
}

void Form17::Form_Load() {
    set_captions(17, 1, Label1, Label2, Label3, Command1, Option1, Option2);
    const int16_t height = cfg().text_height;
    Text1.set_text(std::to_string(height));
    if (height != 0)
        Option1.set_value(true);
    else
        Option2.set_value(true);
}

void Form17::Option1_Click() {
    Text1.set_enabled(true);
    const int16_t height = cfg().text_height;
    // A stored 0 would leave nothing to edit, so the User option offers 6 mm. The setting itself
    // stays unchanged until OK.
    Text1.set_text(std::to_string(height == 0 ? kUserHeight : height));
}

void Form17::Option2_Click() {
    Text1.set_text("0");
    Text1.set_enabled(false);
}

// With merge/nest on, the queue window places all its files again (the reload does so).
void Form17::Command1_Click() {
    auto height = plotfiles::entered_whole({Text1, "Text height (mm)", 0, 100, std::to_string(cfg().text_height)});
    if (!height) return;
    cfg().text_height = static_cast<int16_t>(*height);
    plotfiles::save_and_reload();
    hide();
    unload();
}
