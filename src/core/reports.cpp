/*
 * Builds two text reports: one of the program's own settings, taken from cfg() and the main
 * window, and one of the values stored in the plotter, read through the link's "!" queries. Each
 * query's reply is copied into a Reply together with the number of fields it actually carried. A
 * refused, silent or short reply therefore shows "not read" rather than older field contents. The
 * plotter report runs inside read_plotter_settings, so a silent plotter ends it part-way with a
 * closing note. show_report makes the folder, lets a writer fill a ReportFile, writes the file and
 * opens it.
 */
#include "core/reports.h"

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>

#include "core/firmware.h"
#include "core/form1.h"
#include "core/form12.h"
#include "core/link.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "viewer/form8.h"

using platform::Str;

// A line starting with "---" is a section title and goes through heading, which may put a blank
// line before it.
void ReportFile::line(const std::string& text) {
    if (text.rfind("---", 0) == 0) {
        heading(text);
        return;
    }
    add(text, text.empty() ? Last::Empty : Last::Text);
}

void ReportFile::heading(const std::string& text) {
    // A blank line separates a heading from text above it. After another heading or a blank line
    // none is added, so headings never stack blank lines.
    if (last_ == Last::Text) add("", Last::Empty);
    add(text, Last::Heading);
}

// Every line ends in CR LF; last_ keeps its kind for the next heading's test.
void ReportFile::add(const std::string& text, Last kind) {
    text_ += text + "\r\n";
    last_ = kind;
}

namespace {

// Example: on_off("Flip X", true) gives "Flip X = ON".
std::string on_off(const std::string& label, bool on) { return label + (on ? " = ON" : " = OFF"); }

// One line out of a table by a code; nothing when the code has no line.
template <size_t N>
void line_by_code(ReportFile& out, const std::array<const char*, N>& lines, double code) {
    // The code must be whole, inside the table, and have a non-null entry. So language code 0, and
    // codes from 7 up, print nothing.
    if (code >= 0 && code < static_cast<double>(N) && code == platform::Int(code) && lines[static_cast<size_t>(code)])
        out.line(lines[static_cast<size_t>(code)]);
}

// ---- Software settings ----

void ports_and_languages(ReportFile& out, const Settings& s) {
    out.heading("Main Settings :- ");
    out.line("---Ports---");
    // Port 99 (kFilePort) is shown as writing to a file rather than as COM99.
    out.line(s.plotter1_port == kFilePort ? "Port = Write To File" : "Port = COM" + Str(s.plotter1_port));
    out.line("---Language & Units---");
    out.line(s.calibration_units == 2 ? "Units = Inch" : "Units = mm");
    static const std::array<const char*, 7> languages{nullptr,
                                                      "Language = English",
                                                      "Language = Italian",
                                                      "Language = French",
                                                      "Language = Portuguese",
                                                      "Language = Spanish",
                                                      "Language = Cryillic"};
    line_by_code(out, languages, s.language_code);
}

// The cutters' model line is followed by a line for the blade or head they carry.
void model_lines(ReportFile& out, const Settings& s) {
    static const std::array<const char*, 4> blades{"With Trailing Knife & Pen", "Single Ply with Wheel and Punch",
                                                   "With Oscillating Knife", "With driven wheel"};
    // Only models 5 and 6 add a second line; any code outside 1 to 6 reads as no model.
    switch (s.plotter_model) {
        case 1: out.line("Selected = ArdenII & Arden2000 - Pen Plotter"); break;
        case 2: out.line("Selected = Borvex - Pen Plotter"); break;
        case 3: out.line("Plotter Model Selected = QZ & ArdenI - Pen Plotter"); break;
        case 4: out.line("Selected = Inkora - Inkjet Ploter"); break;
        case 5:
            out.line("Plotter Model Selected = Tandro Cutter ");
            // Blade codes 0 to 3 pick the line; any other code prints nothing after the model
            // line.
            line_by_code(out, blades, s.blade_type);
            break;
        case 6:
            out.line("Plotter Model Selected = Tandro Autofeed Cutter ");
            out.line(s.autofeed_inkjet_head == 1 ? "With Trailing Knife and Inkjet Head" : "With Trailing Knife & Pen");
            break;
        default: out.line("No Model Selected"); break;
    }
}

void merge_lines(ReportFile& out, const Settings& s) {
    // Gap and Y limit follow only when merging is on; the Y limit shown is the frame length
    // setting.
    out.line(on_off("Merge/Nest Files", s.merge_nest != 0));
    if (s.merge_nest == 0) return;
    out.line("Merge Gap between markers = " + Str(s.merge_gap) + "mm");
    out.line("Merge Y Limit = " + Str(s.frame_length) + "mm");
}

void file_reading(ReportFile& out, const Settings& s) {
    out.heading("Vizor Settings :- ");
    out.line("---File Reading---");
    out.line("User File Reading Folder " + s.plot_folder);
    static const std::array<const char*, 8> types{
        "User Files displayed *.* (All)", "User Files displayed *.gbr", "User Files displayed *.plt",
        "User Files displayed *.p??",     "User Files displayed *.hvl", "User Files displayed *.hpg",
        "User Files displayed *.dxf",     "User Files displayed *.sim"};
    // File-type index 0 to 7 selects the filter line; other values print none.
    line_by_code(out, types, s.file_type_index);
    out.line(on_off("Auto Plot Files in Current Folder", s.auto_detect_files != 0));
    out.line(on_off("Auto delete after Plot", s.delete_after_plot != 0));
    // The per-file window switch applies only to automatic detection, so it is listed only when
    // that setting is exactly 1.
    if (s.auto_detect_files == 1)
        out.line(on_off("Show this Window Each Time a File is Found", s.pause_on_new_file != 0));
    out.line(on_off("Show Pop Up in Progress Window", s.show_progress_popup != 0));
    out.line(on_off("Minimize after 'Plot All in Queue' Button Pressed", s.minimize_after_plot_all != 0));
    // The merge lines appear here and again under the Vizor options.
    merge_lines(out, s);
    out.line(on_off("Pause Between Markers", s.pause_between_markers != 0));
    out.line(on_off("Send one at a time", s.send_one_at_a_time != 0));
}

void vizor_options(ReportFile& out, const Settings& s) {
    out.line("---Vizor, Under Options---");
    out.line("---Border Size");
    out.line("Border/Frame shown = " + Str(s.frame_width) + " X " + Str(s.frame_length) + "mm");
    out.line("---Text Height");
    out.line("Font Height = " + Str(s.text_height) + ", 0 = use Data from File");
    out.line("---Line Type Spacing");
    // Line-type gap and length are held at 40 units per millimetre and shown divided by 40: 200
    // shows as 5.
    out.line("Line Gap = " + Str(s.line_type_gap / 40.0));
    out.line("Line Length = " + Str(s.line_type_length / 40.0));
    out.line("---Drill Hole Size");
    out.line("Gerber drill hole size = " + Str(s.drill_hole_size));
    out.line("---Spacing and Offset");
    out.line("Added Space Between Markers = " + Str(s.marker_space));
    out.line("X Ofsset = " + Str(s.marker_offset_x));
    out.line("Y Offset = " + Str(s.marker_offset_y));
    out.line("---Scalling");
    // The scale amount is shown only when scaling is on.
    out.line(s.scale_plot != 0 ? "Scale Plot = ON, Scale Amount = " + Str(s.scale_factor) : "Scale Plot = OFF");
    out.line("---Framing");
    out.line("Frame Break = " + Str(s.frame_break_length / 40.0));
    out.line(on_off("Frame Pause", s.frame_pause != 0));
    out.line("---Split Marker");
    out.line(s.split_marker != 0 ? "Split Marker = ON,Split Width = " + Str(s.split_width) : "Split Marker = OFF");
    out.line("---Merge Settings");
    merge_lines(out, s);
    out.line("---Plot Order");
    out.line(on_off("Alway Plot Pen Before Knife", s.pen_before_knife != 0));
    out.line("---Flip X");
    out.line(on_off("Flip X", s.flip_x != 0));
}

void notches_and_points(ReportFile& out, const Settings& s) {
    out.line("---Notch Modify");
    out.line(on_off("Remove Line Notch", s.remove_line_notch != 0));
    out.line(on_off("Replace Line Notches", s.replace_line_notches != 0));
    out.line(s.notch_replace_at_end != 0 ? "Replace Line Notches after at the End of the File =  Selected"
                                         : "Replace Line Notches after Each Pattern Piece = Selected");
    out.line("---Point Removal");
    out.line(on_off("Point Removal", s.point_removal != 0));
    // Held at 40 per millimetre like the other distances: 20 shows as 0.5mm.
    out.line("Remove Points Which are Closer than " + Str(s.point_removal_distance / 40.0) + "mm");
    out.line("Ignore angles which are greater than " + Str(s.point_removal_angle_limit) + " Degree");
    out.line(on_off("Very Close Point Removal", s.very_close_removal != 0));
    out.line("Remove Points Which are Closer than " + Str(s.very_close_distance / 40.0) + "mm");
    out.line(on_off("Multiple Knife Lifts", s.knife_lift_remove != 0));
}

void cutter_speeds(ReportFile& out, const Settings& s) {
    out.line("---Special Tandro Plot Options :-");
    const std::array<std::pair<const char*, int16_t>, 4> speeds{{{"Top Speed for Pen set to ", s.top_pen_speed},
                                                                 {"Top Speed for Knife set to ", s.top_knife_speed},
                                                                 {"Top Curve Speed set to ", s.curve_speed},
                                                                 {"Start Speed set to ", s.start_speed}}};
    bool any = false;
    for (const auto& [label, speed] : speeds) {
        // A speed of 0 is left out. When all four are 0, the single line " None set" stands in
        // their place.
        if (speed == 0) continue;
        out.line(label + Str(speed));
        any = true;
    }
    if (!any) out.line(" None set");
}

void tools_and_punches(ReportFile& out, const Settings& s) {
    out.line("---Tool Settings :-");
    out.line("                         Pen = " + Str(s.pen_tool_number));
    out.line("                       Knife = " + Str(s.knife_tool_number));
    out.line("                     No Tool = " + Str(s.no_tool_number));
    out.line("Only Display for Tool Number = " + Str(s.display_tool_only) + ", 0 = Show all Tools");
    out.line(on_off("Remove Cross in Drill Holes", s.remove_cross_in_drill != 0));
    // One setting holds both substitutions, 1 for drill holes and 2 for SP3, so at most one of
    // these two lines reads ON.
    out.line(on_off("Subsitute Punch for Drill Holes", s.substitute_punch == 1));
    out.line(on_off("Subsitute Punch for SP3 (FK driver)", s.substitute_punch == 2));
    out.line(on_off("No Punch", s.no_punch != 0));
    out.line(s.change_drill_tool != 0 ? "Change Drill Hole Tool (Gerber Driver Only) = ON"
                                      : "Change Drill Hole Tool (Gerber Driver Only)= OFF");
    // The punch circle limits are listed only for code 1.
    if (s.substitute_punch != 1) return;
    out.line("---Punch Settings");
    out.line("Min Number of Vectors in Circle = " + Str(s.circle_min_vectors));
    out.line("Max Number of Vectors in Circle = " + Str(s.circle_max_vectors));
    out.line("Max Circle Diameter = " + Str(s.circle_max_diameter) + "mm");
    out.line(s.punch_cross_style == 0 ? "Remove Cross after Circle (StyleCad) = Selected"
                                      : "Remove Cross after Circle (PADS) = Selected");
}

// ---- Plotter settings ----

// A query's reply as this report read it. Only the fields the reply itself carried were read: a
// query that was refused or got no valid reply read none, and what earlier replies left in the
// shared fields is never shown as stored in the plotter.
struct Reply {
    // A copy of the link's shared fields, taken straight after the query, so the report's later
    // queries do not change it.
    std::array<std::string, 101> fields{};
    size_t read = kMaxReplyFields;  // fields 1 to `read`; a query not asked reads as all 0
};

const char* const kNotRead = "not read";

// The number of fields a reply carries, its closing CR not counted.
size_t fields_in(const std::string& reply) {
    // An empty reply carries no fields, not one empty field.
    if (reply.empty()) return 0;
    size_t n = 1;
    // The closing character is skipped, as split_reply skips it, so "12,34\r" counts 2. More than
    // 100 fields count as 100, the number split_reply keeps.
    for (size_t k = 0; k + 1 < reply.size(); ++k) n += reply[k] == ',' ? 1 : 0;
    return std::min(n, kMaxReplyFields);
}

Reply ask(void (*query)()) {
    query();
    const Link& l = link();
    // read starts at 0. A reply counts only when its status is valid and no exchange of this event
    // was refused, since otherwise the fields still hold older replies.
    Reply r{l.reply_fields, 0};
    if (l.reply_status == 0 && !exchange_refused()) r.read = fields_in(l.reply_text);
    return r;
}

std::optional<double> value(const Reply& r, size_t n) {
    // A field past what the reply carried reads as missing, not as the stale text left in the
    // shared array.
    if (n > r.read) return std::nullopt;
    return platform::Val(r.fields[n]);
}

// A field as the report shows it, worked by `f` and followed by `unit`; "not read" alone when the
// plotter did not give it.
template <class F>
std::string shown_as(const Reply& r, size_t n, F f, const std::string& unit = "") {
    auto v = value(r, n);
    // Example: shown_as(r, 2, in_mm, "mm") with field 2 at 80 gives "2mm".
    return v ? Str(f(*v)) + unit : kNotRead;
}

std::string shown(const Reply& r, size_t n, const std::string& unit = "") {
    return shown_as(r, n, [](double v) { return v; }, unit);
}

// A switch read from a field: ON where the test holds.
template <class Test>
std::string on_off(const std::string& label, const Reply& r, size_t n, Test on) {
    auto v = value(r, n);
    // A missing field shows as "label = not read" rather than a guessed OFF.
    return v ? on_off(label, on(*v)) : label + " = " + kNotRead;
}

// The firmware version as the report's own reading of "!O;" gives it (field 5, ten times it).
std::string firmware_shown(const Reply& firmware) {
    auto v = value(firmware, 5);
    if (!v) return kNotRead;
    // The field holds ten times the version, and a result above 100 is divided once more: 523 and
    // 5230 both give 52.3.
    double version = *v / 10;
    if (version > 100) version /= 10;
    return Str(version);
}

void model_and_calibration(ReportFile& out, const Settings& s, const Reply& firmware) {
    out.line("Plotters Firmware Version " + firmware_shown(firmware));
    out.line();
    std::string model;
    // Models outside 4 to 6 get no model text, so the line starts with the sentence about the
    // plotter's memory.
    if (s.plotter_model == 4) model = "Model = Inkora ";
    if (s.plotter_model == 5) model = "Model = Static Cutter:-";
    if (s.plotter_model == 6)
        model = s.autofeed_inkjet_head == 1 ? "Model = Autofeed Cutter - InkJet and Trailing Knife:-"
                                            : "Model = Autofeed Cutter - Pen and Trailing Knife:-";
    out.line(model + " All these settings below are Stored in the Plotters Memory");
    out.line("---Calibration Settings :-");
    for (auto [axis, field, label] : {std::tuple{"X", 2, "X Calbration Factor = "},
                                      std::tuple{"Y", 3, "Y Calibration Factor = "}}) {
        // X takes field 2 and Y takes field 3 of the version reply.
        auto read = value(firmware, static_cast<size_t>(field));
        if (!read) {
            out.line(label + std::string(kNotRead));
            continue;
        }
        // The field holds the factor times 10000. The rectangle is the value the operator would
        // enter for 800mm: 10250 gives 1.025, and Int(800 / 1.025) = 780.
        double factor = *read / 10000;
        // A factor of 0 has no rectangle length: shown as 0.
        double rectangle = factor == 0 ? 0 : platform::Int(800 / factor);
        out.line(label + Str(factor) + " (" + axis + " value entered for 800mm rectangle = " + Str(rectangle) + ")");
    }
}

void cutter_inkjet_head(ReportFile& out, const Reply& machine, const Reply& blade) {
    out.line("---Inkjet Settings :-");
    out.line("'Test' clean Strip Length = " + shown(blade, 9, "cm"));
    auto twin = value(machine, 4);
    // A negative twin-head offset (field 4) means one head; any other value means two.
    out.line(!twin ? std::string("Number Of Heads = ") + kNotRead : *twin < 0 ? "Number Of Heads = 1" : "Number Of Heads = 2");
    out.line("Twin Head Offset = " + shown(machine, 4));
    out.line("Center Line Offset = " + shown(machine, 5));
    out.line("Inkjet Line Width = " + shown(machine, 1));
    static const std::array<const char*, 4> primes{
        "Inkjet Prime Type = None", "Inkjet Prime Type = Single Mark as each Frame Starts",
        "Inkjet Prime Type = Spit - moves to top left and Spits Ink on to spare area of Bed",
        "Inkjet Prime Type = Spit and Mark"};
    // Prime codes run 0 to 3; a non-whole or larger code prints nothing, and a missing field
    // prints "not read".
    if (auto prime = value(machine, 6)) {
        line_by_code(out, primes, *prime);
    } else {
        out.line(std::string("Inkjet Prime Type = ") + kNotRead);
    }
}

void cutter_alignment(ReportFile& out, const Settings& s, const Reply& firmware) {
    // Only the autofeed cutter with an inkjet head (model 6, head setting 1) aligns the blade to
    // ink; every other model aligns it to the punch.
    bool inkjet = s.plotter_model == 6 && s.autofeed_inkjet_head == 1;
    out.line((inkjet ? "X Blade to Ink Alignment = " : "X Blade to Punch Alignment = ") +
             shown_as(firmware, 4, [](double v) { return (v - 500) / 40; }));
    out.line((inkjet ? "Y Blade to Ink Alignment = " : "Y Blade to Punch Alignment = ") +
             shown_as(firmware, 1, [](double v) { return v / 40; }));
}

std::string tool_set(std::optional<double> blade_code) {
    if (!blade_code) return std::string("Tool Set = ") + kNotRead;
    // Code 2 and every unlisted code fall through to wheel and punch.
    if (*blade_code == 0) return "Set For Drag Knife and Pen";
    if (*blade_code == 1) return "For Oscillating Blade";
    if (*blade_code == 3) return "Set For Drag Knife and Inkjet";
    if (*blade_code == 4) return "Set For Oscillating Blade and Pen";
    return "Set For Wheel and Punch";
}

double in_mm(double units) { return units / 40; }

// Returns the control settings reply, which also holds the plot-size code.
Reply cutter_settings(ReportFile& out, const Settings& s, const Reply& firmware) {
    // The cutter queries run in this order: alignment, control, option, machine, blade. Each is
    // copied by ask before the next one overwrites the shared fields.
    Reply align = ask(query_alignment_settings);
    cutter_alignment(out, s, firmware);
    out.line("---Control Settings :-");
    out.line(tool_set(value(align, 5)));
    out.line("Maximum Curve Angle for Speed up = " + shown(align, 2));
    Reply control = ask(query_control_settings);
    Reply option = ask(query_option_settings);
    auto tags = value(control, 6);
    if (!tags) {
        out.line(std::string("Enable Tags = ") + kNotRead);
    } else if (*tags == 1) {
        // The switch comes from the control reply, but gap and line come from the option reply;
        // each part shows "not read" on its own.
        out.line("Enable Tags = ON, Gap = " + shown_as(option, 2, in_mm, "mm") + ", Line = " + shown_as(option, 3, in_mm, "mm"));
    } else {
        out.line("Enable Tags = OFF");
    }
    out.line("Auto Roll Feed, Pull Speed = " + shown(control, 3));
    out.line("Vacuum Rise Time = " + shown(control, 1));
    out.line("Vacuum Decay Time = " + shown(align, 4));
    // Vacuum double is ON only for codes 20 and 30.
    out.line(on_off("Vacuum Double ON/OFF", align, 3, [](double v) { return v == 20 || v == 30; }));
    out.line("X Frame Join Adjust = " + shown_as(control, 2, [](double v) { return (v - 500) / 40; }));
    Reply machine = ask(query_machine_settings);
    auto sync = value(machine, 6);
    // Only 1 and 2 have a line. A missing field shows "not read", and any other value prints
    // nothing, since an empty optional never compares equal to a number.
    if (!sync) out.line(std::string("Vacuum Sync = ") + kNotRead);
    if (sync == 1.0) out.line("Vacuum Sync = OFF");
    if (sync == 2.0)
        out.line("Vacuum Sync = ON, Switches Multiple Vacuum Pumps in Sync with Cutting on tables longer than 2.2M");
    out.line("---Blade Settings :-");
    Reply blade = ask(query_blade_settings);
    out.line("Drag Knife Swing Offset = " + shown_as(control, 5, in_mm));
    out.line("Oscilating Knife Over Cut = " + shown_as(blade, 2, in_mm, "mm"));
    out.line("Oscilating Knife Lift for Angles Greater than = " + shown(blade, 4));
    out.line("Oscilating Knife Algnment Offset = " + shown_as(blade, 8, [](double v) { return v / 2.5; }));
    out.line("Wheel Blade Under cut = " + shown_as(blade, 1, in_mm, "mm"));
    out.line("Wheel Blade Lift for Angles Greater than = " + shown(blade, 3));
    out.line("Wheel Blade Alignment Offset = " + shown(blade, 8));
    // The inkjet head block follows only when the tool set is code 3, drag knife and inkjet.
    if (value(align, 5) == 3.0) cutter_inkjet_head(out, machine, blade);
    // The control reply goes back to the caller, because its field 4 is the plot-size code.
    return control;
}

// The machine settings are asked only of the inkjet plotters whose firmware the plotter controls
// ask them of; on the others those lines show nothing set.
Reply plotter_machine_settings(const Settings& s) {
    double v = forms::get<Form1>().ver;
    // Both version windows are open at their ends: 49.5 asks, while 50.0 and 54.2 do not.
    // Otherwise Reply{} counts every field as read, though nothing was asked.
    if (s.plotter_model == 4 && ((v > 49.0 && v < 50.0) || (v > 54.2 && v < 55.0))) return ask(query_machine_settings);
    return Reply{};
}

void take_up_lines(ReportFile& out, std::optional<double> code) {
    static const std::array<std::pair<const char*, const char*>, 4> lines{{
        {"Paper Take-up = Off", "Feed Encoder Fitted = Off"},
        {"Paper Take-up = ON", "Feed Encoder Fitted = Off"},
        {"Paper Take-up = OFF", "Feed Encoder Fitted = ON"},
        {"Paper Take-up = ON", "Feed Encoder Fitted = ON"},
    }};
    if (!code) {
        out.line(std::string("Paper Take-up = ") + kNotRead);
        out.line(std::string("Feed Encoder Fitted = ") + kNotRead);
        return;
    }
    // Codes 0 to 3 pick a pair of lines, and a non-whole or out-of-range code prints neither.
    // Example: 2 gives take-up OFF and encoder ON.
    if (*code < 0 || *code > 3 || *code != platform::Int(*code)) return;
    out.line(lines[static_cast<size_t>(*code)].first);
    out.line(lines[static_cast<size_t>(*code)].second);
}

std::string inkjet_heads(const Reply& option, const Reply& machine, const Reply& align) {
    auto head2 = value(option, 3), head3 = value(machine, 2);
    // When fourth_head_field() is false, the fourth gap counts as 0, not as missing.
    auto head4 = fourth_head_field() ? value(align, 2) : std::optional<double>(0);
    if (!head2 || !head3 || !head4) return kNotRead;
    // The highest head whose gap is above 1 gives the count: gaps 5, 0, 0 give 2, and gaps all at
    // or below 1 give 1.
    return Str(*head4 > 1 ? 4 : *head3 > 1 ? 3 : *head2 > 1 ? 2 : 1);
}

Reply plotter_settings(ReportFile& out, const Settings& s) {
    out.line("---Control Settings :-");
    // The pen and inkjet plotters are asked for control first, then machine (only where
    // plotter_machine_settings allows), then option, then alignment.
    Reply control = ask(query_control_settings);
    Reply machine = plotter_machine_settings(s);
    auto key_pad = value(control, 5);
    // Key pad code 1 is ON; any other value read is OFF.
    out.line(std::string("Plotter Key Pad sets Line width = ") + (!key_pad ? kNotRead : *key_pad == 1 ? "ON" : "OFF") +
             ", Width set = " + shown(control, 2));
    take_up_lines(out, value(control, 6));
    out.line("'Test' Strip Length = " + shown(machine, 6, "cm"));
    out.line(on_off("Use Paper Take-up Senosor (If Fitted)", control, 3, [](double v) { return v == 1; }));
    auto cap = value(machine, 3);
    if (!cap) {
        out.line(std::string("Enable Under Bed Capping = ") + kNotRead);
    } else {
        // A capping position above 0 turns capping on and is shown in mm; 0 or less shows OFF.
        out.line(*cap > 0 ? "Enable under Bed Capping = ON, Align Cap Postion = " + Str(*cap) + "mm"
                          : "Enable Under Bed Capping = OFF");
    }
    out.line(on_off("Enable After Plot Paper Feed", machine, 5, [](double v) { return v == 1; }));
    // Only codes 960 and 3840 have a baud line; 1920 prints none.
    if (s.baud_div10 == 960) out.line("Serial Port Baud Rate = 9600");
    if (s.baud_div10 == 3840) out.line("Serial Port Baud Rate = 38400");
    Reply option = ask(query_option_settings);
    auto emulation = value(option, 1);
    out.line(!emulation ? std::string("Emulation Type = ") + kNotRead
                        : *emulation >= 2 ? "Emulation Type = AP300" : "Emulation Type = Normal");
    Reply align = ask(query_alignment_settings);
    auto keypad = value(align, 4);
    out.line(!keypad ? std::string("Keypad Type = ") + kNotRead : *keypad == 1 ? "Keypad Type = LCD" : "Keypad Type = LED");
    out.line("Number of Inkjet Heads = " + inkjet_heads(option, machine, align));
    out.line("Gap between Head 1 and 2 = " + shown(option, 3));
    out.line("Gap between Head 2 and 3 = " + shown(machine, 2));
    out.line("Gap between Head 3 and 4 = " + shown(align, 2));
    out.line("Centre line Offset High Speed = " + shown(align, 2));
    out.line("Centre line Offset = " + shown(align, 3));
    // The edge offset is field 1 times 0.1874: 100 shows 18.74.
    out.line("Edge Offset = " + shown_as(align, 1, [](double v) { return v * 0.1874; }));
    auto paper = value(align, 6);
    out.line(!paper ? std::string("Paper Type = ") + kNotRead
                    : *paper == 3 ? "Heat Seal Paper Selected" : "Normal paper Selected");
    return control;
}

using SizeTable = std::array<const char*, 18>;

// Plot-size codes 1 to 17 of each family of models; index 0 unused.
const SizeTable kPlotterSizes{nullptr,
                              "1800mm Wide(Older Twin Head Width, with 20mm less width)",
                              "2200mm Wide(Older Twin Head width, with 20mm less width)",
                              "1000mm Wide, No Take-up",
                              "1000mm Wide, With Take-up",
                              nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              "1800mm Wide",
                              "2200mm wide",
                              nullptr, nullptr, nullptr};
// Autofeed (model 6) codes; codes left null print "None".
const SizeTable kAutofeedSizes{nullptr, nullptr, nullptr, nullptr, nullptr,
                               "900mm x 1860mm - AutoFeed",
                               nullptr, nullptr, nullptr,
                               "850mm x 1860mm - AutoFeed with X Sensor",
                               "600mm X 1860mm - Compact AutoFeed",
                               nullptr,
                               "900mm X 1220mm - AutoFeed",
                               nullptr, nullptr,
                               "900mm x 1560mm - AutoFeed",
                               nullptr, nullptr};
// Static cutter (model 5) codes; codes left null print "None".
const SizeTable kStaticCutterSizes{nullptr,
                                   "1000mm x 990mm",
                                   "1200mm x 990mm (Table Size 0)",
                                   "1820mm x 1016mm",
                                   "1820mm x 1070mm (Table Size 1)",
                                   nullptr,
                                   "1400mm x 850mm",
                                   "4600mm x 2200mm (V)",
                                   "2300mm x 2200mm (V)",
                                   nullptr, nullptr,
                                   "2100mm x 1820 (Table Size 2)",
                                   nullptr,
                                   "2100mm x 2860mm",
                                   nullptr,
                                   "900mm x 1220mm",
                                   nullptr,
                                   "3300mm x 1820mm(Table Size 3)"};

void plotter_size(ReportFile& out, int16_t model, std::optional<double> read) {
    // Model 5 reads the static-cutter table, model 6 the autofeed table, and every other model the
    // pen and inkjet table.
    const SizeTable& table = model == 5 ? kStaticCutterSizes : model == 6 ? kAutofeedSizes : kPlotterSizes;
    out.line("---Plotter Size Settings :-");
    if (!read) {
        out.line(std::string("Plotter Size set to :- ") + kNotRead);
        return;
    }
    // The code is rounded half to even before the lookup: 4.5 gives 4, and 5.5 gives 6.
    const double code = platform::round_half_even(*read);
    const char* size = code >= 1 && code <= 17 ? table[static_cast<size_t>(code)] : nullptr;
    // Codes outside 1 to 17, or with a null entry, print "None".
    out.line(std::string("Plotter Size set to :- ") + (size ? size : "None"));
}

}  // namespace

// Nothing is asked of the plotter here: every line comes from the saved settings and the main
// window.
void write_settings_report(ReportFile& out) {
    const Settings& s = cfg();
    auto& main = forms::get<Form1>();
    out.line("Marlo Version " + main.Label6.caption() + " Configuration Settings");
    out.line();
    ports_and_languages(out, s);
    out.line("---Plotter Model---");
    model_lines(out, s);
    file_reading(out, s);
    vizor_options(out, s);
    notches_and_points(out, s);
    cutter_speeds(out, s);
    tools_and_punches(out, s);
    out.line();
    out.line("Marlo is Installed in Folder " + main.current_directory);
    out.line("Marlo Settings are saved in Folder as " + main.fig_file_name);
}

void write_plotter_report(ReportFile& out) {
    const Settings& s = cfg();
    // With the stream going to a file there is no plotter to ask: the report says so instead of
    // showing values no plotter gave.
    if (file_port()) {
        out.line("No Plotter was asked: the Port is set to Write To File, so no values stored in a Plotter are shown");
        return;
    }
    // Form12 stays up while the plotter is read, and it is unloaded after, whether or not the
    // reading ended early.
    forms::get<Form12>().show();
    // A plotter that stops answering ends the report where it stopped, not the program.
    const bool answered = read_plotter_settings([&] {
        forms::get<Form1>().version();
        Reply firmware = ask(query_version);
        model_and_calibration(out, s, firmware);
        // Starts with 0 fields read, so for a model outside 1 to 6 the size line shows "not read".
        Reply control{{}, 0};
        if (s.plotter_model == 5 || s.plotter_model == 6) control = cutter_settings(out, s, firmware);
        if (s.plotter_model >= 1 && s.plotter_model <= 4) control = plotter_settings(out, s);
        plotter_size(out, s.plotter_model, value(control, 4));
    });
    // Lines written before the plotter fell silent stay in the report, and this note follows them.
    if (!answered) out.line(std::string("No more settings were read: ") + kNoDataFromPlotter);
    forms::get<Form12>().unload();
}

void show_report(const std::string& path, const std::function<void(ReportFile&)>& writer) {
    namespace files = platform::files;
    try {
        // The program may run from another drive, where the folder was never made.
        files::make_folders(files::folder_of(path));
    } catch (const std::exception& e) {
        // Without the folder the writer never runs, so no plotter is asked for a report that could
        // not be saved.
        platform::MsgBox("The report '" + path + "' could not be written: " + e.what());
        return;
    }
    // The writer fills the report in memory; nothing reaches the file until it has finished.
    ReportFile report;
    writer(report);
    try {
        // A failed write is reported, and the report is not opened.
        files::write_text_atomic(path, report.text());
    } catch (const std::exception& e) {
        platform::MsgBox("The report '" + path + "' could not be written: " + e.what());
        return;
    }
    // When the host cannot open the file, the message names the Notepad folder held by Form8.
    if (!platform::rt().host().open_text_file(files::host_path(path).string()))
        platform::MsgBox("can not find Notepad in:- " + forms::get<Form8>().notepad_directory);
}
