#include "viewer/form8.h"

#include "core/config_file.h"
#include "core/form1.h"
#include "core/sender.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotfiles/dxf_reader.h"
#include "plotfiles/reader.h"
#include "plotfiles/window_links.h"
#include "plotfiles/writer.h"
#include "viewer/display.h"
#include "viewer/plot_run.h"
#include "viewer/form13.h"
#include "viewer/unwritten_records.h"

namespace files = platform::files;

namespace {
Form13& viewer_window() { return forms::get<Form13>(); }
plotfiles::Reader& reading() { return plotfiles::reader(); }

// The marker's size as the viewer shows it after a load: length (x) and width (y), mm.
double shown_length() { return platform::Val(viewer_window().Text6.text()); }
double shown_width() { return platform::Val(viewer_window().Text7.text()); }

int32_t units(double v) { return static_cast<int32_t>(platform::round_half_even(v)); }
}  // namespace

Form8::Form8() : Form("Form8", "Marlo File Control") {
    // The design: the folder boxes of the plain queue; set-up shows what the options ask for.
    show_all({&Dir2, &Command14, &Label16, &Label17, &List4, &Label13, &Command1, &Command5, &Command18, &Command13,
              &Label8, &Check2, &Check5, &Check6, &Command17, &Frame1, &File3},
             false);
    popup.set_visible(false);
    Dir2.set_enabled(false);  // the watched folder changes only through "Change Folder"
    Text1.set_locked(true);
    Text2.set_locked(true);
    Text1.on_change = [this] { follow_status(); };
    wire_handlers();
    auto& links = plotfiles::window_links();
    links.x_merge = &x_merge;
    links.y_merge = &y_merge;
    // While the folder watch plots on its own, a refused file holds nothing up.
    links.tell_refusal = [this](const std::string& text) {
        if (!loaded() || cfg().auto_detect_files != 1) return false;
        tell_refusal(text, fname);
        return true;
    };
    // An option dialog changed how files are read: the file on show is read and drawn again.
    links.reload_file = [this] {
        if (viewer_window().loaded()) show_again();
    };
}

void Form8::show_all(std::initializer_list<platform::Control*> controls, bool visible) {
    for (platform::Control* c : controls) c->set_visible(visible);
}

void Form8::wire_handlers() {
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
    Command3.on_click = [this] { Command3_Click(); };
    Command4.on_click = [this] { Command4_Click(); };
    Command5.on_click = [this] { Command5_Click(); };
    Command6.on_click = [this] { Command6_Click(); };
    Command7.on_click = [this] { Command7_Click(); };
    Command8.on_click = [this] { Command8_Click(); };
    Command9.on_click = [this] { Command9_Click(); };
    Command10.on_click = [this] { list_last_plotted(); };
    Command11.on_click = [this] { Frame1.set_visible(false); };
    Command12.on_click = [this] { Command12_Click(); };
    Command13.on_click = [this] { Command13_Click(); };
    Command14.on_click = [this] { Command14_Click(); };
    Command15.on_click = [this] { Command15_Click(); };
    Command16.on_click = [this] { Command16_Click(); };
    Command17.on_click = [this] { Command17_Click(); };
    Command18.on_click = [this] { Command18_Click(); };
    Check1.on_click = [this] { Check1_Click(); };
    Check2.on_click = [this] { Check2_Click(); };
    Check3.on_click = [this] { Check3_Click(); };
    Check4.on_click = [this] { Check4_Click(); };
    Check5.on_click = [this] { Check5_Click(); };
    Check6.on_click = [this] { Check6_Click(); };
    Check7.on_click = [this] { Check7_Click(); };
    Check8.on_click = [this] { Check8_Click(); };
    Combo1.on_click = [this] { Combo1_Click(); };
    Option1.on_click = [this] { Option1_Click(); };
    Option2.on_click = [this] { Option2_Click(); };
    Drive1.on_change = [this] { Drive1_Change(); };
    Dir1.on_change = [this] { Dir1_Change(); };
    File1.on_click = [this] { File1_Click(); };
    File2.on_click = [this] { File2_Click(); };
    List4.on_click = [this] { List4_Click(); };
    List2.on_click = [this] { List2_Click(); };
    List1.on_mouse_down = [this](int button) { List1_MouseDown(button); };
    List1.on_mouse_up = [this](int button) { List1_MouseUp(button); };
    List1.on_click = [this] { List1_Click(); };
    Cut.on_click = [this] { Cut_Click(); };
    copy.on_click = [this] { copy_Click(); };
    copy_quant.on_click = [this] { copy_quant_Click(); };
    Paste.on_click = [this] { Paste_Click(); };
    add_pause.on_click = [this] { add_pause_Click(); };
    Timer1.on_timer = [this] { Timer1_Timer(); };
    messages_timer.on_timer = [this] { show_messages(); };
    aside_timer.on_timer = [this] { settle_set_aside(); };
    send_hooks().next_one = [this] { next_one(); };
    send_hooks().plot_ended = [this](bool whole) { plot_ended(whole); };
    send_hooks().opened_as_taken = [this] { return !direct_.active || viewer::still_as_taken(direct_); };
    viewer::unwritten_records().told = [this](const std::string& text, bool news) {
        if (!news) return;
        if (loaded()) return tell(text);
        platform::MsgBox(text);
    };
}

// ---- Loading one entry ----------------------------------------------------------------------------

// The queue folder is the settings' while the window is closed: a run going on meanwhile must not
// load the window again (its queue would come back empty).
std::string Form8::path_of(const std::string& name) const {
    const std::string folder = loaded() ? Dir1.path() : cfg().plot_folder;
    return folder + (!folder.empty() && folder.back() == '\\' ? "" : "\\") + name;
}

void Form8::open_file() {
    Form13& v = viewer_window();
    plotfiles::Reader& r = reading();
    r.reset_reading_for_file();
    v.Cls();
    plotfiles::writer().frame_files_open = 0;
    v.lplot_tool = 0;
    Pl = current_file;
    if (Pl.empty()) return;
    fname = path_of(Pl);
    last_read_ = {files::normalize(fname), viewer::stamp_of(fname)};
    last_read_id_ = files::file_id(fname);
    const std::string ending = fname.size() >= 3 ? fname.substr(fname.size() - 3) : fname;
    if (ending == "dxf" || ending == "DXF")
        plotfiles::read_dxf_file(fname);
    else
        plotfiles::read_plot_file(fname);
    v.screen_scale();
    if (cfg().merge_nest != 1) viewer::display_plot();
}

void Form8::read_defaults() {
    plotfiles::Reader& r = reading();
    viewer_window().restore();
    r.in_comment = 0;
    r.marker_max_x = 0;
    r.merge_offset_x = 0;
    r.unit_scale = 1.0;
    r.file_language = 0;
    r.pen_state = plotfiles::cmd::PU;
    r.total_extent_x = 0;
    r.total_extent_y = 0;
}

// ---- The queue into the viewer --------------------------------------------------------------------

// What every showing of the queue starts with: the recall string and the settings saved.
void Form8::prepare_for_showing() {
    Form13& v = viewer_window();
    plotfiles::Reader& r = reading();
    Frame1.set_visible(false);
    queue_to_string();
    r.split_spill_open = 0;
    v.plot_all = 0;
    sender().abort_all = 0;
    v.scan_just_done = 0;
    r.carried.display_extent_x = 0;
    r.carried.input_window_on = 0;
    save_config();
}

void Form8::copy_queue_to_viewer() {
    Form13& v = viewer_window();
    refill_viewer_queue();
    current_file = viewer::file_of_entry(List1.List(0));
    v.Text4.set_text(current_file);
    v.Text5.set_text(Dir1.path());
    v.Frame5.set_visible(number_files >= 2);
    read_defaults();
    v.scan_do = 0;
}

void Form8::arrange_plot() {
    const Settings& s = cfg();
    merge_set = 0;
    reading().reset_current_pen();
    viewer_window().frames_made = 0;
    reading().merge_pass = 1;
    prepare_for_showing();
    sender().queue_send_mode = 0;
    copy_queue_to_viewer();
    if (s.auto_detect_files == 1 && s.pause_on_new_file == 1 && s.minimize_after_plot_all == 1)
        set_window_state(platform::WindowState::Minimized);
    if (plot_direct == 0) {
        hide();
        viewer_window().show();
    }
    open_file();
}

void Form8::Command2_Click() {
    // The plot-only mode starts sending: not while another plot is busy.
    if (forms::get<Form1>().tamra == 1 && viewer::start_refused()) return;
    start_showing();
    if (forms::get<Form1>().tamra == 1) return send_queue_directly();
    plot_direct = 0;  // "Plot all in Queue" left it set: the operator asked to see the queue
    show_queue();
}

// Merged files are all read again into an empty store: the store is emptied once for all of them,
// or every marker would stand (and be cut) once more for each showing.
void Form8::show_again() {
    if (cfg().merge_nest != 1) {
        viewer_window().Cls();
        open_file();
        return;
    }
    start_showing();
    show_queue();
}

// What every showing of the queue starts from: the reading's per-run state reset and, merging, the
// store emptied once for all the entries placed in it.
void Form8::start_showing() {
    merge_set = 0;
    reading().reset_notch_history();
    viewer::reset_cross_buffer();
    reading().reset_current_pen();
    viewer_window().frames_made = 0;
    reading().merge_pass = 1;
    if (cfg().merge_nest == 1) plotfiles::vector_store().vector_count = 0;
    prepare_for_showing();
}

// With Merge on "Plot all in Queue" plots the queue as one drawing, every file beside the others
// as "Show File's" lays them out, without showing it: it goes out as the drawing on show, and the
// queue keeps its files, as after "Plot".
void Form8::arrange_merged_queue() {
    plot_all_in = 0;
    using_vizor = 1;
    start_showing();
    sender().queue_send_mode = 0;
    ln = 0;
    copy_queue_to_viewer();
    place_merged_files();
}

void Form8::show_queue() {
    const Settings& s = cfg();
    sender().queue_send_mode = 0;
    ln = 0;
    copy_queue_to_viewer();
    if (s.pause_on_new_file == 0) hide();
    if (plot_direct == 0) {
        hide();
        viewer_window().show();
    }
    if (s.merge_nest != 1) {
        open_file();
        return;
    }
    place_merged_files();
}

// Every queued marker side by side: rows across the paper (along y), or along it (towards
// negative x) when the drawing is turned; a marker that would pass the row limit starts a new row.
// A marker is measured before it is placed: that load counts in none of the merged sizes. The steps
// go by the sizes the viewer shows, in whole millimetres, but never less than a marker's whole
// extent, so that no marker overlaps another whatever the gap.
void Form8::place_merged_files() {
    const Settings& s = cfg();
    Form13& v = viewer_window();
    plotfiles::Reader& r = reading();
    const double gap = s.merge_gap * 40.0, row_limit = s.frame_length - 24.0;
    v.forget_merged_sizes();
    x_merge = y_merge = x_merge_last = y_merge_last = 0;
    double row_width = 0;  // the widest marker of a turned row, plotter units
    current_file = viewer::file_of_entry(List1.List(0));
    r.merge_pass = 1;
    open_file();
    viewer::display().frame_advance_length = 0;
    for (int i = 1; !List1.List(i).empty(); ++i) {
        current_file = viewer::file_of_entry(List1.List(i));
        if (!platform::files::exists(path_of(current_file))) {
            platform::MsgBox("Cannot read file " + path_of(current_file));  // skipped: the others still fit
            continue;
        }
        const double width_before = r.total_extent_y;  // of the marker placed last
        if (v.rotate == 0) {
            y_merge = units(std::max(y_merge + shown_width() * 40 + gap, y_merge + width_before));
            if (shown_length() * 40 > x_merge_last) x_merge_last = units(shown_length() * 40);
        } else {
            if (shown_width() * 40 > y_merge_last) y_merge_last = units(shown_width() * 40);
            row_width = std::max<double>(row_width, r.total_extent_y);
        }
        const Form13::MergedSizes placed = v.merged_sizes();
        r.merge_pass = 0;
        open_file();  // measures the marker: nothing is stored
        v.keep_merged_sizes(placed);
        if (v.rotate == 0 && shown_width() + y_merge / 40.0 > row_limit) {
            y_merge = 0;
            x_merge = units(std::max(x_merge_last + gap, static_cast<double>(placed.turn_length)));
        } else if (v.rotate != 0) {
            // Turned, the row runs towards negative x: the marker ends the gap before the one placed
            // last, a step of its own length.
            x_merge = units(x_merge - static_cast<double>(r.total_extent_x) - gap);
            if (placed.xm + std::abs(x_merge) / 40.0 > row_limit) {
                x_merge = 0;
                y_merge = units(std::max(y_merge + y_merge_last + gap, y_merge + row_width));
                row_width = 0;
            }
        }
        r.merge_pass = 1;
        open_file();
        viewer::display().frame_advance_length = 0;
    }
    viewer::display_plot();
}
