/*
 * Shows and saves the drag knife's offset and, on firmware above 76.2, its up and down delays.
 * Each box's on_change sets its group's flag. Form_Load clears both flags only when dialog_reading
 * succeeds. Command1_Click builds commands for the flagged groups alone and unloads once
 * store_groups reports success.
 */
#include "plotter_controls/form55.h"

#include "core/firmware.h"
#include "core/language.h"
#include "core/link.h"
#include "plotter_controls/blades.h"
#include "plotter_controls/device_talk.h"

Form55::Form55() : Form("Form55", "Drag Blade Settings") {
    Text1.on_change = [this] { offset_changed = 1; };
    for (platform::TextBox* t : {&Text2, &Text3}) t->on_change = [this] { delays_changed = 1; };
    Command1.on_click = [this] { Command1_Click(); };
}

// The knife offset is a control setting of the cutter; its delays are asked only of firmware that
// keeps them.
void Form55::Form_Load() {
    set_captions(39, 1, Label1, Label2);
    const bool read = dialog_reading(*this, [this] {
        query_control_settings();
        Text1.set_text(blade_field_over(5, 40));
        if (ver_above(76.2)) {
            query_blade_settings();
            Text2.set_text(blade_field(6));
            Text3.set_text(blade_field(7));
        }
    });
    if (!read) return;
    offset_changed = 0;
    delays_changed = 0;
}

void Form55::Form_Unload(int&) { return_to_cutter_controls(); }

void Form55::Command1_Click() {
    BladeCommands offset, delays;
    // The offset goes through scaled with factor 40, the same factor Form_Load reads it back with
    // through blade_field_over.
    if (offset_changed == 1) offset.scaled("R", Text1, 40, "Knife Offset");
    if (delays_changed == 1) delays.delays(Text2, Text3, "Knife");
    if (store_groups({offset, delays})) unload();
}
