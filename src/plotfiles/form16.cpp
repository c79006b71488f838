/*
 * Edits the Gerber drill hole diameter. Loading fills the box from the settings. OK takes a whole
 * number from 0 to 100, stores it, hides the dialog and then calls save_and_reload.
 */
#include "plotfiles/form16.h"

#include <string>

#include "core/language.h"
#include "core/settings.h"
#include "plotfiles/dialog_support.h"

Form16::Form16() : Form("Form16", "Gerber Drill hole Size") {
    Command1.on_click = [this] { Command1_Click(); };
}

void Form16::Form_Load() {
    set_captions(16, 1, Label2, Label3, Command1);
    Text1.set_text(std::to_string(cfg().drill_hole_size));
}

void Form16::Command1_Click() {
    auto size = plotfiles::entered_whole(
        {Text1, "Drill Hole Diameter (mm)", 0, 100, std::to_string(cfg().drill_hole_size)});
    if (!size) return;
    cfg().drill_hole_size = static_cast<int16_t>(*size);
    hide();
    plotfiles::save_and_reload();
}
