// The queue window's set-up from the settings, its options, leaving it, and its small buttons.
#include <algorithm>
#include <vector>

#include "core/config_file.h"
#include "core/form1.h"
#include "core/language.h"
#include "core/sender.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotfiles/form46.h"
#include "plotfiles/vector_store.h"
#include "viewer/form13.h"
#include "viewer/form41.h"
#include "viewer/form62.h"
#include "viewer/form63.h"
#include "viewer/form8.h"
#include "viewer/refused_files.h"
#include "viewer/set_aside_files.h"

using platform::MsgBox;
namespace files = platform::files;

namespace {

Form13& viewer_window() { return forms::get<Form13>(); }

// The file-type filter: what Combo1 offers and the pattern of each.
struct FileType {
    const char* shown;
    const char* pattern;
};
constexpr FileType kFileTypes[] = {
    {"All Files (*.*)", "*.*"},
    {"Gerber Files (*.gbr)", "*.gbr"},
    {"HPGL/DMPL Files (*.plt)", "*.plt"},
    {"Polygon Files (*.p?" "?)", "*.p?" "?"},  // apart, so that no "??)" is read as a trigraph
    {"Halvard Files (*.hvl)", "*.hvl"},
    {"Letra Files (*.hpg)", "*.hpg"},
    {"DXF Files (*.dxf)", "*.dxf"},
    {"Sim Files (*.sim)", "*.sim"}};
constexpr int kFileTypeCount = static_cast<int>(std::size(kFileTypes));

// A settings file edited by hand may hold any number: a type the list does not have lists all files.
int file_type_of(int index) { return index >= 0 && index < kFileTypeCount ? index : 0; }

}  // namespace

// ---- Set-up -------------------------------------------------------------------------------------------

void Form8::Form_Load() {
    Settings& s = cfg();
    plot_all_in = using_vizor = que_next = 0;
    set_captions_from_language();
    form_loaded_ = 0;
    show_options();
    Command1.set_visible(false);
    for (const FileType& t : kFileTypes) Combo1.AddItem(t.shown);
    Combo1.set_ListIndex(file_type_of(s.file_type_index));
    Label13.set_visible(false);
    set_folders();
    set_file_pattern();
    new_file = old_file = 0;
    // The kept list is read before anything at load may add to it: the sweep keeps an older
    // version it puts back beside a new save.
    recall_kept_files();
    for (const auto& [key, stamp] : viewer::refused_files().recall()) note_plotted(key, stamp);
    put_back_set_aside(s.plot_folder);
    aside_timer.set_timer_enabled(!viewer::set_aside_files().empty());
    recall_held_entries();
    settle_left_over_plots();
    form_loaded_ = 1;
    if (s.file_order_date == 1) load_date_order();
}

void Form8::set_captions_from_language() {
    set_captions(8, 2, Label2, Label4, Label5, Label6, Label7, Label8, Label9, Label10, Label11, Command1, Command2,
                 Command3, Command4, Command5, Command6);
    Command13.set_caption(language_text(8, 16));
    set_captions(8, 17, Command8, Command9, Command10, Command11, Check1, Check2, Check3, Check4, Command7, Label14,
                 Label15, Label16, Label17);
}

// The option boxes from the settings, their handlers held back from acting on the window while
// they are set; the boxes that each option shows or hides.
void Form8::show_options() {
    Settings& s = cfg();
    if (s.plotter_model != 4) {
        Check7.set_visible(false);
        Check7.set_value(0);
        s.send_one_at_a_time = 0;
    } else {
        Check7.set_visible(true);
        Check7.set_value(s.send_one_at_a_time);
    }
    Command17.set_visible(false);
    Check8.set_value(s.pause_between_markers);
    Frame1.set_visible(false);
    plot_direct = 0;
    loading_options_ = 1;
    Check4.set_value(s.merge_nest);
    if (s.file_order_date == 1) {
        Option2.set_value(true);
    } else {
        Option1.set_value(true);
    }
    const bool watching = s.auto_detect_files == 1;
    Timer1.set_timer_enabled(watching);
    Check1.set_value(watching ? 1 : 0);
    show_all({&Command5, &Check5, &Check2, &Command13, &Label8}, watching);
    Check6.set_visible(watching);
    Command6.set_visible(!watching);
    if (watching) {
        s.delete_after_plot = 1;
        Check3.set_value(1);
    }
    Check3.set_enabled(!watching);
    Command14.set_enabled(watching);
    loading_options_ = 0;
    if (s.merge_nest == 1) {
        Command3.set_visible(false);
        s.delete_after_plot = 0;
        s.auto_detect_files = 0;
        Check1.set_visible(false);
        Check1.set_value(0);
        show_all({&Check2, &Label8, &Command5}, false);
        Command6.set_enabled(true);
    } else {
        Command3.set_enabled(true);
    }
    Check3.set_value(s.delete_after_plot);
    Check5.set_value(s.show_progress_popup);
    // The box shows the setting the watch acts on, also while it is out of sight: ticking "Auto
    // Detect" shows it as it stands.
    Check2.set_value(s.pause_on_new_file == 1 ? 1 : 0);
    Check6.set_visible(s.pause_on_new_file == 1 && s.auto_detect_files == 1);
    Check6.set_value(s.minimize_after_plot_all);
}

// The folders as the settings left them. A drive or folder that is not there gives way to drive C,
// and the set-up goes on from there.
void Form8::set_folders() {
    Settings& s = cfg();
    try {
        File1.set_path(s.last_drive);
        show_last_plotted();
        Dir1.set_path(s.plot_folder);
        Dir2.set_path(s.plot_folder);
        Drive1.set_drive(s.last_drive);
    } catch (const platform::RuntimeError&) {
        MsgBox("Last selected Disk Drive is Empty");
        try {
            File1.set_path("c:\\");
            Dir1.set_path("c:\\");
            Dir2.set_path("c:\\");
            Drive1.set_drive("c:\\");
        } catch (const platform::RuntimeError& e) {
            MsgBox(std::string("The folder c:\\ cannot be read: ") + e.what());
        }
        s.plot_folder = "c:\\";
        s.last_drive = "c:\\";
        save_config();
    }
}

void Form8::set_file_pattern() { File1.set_pattern(kFileTypes[file_type_of(cfg().file_type_index)].pattern); }

void Form8::Combo1_Click() {
    cfg().file_type_index = static_cast<int16_t>(file_type_of(Combo1.ListIndex()));
    set_file_pattern();
}

// ---- Leaving ------------------------------------------------------------------------------------------

void Form8::Form_Unload(int& cancel) {
    if (kept_while_sending()) {
        cancel = 1;
        return;
    }
    leave_window();
}

void Form8::Command6_Click() {
    if (kept_while_sending()) return;
    leave_window();
    unload();
}

// Whatever the queue holds: the file going out may have left it already. A run the operator started
// from the Vizor goes on without this window; the watch would not.
bool Form8::kept_while_sending() {
    const bool sending_queue = direct_.active || sender().queue_send_mode == 255;
    const bool watch_plotting = cfg().auto_detect_files == 1 && viewer::plot_run_busy();
    if (forms::get<Form1>().ending_program() || !(sending_queue || watch_plotting)) return false;
    MsgBox("Can not 'Exit' while Plotting screen will Minimize");
    Command18_Click();
    return true;
}

// The main window comes back, unless the program is on its way to its end (with the folder watch
// on, the program keeps running and the main window starts it anew).
void Form8::leave_window() {
    Timer1.set_timer_enabled(false);
    queue_to_string();
    save_config();
    forms::get<Form63>().unload();
    forms::get<Form62>().unload();
    viewer_window().unload();
    Form1& main = forms::get<Form1>();
    if (!main.ending_program()) main.show();
}

void Form8::Command13_Click() { Command6_Click(); }

void Form8::Command5_Click() { Command18_Click(); }

// What the watch queued while the operator had the window starts as new drops do, whether the
// window went down by "Plot Later/Minimize" or by the window manager's button; the entries held
// for the operator wait for the operator, and those of a run over the queue are the run's.
void Form8::Form_Resize() {
    if (window_state() != platform::WindowState::Minimized || cfg().auto_detect_files != 1) return;
    if (sender().queue_send_mode == 255 || forms::get<Form13>().walking_queue()) return;
    for (int i = 0; !List1.List(i).empty(); ++i)
        if (!held(List1.List(i))) start_waiting_ = true;
}

void Form8::Command18_Click() {
    set_window_state(platform::WindowState::Minimized);
    forms::get<Form1>().hide();
}

// ---- Options ----------------------------------------------------------------------------------------

// A tick refused while a plot is busy is put back; the click that putting it back makes does
// nothing.
bool Form8::tick_refused(platform::CheckBox& box) {
    if (reverting_) return true;
    if (form_loaded_ != 1 || !refuse_while_busy()) return false;
    reverting_ = true;
    box.set_value(box.value() == 1 ? 0 : 1);
    reverting_ = false;
    return true;
}

// Auto detect: the window shows the watched folder fixed, every file dropped there is queued and
// deleted once plotted (a copy stays in the last-plotted folder).
void Form8::Check1_Click() {
    if (tick_refused(Check1)) return;
    Settings& s = cfg();
    s.pause_between_markers = 0;
    s.send_one_at_a_time = 0;
    Check7.set_value(0);
    Check8.set_value(0);
    plot_all_in = 0;
    const bool watching = Check1.value() == 1;
    show_all({&Command8, &Command9, &Dir1, &Command4, &Drive1, &Label9, &Label6, &Label4}, !watching);
    show_all({&Dir2, &Label16, &Label17, &Command14}, watching);
    Check3.set_visible(!watching);
    Check5.set_visible(watching);
    Check2.set_visible(watching);
    Command5.set_visible(watching);
    Command6.set_visible(!watching);
    Command13.set_visible(watching);
    Label8.set_visible(watching);
    s.auto_detect_files = watching ? 1 : 0;
    Timer1.set_timer_enabled(watching);
    if (watching) {
        s.delete_after_plot = 1;
        Check3.set_value(1);
        Check3.set_enabled(false);
        if (loading_options_ != 1) Command7_Click();
    } else {
        Check6.set_visible(false);
        empty_queue();
        Check3.set_value(0);
        Check3.set_enabled(true);
    }
    Check6.set_visible(Check2.value() == 1);
    save_config();
}

void Form8::Check2_Click() {
    const bool pausing = Check2.value() == 1;
    cfg().pause_on_new_file = pausing ? 1 : 0;
    Check6.set_visible(pausing);
    Check5.set_visible(!pausing);
    save_config();
}

void Form8::Check3_Click() { cfg().delete_after_plot = Check3.value() == 1 ? 1 : 0; }

// Merging stops the run's chain after the stream going out: it waits until the run is over.
void Form8::Check4_Click() {
    if (loading_options_ != 1 && tick_refused(Check4)) return;
    Settings& s = cfg();
    Form13& v = viewer_window();
    merge_set = 1;
    plotfiles::vector_store().vector_count = 0;
    plotfiles::vector_store().vector_read_index = 0;
    if (s.merge_nest == 1) {
        s.split_marker = 0;
        v.Label27.set_caption("Off");
    }
    if (loading_options_ != 1) {
        const bool merging = Check4.value() == 1;
        s.merge_nest = merging ? 1 : 0;
        s.delete_after_plot = 0;
        Check3.set_value(0);
        s.auto_detect_files = 0;
        Command3.set_visible(!merging);
        Check1.set_visible(!merging);
        if (merging) {
            Check1.set_value(0);
            show_all({&Check2, &Label8, &Command5}, false);
            Command6.set_visible(true);
            forms::get<Form46>().show();
            v.Frame5.set_caption("Files Open");
            s.split_marker = 0;
            v.Label27.set_caption("Off");
            if (s.plotter_model != 5) show_all({&v.Frame15, &v.Option6, &v.Option7}, false);
            s.scale_plot = 0;
        } else {
            v.Frame5.set_caption("Files in Queue, Click to Display");
            show_all({&v.Frame15, &v.Option6, &v.Option7}, true);
        }
    }
    save_config();
}

void Form8::Check5_Click() {
    cfg().show_progress_popup = Check5.value() == 1 ? 1 : 0;
    save_config();
}

void Form8::Check6_Click() {
    cfg().minimize_after_plot_all = Check6.value() == 1 ? 1 : 0;
    save_config();
}

// "Send One at a Time" and "Pause Between Markers" exclude each other; both may be off.
void Form8::Check7_Click() { tick_excluding(Check7, cfg().send_one_at_a_time, Check8, cfg().pause_between_markers); }

void Form8::Check8_Click() { tick_excluding(Check8, cfg().pause_between_markers, Check7, cfg().send_one_at_a_time); }

void Form8::tick_excluding(const platform::CheckBox& box, uint8_t& value, platform::CheckBox& other,
                           uint8_t& other_value) {
    value = box.value() == 1 ? 1 : 0;
    if (value == 0) return;
    other.set_value(0);
    other_value = 0;
}

// ---- Small buttons -------------------------------------------------------------------------------------

void Form8::Command12_Click() {
    const std::string log = Form41::log_path();
    if (!files::exists(log) || !platform::rt().host().open_text_file(files::host_path(log).string()))
        MsgBox("The plotting log " + log + " cannot be opened");
}

void Form8::Command14_Click() {
    Drive1.set_visible(true);
    Dir1.set_visible(true);
    Dir2.set_visible(false);
    Command14.set_visible(false);
}

void Form8::Command17_Click() {
    MsgBox(std::string("                                      Live Plot Queue Info\r\r") +
           "When checked the files in the queue will not disappear into the Plotters buffer,\r" +
           "but will stay in the Queue allowing live editing if required by clicking the file name.\r\r" +
           "Un-checked the files will go into the Plotters buffer as fast a possible freeing the Computer,\r" +
           "but once they have entered the Plotters buffer no editing will be be available");
}

// ---- The last-plotted folder by last use ----------------------------------------------------------------

// The text of the last-access date and time, as the file list shows dates.
void Form8::ShowFileInfo(const std::string& path) { last_access_text = files::accessed_text(path); }

// Most recently used first; on equal times the first listed. At most 101 files are listed.
void Form8::list_last_plotted() {
    constexpr int kMostListed = 101;
    Frame1.set_visible(true);
    List2.Clear();
    List3.Clear();
    show_last_plotted();
    struct Used {
        int16_t index;
        int64_t when;
        std::string text;
    };
    std::vector<Used> used;
    const std::string folder = cfg().user_files_folder;
    for (int16_t i = 0; i < File2.ListCount() && i < kMostListed; ++i) {
        const std::string path = files::join(folder, File2.List(i));
        try {
            ShowFileInfo(path);
            used.push_back({i, files::accessed_seconds(path), last_access_text});
        } catch (const platform::RuntimeError&) {
            // Gone since the folder was listed: nothing to show.
        }
    }
    std::stable_sort(used.begin(), used.end(), [](const Used& a, const Used& b) { return a.when > b.when; });
    for (const Used& u : used) {
        List2.AddItem(File2.List(u.index));
        List3.AddItem(u.text);
    }
    if (!used.empty()) new_file = used.front().index;
}
