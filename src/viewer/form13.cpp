#include "viewer/form13.h"

#include <cmath>

#include "calibration/form47.h"
#include "calibration/form48.h"
#include "core/config_file.h"
#include "core/form1.h"
#include "core/language.h"
#include "core/link.h"
#include "core/sender.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "platform/serial.h"
#include "plotfiles/form15.h"
#include "plotfiles/form16.h"
#include "plotfiles/form17.h"
#include "plotfiles/form19.h"
#include "plotfiles/form20.h"
#include "plotfiles/form28.h"
#include "plotfiles/form42.h"
#include "plotfiles/form44.h"
#include "plotfiles/form46.h"
#include "plotfiles/form49.h"
#include "plotfiles/form60.h"
#include "plotfiles/form61.h"
#include "plotfiles/form66.h"
#include "plotfiles/form68.h"
#include "plotfiles/form69.h"
#include "plotfiles/form73.h"
#include "plotfiles/reader.h"
#include "plotfiles/stroke_font.h"
#include "plotfiles/window_links.h"
#include "plotfiles/writer.h"
#include "plotter_controls/form64.h"
#include "viewer/display.h"
#include "viewer/form14.h"
#include "viewer/form67.h"
#include "viewer/form8.h"

namespace {
// The canvas is grey, so that every pen colour the display uses (black, white, red, blue) and the
// yellow border stand out on it.
constexpr int32_t kCanvasColour = platform::RGB(150, 150, 150);

int32_t nearest(double v) { return static_cast<int32_t>(platform::round_half_even(v)); }
}  // namespace

Form13::Form13() : Form("Form13", "Marlo - Vizor") {
    for (platform::TextBox* box : {&Text4, &Text5, &Text6, &Text7, &Text8, &Text2, &Text3, &Text1, &Text17, &Text9,
                                   &Text12, &Text13})
        box->set_locked(true);
    Option12.set_visible(false);
    Option13.set_visible(false);
    Option7.set_value(true);
    Option9.set_value(true);
    Frame17.set_visible(false);
    Frame3.set_visible(false);
    Text15.set_visible(false);
    Picture1.set_back_color(kCanvasColour);
    wire_handlers();
    link_writer();
    link_reading();
}

void Form13::wire_handlers() {
    Open.on_click = [this] { Open_Click(); };
    exit.on_click = [this] { exit_Click(); };
    simulate.on_click = [this] { simulate_Click(); };
    start_menu.on_click = [this] { start_menu_Click(); };
    Command4.on_click = [this] { Command4_Click(); };
    Command5.on_click = [this] { Command5_Click(); };
    Command12.on_click = [this] { Command12_Click(); };
    Command16.on_click = [this] { Command16_Click(); };
    Command25.on_click = [this] { Command25_Click(); };
    Command26.on_click = [this] { Command26_Click(); };
    Command27.on_click = [this] { Command27_Click(); };
    Option6.on_click = [this] { Option6_Click(); };
    Option7.on_click = [this] { Option7_Click(); };
    Option8.on_click = [this] { Option8_Click(); };
    Option9.on_click = [this] { Option9_Click(); };
    List1.on_click = [this] { List1_Click(); };
    Picture1.on_resize = [this] { follow_canvas_size(); };
    sensor_settings.on_click = [this] { sensor_settings_Click(); };
    knife_sensor.on_click = [this] { knife_sensor_Click(); };
    wire_scanner_entries();
    Picture1.on_mouse_down = [this](int b, int sh, double x, double y) { Form_MouseDown(b, sh, x, y); };
    Picture1.on_mouse_move = [this](int b, int sh, double x, double y) { Form_MouseMove(b, sh, x, y); };
    Picture1.on_mouse_up = [this](int b, int sh, double x, double y) { Form_MouseUp(b, sh, x, y); };
    Command9.on_click = [this] { Command9_Click(); };
    Text14.on_change = [this] { Text14_Change(); };
    size.on_click = [this] { size_Click(); };
    Tandro_Speed.on_click = [this] { Tandro_Speed_Click(); };

    // The plot run and the panel.
    Command6.on_click = [this] { Command6_Click(); };
    Command30.on_click = [this] { Command30_Click(); };
    Command11.on_click = [this] { Command11_Click(); };
    Command20.on_click = [this] { Command20_Click(); };
    Command18.on_click = [this] { Command18_Click(); };
    Command21.on_click = [this] { Command21_Click(); };
    Command22.on_click = [this] { Command22_Click(); };
    Command23.on_click = [this] { Command23_Click(); };
    Command19.on_click = [this] { Command19_Click(); };
    Command17.on_click = [this] { Command17_Click(); };
    Command10.on_click = [this] { Command10_Click(); };
    Command3.on_click = [this] { Command3_Click(); };
    Command31.on_click = [this] { Command31_Click(); };
    Command32.on_click = [this] { Command32_Click(); };
    const std::pair<platform::CommandButton*, const char*> jogs[] = {
        {&Command7, "!b4;"}, {&Command8, "!b3;"}, {&Command15, "!b2;"}, {&Command14, "!b1;"}};
    for (const auto& [button, command] : jogs) {
        button->on_mouse_down = [this, move = std::string(command)] { jog_down(move); };
        button->on_mouse_up = [this] { jog_up(); };
    }

    // The tools, notch, point removal, line type, file details and cut-off width dialogs.
    Command24.on_click = [] { forms::get<Form15>().fill_tools_dialog(); };
    Notch_delay.on_click = [] { forms::get<Form73>().show(); };
    point_remove_set.on_click = [] { forms::get<Form66>().show(); };
    line_type_spacing.on_click = [] { forms::get<Form60>().show(); };
    file_details.on_click = [] { forms::get<Form49>().show(); };
    Command29.on_click = [] { forms::get<Form61>().show(); };
    frame_size.on_click = [this] { frame_size_Click(); };
    split_marker.on_click = [] {
        if (cfg().merge_nest == 1) return void(platform::MsgBox("not available when 'Merge' is set"));
        forms::get<Form44>().show();
    };
    plot_order.on_click = [] {
        if (cfg().plotter_model < 5) return void(platform::MsgBox("Not available for this Plotter"));
        forms::get<Form68>().show();
    };
    merge_settings.on_click = [] { forms::get<Form46>().show(); };
    Flips_x.on_click = [] {
        if (cfg().plotter_model != 5) return void(platform::MsgBox("Not available for this Plotter model"));
        forms::get<Form69>().show();
    };
    tandro_options.on_click = [] {
        if (cfg().plotter_model != 5) return void(platform::MsgBox("Only for special 'Tandro Cutter' "));
        forms::get<Form42>().show();
    };
    // The reading option dialogs, each shown modeless.
    set_drill.on_click = [] { forms::get<Form16>().show(); };
    Text_height.on_click = [] { forms::get<Form17>().show(); };
    maker_space.on_click = [] { forms::get<Form19>().show(); };
    Scaling.on_click = [] { forms::get<Form20>().show(); };
    Command28.on_click = [] { forms::get<Form20>().show(); };
}

// The plot stream writer reads and sets these values of the window for the whole run.
void Form13::link_writer() {
    auto& links = plotfiles::writer_links();
    links.start_point = &starting_point;
    links.frame_break = &frame_break;
    links.frames_made = &frames_made;
    links.rotate = &rotate;
    links.turn_length = &turn_length;
    links.turn_width = &turn_width;
    links.turn_offset_x = &turn_offset_x;
    links.turn_offset_y = &turn_offset_y;
    links.last_in_queue = &last_in_queue;
    links.frame_break_internal = &frame_break_internal;
    links.marker_length = [this] { return platform::Val(length_along_paper()); };
    links.frame_data = &Text12;
    send_hooks().display_plot = [this] {
        if (loaded()) viewer::display_plot();
    };
    send_hooks().next_convert = [this] { next_convert(); };
}

// What reading shows on this window and reads from it.
void Form13::link_reading() {
    auto& links = plotfiles::window_links();
    links.scaling_on = [this] { return Option6.value(); };
    links.show_info = [this](plotfiles::InfoLabel which, const std::string& text) {
        switch (which) {
            case plotfiles::InfoLabel::Format: Label17.set_caption(text); break;
            case plotfiles::InfoLabel::Resolution: Label5.set_caption(text); break;
            case plotfiles::InfoLabel::Font: Label19.set_caption(text); break;
            case plotfiles::InfoLabel::Drill: Label18.set_caption(text); break;
        }
    };
    links.frame_breaks_off = [this] { frame_break = 0; };
}

// ---- Set-up ---------------------------------------------------------------------------------------

void Form13::Form_Load() {
    Settings& s = cfg();
    forms::get<Form8>().plot_all_in = 0;
    const double break_mm = s.frame_break_length / 40.0;
    Label35.set_caption(break_mm <= 9500 ? platform::number_text(break_mm) : "Off");
    show_by_model();
    show_plotter_choice();
    sender().plot_busy = 0;
    sensor_plot = 0;
    Frame3.set_visible(false);
    keypad_shown_ = 0;
    show_options();
    Command11.set_visible(false);
    scanner_panel_ = 0;
    Frame12.set_visible(false);
    Frame9.set_visible(false);
    Frame11.set_visible(false);
    Frame8.set_visible(true);
    plotfiles::load_stroke_font();
    zoom_scale = 2;
    view_margin_x = 1250;
    view_margin_y = 450;
    mode = 0;
    mouse_down = moving = measure_started = 0;
    load_zoom_icon();
    set_digitiser_options();
    open_second_port();
    set_language_captions();
    if (s.plotter_model == 5) Command6.set_caption("Plot/Cut");
    scale_fitted_ = drawing_fitted_ = false;
    leaving_ = false;
    follow_canvas_size();
}

void Form13::show_by_model() {
    Settings& s = cfg();
    const bool cutter = s.plotter_model == 5;
    for (platform::Control* c : std::initializer_list<platform::Control*>{&Text14, &Label2, &Command31})
        c->set_visible(cutter);
    Text14.set_text(std::to_string(s.outline_less_percent));
    Frame14.set_visible(cutter);
    if (!cutter) {
        s.motion_optimize = 0;
        s.cut_off_on = 0;
    }
    if (s.merge_nest != 1) {
        Frame15.set_visible(true);
        Option6.set_visible(true);
        Option7.set_visible(true);
        Label28.set_visible(false);
        Line14.set_visible(false);
    } else if (!cutter) {
        Frame15.set_visible(false);
        Option6.set_visible(false);
        Option7.set_visible(false);
        s.scale_plot = 0;
        Label28.set_visible(false);
        Line14.set_visible(false);
    }
    Command7.set_visible(false);
    Command8.set_visible(false);
    Command32.set_visible(s.plotter_model == 6);
    Text16.set_visible(s.plotter_model == 6);
    Command17.set_visible(false);
    Text11.set_text(std::to_string(s.frame_width));
}

// A second plotter configured: the plot button gives way to the choice of plotter.
void Form13::show_plotter_choice() {
    const Settings& s = cfg();
    const bool choice = s.plotter2_port != 0;
    Frame16.set_visible(choice);
    Command6.set_visible(!choice);
    if (!choice) return;
    if (s.plotter3_port != 0) Option12.set_visible(true);
    if (s.plotter4_port != 0) Option13.set_visible(true);
}

// Selecting the options as the settings stand changes no setting and reloads nothing.
void Form13::show_options() {
    const Settings& s = cfg();
    option_echo_guard_ = 1;
    Label27.set_caption(s.split_marker != 1 ? "Off" : "On@" + platform::Str(s.split_width));
    if (s.scale_plot == 1) Option6.set_value(true);
    if (s.scale_plot == 0) Option7.set_value(true);
    if (s.cut_off_on == 1) Option8.set_value(true);
    if (s.cut_off_on == 0) Option9.set_value(true);
    option_echo_guard_ = 0;
}

// Selecting the options as the settings stand starts no scan and changes no setting: a scan
// started by opening the window would make the last scan's file anew.
void Form13::set_digitiser_options() {
    const Settings& s = cfg();
    no_scan = 0;
    Text10.set_text(std::to_string(s.shape_closing_distance));
    option_echo_guard_ = 1;
    platform::OptionButton* conversion[] = {&Option3, &Option4, &Option5};
    if (s.conversion_type >= 0 && s.conversion_type <= 2) conversion[s.conversion_type]->set_value(true);
    if (s.digitiser_input == 0) Option1.set_value(true);
    if (s.digitiser_input == 1) Option2.set_value(true);
    option_echo_guard_ = 0;
}

// The digitiser and scanner port is opened once in a run and stays open. A port that cannot be
// opened is reported; the window opens all the same and the next load tries again.
void Form13::open_second_port() {
    const Settings& s = cfg();
    if (scan_port == 1 || s.second_port < 1) {
        Frame13.set_visible(false);
        return;
    }
    Text10.set_text("0,0,0");
    Frame13.set_visible(true);
    platform::MSComm& port = forms::get<Form1>().MSComm2;
    try {
        port.set_CommPort(s.second_port);
        port.set_Settings("9600,n,8,1");
        port.set_Handshaking(platform::comNone);
        port.set_InputLen(1);
        port.set_InBufferCount(0);
        port.set_OutBufferCount(0);
        port.set_PortOpen(true);
        scan_port = 1;
    } catch (const platform::RuntimeError& e) {
        Frame13.set_visible(false);
        platform::MsgBox("open com " + platform::Str(s.second_port) + " error (Digitizer/Scanner port)\r" + e.what());
    }
}

void Form13::set_language_captions() {
    set_captions(13, 3, Label7, Label8, Label9, Label12, Label15);
    set_captions(13, 9, Command3, Command4, Command5, Command6, Command9, Command11, Command12);
    set_captions(13, 17, Command16, Command24, Command25, Command10, Command17, Command18, Command19, Command20, Command21,
                 Command22, Command23, Option6, Option7, Frame2, Frame3, Frame4, Frame5, Frame6, Frame7, Frame8);
}

// ---- The canvas ------------------------------------------------------------------------------------

double Form13::client_width() const { return Picture1.scale_left() + Picture1.scale_width(); }
double Form13::client_height() const { return Picture1.scale_height(); }

bool Form13::drawing_area_ready() const {
    return scale_fitted_ && client_width() - 1300 >= 1 && client_height() - 450 >= 1;
}

// The canvas follows the window: its units stay fixed per pixel, and a new size fits the frame
// to it again and redraws.
void Form13::follow_canvas_size() {
    Picture1.set_scale(kCanvasLeft, 0, Picture1.client_width_px() * kUnitsPerPixel,
                       Picture1.client_height_px() * kUnitsPerPixel);
    if (!loaded() || !drawing_fitted_) return;
    Cls();
    if (fit_scale()) viewer::display_plot();
}

void Form13::Cls() { Picture1.clear(); }

// ---- Drawing core ------------------------------------------------------------------------------------

void Form13::screen(const std::string& cmd, double x, double y) { screen(plotfiles::command_code(cmd), x, y); }

// Whole window units, counted in double: a deep zoom or a far pan puts points far outside the
// 32-bit range, and they must still land where they belong.
double Form13::canvas_x(double x) const { return platform::round_half_even((x + view_margin_x) * zoom) + centx; }
double Form13::canvas_y(double y) const {
    return platform::round_half_even((client_height() - (y + view_margin_y)) * zoom) + centy;
}

void Form13::screen(uint8_t cmd, double x, double y) {
    const double px = canvas_x(x);
    const double py = canvas_y(y);
    if (cmd == plotfiles::cmd::PD && px == last_drawn_x && py == last_drawn_y) return;
    if (cmd == plotfiles::cmd::PU)
        Picture1.set_current(px, py);
    else if (cmd == plotfiles::cmd::PD)
        Picture1.line_to(px, py, color);
    // The mark leaves the current point where the move ended, so the next line starts there.
    if (points == 255) {
        Picture1.box(px - 50, py - 50, px + 50, py + 50, cmd == plotfiles::cmd::PU ? kBlue : kRed);
        Picture1.set_current(px, py);
    }
    last_drawn_x = px;
    last_drawn_y = py;
}

void Form13::make_border(double x, double y, int32_t colour) {
    const double px = (x + view_margin_x) * zoom + centx;
    const double py = (client_height() - (y + view_margin_y)) * zoom + centy;
    if (fr == 0) {
        Picture1.set_current(px, py);
        fr = 1;
        return;
    }
    Picture1.set_draw_width(1);
    Picture1.line_to(px, py, colour);
}

void Form13::border() {
    const double h = client_height() - 450, w = client_width() - 1250 - 50;
    if (window_ratio <= xyratio) {
        border_height = nearest(h);
        border_width = nearest(border_height / xyratio);
    } else {
        border_width = nearest(w);
        border_height = nearest(border_width * xyratio);
    }
    fr = 0;
    make_border(0, 0, kYellow);
    make_border(border_width, 0, kYellow);
    make_border(border_width, border_height, kYellow);
    make_border(0, border_height, kYellow);
    make_border(0, 0, kYellow);
}

void Form13::screen_scale() {
    const Settings& s = cfg();
    const auto& r = plotfiles::reader();
    // The extents: the length with the advances, the width, the length of one frame of the file
    // and the x extent since the last advance.
    double length = nearest(r.total_extent_x / 40.0), frame = r.file_extent_x / 40.0, advance = r.advance_extent_x / 40.0;
    double width = r.total_extent_y / 40.0;
    const plotfiles::Reader::Placement placed = r.placement();
    if (r.split_laid_out == 1 && s.merge_nest != 1) {
        // A split marker's halves lie side by side in one frame: it is as long and as wide as they
        // lie, the gap between them counted, and it is cut, advanced and logged so.
        frame = advance = static_cast<double>(placed.length) / 40.0;
        length = nearest(frame);
        width = static_cast<double>(placed.width) / 40.0;
    }
    if (s.merge_nest == 1) {
        const double merge = forms::get<Form8>().x_merge / 40.0;
        length = std::max<double>(nearest(length + merge), last_xm);
        frame = std::max<double>(frame + merge, last_fm);
        advance = std::max<double>(advance + merge, last_fl);
        last_fm = nearest(frame);
        last_xm = nearest(length);
        last_fl = nearest(advance);
    }
    turn_length = placed.length;
    turn_width = placed.width;
    turn_offset_x = placed.offset_x;
    turn_offset_y = placed.offset_y;
    if (s.merge_nest == 1) {
        const Form8& queue = forms::get<Form8>();
        turn_length = last_turn_length = std::max(turn_length + queue.x_merge, last_turn_length);
        turn_width = last_turn_width = std::max(turn_width + queue.y_merge, last_turn_width);
    }
    Text6.set_text(platform::number_text(length));
    Text7.set_text(platform::number_text(std::floor(width)));
    Text8.set_text(platform::number_text(std::floor(frame)));
    drawing_fitted_ = true;
    fit_scale();
    last_adv = nearest(advance);
    const int32_t p = nearest(platform::Val(Text6.text())), q = nearest(platform::Val(Text8.text()) + 10);
    const bool internal = s.internal_frame_breaks == 1 || q >= p;
    frame_break = internal ? 255 : 0;
    Label21.set_caption(internal ? "Internal" : "External");
    frame_break_internal = internal ? 1 : 0;
}

// The fit of the frame to the drawing area. A frame or an area of no size keeps the scale it had
// and draws nothing until both have a size again.
bool Form13::fit_scale() {
    const Settings& s = cfg();
    const double w_units = client_width(), h_units = client_height();
    const int32_t w = nearest(w_units - 1250 - 50), h = nearest(h_units - 450);
    scale_fitted_ = s.frame_width > 0 && s.frame_length > 0 && w >= 1 && h >= 1;
    if (!scale_fitted_) return false;
    xyratio = static_cast<double>(s.frame_length) / s.frame_width;
    window_ratio = (h_units - 450) / (w_units - 1250 - 50);
    if (window_ratio <= xyratio) {
        show_scale = h / (s.frame_length * 40.0);
        show_res = static_cast<double>(s.frame_length) / h;
    } else {
        show_scale = w / (s.frame_width * 40.0);
        show_res = static_cast<double>(s.frame_width) / w;
    }
    return true;
}

void Form13::forget_merged_sizes() {
    last_fm = last_fl = last_xm = 0;
    last_turn_length = last_turn_width = 0;
}

void Form13::keep_merged_sizes(const MergedSizes& sizes) {
    last_fm = sizes.fm;
    last_fl = sizes.fl;
    last_xm = sizes.xm;
    last_turn_length = sizes.turn_length;
    last_turn_width = sizes.turn_width;
}

// Turned, the drawing's width (of all the merged markers, of a split marker's halves as they lie) is
// taken as the width box takes it, in whole millimetres down, and its length as the length box
// takes it, to the nearest. With no drawing shown the boxes are empty, and so are these. Mirrored
// or turned, what lay below zero comes onto the paper beyond that length: the length is then the
// far edge of the drawing as it goes out, so that the paper advances past it.
std::string Form13::length_along_paper() const {
    const bool turned = rotate != 0, mirrored = cfg().flip_x == 1;
    if ((turned ? Text7 : Text6).text().empty()) return "";
    if (!turned && !mirrored) return Text6.text();
    const double along = turned ? std::floor(static_cast<double>(turn_width) / 40.0) : platform::Val(Text6.text());
    const double reach = static_cast<double>(plotfiles::writer().reach_along_paper()) / 40.0;
    const double far = turned ? std::floor(reach) : nearest(reach);
    return far > along ? platform::number_text(far) : turned ? platform::number_text(along) : Text6.text();
}

std::string Form13::width_across_paper() const {
    if (rotate == 0 || Text6.text().empty()) return rotate == 0 ? Text7.text() : "";
    return platform::number_text(nearest(static_cast<double>(turn_length) / 40.0));
}

void Form13::restore() {
    zoom = 1.0;
    last_centx = last_centy = centx = centy = 0;
    Cls();
}

void Form13::draw_start_line(int32_t colour) {
    fr = 0;
    make_border(start_point, 0, colour);
    make_border(start_point, border_height, colour);
}

void Form13::refresh_start() { draw_start_line(kBlue); }

void Form13::refresh_cut_off() {
    const Settings& s = cfg();
    const double x = (platform::Val(length_along_paper()) * 40 + s.marker_offset_x * 40.0) * show_scale + 60;
    fr = 0;
    make_border(x, 0, kGreen);
    if (s.cut_off_width != 0) {
        make_border(x, s.cut_off_width * 40.0 * show_scale, kGreen);
        Text13.set_text(platform::number_text(std::floor(s.cut_off_width / 10.0)));
    } else {
        const double width = platform::Val(width_across_paper());
        make_border(x, width * 40 * show_scale, kGreen);
        Text13.set_text(platform::number_text(std::floor(width / 10)));
    }
}

// "+" and "-" move the start line by one frame: the old line is erased in the canvas colour.
void Form13::step_start_line(int sign) {
    if (sign < 0 && start_point <= 0) return;
    draw_start_line(Picture1.back_color());
    starting_point += sign;
    const double step = frame_break < 255 ? platform::Val(Text8.text()) * 40 * show_scale
                                          : cfg().frame_break_length * show_scale;
    start_point = nearest(start_point + sign * step);
    draw_start_line(kBlue);
}

void Form13::Command26_Click() { step_start_line(+1); }
void Form13::Command27_Click() { step_start_line(-1); }

void Form13::Command12_Click() {
    plotfiles::reader().circle_vector_count = -1;
    viewer::reset_cross_buffer();
    restore();
    viewer::display_plot();
}

void Form13::Command5_Click() {
    points = points < 255 ? 255 : 0;
    Cls();
    viewer::display_plot();
}

void Form13::Command25_Click() {
    if (rotate <= 1) rotate = rotate == 0 ? 1 : 0;
    if (cfg().merge_nest == 1) forms::get<Form8>().Command2_Click();
    Cls();
    viewer::display_plot();
}

// ---- Options -------------------------------------------------------------------------------------------

void Form13::scale_option_chosen(uint8_t value) {
    if (option_echo_guard_ == 1) return;
    cfg().scale_plot = value;
    read_again_with_option();
}

void Form13::cut_off_option_chosen(uint8_t value) {
    if (option_echo_guard_ == 1) return;
    cfg().cut_off_on = value;
    read_again_with_option();
}

// The file on show is read again with the option changed; merged files are all placed again.
void Form13::read_again_with_option() {
    save_config();
    forms::get<Form8>().show_again();
}

// "% Less" of the cutter's outline: taken as it is typed, once it is a number; the next settings
// save keeps it.
void Form13::Text14_Change() {
    const std::string text = Text14.text();
    if (text.empty() || !platform::is_plain_number(text)) return;
    const double percent = platform::Val(text);
    if (percent > 100) {
        platform::MsgBox("100% max");
        Text14.set_text("100");
        return;
    }
    if (platform::fits_CInt(percent)) cfg().outline_less_percent = platform::CInt(percent);
}

void Form13::Option6_Click() { scale_option_chosen(1); }
void Form13::Option7_Click() { scale_option_chosen(0); }
void Form13::Option8_Click() { cut_off_option_chosen(1); }
void Form13::Option9_Click() { cut_off_option_chosen(0); }

// ---- Queue list, open, simulate and leaving the window ------------------------------------------------

void Form13::List1_Click() {
    if (cfg().merge_nest != 0) return;
    Form8& queue = forms::get<Form8>();
    queue.current_file = viewer::file_of_entry(List1.text());
    Text4.set_text(queue.current_file);
    Cls();
    queue.open_file();
    viewer::display_plot();
}

void Form13::Command16_Click() {
    Open_Click();
    viewer::reset_cross_buffer();
}

void Form13::Open_Click() {
    Settings& s = cfg();
    plotfiles::Writer& w = plotfiles::writer();
    forget_merged_sizes();
    w.output_vector_count = 0;
    plotfiles::Reader& r = plotfiles::reader();
    r.reset_notch_history();
    r.circle_started = 0;
    r.circle_vector_count = -1;
    Form8& queue = forms::get<Form8>();
    queue.set_window_state(platform::WindowState::Normal);
    Option2.set_enabled(false);
    Option1.set_value(true);
    s.digitiser_input = 0;
    save_config();
    Frame9.set_visible(false);
    Frame11.set_visible(false);
    Frame8.set_visible(true);
    for (platform::Label* l : {&Label21, &Label19, &Label18}) l->set_caption("External");
    w.frame_files_open = 0;
    w.frame_overflow = 0;
    frame_break = 0;
    queue.File1.Refresh();
    if (s.auto_detect_files != 1) queue.empty_queue();
    queue.follow_status();
    queue.show();
}

// "Framing": the frame dialog opens and the drawing is redrawn with its plot limits at once.
void Form13::frame_size_Click() {
    if (cfg().plotter_model == 5) {
        platform::MsgBox("Framing not available for the Tandro Static Cutter");
        return;
    }
    forms::get<Form28>().show();
    Cls();
    viewer::display_plot();
    viewer::draw_plot_limits();
}

void Form13::simulate_Click() { forms::get<Form67>().show(); }

namespace {

// The mark sensor reads sheets on the static cutter's bed: its dialogs are offered there only.
void show_on_static_cutter(platform::Form& dialog) {
    if (cfg().plotter_model == 5)
        dialog.show();
    else
        platform::MsgBox("Only for special 'Tandro Cutter' ");
}

}  // namespace

void Form13::sensor_settings_Click() { show_on_static_cutter(forms::get<Form47>()); }

void Form13::knife_sensor_Click() { show_on_static_cutter(forms::get<Form48>()); }

void Form13::size_Click() { forms::get<Form14>().show(); }

void Form13::Tandro_Speed_Click() { show_on_static_cutter(forms::get<Form64>()); }

void Form13::start_menu_Click() {
    unload();
    forms::get<Form1>().show();
}

void Form13::Command4_Click() { exit_Click(); }

void Form13::Form_Unload(int& cancel) {
    (void)cancel;
    exit_Click();
}

// Leaving the viewer: the main window comes back unless the viewer always runs or the program is
// shutting down; and it comes back anyway when no other window of the program is left on screen.
void Form13::exit_Click() {
    if (leaving_) return;
    leaving_ = true;
    // A run waiting between its files ends there.
    if (waiting()) {
        que_stop = 1;
        forms::get<Form8>().que_next = 0;
    }
    hide();
    // The tools dialog belongs to the window it was opened from.
    if (Form15& tools = forms::get<Form15>(); tools.loaded()) tools.hide();
    Form1& main = forms::get<Form1>();
    const bool alone = !forms::get<Form8>().visible() && !main.visible();
    if (exit_flag != 1 && (cfg().always_run_vizor != 255 || alone)) main.show();
    forms::get<Form8>().plot_all_in = 0;
    unload();
    // A plot still going out keeps its port and its busy mark: the sender ends it.
    if (main.now_sending == 1) return;
    sender().plot_busy = 0;
    close_port();
}
