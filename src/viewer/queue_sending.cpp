// The queue window's sending: its files straight to the plotter in the plot-only mode, "Plot all
// in Queue" through the Vizor window's plot run, "Abort All", the last-plotted folder kept to its
// newest files, and the folder watch's tick.
#include <algorithm>
#include <limits>
#include <unordered_set>

#include "core/form1.h"
#include "core/form11.h"
#include "core/link.h"
#include "core/sender.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "platform/serial.h"
#include "plotfiles/reader.h"
#include "plotfiles/writer.h"
#include "viewer/form13.h"
#include "viewer/form63.h"
#include "viewer/form8.h"
#include "viewer/plot_run.h"

using platform::MsgBox;
namespace files = platform::files;

namespace {

// The last-plotted folder keeps this many files.
constexpr int kLastPlottedKept = 19;

Form13& viewer_window() { return forms::get<Form13>(); }

}  // namespace

// ---- The plot-only mode --------------------------------------------------------------------------

void Form8::send_queue_directly() {
    const Settings& c = cfg();
    Form1& main = forms::get<Form1>();
    Sender& s = sender();
    remove_last_file();
    if (c.not_first_run == 0) Timer1.set_timer_enabled(false);
    if (!file_port() && main.do_once == 0) main.version();
    number_files = 0;
    while (!List1.List(number_files).empty()) ++number_files;
    current_file = List1.List(0);
    ln = 0;
    if (number_files > 1) {
        s.queue_all_sent = 0;
        s.queue_run = 0;
        s.queue_send_mode = 255;
    } else {
        s.queue_all_sent = 255;
    }
    next_one();
}

// The entry counts as sent before plot_file: for the output file the send ends inside that call
// and the next entry follows at once, and the end of a send looks for copies of the file from the
// next entry on. The copy into the last-plotted folder is made first, so that "Auto delete" never
// removes a file that has no copy there.
void Form8::next_one() {
    const Settings& c = cfg();
    Sender& s = sender();
    if (number_files == 0) {
        if (c.auto_detect_files != 1) MsgBox("No files in queque for Plotting !");
        return;
    }
    if (ln >= number_files) {
        s.queue_all_sent = 255;
        s.queue_send_mode = 0;
        if (c.delete_after_plot == 1) File1.Refresh();
        old_file = new_file = 0;
        List1.Clear();
        Text1.set_text("All files sent");
        show_last_plotted();
        platform::Beep();
        return;
    }
    Pl = List1.List(ln);
    Text1.set_text("Sending " + Pl);
    ++ln;
    if (Pl.empty()) return;
    current_file = viewer::without_pause(Pl);
    fname = path_of(current_file);
    const bool copied = viewer::copy_to_last_plotted(fname, current_file);
    s.keep_source = viewer::may_delete_source(fname, current_file, copied) ? 0 : 1;
    show_last_plotted();
    if (!plot_file(fname)) s.keep_source = 0;  // the operator has been told; the queue stops here
}

// ---- "Plot all in Queue" -------------------------------------------------------------------------

void Form8::Command3_Click() {
    const Settings& c = cfg();
    Form1& main = forms::get<Form1>();
    if (main.now_sending != 0) {
        if (c.auto_detect_files == 1 && c.pause_on_new_file == 1)
            MsgBox("This File is Plotting, New Files can be sent when Plotting is complete");
        return;
    }
    if (viewer::start_refused()) return;
    Form13& v = viewer_window();
    v.load();  // its set-up clears plot_all_in: it runs before the run's values are set
    if (c.send_one_at_a_time == 1 || c.pause_between_markers == 1) {
        Command18.set_visible(true);
        Command6.set_visible(false);
    }
    v.frames_made = 0;
    plot_all_in = 1;
    sender().queue_run = 0;
    plotfiles::reader().reset_current_pen();
    main.sp_keep = 100;
    v.end_timing = 0;
    v.new_timer_plot = 0;
    Command1.set_visible(true);
    File1.Refresh();
    Frame1.set_visible(false);
    plot_direct = 1;
    plotfiles::Writer& w = plotfiles::writer();
    w.frame_tool = w.frame_tool_sent = plotfiles::Writer::kNoTool;
    if (c.not_first_run == 0) Timer1.set_timer_enabled(false);
    arrange_plot();
    v.hide();
    v.plot_all = 1;
    if (c.minimize_after_plot_all == 0 && c.pause_on_new_file == 1) set_window_state(platform::WindowState::Normal);
    using_vizor = 0;
    v.plot_form13();
    forms::get<form11>().hide();
    if (c.auto_detect_files == 1 && c.minimize_after_plot_all == 1) {
        set_window_state(platform::WindowState::Minimized);
        main.hide();
    }
}

// ---- "Abort All" --------------------------------------------------------------------------------

void Form8::Command1_Click() {
    Sender& s = sender();
    Form13& v = viewer_window();
    v.abort_wait = 1;
    s.plot_busy = 0;
    clear_progress();
    forms::get<Form1>().MSComm1.set_Handshaking(platform::comNone);
    open_port();
    try {
        port_output("!Z;PU0,0;PU0,0;");
        port_output(std::string("\x1b") + ".K");
    } catch (const platform::RuntimeError&) {
        // A port that fails now has nothing more to stop; the run still ends.
    }
    s.abort_all = 255;
    s.queue_all_sent = 255;
    end_plot();
    Command1.set_visible(false);
    if (cfg().auto_detect_files == 1) keep_dropped_files();
    File1.Refresh();
    plot_all_in = 0;
    Command18.set_visible(false);
    Command6.set_visible(true);
    // Nothing is going out any more: the plot buttons are there again for the next plot.
    Command3.set_visible(true);
    if (v.loaded()) v.Command6.set_visible(true);
}

void Form8::form70_abort() { Command1_Click(); }

// The progress bars and file names of this window and of the "Plotting Progress" window.
void Form8::clear_progress() {
    ProgressBar1.set_value(0);
    Text2.set_text("");
    Form63& progress = forms::get<Form63>();
    progress.ProgressBar1.set_value(0);
    progress.Text1.set_text("");
}

// The files still in the drop folder go into the last-plotted folder and leave the drop folder
// when files were still queued; a file that could not be copied stays where it is. Failures here
// reach nobody: the abort goes on.
void Form8::keep_dropped_files() {
    const std::string folder = cfg().plot_folder;
    std::vector<std::string> copied;
    try {
        File3.set_path(folder);
    } catch (const platform::RuntimeError&) {
        return;  // no watched folder: nothing to keep
    }
    for (int i = 0; !File3.List(i).empty(); ++i) {
        const std::string name = File3.List(i);
        try {
            files::make_folders(cfg().user_files_folder);
            files::copy_file(files::join(folder, name), viewer::last_plotted_path(name));
            files::mark_accessed(viewer::last_plotted_path(name));
            copied.push_back(name);
        } catch (const platform::RuntimeError&) {
        }
    }
    remove_last_file();
    show_last_plotted();
    if (List1.List(0).empty()) return;
    for (const std::string& name : copied) {
        try {
            files::remove_file(files::join(folder, name));
        } catch (const platform::RuntimeError&) {
        }
    }
}

// ---- The last-plotted folder ------------------------------------------------------------------------

void Form8::show_last_plotted() {
    try {
        File2.set_path(cfg().user_files_folder);
    } catch (const platform::RuntimeError&) {
        // Not there yet: the first copy makes it.
    }
}

// The least recently used go first; on equal times the first listed. A file that cannot be
// deleted is reported and the pruning stops there.
void Form8::remove_last_file() {
    show_last_plotted();
    const std::string folder = cfg().user_files_folder;
    while (File2.ListCount() > kLastPlottedKept) {
        int64_t oldest = std::numeric_limits<int64_t>::max();
        old_file = 0;
        try {
            for (int i = 0; i < File2.ListCount(); ++i) {
                const int64_t used = files::accessed_seconds(files::join(folder, File2.List(i)));
                if (used >= oldest) continue;
                oldest = used;
                old_file = static_cast<int16_t>(i);
            }
            files::remove_file(files::join(folder, File2.List(old_file)));
        } catch (const platform::RuntimeError& e) {
            MsgBox("Could not remove an old file from " + folder + ": " + e.what());
            return;
        }
        File2.Refresh();
    }
}

// ---- The folder watch ---------------------------------------------------------------------------------

// A queue entry names its file also behind a pause or plotted mark, and in any letter case (Windows
// names): such a file is not queued a second time. The folder watch never asks about the date
// order of a large folder.
void Form8::Timer1_Timer() {
    const Settings& c = cfg();
    try {
        File1.set_path(Dir1.path());
    } catch (const platform::RuntimeError&) {
        timer_done = 1;
        return;  // the folder is gone: nothing to list
    }
    if (c.file_order_date != 0) {
        load_date_order(false);
    } else {
        List4.Clear();
        for (int i = 0; i < File1.ListCount(); ++i) List4.AddItem(File1.List(i));
    }
    std::unordered_set<std::string> queued;
    for (int i = 0; !List1.List(i).empty(); ++i)
        queued.insert(platform::to_lower_ascii(viewer::file_of_entry(List1.List(i))));
    bool added = false;
    for (int i = 0; i < List4.ListCount(); ++i) {
        const std::string name = List4.List(i);
        if (!queued.insert(platform::to_lower_ascii(name)).second) continue;
        List1.AddItem(name);
        added = true;
    }
    const bool minimized = window_state() == platform::WindowState::Minimized;
    if (added && c.pause_on_new_file == 1) {
        set_window_state(platform::WindowState::Normal);
        start_waiting_ = false;
    } else if ((added || start_waiting_) && minimized) {
        start_watched_queue();
    } else if (!minimized) {
        start_waiting_ = false;  // the operator has the window: the files wait in the queue
    }
    timer_done = 1;
}

// New files start the queue once the plot in progress has ended; a later tick starts them.
void Form8::start_watched_queue() {
    if (viewer::plot_run_busy()) {
        start_waiting_ = true;
        return;
    }
    start_waiting_ = false;
    if (List1.List(0).empty()) return;
    if (forms::get<Form1>().tamra != 0) return Command2_Click();
    Command3_Click();
    const Settings& c = cfg();
    if (c.show_progress_popup == 1 && c.pause_on_new_file == 0) forms::get<Form63>().show();
}
