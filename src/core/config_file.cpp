#include "core/config_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <variant>

#include "platform/convert.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"

namespace files = platform::files;

ConfigFile& config_file() { return platform::instance<ConfigFile>(); }

namespace {

using Field = std::variant<uint8_t Settings::*, int16_t Settings::*, int32_t Settings::*, double Settings::*,
                           std::string Settings::*>;

// One line of the file: its variable and the text of its new-installation default (none: the
// value keeps what it holds).
struct Value {
    Field field;
    const char* new_installation;
};

// clang-format off
const std::array<Value, 113> kValues{{
    {&Settings::plotter1_port, nullptr},
    {&Settings::calibration_units, "0"},
    {&Settings::plotter_model, "0"},
    {&Settings::plot_folder, "\\"},
    {&Settings::last_drive, "c:"},
    {&Settings::file_type_index, "0"},
    {&Settings::frame_width, nullptr},
    {&Settings::frame_length, nullptr},
    {&Settings::pen_tool_number, "2"},
    {&Settings::knife_tool_number, "1"},
    {&Settings::third_tool_number, nullptr},
    {&Settings::no_tool_number, "0"},
    {&Settings::drill_hole_size, "3"},
    {&Settings::text_height, "0"},
    {&Settings::marker_space, "0"},
    {&Settings::send_speed, "0"},
    {&Settings::second_port, "0"},
    {&Settings::always_run_vizor, "0"},
    {&Settings::scan_save_name, "Marlo_File"},
    {&Settings::conversion_type, nullptr},
    {&Settings::pen_before_knife, "0"},
    {&Settings::shape_closing_distance, "5"},
    {&Settings::remove_points, "1"},
    {&Settings::reserved_setting_24, "1000"},
    {&Settings::exit_after_scan, "0"},
    {&Settings::scan_end_option, "0"},
    {&Settings::always_run_option1, "0"},
    {&Settings::scan_save_increment, "1"},
    {&Settings::remove_offset, "1"},
    {&Settings::always_save_scan, "1"},
    {&Settings::reserved_setting_31, "1"},
    {&Settings::scan_save_count, "0"},
    {&Settings::point_removal_angle, "150"},
    {&Settings::marker_offset_x, "0"},
    {&Settings::frame_break_length, "20000"},
    {&Settings::internal_frame_breaks, "0"},
    {&Settings::baud_div10, "960"},
    {&Settings::digitiser_mode, "0"},
    {&Settings::reserved_setting_39, "1"},
    {&Settings::reserved_setting_40, "1200"},
    {&Settings::scale_factor, "0.5"},
    {&Settings::scale_plot, "0"},
    {&Settings::pause_on_new_file, "1"},
    {&Settings::auto_detect_files, "0"},
    {&Settings::minimize_after_plot_all, "0"},
    {&Settings::split_marker, nullptr},
    {&Settings::split_width, "800"},
    {&Settings::recall_queue, ""},
    {&Settings::merge_nest, "0"},
    {&Settings::merge_gap, "10"},
    {&Settings::frame_advance_each_file, "1"},
    {&Settings::sensor_mark_1, "42"},
    {&Settings::sensor_mark_2, "95"},
    {&Settings::sensor_mark_3, "1270"},
    {&Settings::sensor_mark_4, "406.5"},
    {&Settings::sensor_mark_5, "95"},
    {&Settings::pause_between_markers, "0"},
    {&Settings::marker_offset_y, "0"},
    {&Settings::motion_optimize, "0"},
    {&Settings::xadjust_factor, "1.0"},
    {&Settings::paper_width, "1600"},
    {&Settings::skew_error, "0.0"},
    {&Settings::language_code, "1"},
    {&Settings::hys_y_correction_neg, "0"},
    {&Settings::max_bad_jets, "2"},
    {&Settings::plot_options_hidden, "1"},
    {&Settings::gantry_amount_2, "150"},
    {&Settings::gantry_amount_1, "150"},
    {&Settings::frame_pause, "0"},
    {&Settings::show_progress_popup, "1"},
    {&Settings::change_drill_tool, "0"},
    {&Settings::hys_x_correction, "0"},
    {&Settings::hys_y_correction_pos, "0"},
    {&Settings::hys_test_spacing, "16"},
    {&Settings::substitute_punch, "0"},
    {&Settings::remove_cross_in_drill, "0"},
    {&Settings::usb_connection, "0"},
    {&Settings::line_type_gap, "200"},
    {&Settings::line_type_length, "200"},
    {&Settings::cut_off_on, "0"},
    {&Settings::cut_off_width, "0"},
    {&Settings::plot_width_mm, "0"},
    {&Settings::file_order_date, "0"},
    {&Settings::very_close_removal, "0"},
    {&Settings::top_pen_speed, "0"},
    {&Settings::top_knife_speed, "0"},
    {&Settings::curve_speed, "0"},
    {&Settings::start_speed, "0"},
    {&Settings::very_close_distance, "4"},
    {&Settings::knife_lift_remove, "0"},
    {&Settings::wiggle_min_length, "2000"},
    {&Settings::no_punch, "0"},
    {&Settings::plotter2_port, "0"},
    {&Settings::plotter3_port, "0"},
    {&Settings::plotter4_port, "0"},
    {&Settings::display_tool_only, "0"},
    {&Settings::autofeed_inkjet_head, "0"},
    {&Settings::delete_after_plot, "0"},
    {&Settings::outline_less_percent, "100"},
    {&Settings::point_removal, "0"},
    {&Settings::point_removal_distance, "220"},
    {&Settings::point_removal_angle_limit, "15"},
    {&Settings::blade_type, "0"},
    {&Settings::pause_tools, "0"},
    {&Settings::send_one_at_a_time, nullptr},
    {&Settings::flip_x, "0"},
    {&Settings::circle_max_diameter, "10"},
    {&Settings::circle_max_vectors, "10"},
    {&Settings::circle_min_vectors, "4"},
    {&Settings::punch_cross_style, "0"},
    {&Settings::remove_line_notch, "0"},
    {&Settings::notch_replace_at_end, "0"},
    {&Settings::replace_line_notches, "0"},
}};
// clang-format on

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// A decimal number written with either separator: files written under a decimal-comma locale
// still read back whole.
double decimal_value(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    double v = platform::Val(text);
    if (!std::isfinite(v)) platform::raise_overflow();
    return v;
}

// Sets a value from its text as the file holds it; a number that does not fit its type is an
// overflow error.
void set_from_text(Settings& s, const Field& field, const std::string& text) {
    using namespace platform;
    std::visit(Overloaded{
                   [&](uint8_t Settings::*m) { s.*m = CByte(Val(text)); },
                   [&](int16_t Settings::*m) { s.*m = CInt(Val(text)); },
                   [&](int32_t Settings::*m) { s.*m = CLng(Val(text)); },
                   [&](double Settings::*m) { s.*m = decimal_value(text); },
                   [&](std::string Settings::*m) { s.*m = text; },
               },
               field);
}

// Whole numbers are input fields; Doubles and Strings take the whole line, so that a "," inside
// them cannot end the value and shift every later one.
bool is_whole_line(const Field& field) {
    return std::holds_alternative<double Settings::*>(field) || std::holds_alternative<std::string Settings::*>(field);
}

// A Double as the file keeps it: the runtime's 15-digit form where that reads back to the same
// value, else the shortest text that does (a value at the edge of its range, or a fraction that
// 15 digits cannot hold), so that what is saved is what the next start reads.
std::string double_text(double v) {
    std::string text = platform::CStr(v);
    if (!std::isfinite(v) || platform::Val(text) == v) return text;
    char digits[32];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
    std::string exact(digits, ec == std::errc() ? end : digits);
    std::replace(exact.begin(), exact.end(), 'e', 'E');
    return exact.empty() ? text : exact;
}

std::string value_text(const Settings& s, const Field& field) {
    return std::visit(Overloaded{
                          [&](std::string Settings::*m) {
                              const std::string& text = s.*m;
                              // A line break would move every later value to the wrong line, and
                              // a NUL byte would have the file refused as damaged.
                              if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
                                  return std::string();
                              // The queue recall string is read back by splitting at ";": keep the
                              // old guard that drops one holding a ",".
                              if (m == &Settings::recall_queue && text.find(',') != std::string::npos) return std::string();
                              return text;
                          },
                          [&](double Settings::*m) { return double_text(s.*m); },
                          [&](auto m) { return std::to_string(s.*m); },
                      },
                      field);
}

// A settings file that is there but cannot be read is kept beside the new one, so that nothing the
// operator set is lost for good; the operator is told before the defaults replace it.
void keep_refused_file(const std::string& why) {
    const std::string& path = config_file().fig_file_name;
    if (!files::exists(path)) return;
    const std::string kept = path + ".bad";
    try {
        files::rename_file(path, kept);
    } catch (const std::exception& e) {
        platform::MsgBox("The settings file '" + path + "' could not be read (" + why + ") and could not be kept as '" +
                         kept + "' (" + e.what() + "); the settings go back to their defaults");
        return;
    }
    platform::MsgBox("The settings file '" + path + "' could not be read (" + why + "); it is kept as '" + kept +
                     "' and the settings go back to their defaults");
}

// The program never writes a NUL byte: a file holding one was damaged (a crash can leave the
// blocks being written as NULs), and a value read past one would silently be a zero.
std::string settings_text() {
    std::string text = files::read_text(config_file().fig_file_name);
    if (text.find('\0') != std::string::npos) throw std::runtime_error("NUL bytes in the file");
    return text;
}

void start_new_installation(Settings& s) {
    set_new_installation_defaults(s);
    s.com_port = 0;
    s.not_first_run = 0;
    s.scan_before_plot = 0;
    s.digitiser_input = 0;
    make_config_folder();
    make_user_files_folder();
    platform::MsgBox("New installation '" + config_file().fig_file_name + "' not found make one", platform::vbOKOnly);
    save_config();
}

void set_start_run_values(Settings& s) {
    s.wiggle_amplitude = 0;
    s.wiggle_frequency = 200;
    s.redundant_points_remove = 0;
    s.use_sensor = 0;
}

void make_folder_ignoring_failure(const std::string& folder) {
    try {
        files::make_folder(folder);
    } catch (const std::exception&) {
        // An existing folder is the usual case; anything worse shows up when the file is written.
    }
}

}  // namespace

void set_new_installation_defaults(Settings& s) {
    for (const Value& v : kValues)
        if (v.new_installation) set_from_text(s, v.field, v.new_installation);
}

std::string config_text(const Settings& s) {
    std::string text;
    for (const Value& v : kValues) text += value_text(s, v.field) + "\r\n";
    return text;
}

bool read_config() {
    Settings& s = cfg();
    try {
        files::TextReader in(settings_text());
        for (const Value& v : kValues) set_from_text(s, v.field, is_whole_line(v.field) ? in.line_input() : in.input_field());
    } catch (const std::exception& e) {
        keep_refused_file(e.what());
        set_start_run_values(s);
        start_new_installation(s);
        return false;
    }
    set_start_run_values(s);
    // Only the inkjet plotter keeps its baud code from one run to the next.
    if (s.plotter_model != 4) s.baud_div10 = 960;
    if (s.plotter2_port == 0) s.com_port = s.plotter1_port;
    return true;
}

void save_config() {
    ConfigFile& file = config_file();
    const std::string& path = file.fig_file_name;
    try {
        files::write_text_atomic(path, config_text(cfg()));
        file.told = false;
    } catch (const std::exception& e) {
        if (!file.told || file.told_event != platform::outer_event_number()) {
            file.told = true;
            file.told_event = platform::outer_event_number();
            platform::MsgBox("Settings not saved: '" + path + "' could not be written (" + e.what() +
                             "), the previous settings file is kept");
        }
    }
    if (file.after_save) file.after_save();
}

void make_config_folder() { make_folder_ignoring_failure(files::folder_of(config_file().fig_file_name)); }

void make_user_files_folder() { make_folder_ignoring_failure(cfg().user_files_folder); }
