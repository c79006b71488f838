/*
 * Shows and saves the oscillating blade's over cut, lift angle, offset and delays. The over cut
 * and offset are read through blade_field_over and written back through scaled with the same
 * factors, 40 and kOffsetSteps; the other boxes go as typed. Two flags split the boxes into a
 * blade group and a delays group, so Command1_Click stores only the groups the operator edited.
 * The two test buttons send the offset without storing it.
 */
#include "plotter_controls/form56.h"

#include "core/link.h"
#include "plotter_controls/blades.h"
#include "plotter_controls/device_talk.h"

namespace {

// The cutter counts the oscillating blade's offset in steps of 0.4 degree.
constexpr double kOffsetSteps = 2.5;

}  // namespace

Form56::Form56() : Form("Form56", "Oscillating Blade Settings") {
    for (platform::TextBox* t : {&Text1, &Text2, &Text5}) t->on_change = [this] { blade_changed = 1; };
    for (platform::TextBox* t : {&Text3, &Text4}) t->on_change = [this] { delays_changed = 1; };
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
    Command3.on_click = [this] { Command3_Click(); };
}

void Form56::Form_Load() {
    if (!dialog_reading(*this, query_blade_settings)) return;
    Text1.set_text(blade_field_over(2, 40));
    Text2.set_text(blade_field(4));
    Text3.set_text(blade_field(6));
    Text4.set_text(blade_field(7));
    Text5.set_text(blade_field_over(8, kOffsetSteps));
    blade_changed = 0;
    delays_changed = 0;
}

void Form56::Form_Unload(int&) { return_to_cutter_controls(); }

void Form56::Command1_Click() {
    BladeCommands blade, delays;
    if (blade_changed == 1)
        blade.scaled("u", Text1, 40, "Over Cut").typed("Q", Text2, "Lift Angle").scaled("l", Text5, kOffsetSteps,
                                                                                         "Blade offset");
    if (delays_changed == 1) delays.delays(Text3, Text4, "Blade");
    if (store_groups({blade, delays})) unload();
}

// A 75 mm square cut with the offset as it stands in the box.
void Form56::Command2_Click() {
    // The side of 3000 units is the 75 mm above, so 40 units make a millimetre, the factor the
    // over cut uses.
    send_unstored(BladeCommands().scaled("l", Text5, kOffsetSteps, "Blade offset"),
                  "PU0,0;PD3000,0,3000,3000,0,3000,0,0;PU0,0;SP0;");
}

void Form56::Command3_Click() { send_unstored(BladeCommands().scaled("l", Text5, kOffsetSteps, "Blade offset")); }
