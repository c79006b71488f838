// The queue window's sending: its files straight to the plotter in the plot-only mode, "Plot all
// in Queue" through the Vizor window's plot run, "Abort All", the last-plotted folder kept to its
// newest files, and the folder watch's tick.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <limits>
#include <set>
#include <unordered_set>
#include <utility>

#include "core/form1.h"
#include "core/config_file.h"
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
#include "viewer/form41.h"
#include "viewer/form63.h"
#include "viewer/form8.h"
#include "viewer/job_in_flight.h"
#include "viewer/kept_files.h"
#include "viewer/plot_run.h"
#include "viewer/refused_files.h"
#include "viewer/unwritten_records.h"

using platform::MsgBox;
namespace files = platform::files;

namespace {

// The last-plotted folder keeps this many files.
constexpr int kLastPlottedKept = 19;

Form13& viewer_window() { return forms::get<Form13>(); }

// The entries held for the operator are known by their file.
std::string held_key(const std::string& entry) { return viewer::file_of_entry(entry); }

// Only files that lie in the folder are plotted: a link leads out of it.
std::string link_message(const std::string& folder, const std::string& name) {
    return "The file " + name + " in " + folder + " is a link to a file elsewhere: only files that lie in the folder are plotted";
}

// A queued file its writer saved again: the watch takes it again as a new save.
std::string saved_after_queued(const std::string& name) {
    return name + " was saved again after it was queued: it is queued again once it has settled";
}

// Why the watch will not queue a file of its folder; empty when it takes it.
std::string refusal_of(const std::string& folder, const std::string& name, const viewer::FileStamp& stamp) {
    if (!viewer::addressable(name)) return viewer::unaddressable_message(folder, name);
    if (files::is_link(files::join(folder, name))) return link_message(folder, name);
    if (stamp.size == 0) return "File " + files::join(folder, name) + " is empty";
    return "";
}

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
    current_file = viewer::file_of_entry(List1.List(0));
    ln = 0;
    direct_started_ = 0;
    direct_passes_held_ = starting_by_watch_;
    kept_note_.clear();
    if (number_files == 0) {
        if (c.auto_detect_files != 1) MsgBox("No files in queque for Plotting !");
        return;
    }
    // Also a single file is followed by next_one, which takes it off the queue and says all is sent.
    s.queue_all_sent = 0;
    s.queue_run = 0;
    s.queue_send_mode = 255;
    next_one();
}

// Each entry leaves the queue once it has gone out whole (or was passed over), so that the queue
// always lists what is left to plot. The copy into the last-plotted folder is made before the send:
// for the output file the send ends inside plot_file, and "Auto delete" never removes a file that
// has no copy there.
void Form8::next_one() {
    const Settings& c = cfg();
    Sender& s = sender();
    for (;;) {
        if (ln >= number_files) {
            s.queue_all_sent = 255;
            s.queue_send_mode = 0;
            if (c.delete_after_plot == 1) File1.Refresh();
            old_file = new_file = 0;
            show_status(kept_note_.empty() ? "All files sent" : kept_note_);
            show_last_plotted();
            platform::Beep();
            return;
        }
        if (direct_passes_held_ && waiting_for_records()) {
            s.queue_send_mode = 0;
            s.queue_all_sent = 255;
            return;
        }
        Pl = List1.List(ln);
        ++ln;
        if (Pl.empty() || (direct_passes_held_ && held(Pl))) continue;
        current_file = viewer::file_of_entry(Pl);
        fname = path_of(current_file);
        if (gone_from_watched_folder(current_file)) {
            remove_queue_entry(ln - 1);
            continue;
        }
        if (saved_since_queued(Pl)) {
            kept_note_ = status_message();
            remove_queue_entry(ln - 1);
            continue;
        }
        show_status("Sending " + current_file);
        if (viewer::has_pause(Pl) && !paused_before_sending()) return;
        if (refused_directly(fname)) {
            remove_queue_entry(ln - 1);
            continue;
        }
        direct_ = {};
        direct_.active = true;
        direct_.entry = Pl;
        direct_.source = fname;
        direct_.read = viewer::stamp_of(fname);
        direct_.id = files::file_id(fname);
        note_plotted(fname, direct_.read);
        direct_.copied = viewer::copy_to_last_plotted(fname, current_file, plot_sink(fname));
        if (changed_since_taken()) continue;
        direct_.bookkept = true;
        // Kept to its newest files at each copy: a long queue does not pile up copies to list.
        remove_last_file(direct_.copied ? current_file : std::string());
        s.output_appends = file_port() && direct_started_ > 0 ? 1 : 0;
        ++direct_started_;
        if (plot_file(fname) || !direct_.active) return;
        if (changed_since_taken()) continue;
        // Refused before anything went out (the operator has been told): the sending stops here.
        direct_.active = false;
        forget_plotted(fname);
        s.queue_send_mode = 0;
        s.queue_all_sent = 255;
        return;
    }
}

// From its take on, a file changed is not sent, and no copy of it stands as plotted. With the watch
// on it is a new save, queued again once it has settled; otherwise its entry waits held. True then.
bool Form8::changed_since_taken() {
    if (viewer::still_as_taken(direct_)) return false;
    direct_.active = false;
    if (direct_.copied) viewer::drop_copy(current_file);
    forget_plotted(fname);
    if (cfg().auto_detect_files == 1) {
        remove_queue_entry(ln - 1);
        show_status(saved_after_queued(current_file), fname);
        kept_note_ = status_message();
        return true;
    }
    // Held before its entry leaves: the sending goes on with the entry after it.
    kept_note_ = viewer::changed_while_plotted(fname);
    hold_entry(Pl, true, kept_note_);
    remove_queue_entry(ln - 1);
    return true;
}

// A pause mark holds the sending until the operator goes on, as in the Vizor window's run; leaving
// the queue there stops the sending with the rest of the queue in place.
bool Form8::paused_before_sending() {
    Form13& v = forms::get<Form13>();
    v.que_stop = 0;
    v.abort_wait = 0;
    if (v.pause_before_marker()) return true;
    sender().queue_send_mode = 0;
    sender().queue_all_sent = 255;
    ln = static_cast<int16_t>(ln - 1);
    show_status("Stopped before " + current_file);
    return false;
}

namespace {

// The first characters of a file, as far as it has them.
std::string head_of(const std::string& path, size_t n) {
    std::ifstream in(files::host_path(path), std::ios::binary);
    std::string head(n, '\0');
    in.read(head.data(), static_cast<std::streamsize>(n));
    head.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return head;
}

// A DXF drawing: by its name, or by its first group ("0" then "SECTION", a "999" comment, or the
// binary form's sentinel), whatever it is called.
bool is_dxf(const std::string& path) {
    const std::string name = platform::to_lower_ascii(files::file_name_of(path));
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".dxf") == 0) return true;
    const std::string head = head_of(path, 64);
    if (head.rfind("AutoCAD Binary DXF", 0) == 0) return true;
    std::istringstream lines(head);
    std::string code, value;
    if (!(lines >> code >> value)) return false;
    return (code == "0" && value == "SECTION") || code == "999";
}

bool opens(const std::string& path) {
    try {
        files::InputFile file(path);
        return true;
    } catch (const platform::RuntimeError&) {
        return false;
    }
}

}  // namespace

// The plot-only mode sends a file as it stands: only a plot stream may go. A file that cannot be
// read, an empty one or a DXF drawing (the Vizor window reads those) is passed over with one
// message, and the folder watch leaves it where it is.
bool Form8::refused_directly(const std::string& path) {
    const viewer::FileStamp stamp = viewer::stamp_of(path);
    std::string why;
    if (files::is_link(path))
        why = link_message(files::folder_of(path), files::file_name_of(path));
    else if (stamp.size < 0 || files::is_folder(path))
        why = "Cannot read file " + path;
    else if (stamp.size == 0)
        why = "File " + path + " is empty";
    else if (stamp.size > plotfiles::kMostSourceBytes)
        why = plotfiles::oversized_message(path);
    else if (!opens(path))
        why = "Cannot read file " + path;
    else if (is_dxf(path))
        why = "File " + path + " is a DXF drawing, not a plot file: plot it from the Vizor";
    if (why.empty()) return false;
    if (stamp.size >= 0) note_refused(path, stamp);
    tell_refusal(why, path);
    return true;
}

// The end of a file sent as it stands. Whole: the entry leaves the queue and, with auto delete, the
// file goes (unless another entry waits for it, or a new save has landed: that is a new drop). Not
// whole: the entry is held at the head of the queue, marked, for the operator.
void Form8::direct_plot_ended(bool whole) {
    const viewer::StartedPlot p = direct_;
    direct_.active = false;
    const int index = ln - 1;
    const bool listed = index >= 0 && List1.List(index) == p.entry;
    const std::string name = files::file_name_of(p.source);
    if (!whole) {
        forget_plotted(p.source);
        // A file that stopped short while it went out waits with what was said of it, and the rest
        // of the queue goes on: held before its entry leaves, so the sending goes on after it.
        const std::string& cut_short = sender().short_for_file;
        hold_entry(p.entry, true, cut_short.empty() ? viewer::not_plotted_whole(name) : cut_short);
        if (listed) remove_queue_entry(index + 1);
        if (!cut_short.empty()) kept_note_ = cut_short;
        return;
    }
    if (cfg().delete_after_plot == 1 && !queued_again_directly(name) &&
        take_plotted_source(p.source, p.read, p.copied) == viewer::SourceFate::kChanged) {
        forget_plotted(p.source);
        kept_note_ = viewer::saved_again(p.source);
        show_status(kept_note_);
    }
    if (listed) remove_queue_entry(index);
}

// A name is queued again when another entry carries it: one not yet sent, or one held before it.
bool Form8::queued_again_directly(const std::string& name) const {
    for (int i = 0; !List1.List(i).empty(); ++i)
        if (i != ln - 1 && viewer::same_file(Dir1.path(), viewer::file_of_entry(List1.List(i)), name)) return true;
    return false;
}

// A plot of a queued file that ended short is named in the plotting log with how far it went.
void Form8::plot_ended(bool sent_whole) {
    if (const viewer::StartedPlot* p = plot_going_out(); p && !sent_whole)
        forms::get<Form41>().plotting_note(viewer::ended_short(files::file_name_of(p->source)));
    if (direct_.active) {
        direct_plot_ended(sent_whole);
    } else {
        forms::get<Form13>().run_plot_ended(sent_whole);
    }
    show_held_notes();
    viewer::job_in_flight().settled();
}

// A plot that did not finish: its entry (put back when the run had taken it off) waits at the head
// of the queue with the pause mark.
void Form8::hold_entry(const std::string& entry, bool taken_off, const std::string& note) {
    const std::string marked = viewer::paused(entry);
    held_[held_key(entry)] = {marked, note};
    // The note is in the plotting log too, once: a failure told just now is there already.
    if (std::find(unshown_.begin(), unshown_.end(), note) == unshown_.end()) forms::get<Form41>().plotting_note(note);
    if (!loaded()) {
        keep_held_entries();
        std::string& recall = cfg().recall_queue;
        recall = marked + ";" + (recall == ";" ? "" : recall);
        save_config();
        return;
    }
    for (int i = 0; !taken_off && !List1.List(i).empty(); ++i) {
        if (List1.List(i) != entry) continue;
        remove_queue_entry(i);
        break;
    }
    insert_queue_entry(marked, 0);
    // Listed once the entry stands in the queue: a failure told meanwhile shows the held notes.
    keep_held_entries();
    show_held_notes();
}

std::string Form8::status_message() const {
    std::string message = Text1.text();
    if (!held_shown_.empty() && message.ends_with(held_shown_)) message.resize(message.size() - held_shown_.size());
    return message;
}

bool Form8::held(const std::string& entry) const { return viewer::has_pause(entry) && held_.count(held_key(entry)); }

std::string Form8::held_note(const std::string& name) const {
    auto it = held_.find(name);
    return it == held_.end() ? std::string() : it->second.note;
}

void Form8::show_held_notes() {
    if (!loaded() || (held_.empty() && held_shown_.empty())) return;
    std::set<std::string> still_held;
    for (int i = 0; !List1.List(i).empty(); ++i)
        if (viewer::has_pause(List1.List(i))) still_held.insert(held_key(List1.List(i)));
    if (std::erase_if(held_, [&](const auto& h) { return !still_held.count(h.first); }) > 0) keep_held_entries();
    const std::string message = status_message();
    held_shown_.clear();
    for (const auto& [name, h] : held_)
        if (message.find(h.note) == std::string::npos) held_shown_ += (message.empty() && held_shown_.empty() ? "" : "  ") + h.note;
    Text1.set_text(message + held_shown_);
}

void Form8::forget_in_recall(const std::string& entry) {
    std::string& recall = cfg().recall_queue;
    for (size_t at = 0; at < recall.size();) {
        size_t end = recall.find(';', at);
        if (end == std::string::npos) end = recall.size();
        if (recall.compare(at, end - at, entry) == 0) {
            recall.erase(at, std::min(end + 1, recall.size()) - at);
            if (recall.empty()) recall = ";";
            save_config();
            return;
        }
        at = end + 1;
    }
}

viewer::FileStamp Form8::read_stamp(const std::string& path) const {
    return files::normalize(path) == last_read_.first ? last_read_.second : viewer::FileStamp{};
}

// What failed for an earlier plot of the file is old news.
void Form8::note_plotted(const std::string& path, const viewer::FileStamp& stamp) {
    not_again_[viewer::watch_key(path)] = stamp;
    plot_failures_.erase(viewer::watch_key(path));
}

void Form8::forget_plotted(const std::string& path) { not_again_.erase(viewer::watch_key(path)); }

void Form8::note_refused(const std::string& path, const viewer::FileStamp& stamp) {
    note_plotted(path, stamp);
    viewer::refused_files().named(viewer::watch_key(path), stamp);
    viewer::refused_files().keep_only(not_again_);
}

// A file read twice for one start (shown, then plotted) is named once.
void Form8::tell(const std::string& text, const std::string& about) {
    if (std::find(unshown_.begin(), unshown_.end(), text) == unshown_.end()) {
        unshown_.push_back(text);
        forms::get<Form41>().plotting_note(text);
    }
    show_status(text, about);
    messages_timer.set_timer_enabled(true);
}

void Form8::tell_refusal(const std::string& text, const std::string& about) {
    ++refusals_told_;
    tell(text, about);
}

void Form8::tell_operator(const std::string& text) {
    if (loaded() && cfg().auto_detect_files == 1) return tell(text);
    MsgBox(text);
}

// All messages of the moment in one box. The box is shown from this timer alone: the watch, the
// run and the sending go on under it, and what they tell meanwhile comes in the next box. It names
// the first few and says how many more, so that it fits the screen; the plotting log names every
// one.
void Form8::show_messages() {
    messages_timer.set_timer_enabled(false);
    const std::vector<std::string> told = std::exchange(unshown_, {});
    if (told.empty()) return;
    std::string text;
    for (size_t i = 0; i < told.size() && i < kMessagesNamed; ++i) text += (i == 0 ? "" : "\r") + told[i];
    if (told.size() > kMessagesNamed)
        text += "\rand" + platform::Str(static_cast<double>(told.size() - kMessagesNamed)) + " more";
    MsgBox(text);
}

void Form8::passed_over(const std::string& path, size_t told_before) {
    const viewer::FileStamp stamp = read_stamp(path);
    if (stamp.size < 0) return;
    note_refused(path, stamp);
    if (refusals_told_ == told_before && cfg().auto_detect_files == 1)
        tell_refusal("File " + path + " holds nothing to plot", path);
}

void Form8::follow_status() {
    const bool shown = forms::get<Form1>().tamra == 1 || !Text1.text().empty();
    Label7.set_visible(shown);
    Text1.set_visible(shown);
}

viewer::StatusSink Form8::status_sink() {
    return [this](const std::string& text, bool news) {
        if (news) return tell(text);
        show_status(text);
    };
}

viewer::StatusSink Form8::plot_sink(const std::string& source) {
    if (cfg().auto_detect_files != 1) return status_sink();
    return [this, key = viewer::watch_key(source)](const std::string& text, bool) { plot_failures_[key] = text; };
}

void Form8::show_status(const std::string& text, const std::string& about) {
    if (!loaded()) return;
    Text1.set_text(text);
    status_about_ = about;
    status_until_run_ = false;
    held_shown_.clear();
    show_held_notes();
}

// A message about a file of the folder goes once the file has gone (the operator has seen to it);
// one about entries that had gone goes as the watch starts the queue again.
void Form8::forget_notes_of_gone_files() {
    if (!status_about_.empty() && viewer::stamp_of(status_about_).size < 0) show_status("");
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
    if (List1.List(0).empty()) {
        if (c.auto_detect_files != 1) MsgBox("No files in queque for Plotting !");
        return;
    }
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
    if (c.merge_nest == 1) {
        arrange_merged_queue();
    } else {
        arrange_plot();
        v.plot_all = 1;
        using_vizor = 0;
    }
    v.hide();
    if (c.minimize_after_plot_all == 0 && c.pause_on_new_file == 1) set_window_state(platform::WindowState::Normal);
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
    abort_plot();
    Command1.set_visible(false);
    if (cfg().auto_detect_files == 1) keep_dropped_files();
    show_held_notes();  // a held entry taken off takes its note with it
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
// when files were still queued, each only as it was seen, and their entries leave the queue; a file
// that could not be copied stays where it is, and so does one that has not settled or that a
// program holds open for writing. Failures here reach nobody: the abort goes on.
void Form8::keep_dropped_files() {
    const std::string folder = cfg().plot_folder;
    std::set<std::string> moved;
    try {
        File3.set_path(folder);
    } catch (const platform::RuntimeError&) {
        return;  // no watched folder: nothing to keep
    }
    const bool queued = !List1.List(0).empty();
    const int64_t now = platform::now_ms();
    std::string unplotted;  // put into the last-plotted folder without a whole plot
    for (int i = 0; !File3.List(i).empty(); ++i) {
        const std::string name = File3.List(i);
        const std::string path = files::join(folder, name);
        // One the watch has not yet seen settle (it arrived since the last look, or is still
        // being written), or one a program holds open for writing, is its writer's still: the
        // road out of the folder leaves it where it is.
        const std::string key = viewer::watch_key(path);
        const viewer::FileStamp seen = viewer::stamp_in(folder, name);
        if (!settling_.count(key) || !settled(key, seen, now)) continue;
        const auto kept = kept_in_folder_.find(key);
        const bool plotted_whole = kept != kept_in_folder_.end() && kept->second == seen;
        bool put = false;
        if (!queued) {
            try {
                if (files::writers_of(path) != files::Writers::kSome) {
                    viewer::copy_into_last_plotted(path, name);
                    put = true;
                }
            } catch (const platform::RuntimeError&) {
            }
        } else if (take_out_of_folder(path, seen, true, {}).fate == viewer::SourceFate::kDeleted) {
            moved.insert(name);
            put = true;
        }
        if (put && !plotted_whole) unplotted += (unplotted.empty() ? "" : ", ") + name;
    }
    remove_last_file();
    show_last_plotted();
    // They stand in the list of plotted files: the operator is told they were not plotted.
    if (!unplotted.empty())
        tell("Abort All put these files into the last plotted folder without plotting them whole: " + unplotted);
    if (!queued) return;
    for (int i = 0; !List1.List(i).empty();) {
        if (!moved.count(viewer::file_of_entry(List1.List(i)))) {
            ++i;
            continue;
        }
        remove_queue_entry(i);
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

// Only copies of plotted files are pruned, never a file the operator saved there (a scan): the
// least recently used go first; on equal times the first listed. A file that cannot be deleted is
// reported (once, as long as it fails) and the pruning stops there.
void Form8::remove_last_file(const std::string& just_copied) {
    show_last_plotted();
    const std::string folder = cfg().user_files_folder;
    const std::string kind = "prune " + folder;
    const std::set<std::string> plotted = viewer::plotted_copies();
    const std::string kept = files::file_name_of(just_copied);
    for (;;) {
        std::vector<int> copies;
        for (int i = 0; i < File2.ListCount(); ++i)
            if (plotted.count(File2.List(i))) copies.push_back(i);
        if (static_cast<int>(copies.size()) <= kLastPlottedKept) return viewer::succeeded(kind);
        int64_t oldest = std::numeric_limits<int64_t>::max();
        old_file = 0;
        try {
            for (int i : copies) {
                if (!kept.empty() && File2.List(i) == kept) continue;
                const int64_t used = files::accessed_seconds(files::join(folder, File2.List(i)));
                if (used >= oldest) continue;
                oldest = used;
                old_file = static_cast<int16_t>(i);
            }
            files::remove_file(files::join(folder, File2.List(old_file)));
        } catch (const platform::RuntimeError& e) {
            viewer::say_once(kind + ": " + e.what(), "Could not remove an old file from " + folder + ": " + e.what(),
                             status_sink());
            return;
        }
        File2.Refresh();
    }
}

// ---- The folder watch ---------------------------------------------------------------------------------

// A file is settled once the ticks have found it unchanged for the quiet time: a CAD program writing
// it over a network share, pausing between pieces, has finished.
bool Form8::settled(const std::string& key, const viewer::FileStamp& stamp, int64_t now_ms) {
    auto [it, fresh] = settling_.try_emplace(key, Settling{stamp, now_ms});
    if (fresh || !(it->second.stamp == stamp)) {
        it->second = {stamp, now_ms};
        return false;
    }
    return now_ms - it->second.since_ms >= kQuietMs;
}

// The file whose plot is going out is not queued again while it goes: what changes it meanwhile is
// settled by the end of its plot.
bool Form8::plotting(const std::string& key) const {
    const viewer::StartedPlot* plot = plot_going_out();
    return plot && viewer::watch_key(plot->source) == key;
}

const viewer::StartedPlot* Form8::plot_going_out() const {
    if (direct_.active) return &direct_;
    const viewer::StartedPlot& run = forms::get<Form13>().plot_started();
    return run.active ? &run : nullptr;
}

// An entry whose file has gone (moved, renamed or deleted by the CAD) leaves the queue; the status
// line names it, and nothing stops on a box.
namespace {
std::string gone_message(const std::string& names) { return names + ": not in the folder any more, taken off the queue"; }
}  // namespace

bool Form8::gone_from_watched_folder(const std::string& name) {
    if (cfg().auto_detect_files != 1 || viewer::own_stamp_of(path_of(name)).size >= 0) return false;
    show_status(gone_message(name));
    status_until_run_ = true;
    return true;
}

// The watch queued the file as it had settled: its time is known until it is queued again.
bool Form8::saved_since_queued(const std::string& entry) {
    if (cfg().auto_detect_files != 1 || held(entry)) return false;
    const std::string name = viewer::file_of_entry(entry);
    const std::string path = path_of(name);
    auto it = settling_.find(viewer::watch_key(path));
    if (it == settling_.end() || viewer::stamp_of(path) == it->second.stamp) return false;
    show_status(saved_after_queued(name), path);
    return true;
}

// A file the tick has just listed is there; only the others are looked for.
void Form8::drop_vanished_entries(const std::unordered_set<std::string>& listed_names) {
    std::string gone;
    for (int i = 0; !List1.List(i).empty();) {
        const std::string name = viewer::file_of_entry(List1.List(i));
        if (listed_names.count(name) || viewer::stamp_in(Dir1.path(), name).size >= 0 ||
            (direct_.active && i == ln - 1)) {
            ++i;
            continue;
        }
        remove_queue_entry(i);
        gone += (gone.empty() ? "" : ", ") + name;
    }
    if (gone.empty()) return;
    show_status(gone_message(gone));
    status_until_run_ = true;
}

// How the watch knows a name its folder listing gives: by the folder's key and the name, unless the
// name can only be reached by its host path.
std::string Form8::listed_key(const std::string& prefix, const std::string& name) const {
    return viewer::addressable(name) ? prefix + name : viewer::watch_key(path_of(name));
}

// A queue entry names its file also behind a mark: such a file is not queued a second time. Each
// file of the folder is its own, by its exact name (cut.plt and Cut.plt are two files), and an entry
// names only the file of its exact name. A file is queued once it has
// stopped changing, and never again while it stays as it was when its plot started (a folder the
// program cannot delete from). A file that cannot be plotted (an empty one, a name the program
// cannot address) is named once, after the queue has been started. The folder watch never asks
// about the date order of a large folder.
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
    std::unordered_set<std::string> listed_names;
    for (int i = 0; i < List4.ListCount(); ++i) listed_names.insert(List4.List(i));
    drop_vanished_entries(listed_names);
    std::unordered_set<std::string> queued;
    for (int i = 0; !List1.List(i).empty(); ++i) {
        const std::string name = viewer::file_of_entry(List1.List(i));
        queued.insert(listed_names.count(name) ? name : files::host_path(path_of(name)).filename().string());
    }
    const std::string folder = Dir1.path();
    const int64_t now = platform::now_ms();
    std::set<std::string> listed;
    std::vector<std::pair<std::string, std::string>> refusals;  // what is said, of which file
    std::vector<std::string> held_open, added;
    const std::string prefix = viewer::watch_folder_key(folder);
    for (int i = 0; i < List4.ListCount(); ++i) {
        const std::string name = List4.List(i);
        const std::string key = listed_key(prefix, name);
        listed.insert(key);
        if (queued.count(name)) continue;
        const viewer::FileStamp stamp = viewer::stamp_in(folder, name);
        if (!settled(key, stamp, now) || plotting(key)) continue;
        if (auto it = not_again_.find(key); it != not_again_.end() && it->second == stamp) continue;
        // Asked only of a file that has settled. One whose writer is out of sight has been left
        // alone for the quiet time: it is taken, and leaves the folder as one that may still be
        // written to.
        if (files::writers_of(files::join(folder, name)) == files::Writers::kSome) {
            held_open.push_back(name);
            continue;
        }
        not_again_.erase(key);
        if (const std::string why = refusal_of(folder, name, stamp); !why.empty()) {
            not_again_[key] = stamp;
            viewer::refused_files().named(key, stamp);
            refusals.emplace_back(why, files::join(folder, name));
            continue;
        }
        List1.AddItem(viewer::entry_for(name));
        queued.insert(name);
        added.push_back(name);
    }
    pass_over_other_entries(prefix, now, listed, refusals);
    say_held_open(held_open);
    // What left the folder is forgotten: a file dropped again under its name is a new one.
    auto forget_gone = [&](auto& memory) {
        for (auto it = memory.begin(); it != memory.end();)
            it = it->first.rfind(prefix, 0) == 0 && !listed.count(it->first) ? memory.erase(it) : std::next(it);
    };
    forget_gone(settling_);
    forget_gone(not_again_);
    viewer::refused_files().keep_only(not_again_);
    const bool minimized = window_state() == platform::WindowState::Minimized;
    const bool pausing = !added.empty() && c.pause_on_new_file == 1;
    if (pausing) {
        set_window_state(platform::WindowState::Normal);
        start_waiting_ = false;
    } else if ((!added.empty() || start_waiting_) && minimized) {
        start_watched_queue();
    } else if (!minimized) {
        start_waiting_ = false;  // the operator has the window: the files wait in the queue
    }
    timer_done = 1;
    forget_notes_of_gone_files();
    for (const auto& [text, about] : refusals) tell_refusal(text, about);
    if (pausing) say_paused(added);
    show_held_notes();
}

// The files the watch has just queued wait for the operator, as the pause box asks: the status line
// says so, and what plots them.
void Form8::say_paused(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    const platform::CommandButton& plot = forms::get<Form1>().tamra != 0 ? Command2 : Command3;
    text += std::string(names.size() == 1 ? " waits" : " wait") + " in the queue, as \"" + Check2.caption() +
            "\" is ticked: \"" + plot.caption() + "\" plots " + (names.size() == 1 ? "it" : "them");
    show_status(text, path_of(names.front()));
}

// What the folder holds that is no file (a pipe, a device, a link to nothing) is named once, as a
// link is, once it has stayed as it is; nothing is ever read from it.
void Form8::pass_over_other_entries(const std::string& prefix, int64_t now, std::set<std::string>& listed,
                                    std::vector<std::pair<std::string, std::string>>& refusals) {
    const std::string folder = Dir1.path();
    for (const std::string& name : files::list_other_entries(folder)) {
        const std::string key = listed_key(prefix, name);
        listed.insert(key);
        const viewer::FileStamp stamp = viewer::stamp_in(folder, name);
        if (!settled(key, stamp, now)) continue;
        if (auto it = not_again_.find(key); it != not_again_.end() && it->second == stamp) continue;
        not_again_[key] = stamp;
        viewer::refused_files().named(key, stamp);
        const std::string path = files::join(folder, name);
        if (!viewer::addressable(name))
            refusals.emplace_back(viewer::unaddressable_message(folder, name), path);
        else if (files::is_link(path))
            refusals.emplace_back(link_message(folder, name), path);
        else
            refusals.emplace_back("The file " + name + " in " + folder + " is a pipe or a device, not a file: it can not be plotted", path);
    }
}

// The files that wait because another program still writes them are named on the status line for
// as long as they wait.
void Form8::say_held_open(const std::vector<std::string>& names) {
    std::string note;
    for (const std::string& name : names) note += (note.empty() ? "" : ", ") + name;
    if (!note.empty()) note = "Waiting for " + note + ": another program still has " + (names.size() == 1 ? "it" : "them") + " open for writing";
    const std::string shown = status_message();
    if (!note.empty() && shown != note) show_status(note);
    if (note.empty() && !held_open_note_.empty() && shown == held_open_note_) show_status("");
    held_open_note_ = note;
}

bool Form8::waiting_for_records() {
    viewer::UnwrittenRecords& records = viewer::unwritten_records();
    const std::string note = records.waiting_note();
    if (records.all_written()) {
        if (!note.empty() && status_message() == note) show_status("");
        return false;
    }
    if (status_message() != records.waiting_note()) show_status(records.waiting_note());
    start_waiting_ = true;
    return true;
}

// New files start the queue once the plot in progress has ended; a later tick starts them.
void Form8::start_watched_queue() {
    if (viewer::plot_run_busy()) {
        start_waiting_ = true;
        return;
    }
    start_waiting_ = false;
    if (List1.List(0).empty() || waiting_for_records()) return;
    if (status_until_run_) show_status("");
    const bool plot_only = forms::get<Form1>().tamra != 0;
    starting_by_watch_ = true;
    if (plot_only) {
        Command2_Click();
    } else {
        Command3_Click();
    }
    starting_by_watch_ = false;
    if (plot_only) return;
    const Settings& c = cfg();
    if (c.show_progress_popup == 1 && c.pause_on_new_file == 0) forms::get<Form63>().show();
}
