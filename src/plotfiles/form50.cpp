/*
 * Shows the motion optimization setting as a check box on load; Exit stores the box's state, saves
 * the settings file and unloads.
 */
#include "plotfiles/form50.h"

#include "core/config_file.h"
#include "core/settings.h"

Form50::Form50() : Form("Form50", "Motion Optimize") {
    Command1.on_click = [this] { Command1_Click(); };
}

void Form50::Form_Load() { Check1.set_value(cfg().motion_optimize == 1 ? 1 : 0); }

void Form50::Command1_Click() {
    cfg().motion_optimize = static_cast<uint8_t>(Check1.value());
    save_config();
    unload();
}
