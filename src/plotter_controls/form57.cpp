/*
 * Shows and saves the wheel blade's under cut, lift angle, toe-in, offset and delays. Each group
 * has its own changed flag, cleared only after a successful read, and Command1_Click stores just
 * the flagged groups. The under cut and offset are read through blade_field_over and written
 * through whole with factors 40 and 1. The three test buttons each send one value without storing
 * it, and two of them also cut a test figure.
 */
#include "plotter_controls/form57.h"

#include "core/link.h"
#include "plotter_controls/blades.h"
#include "plotter_controls/device_talk.h"

Form57::Form57() : Form("Form57", "Wheel Blade Settings") {
    for (platform::TextBox* t : {&Text1, &Text2, &Text3, &Text6}) t->on_change = [this] { wheel_changed = 1; };
    for (platform::TextBox* t : {&Text4, &Text5}) t->on_change = [this] { delays_changed = 1; };
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
    Command3.on_click = [this] { Command3_Click(); };
    Command4.on_click = [this] { Command4_Click(); };
}

void Form57::Form_Load() {
    if (!dialog_reading(*this, query_blade_settings)) return;
    Text1.set_text(blade_field_over(1, 40));
    Text2.set_text(blade_field(3));
    Text3.set_text(blade_field(10));
    Text4.set_text(blade_field(6));
    Text5.set_text(blade_field(7));
    Text6.set_text(blade_field(8));
    wheel_changed = 0;
    delays_changed = 0;
}

void Form57::Form_Unload(int&) { return_to_cutter_controls(); }

void Form57::Command1_Click() {
    BladeCommands wheel, delays;
    if (wheel_changed == 1)
        wheel.whole("U", Text1, 40, "Under Cut")
            .typed("J", Text2, "Lift Angle")
            .typed("{", Text3, "Toe In", {0, 10})
            .whole("l", Text6, 1, "Wheel offset");
    if (delays_changed == 1) delays.delays(Text4, Text5, "Wheel");
    if (store_groups({wheel, delays})) unload();
}

// Two lines along X cut from opposite ends towards the middle, two along Y likewise: where they
// meet shows the offset.
void Form57::Command2_Click() {
    // At 40 units per mm the two X lines both run at y = 100 and meet at x = 2500, 62.5 mm in; the
    // Y lines meet likewise at y = 2500.
    send_unstored(BladeCommands().whole("l", Text6, 1, "Wheel offset"),
                  "PU0,100;PD2500,100;PU5000,100;PD2500,100;PU100,0;PD100,2500;PU100,5000;PD100,2500;PU0,0;SP0;");
}

void Form57::Command3_Click() { send_unstored(BladeCommands().whole("l", Text6, 1, "Wheel offset")); }

// A 47.5 mm square cut with the under cut as it stands in the box.
void Form57::Command4_Click() {
    // From 100 to 2000 is 1900 units, which at 40 units per mm gives the 47.5 mm side.
    send_unstored(BladeCommands().whole("U", Text1, 40, "Under Cut"),
                  "PU100,100;PD2000,100,2000,2000,100,2000,100,100;PU0,0;SP0;");
}
