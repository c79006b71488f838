#include "calibration/form51.h"

#include <cmath>
#include <string>
#include <utility>

#include "calibration/calibration.h"
#include "core/config_file.h"
#include "core/link.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "plotter_controls/device_talk.h"
#include "plotfiles/writer.h"

using calibration::typed_number;

Form51::Form51() : Form("Form51", "Special Calibration") {
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
    Command3.on_click = [this] { Command3_Click(); };
    Command4.on_click = [this] { Command4_Click(); };
}

void Form51::Form_Load() {
    const Settings& s = cfg();
    Text2.set_text(platform::CStr(s.xadjust_factor));
    Text1.set_text(std::to_string(s.paper_width));
    Text3.set_text("800");
    Text4.set_text("800");
    Text5.set_text("0");
}

bool Form51::paper_width_typed(double& width) {
    auto v = typed_number(Text1.text());
    if (!v || *v <= 50 || !platform::fits_CLng(*v * 40)) {
        platform::MsgBox("you must enter the paper width above");
        return false;
    }
    width = *v;
    return true;
}

// An 800 mm rectangle across the paper width less 50 mm, drawn with the current correction.
void Form51::Command1_Click() {
    double width = 0;
    if (!paper_width_typed(width) || !device_port_ready()) return;
    const int32_t w = platform::CLng(width * 40 - 2000);
    open_port();
    port_output("!Z;");
    port_output(cfg().plotter_model < 5 ? "!B32000;PA0,0;" : "SP2;PU0,0;");
    for (auto [x, y] : {std::pair{32000, 0}, {32000, w}, {0, w}, {0, 0}}) make_xadjust_cal(plotfiles::cmd::PD, x, y);
    port_output("PU0,0;SP0;");
    close_port();
}

// The factor is the longer length over the shorter, negative when X2 is the longer; it acts at
// once, and only "Save Exit" writes it to the settings file.
void Form51::Command4_Click() {
    double width = 0;
    if (!paper_width_typed(width)) return;
    auto x1 = typed_number(Text3.text()), x2 = typed_number(Text4.text());
    if (!x1 || !x2 || *x1 <= 0 || *x2 <= 0) {
        platform::MsgBox("Enter the measurements of X1 and X2 in mm, both above 0");
        return;
    }
    Text5.set_text(platform::CStr(*x1 - *x2));
    const double factor = *x1 >= *x2 ? *x1 / *x2 : -(*x2 / *x1);
    Text2.set_text(platform::CStr(factor));
    Settings& s = cfg();
    s.xadjust_factor = platform::Val(Text2.text());
    s.paper_width = platform::CLng(width);
}

void Form51::Command2_Click() {
    Text3.set_text("800");
    Text4.set_text("800");
    Command4_Click();
}

void Form51::Command3_Click() {
    double width = 0;
    if (!paper_width_typed(width)) return;
    auto factor = typed_number(Text2.text());
    if (!factor) {
        platform::MsgBox("The Correction factor must be a number");
        return;
    }
    Settings& s = cfg();
    s.xadjust_factor = *factor;
    s.paper_width = platform::CLng(width);
    save_config();
    hide();
    unload();
}

bool Form51::corrections_in_force() {
    const Settings& s = cfg();
    return s.xadjust_factor != 1.0 || s.skew_error != 0.0;
}

void Form51::make_xadjust(plotfiles::Cmd command, int32_t x, int32_t y) {
    plotfiles::writer().clip_to_frame(command, corrected_x(x, y), y);
}

void Form51::make_xadjust_cal(plotfiles::Cmd command, int32_t x, int32_t y) {
    port_output(plotfiles::command_name(command) + std::to_string(corrected_x(x, y)) + "," + std::to_string(y) + ";");
}

// Distance: X scaled by 1 at y = 0 down to 2 - |f| (f > 0) or up to |f| (f < 0) at the paper
// width, rounded down. Skew: X sheared by y x slope; a negative error first shifts X so that
// the net shift is nothing at 2400 mm. Only the sum is rounded, once.
int32_t Form51::corrected_x(int32_t x, int32_t y) {
    const Settings& s = cfg();
    double cx = x;
    const double f = s.xadjust_factor;
    // A paper width of 0 or less would divide every point by zero.
    if (f != 1.0 && s.paper_width > 0) {
        const double w = s.paper_width * 40.0;
        const double d = std::abs(f) - 1;
        const double m = f > 0 ? 1 - d * y / w : 1 + d * y / w;
        cx = platform::Int(cx * m);
    }
    if (s.skew_error != 0.0) {
        skew_slope = s.skew_error / 2 / 800;
        if (s.skew_error < 0) cx += std::abs(s.skew_error / 2 * 120);
        cx += y * skew_slope;
    }
    // Values no settings dialog accepts (an infinite factor in a hand-edited file) leave X as it is.
    if (!std::isfinite(cx)) return x;
    return calibration::plot_unit(cx);
}
