#include "scanner/form25.h"

#include "calibration/calibration.h"
#include "core/form1.h"
#include "core/link.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "scanner/second_port.h"

namespace {

constexpr double kCard = 500;  // mm
constexpr double kLowest = 420, kHighest = 580;

// The scanner's factor (10000 = 1.0) that makes a card measured at `size` mm come out at 500.
double new_factor(double size) { return platform::Int(kCard / size * 10000); }

}  // namespace

Form25::Form25() : Form("Form25", "Scan Calibration") {
    Text4.set_locked(true);
    Text5.set_locked(true);
    Command1.on_click = [this] { Command1_Click(); };
}

// Only the scanner is asked: the plotter, which may be switched off, gives its firmware at the
// next plot.
void Form25::Form_Load() {
    auto& main = forms::get<Form1>();
    main.scanner = 1;
    main.disable_oncom = 1;
    query_version();
    main.scanner = 0;
    const auto& f = link().reply_fields;
    double fx = platform::Val(f[2]) / 10000, fy = platform::Val(f[3]) / 10000;
    Text4.set_text(platform::CStr(fx));
    Text5.set_text(platform::CStr(fy));
    rx_ = ry_ = 0;
    if (fx != 0 && fy != 0) {
        rx_ = kCard / fx;
        ry_ = kCard / fy;
    }
    Text1.set_text("500");
    Text2.set_text("500");
}

void Form25::Command1_Click() {
    // An entry that is no number as a whole is refused like one out of range.
    const double x = calibration::typed_number(Text1.text()).value_or(kLowest - 1);
    const double y = calibration::typed_number(Text2.text()).value_or(kLowest - 1);
    bool error = false;
    if (x < kLowest || x > kHighest) {
        platform::MsgBox("X measurement incorrect, range 420 to 580mm");
        error = true;
    }
    if (y < kLowest || y > kHighest) {
        platform::MsgBox("Y measurement incorrect, range 420 to 580mm");
        error = true;
    }
    if (error) return;
    double sx = x + rx_ - kCard, sy = y + ry_ - kCard;
    // Without the current factors (no reply) there is nothing to correct from.
    if (rx_ <= 0 || ry_ <= 0 || sx <= 0 || sy <= 0 || !platform::fits_CLng(new_factor(sx)) ||
        !platform::fits_CLng(new_factor(sy))) {
        platform::MsgBox("Calibration Factors not read from the Scanner, no new factors can be made");
        return;
    }
    auto& main = forms::get<Form1>();
    main.scanner = 1;
    close_scanner_port();
    open_scanner_port();
    scanner_output("!M" + platform::number_text(new_factor(sx)) + "," + platform::number_text(new_factor(sy)) + ";");
    main.scanner = 0;
    unload();
}
