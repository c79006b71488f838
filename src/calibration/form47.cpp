#include "calibration/form47.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "calibration/calibration.h"
#include "calibration/form54.h"
#include "calibration/sensor_reply.h"
#include "core/config_file.h"
#include "core/form1.h"
#include "core/link.h"
#include "core/sender.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotfiles/writer.h"
#include "plotter_controls/device_talk.h"
#include "viewer/form13.h"
#include "viewer/form8.h"

using platform::MsgBox;
using platform::TextBox;

namespace {

const char* const kNotNumbers = "The mark positions must be numbers in mm";
const char* const kSameX = "Marks A and B/C can not be the same distance from C in X";
const char* const kScanNotNumbers = "Enter the scan position in mm as numbers";
constexpr double kLongestMm = 100000;  // no bed is longer: every position times 40 stays a 32-bit number
constexpr double kWidestLine = 120;    // plotter units (3 mm)

// A typed length in mm the sensor can work with.
std::optional<double> typed_mm(const TextBox& box) {
    auto v = calibration::typed_number(box.text());
    if (!v || std::abs(*v) > kLongestMm) return std::nullopt;
    return v;
}

bool mm_usable(double v) { return std::abs(v) <= kLongestMm; }

// The four edges of the last sensor reply; nothing, with a message, when the reply is missing or
// garbled or gives fewer than four positions.
std::optional<std::array<double, 4>> sensor_edges() {
    const Link& l = link();
    const auto r = calibration::read_sensor_reply(l.reply_text, l.reply_status == 0);
    using Fault = calibration::SensorReply::Fault;
    if (r.fault == Fault::None) return r.edges;
    MsgBox(r.fault == Fault::NoData ? "read error, byte 1 no data" : "read error, the sensor reply is not four numbers");
    return std::nullopt;
}

// Reads the firmware version once per run, as every talk with the cutter does first.
void version_once() {
    auto& main = forms::get<Form1>();
    if (main.do_once == 0) main.version();
    main.do_once = 255;
}

}  // namespace

Form47::Form47() : Form("Form47", "Scan settings") {
    Option1.on_click = [this] { Option1_Click(); };
    Option2.on_click = [this] { Option2_Click(); };
    Check1.on_click = [this] { if (form_loaded == 1) geometry_changed = 1; };
    for (TextBox* box : {&Text1, &Text2, &Text3, &Text4, &Text16})
        box->on_change = [this] { if (form_loaded == 1) geometry_changed = 1; };
    for (TextBox* box : {&Text9, &Text10})
        box->on_change = [this] { if (form_loaded == 1) offset_changed = 1; };
    // The buttons ask first whether there is a cutter to talk to; the plot run's own searches
    // call the procedures while its plot is marked busy.
    Command1.on_click = [this] { if (device_port_ready()) Command1_Click(); };
    Command2.on_click = [this] { if (device_port_ready()) Command2_Click(); };
    Command3.on_click = [this] { Command3_Click(); };
    Command4.on_click = [this] { Command4_Click(); };
    Command5.on_click = [this] { Command5_Click(); };
    Command6.on_click = [this] { Command6_Click(); };
    Command7.on_click = [this] { Command7_Click(); };
}

// The sheet size shown is the one the searches use: large only for 2.
void Form47::Form_Load() {
    const Settings& s = cfg();
    form_loaded = 0;
    if (forms::get<Form1>().sheet_size == 2)
        Option2.set_value(true);
    else
        Option1.set_value(true);
    Command4.set_visible(false);
    Label27.set_visible(false);
    Text15.set_visible(false);
    Command7.set_visible(true);
    search_margin = 10;
    Text1.set_text(std::to_string(s.sensor_mark_1));
    Text2.set_text(std::to_string(s.sensor_mark_2));
    Text3.set_text(std::to_string(s.sensor_mark_3));
    Text16.set_text(std::to_string(s.sensor_mark_4));
    Text4.set_text(std::to_string(s.sensor_mark_5));
    Text9.set_text(std::to_string(s.marker_offset_x));
    Text10.set_text(std::to_string(s.marker_offset_y));
    Check1.set_value(s.use_sensor == 1 ? 1 : 0);
    geometry_changed = 0;
    offset_changed = 0;
    form_loaded = 1;
}

// What the searches found goes with the dialog.
void Form47::Form_Unload(int&) {
    mark_error = 0;
    a_found_x = a_found_y = a_offset_x = a_offset_y = 0;
    b_found_x = b_found_y = b_offset_x = b_offset_y = 0;
    skew_slope = skew_abs = skew_shift_x = skew_shift_y = 0;
}

void Form47::Option1_Click() {
    if (form_loaded == 1) forms::get<Form1>().sheet_size = 1;
}

void Form47::Option2_Click() {
    if (form_loaded == 1) forms::get<Form1>().sheet_size = 2;
}

double Form47::mark_b_x() const {
    return platform::Val(forms::get<Form1>().sheet_size == 2 ? Text3.text() : Text16.text());
}

bool Form47::geometry_usable(bool for_mark_b) {
    const Settings& s = cfg();
    bool usable = typed_mm(Text1) && typed_mm(Text2) && mm_usable(s.marker_offset_x) &&
                  mm_usable(s.marker_offset_y) && mm_usable(s.sensor_mark_1) && mm_usable(s.sensor_mark_2);
    if (for_mark_b)
        usable = usable && typed_mm(forms::get<Form1>().sheet_size == 2 ? Text3 : Text16) && typed_mm(Text4) &&
                 typed_mm(Text10);
    if (!usable) {
        MsgBox(kNotNumbers);
    } else if (for_mark_b && mark_b_x() == platform::Val(Text1.text())) {
        MsgBox(kSameX);
        usable = false;
    }
    if (!usable) mark_error = 1;
    return usable;
}

std::optional<Form47::Found> Form47::search(double x0, double y0, double expect_x, double expect_y, TextBox& found_x,
                                            TextBox& found_y, TextBox& width_x, TextBox& width_y) {
    const Settings& s = cfg();
    version_once();
    query_sensor_pass(calibration::plot_unit(x0), calibration::plot_unit(y0));
    auto e = sensor_edges();
    if (!e) {
        mark_error = 1;
        return std::nullopt;
    }
    const double wx = std::abs((*e)[1] - (*e)[0]), wy = std::abs((*e)[3] - (*e)[2]);
    width_x.set_text(platform::CStr(wx / 40));
    width_y.set_text(platform::CStr(wy / 40));
    if (wx > kWidestLine) {
        MsgBox("ERROR - X line to wide (3mm max) or extra mark found, width = " + platform::Str(wx / 40));
        mark_error = 1;
    }
    if (wy > kWidestLine) {
        MsgBox("ERROR - Y line to wide (3mm max) or extra mark found, width = " + platform::Str(wy / 40));
        mark_error = 1;
    }
    // Centres moved from the cutter's coordinates into corner C's.
    const double shift_x = static_cast<double>(s.marker_offset_x) - s.sensor_mark_1;
    const double shift_y = static_cast<double>(s.marker_offset_y) - s.sensor_mark_2;
    const double cx = (*e)[0] + ((*e)[1] - (*e)[0]) / 2, cy = (*e)[2] + ((*e)[3] - (*e)[2]) / 2;
    const double fx = cx / 40 - shift_x, fy = cy / 40 - shift_y;
    found_x.set_text(platform::CStr(fx));
    const double margin = search_margin;
    if (expect_x - margin >= fx || expect_x + margin <= fx) {
        MsgBox("ERROR - X line not found");
        mark_error = 1;
    }
    found_y.set_text(platform::CStr(fy));
    if (expect_y - margin >= fy || expect_y + margin <= fy) {
        MsgBox("ERROR - Y line not found");
        mark_error = 1;
    }
    return Found{cx - shift_x * 40, cy - shift_y * 40};
}

void Form47::end_search() {
    if (forms::get<Form13>().sensor_plot != 0) return;  // a plot run cuts on from where the pass ended
    open_port();
    port_output("SP1;PD1,1;PU0,0;SP0;");
    close_port();
}

// Mark A is looked for from 10 mm before the knife position over it. Unusable geometry sends
// nothing at all.
void Form47::Command1_Click() {
    const Settings& s = cfg();
    if (!geometry_usable(false)) return;
    const double ax = platform::Val(Text1.text()), ay = platform::Val(Text2.text());
    auto found = search((s.marker_offset_x - search_margin) * 40.0, (s.marker_offset_y - search_margin) * 40.0, ax,
                        ay, Text5, Text6, Text11, Text12);
    if (found) {
        a_found_x = found->x;
        a_found_y = found->y;
        a_offset_x = a_found_x - ax * 40;
        a_offset_y = a_found_y - ay * 40;
    }
    end_search();
}

// Mark B/C is looked for at its distance from mark A, counted from the knife position over A.
void Form47::Command2_Click() {
    const Settings& s = cfg();
    if (!geometry_usable(true)) return;
    const double ax = platform::Val(Text1.text()), ay = platform::Val(Text2.text());
    const double bx = mark_b_x(), by = platform::Val(Text4.text());
    auto found = search((bx - ax + s.marker_offset_x - search_margin) * 40,
                        (by - ay + s.marker_offset_y - search_margin) * 40, bx, by, Text7, Text8, Text13, Text14);
    if (found) {
        b_found_x = found->x;
        b_found_y = found->y;
        b_offset_x = b_found_x - bx * 40;
        b_offset_y = b_found_y - by * 40;
        compute_mark_skew();
    }
    end_search();
}

bool Form47::searches_for_plot() {
    if (Check1.value() != 1) return true;
    mark_error = 0;
    Command1_Click();
    Command2_Click();
    if (mark_error == 0) return true;
    // The run ends here: a search from the dialog afterwards returns the head again.
    sender().plot_busy = 0;
    forms::get<Form13>().sensor_plot = 0;
    return false;
}

// Equal X distances to both marks leave no slope: a mark error, and nothing turns.
void Form47::compute_mark_skew() {
    const double dy = a_offset_y - b_offset_y;
    const double d = (mark_b_x() - platform::Val(Text1.text())) * 40;
    if (d == 0) {
        MsgBox(kSameX);
        mark_error = 1;
        skew_slope = skew_abs = skew_shift_x = skew_shift_y = 0;
        return;
    }
    skew_slope = dy / d;
    skew_abs = std::abs(skew_slope);
    skew_shift_x = platform::Val(Text10.text()) * 40 * skew_abs;
    skew_shift_y = cfg().marker_offset_x * 40.0 * skew_abs;
}

void Form47::make_adjust(plotfiles::Cmd command, int32_t x, int32_t y) {
    const double x1 = x + a_offset_x, y1 = y + a_offset_y;
    const double p = skew_abs * x1, q = skew_abs * y1;
    double x2 = 0, y2 = 0;
    if (skew_slope >= 0) {
        y2 = y1 - p + skew_shift_y;
        x2 = x1 + q - skew_shift_x;
    } else {
        y2 = y1 + p - skew_shift_y;
        x2 = x1 - q + skew_shift_x;
    }
    plotfiles::writer().write_vector_line(command, calibration::plot_unit(x2), calibration::plot_unit(y2));
}

// "Save/Exit": every box must hold a number before anything is stored.
void Form47::Command3_Click() {
    Settings& s = cfg();
    if (geometry_changed == 1) {
        for (TextBox* box : {&Text1, &Text2, &Text3, &Text16, &Text4}) {
            if (!typed_mm(*box)) {
                MsgBox(kNotNumbers);
                return;
            }
        }
        const int32_t ax = platform::CLng(platform::Val(Text1.text()));
        if (platform::CLng(platform::Val(Text3.text())) == ax || platform::CLng(platform::Val(Text16.text())) == ax) {
            MsgBox(kSameX);
            return;
        }
    }
    if (offset_changed == 1 && (!typed_mm(Text9) || !typed_mm(Text10))) {
        MsgBox(kScanNotNumbers);
        return;
    }
    if (geometry_changed == 1) {
        s.sensor_mark_1 = platform::CLng(platform::Val(Text1.text()));
        s.sensor_mark_2 = platform::CLng(platform::Val(Text2.text()));
        s.sensor_mark_3 = platform::CLng(platform::Val(Text3.text()));
        s.sensor_mark_4 = platform::CLng(platform::Val(Text16.text()));
        s.sensor_mark_5 = platform::CLng(platform::Val(Text4.text()));
        s.use_sensor = Check1.value() == 1 ? 1 : 0;
        save_config();
    }
    if (offset_changed == 1) {
        s.marker_offset_x = platform::CLng(platform::Val(Text9.text()));
        s.marker_offset_y = platform::CLng(platform::Val(Text10.text()));
        save_config();
    }
    // The reader places every point by the scan position and, with the sensor in use, by mark A's
    // place on the sheet: the drawing on show is read again whenever either changed.
    if (geometry_changed == 1 || offset_changed == 1) reload_drawing();
    hide();
    unload();
}

// "Apply" of the scan position: the corner C must lie at least the search margin from the park
// position, or the pass for mark A would start beyond it.
void Form47::Command5_Click() {
    Settings& s = cfg();
    auto x = typed_mm(Text9), y = typed_mm(Text10);
    if (!x || !y) {
        MsgBox(kScanNotNumbers);
        return;
    }
    s.marker_offset_x = platform::CLng(*x);
    s.marker_offset_y = platform::CLng(*y);
    const double corner_x = *x - platform::Val(Text1.text()), corner_y = *y - platform::Val(Text2.text());
    if (corner_x < 10)
        MsgBox("X Scan postion to close to boundary, please move artwork " + platform::Str(10 - corner_x) +
               "mm to the Right");
    if (corner_y < 10)
        MsgBox("Y Scan postion to close to boundary, please move artwork " + platform::Str(10 - corner_y) + "mm up");
    reload_drawing();
    save_config();
    if (device_port_ready()) send_i0();  // not into a plot going out, nor to no port
}

// "Read": the head as the operator placed it over mark A; a failed read changes nothing.
void Form47::Command6_Click() {
    if (!device_port_ready() || !read_head_position()) return;
    Text9.set_text(platform::CStr(platform::Int(link().head_x / 40.0)));
    Text10.set_text(platform::CStr(platform::Int(link().head_y / 40.0)));
    Command5_Click();
}

void Form47::Command7_Click() {
    if (!device_port_ready()) return;
    query_alignment_settings();
    Text15.set_text(link().reply_fields[1]);
    Command4.set_visible(true);
    Label27.set_visible(true);
    Text15.set_visible(true);
    Command7.set_visible(false);
}

// Only a whole number of the device's range goes to the cutter.
void Form47::Command4_Click() {
    auto v = platform::whole_number_within(Text15.text(), 0, 10);
    if (!v) {
        MsgBox("Enter the Sensor Sensitivity as a whole number from 0 to 10");
        return;
    }
    send_to_device({"!L" + std::to_string(static_cast<int>(*v)) + ";", kStoreCommand});
}

void Form47::show_sheet_size_dialog() { forms::get<Form54>().show(); }

// Only a drawing on show is read again: the viewer is not loaded for it.
void Form47::reload_drawing() {
    if (forms::get<Form13>().loaded()) forms::get<Form8>().show_again();
}
