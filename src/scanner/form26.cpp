#include "scanner/form26.h"

#include "calibration/calibration.h"
#include "core/form1.h"
#include "core/link.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "scanner/second_port.h"

namespace {

constexpr double kLargestJoin = 6;  // mm either way

}  // namespace

Form26::Form26() : Form("Form26", "Match Scans") { Command1.on_click = [this] { Command1_Click(); }; }

// Only the scanner is asked: the plotter, which may be switched off, gives its firmware at the
// next plot.
void Form26::Form_Load() {
    auto& main = forms::get<Form1>();
    main.scanner = 1;
    main.disable_oncom = 1;
    const auto& f = link().reply_fields;
    query_version();
    Text1.set_text(platform::CStr((platform::Val(f[4]) - 500) / 40));
    query_option_settings();
    Text2.set_text(f[2]);
    Text3.set_text(f[3]);
    threshold_read_ = platform::Val(f[2]);
    mismatch_read_ = platform::Val(f[3]);
    main.scanner = 0;
}

void Form26::Command1_Click() {
    auto& main = forms::get<Form1>();
    // An entry that is no number as a whole is refused like one out of range.
    const double x = calibration::typed_number(Text1.text()).value_or(-kLargestJoin - 1);
    bool error = false;
    if (x < -kLargestJoin || x > kLargestJoin) {
        platform::MsgBox("X frame to Frame entry incorrect, range +/- 6mm");
        error = true;
    } else {
        int32_t n = platform::CLng(x * 40 + 500);
        link().frame_join = n;  // kept for the knife/sensor calibration, as the frame-join dialogs do
        main.scanner = 1;
        close_scanner_port();
        open_scanner_port();
        scanner_output("!X" + std::to_string(n) + ";");
        main.scanner = 0;
    }
    if (!send_when_changed("!L", Text2, threshold_read_, 0, 127, "CCD Treshold entry incorrect, range 0 to 127"))
        error = true;
    if (!send_when_changed("!Y", Text3, mismatch_read_, -127, 127, "Y mis-match entry incorrect, range +/- 127 units"))
        error = true;
    main.disable_oncom = 0;
    if (!error) unload();
}

bool Form26::send_when_changed(const std::string& letter, const platform::TextBox& box, double read, double low,
                               double high, const std::string& refusal) {
    const auto v = platform::whole_number_within(box.text(), low, high);
    if (!v) {
        platform::MsgBox(refusal);
        return false;
    }
    if (*v == read) return true;
    open_scanner_port();
    scanner_output(letter + platform::number_text(*v) + ";");
    close_scanner_port();
    return true;
}
