/*
 * Shows and saves the punch rotation: Form_Load fills Text1 from blade settings field 5 after a
 * successful read, and Command1_Click sends it, with 0 to 360, only when it was edited.
 */
#include "plotter_controls/form59.h"

#include "core/link.h"
#include "plotter_controls/blades.h"
#include "plotter_controls/device_talk.h"

Form59::Form59() : Form("Form59", "Punch Settings") {
    Text1.on_change = [this] { rotation_changed = 1; };
    Command1.on_click = [this] { Command1_Click(); };
}

void Form59::Form_Load() {
    if (!dialog_reading(*this, query_blade_settings)) return;
    Text1.set_text(blade_field(5));
    rotation_changed = 0;
}

void Form59::Command1_Click() {
    BladeCommands rotation;
    if (rotation_changed == 1) rotation.typed("t", Text1, "Punch Rotation", {0, 360});
    if (store_groups({rotation})) unload();
}
