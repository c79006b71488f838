/*
 * Shows the last scan file in Picture1 and opens the scanner's other dialogs. Showing a scan runs
 * get_size for the bounding box, then draw_scan, which fits the scan to the picture and draws it
 * point by point. A resize or an option change draws it again from the file. Mouse moves send
 * positions in mm to Form36, and with measure_flag set two clicks give the distance between them.
 */
#include "scanner/form32.h"

#include <cmath>
#include <optional>
#include <vector>

#include "core/config_file.h"
#include "core/form1.h"
#include "core/form12.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "scanner/form24.h"
#include "scanner/form29.h"
#include "scanner/form30.h"
#include "scanner/form36.h"
#include "scanner/form37.h"
#include "scanner/records.h"
#include "scanner/scan.h"
#include "scanner/second_port.h"
#include "viewer/form13.h"

namespace {

// Picture1's scale is set at this many twips per pixel, so drawing and mouse positions use those
// units.
constexpr double kTwipsPerPixel = 15;
constexpr int32_t kMarkerColor = 255;  // red
// Half the length of each arm of a point marker, in picture units.
constexpr double kMarkerSize = 30;

const std::string& scan_file_name() { return forms::get<Form1>().scan_file_name; }

// The points of the scan file; nothing when there is none to read.
std::optional<std::vector<ScanPoint>> scan_file_points() {
    // A read that throws is treated like a missing file.
    try {
        if (platform::files::exists(scan_file_name()))
            return read_scan_points(platform::files::read_bytes(scan_file_name()));
    } catch (const platform::RuntimeError&) {
    }
    return std::nullopt;
}

// A length in mm on the window as the measure shows it; nothing beyond its boxes' range.
std::optional<int16_t> measured_mm(double units, double scale) {
    // At scale 0.5, 8000 picture units give 16000 scan units, which divide to 400 mm.
    double mm = units / scale / 40;
    if (!platform::fits_CInt(mm)) return std::nullopt;
    return platform::CInt(mm);
}

void not_available() { platform::MsgBox("This is not available"); }

}  // namespace

Form32::Form32() : Form("Form32", "Marlo Scan") {
    Text3.set_locked(true);
    // They stay disabled until show_last_scan_Click enables them.
    for (platform::OptionButton* o : {&Option4, &Option5, &Option6}) o->set_enabled(false);
    Picture1.set_scale(0, 0, Picture1.client_width_px() * kTwipsPerPixel, Picture1.client_height_px() * kTwipsPerPixel);
    // A scan drawn before the window was first shown, or at another size, is drawn again at the
    // size the window has now.
    Picture1.on_resize = [this] {
        Picture1.set_scale(0, 0, Picture1.client_width_px() * kTwipsPerPixel,
                           Picture1.client_height_px() * kTwipsPerPixel);
        if (!scan_shown_) return;
        Picture1.clear();
        draw_scan();
    };
    Picture1.on_mouse_move = [this](int, int, double x, double y) { Form_MouseMove(x, y); };
    Picture1.on_mouse_down = [this](int, int, double, double) { Form_MouseDown(); };
    last_scan.on_click = [this] { show_last_scan_Click(); };
    show_last_scan.on_click = [this] { show_last_scan_Click(); };
    p.on_click = not_available;
    user_directory.on_click = not_available;
    hw.on_click = not_available;
    a.on_click = [] { forms::get<Form30>().show(); };
    b.on_click = [this] { leave(); };
    Command2.on_click = [this] { leave(); };
    Serial_port.on_click = [this] { Serial_port_Click(); };
    software.on_click = [] { forms::get<Form37>().show(); };
    CCd_adjustments.on_click = [] { forms::get<Form29>().show(); };
    Calibrate.on_click = [] { forms::get<Form24>().show(); };
    w1000.on_click = [] { forms::get<Form13>().width_one_Click(); };
    w600.on_click = [] { forms::get<Form13>().width_six_Click(); };
    w300.on_click = [] { forms::get<Form13>().width_three_Click(); };
    // Unlike leave(), this unloads the window and shows Form1 without saving the config or closing
    // the scan file.
    r.on_click = [this] {
        unload();
        forms::get<Form1>().show();
    };
    Command1.on_click = [this] {
        // Lets Form_MouseDown take clicks as measuring points.
        measure_flag = 1;
        forms::get<Form36>().show();
    };
    Command3.on_click = [this] { Command3_Click(); };
    Check3.on_click = [this] { Check3_Click(); };
    Option4.on_click = [this] { conversion_option_Click(0); };
    Option5.on_click = [this] { conversion_option_Click(1); };
    Option6.on_click = [this] { conversion_option_Click(2); };
    // Delegates to Form30's reset, which also unchecks this option.
    Option7.on_click = [] { forms::get<Form30>().Option1_Click(); };
}

void Form32::Form_Load() {
    const Settings& s = cfg();
    loading_ = true;
    forms::get<Form1>().disable_oncom = 0;
    open_flag = 1;
    scale_ = 1.0;
    measure_flag = second_point_ = 0;
    forms::get<Form30>().make_save_name();
    Check3.set_value(s.always_save_scan);
    show_points_ = 0;
    platform::OptionButton* options[] = {&Option4, &Option5, &Option6};
    // A stored type outside 0 to 2 selects no option.
    if (s.conversion_type >= 0 && s.conversion_type <= 2) options[s.conversion_type]->set_value(true);
    loading_ = false;
}

void Form32::show_last_scan_Click() {
    auto& wait = forms::get<Form12>();
    wait.show();
    enable_conversion_options();
    Picture1.clear();
    get_size();
    show_scan();
    wait.hide();
}

void Form32::enable_conversion_options() {
    for (platform::OptionButton* o : {&Option4, &Option5, &Option6}) o->set_enabled(true);
}

void Form32::get_size() {
    auto& wait = forms::get<Form12>();
    wait.show();
    largest_x_ = largest_y_ = 0;
    // These starting values bound the box: with no points, or with only code 5 points, largest
    // stays 0 and smallest stays 100000.
    smallest_x_ = smallest_y_ = 100000;
    auto points = scan_file_points();
    // Without a file, the loop below runs over an empty list.
    if (!points) platform::MsgBox("No Scan to show, " + scan_file_name() + " not found");
    for (const ScanPoint& pt : points.value_or(std::vector<ScanPoint>{})) {
        if (pt.code == 5) continue;  // the card's end carries no point of the shape
        largest_x_ = std::max(largest_x_, pt.x);
        largest_y_ = std::max(largest_y_, pt.y);
        smallest_x_ = std::min(smallest_x_, pt.x);
        smallest_y_ = std::min(smallest_y_, pt.y);
    }
    wait.hide();
}

void Form32::show_scan() {
    scan_run().scan_point_count = 0;
    draw_scan();
}

void Form32::draw_scan() {
    bool offset = cfg().remove_offset == 1;
    // The 64-bit subtraction keeps 32-bit extremes from overflowing; a width or height that is not
    // positive leaves the previous factor in place.
    int64_t width = int64_t{largest_x_} - (offset ? smallest_x_ : 0);
    int64_t height = int64_t{largest_y_} - (offset ? smallest_y_ : 0);
    int64_t x_offset = offset ? smallest_x_ : 0, y_offset = offset ? smallest_y_ : 0;
    double inner_height = Picture1.scale_height();
    // Margins of 500 across and 1500 down are kept free of the scan.
    double usable_width = platform::round_half_even(Picture1.scale_width() - 500);
    double usable_height = platform::round_half_even(inner_height - 1500);
    if (width > 0) x_scale_ = usable_width / static_cast<double>(width);
    if (height > 0) y_scale_ = usable_height / static_cast<double>(height);
    // The smaller factor fits the scan both ways: 9000 by 6000 usable for an 18000 by 6000 scan
    // gives 0.5 and 1.0, so 0.5.
    scale_ = x_scale_ < y_scale_ ? x_scale_ : y_scale_;
    auto points = scan_file_points();
    if (!points) return;  // get_size has told the operator
    scan_shown_ = true;
    records_drawn_ = 0;
    for (const ScanPoint& pt : *points) {
        ++records_drawn_;
        // Points sit 50 in from the left, and y is measured up from 10 above the bottom edge.
        double x = platform::round_half_even(static_cast<double>(pt.x - x_offset) * scale_ + 50);
        double y = platform::round_half_even(inner_height - static_cast<double>(pt.y - y_offset) * scale_ - 10);
        // Code 1 draws a line from the current point; any other code only moves there.
        if (pt.code == 1) {
            Picture1.line_to(x, y, 0);
        } else {
            Picture1.set_current(x, y);
        }
        // Markers show when Command3 has toggled them on, or when conversion type 0 is chosen.
        if (show_points_ == 1 || cfg().conversion_type == 0) draw_point_marker(x, y);
    }
    Text3.set_text(std::to_string(records_drawn_));
}

void Form32::draw_point_marker(double x, double y) {
    const double m = kMarkerSize;
    // An X and a + drawn across the point.
    Picture1.line(x - m, y - m, x + m, y + m, kMarkerColor);
    Picture1.line(x + m, y - m, x - m, y + m, kMarkerColor);
    Picture1.line(x, y - m, x, y + m, kMarkerColor);
    Picture1.line(x - m, y, x + m, y, kMarkerColor);
    // The pen goes back to the point, so the next line starts there.
    Picture1.set_current(x, y);
}

// The changed options show at once on the scan that is drawn.
void Form32::re_draw() {
    auto& wait = forms::get<Form12>();
    wait.show();
    // Without a drawn scan, the picture is left as it is.
    if (scan_shown_) {
        Picture1.clear();
        show_scan();
    }
    wait.hide();
}

void Form32::Form_MouseMove(double x, double y) {
    // A zero, negative or NaN scale gives no reading.
    if (!(scale_ > 0)) return;
    // y is measured up from the bottom, as the scan is drawn.
    auto x_mm = measured_mm(x, scale_), y_mm = measured_mm(Picture1.scale_height() - y, scale_);
    if (!x_mm || !y_mm) return;
    auto& measure = forms::get<Form36>();
    // After the first click, moves fill the second point's boxes and zero the distance.
    if (second_point_ == 1) {
        measure.Text3.set_text(std::to_string(*x_mm));
        measure.Text4.set_text(std::to_string(*y_mm));
        measure.Text5.set_text("0");
    } else {
        measure.Text1.set_text(std::to_string(*x_mm));
        measure.Text2.set_text(std::to_string(*y_mm));
    }
}

void Form32::Form_MouseDown() {
    if (measure_flag != 1) return;
    // The first click freezes Text1 and Text2 by switching moves to the second point.
    if (second_point_ == 0) {
        second_point_ = 1;
        return;
    }
    auto& m = forms::get<Form36>();
    double dx = platform::Val(m.Text1.text()) - platform::Val(m.Text3.text());
    double dy = platform::Val(m.Text2.text()) - platform::Val(m.Text4.text());
    // The distance is rounded to whole mm: points (100,0) and (40,80) give 60 and -80, so 100.
    m.Text5.set_text(std::to_string(platform::CLng(std::sqrt(dx * dx + dy * dy))));
    second_point_ = 0;
}

// Leaving closes the scan's own file only: a plot being sent keeps its stream.
void Form32::leave() {
    open_flag = 0;
    save_config();
    hide();
    // Form15 is hidden only if it is loaded.
    if (platform::Form* tools = platform::rt().find_form("Form15")) tools->hide();
    close_scan_file();
    // A setting of 255 ends the program; any lower value returns to the main window.
    if (cfg().exit_after_scan < 255) {
        forms::get<Form1>().show();
    } else {
        forms::get<Form1>().exit_all();
    }
}

// The scanner's own port, the second port that it shares with the digitiser: the plotter's port
// dialog keeps it as it is.
void Form32::Serial_port_Click() {
    const std::string typed = platform::trim(platform::InputBox(
        "Scanner and Digitiser Com Port Number (0 = none)", "Serial Port", std::to_string(cfg().second_port)));
    // An empty or blank answer is taken as Cancel.
    if (typed.empty()) return;  // Cancel
    const auto n = platform::whole_number_within(typed, 0, 98);
    if (!n) {
        platform::MsgBox("The Scanner Port must be a whole number from 0 to 98, the port is not changed");
        return;
    }
    // The port is moved only when the number differs from the stored one.
    if (*n != cfg().second_port) move_second_port(static_cast<int16_t>(*n));
}

void Form32::conversion_option_Click(int16_t type) {
    if (loading_) return;
    cfg().conversion_type = type;
    re_draw();
    save_config();
}

void Form32::Check3_Click() {
    if (loading_) return;
    cfg().always_save_scan = static_cast<uint8_t>(Check3.value());
    save_config();
}

void Form32::Command3_Click() {
    // Toggles the markers between on and off, then draws the scan again.
    show_points_ = show_points_ == 1 ? 0 : 1;
    re_draw();
}
