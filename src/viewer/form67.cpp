/*
 * Turns slow redrawing on or off in the settings. Simulate also sets the display's wait from the
 * speed box and redraws the drawing through Form13. Stop only clears simulate_on, and Exit clears
 * it and closes the dialog.
 */
#include "viewer/form67.h"

#include <algorithm>

#include "core/settings.h"
#include "platform/convert.h"
#include "platform/runtime.h"
#include "viewer/display.h"
#include "viewer/form13.h"

Form67::Form67() : Form("Form67", "Simulate Plotting") {
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
    Command3.on_click = [this] { Command3_Click(); };
}

void Form67::Form_Load() { Text1.set_text("1"); }

// The wait is one byte of milliseconds: a speed beyond it is held at its ends.
void Form67::Command2_Click() {
    cfg().simulate_on = 1;
    // Rounding comes before the clamp: 300 becomes 255, -4 becomes 0, and 2.5 rounds half to even,
    // to 2.
    const double speed = std::clamp(platform::round_half_even(platform::Val(Text1.text())), 0.0, 255.0);
    viewer::display().simulate_speed = static_cast<uint8_t>(speed);
    forms::get<Form13>().restore();
    viewer::display_plot();
}

void Form67::Command3_Click() { cfg().simulate_on = 0; }

void Form67::Command1_Click() {
    cfg().simulate_on = 0;
    unload();
}
