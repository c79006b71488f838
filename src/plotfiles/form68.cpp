/*
 * Shows the pen-before-knife setting as a tick on load; the button stores the tick as 0 or 1,
 * saves the configuration and closes the dialog.
 */
#include "plotfiles/form68.h"

#include "core/config_file.h"
#include "core/settings.h"

Form68::Form68() : Form("Form68", "Plot Order") {
    Command1.on_click = [this] { Command1_Click(); };
}

void Form68::Form_Load() { Check1.set_value(cfg().pen_before_knife == 1 ? 1 : 0); }

void Form68::Command1_Click() {
    cfg().pen_before_knife = static_cast<uint8_t>(Check1.value());
    save_config();
    unload();
}
