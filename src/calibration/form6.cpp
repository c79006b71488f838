#include "calibration/form6.h"

#include <string>

#include "core/form12.h"
#include "core/language.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotter_controls/device_talk.h"

Form6::Form6() : Form("Form6", "Enter Calibration") {
    Text4.set_locked(true);
    Text5.set_locked(true);
    Command1.on_click = [this] { Command1_Click(); };
}

// The square is plotted in inches only when inches were chosen; with the units never chosen it
// is the 800 mm square, and its sides are asked in mm.
bool Form6::square_in_mm() { return cfg().calibration_units != 2; }

void Form6::Form_Load() {
    set_captions(6, 1, Label1, Label2, Label5, Command1);
    if (!dialog_reading(*this, [this] { ratios_ = calibration::read_ratios(); })) return;
    Text4.set_text(platform::number_text(ratios_.x));
    Text5.set_text(platform::number_text(ratios_.y));
    const bool mm = square_in_mm();
    nominal_ = mm ? 800 : 32;
    const std::string unit = mm ? "mm" : "Inch";
    Label3.set_caption(unit);
    Label6.set_caption(unit);
    Text1.set_text(mm ? "800" : "32");
    Text2.set_text(mm ? "800" : "32");
}

// Both sides are checked, X first; the wait window shows even after a refusal, as the plotter
// may be settling a store.
void Form6::Command1_Click() {
    if (!device_port_ready()) return;
    const bool mm = square_in_mm();
    const double low = mm ? 780 : 31, high = mm ? 820 : 33;
    const std::string range = mm ? "range 780 to 820mm" : "range 31 to 33 inch";
    // An entry that is no number as a whole is refused like one out of range.
    const double x = calibration::typed_number(Text1.text()).value_or(low - 1);
    const double y = calibration::typed_number(Text2.text()).value_or(low - 1);
    bool accepted = true;
    if (x < low || x > high) {
        platform::MsgBox("X measurement incorrect, " + range);
        accepted = false;
    }
    if (y < low || y > high) {
        platform::MsgBox("Y measurement incorrect, " + range);
        accepted = false;
    }
    if (accepted) accepted = calibration::store_new_factors(ratios_, nominal_, x, nominal_, y);
    auto& wait = forms::get<Form12>();
    wait.show();
    platform::sleep_ms(4000);
    wait.unload();
    if (accepted) unload();
}
