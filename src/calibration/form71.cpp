/*
 * Shows the plotter's current X and Y factors and fills in the figure's nominal sides, 2000 and
 * 800 mm, as the starting entries. On Save/Exit, X must lie within 60 mm of its nominal side and Y
 * within 20 mm. A side out of range gets its own Retry/Cancel box. With both in range, the nominal
 * and measured sides go to calibration::store_new_factors, and the dialog closes four seconds
 * later.
 */
#include "calibration/form71.h"

#include <string>

#include "platform/clock.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "plotter_controls/device_talk.h"

namespace {

// The figure in plotter units: 2000 mm along X, 800 mm across.
constexpr double kLength = 80000;
// Dividing by 40 gives millimetres: 80000 / 40 = 2000 and 32000 / 40 = 800.
constexpr double kWidth = 32000;

}  // namespace

Form71::Form71() : Form("Form71", "Precision Calibration") {
    Text3.set_locked(true);
    Text4.set_locked(true);
    Command2.on_click = [this] { Command2_Click(); };
}

void Form71::Form_Load() {
    if (!dialog_reading(*this, [this] { ratios_ = calibration::read_ratios(); })) return;
    Text3.set_text(platform::number_text(ratios_.x));
    Text4.set_text(platform::number_text(ratios_.y));
    Text1.set_text(platform::number_text(kLength / 40));
    Text2.set_text(platform::number_text(kWidth / 40));
}

int Form71::out_of_range(const std::string& axis, double low, double high) {
    using platform::Str;
    return platform::MsgBox(axis + " measurement incorrect, range " + Str(low) + " to " + Str(high) + "mm for a " +
                                Str(kLength / 40) + " x " + Str(kWidth / 40) + " rectangle",
                            platform::vbRetryCancel);
}

// Retry leaves the entries for correction, Cancel closes the dialog.
void Form71::Command2_Click() {
    if (!device_port_ready()) return;
    const double length = kLength / 40, width = kWidth / 40;
    // For X this gives 1940 to 2060; the bounds are already whole, so the rounding leaves them as
    // they are.
    const double x_low = platform::round_half_even(length - 60), x_high = length + 60;
    // An entry that is no number as a whole is refused like one out of range.
    const double x = calibration::typed_number(Text1.text()).value_or(x_low - 1);
    // The fallback, 779, lies one below Y's lowest accepted value.
    const double y = calibration::typed_number(Text2.text()).value_or(width - 21);
    int answer = 0;
    if (x < x_low || x > x_high) answer = out_of_range("X", x_low, x_high);
    // When both sides are out of range, both boxes show, and only the answer to Y's box is kept.
    if (y < width - 20 || y > width + 20) answer = out_of_range("Y", width - 20, width + 20);
    if (answer == 0) {
        // When the store fails, the dialog stays open with the entries as typed.
        if (!calibration::store_new_factors(ratios_, length, x, width, y)) return;
        platform::sleep_ms(4000);
        unload();
        return;
    }
    if (answer == platform::vbCancel) unload();
}
