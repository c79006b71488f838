// The queue list edited by hand: its pop-up menu (cut, copy, copies, paste, pauses), removing
// entries, and the recall string that keeps the last queue in the settings.
#include <algorithm>

#include "core/config_file.h"
#include "core/sender.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "viewer/form13.h"
#include "viewer/form74.h"
#include "viewer/form8.h"
#include "viewer/plot_run.h"

using platform::MsgBox;
namespace files = platform::files;

namespace {
constexpr const char* kPaused = "<P>";
constexpr const char* kPlotted = "<C>";

bool begins_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

enum PopupAction { kNone = 0, kCut = 1, kCopy = 2, kCopies = 3, kPasteAfter = 4, kPause = 5 };
}  // namespace

// ---- The pop-up menu ------------------------------------------------------------------------------

void Form8::List1_MouseDown(int button) {
    popup_action_ = kNone;
    if (button == 2) Label13.set_visible(true);
}

void Form8::List1_MouseUp(int button) {
    (void)button;
    popup_action_ = kNone;
    Label13.set_visible(false);
}

void Form8::Cut_Click() { popup_action_ = kCut; }
void Form8::copy_Click() { popup_action_ = kCopy; }
void Form8::copy_quant_Click() { popup_action_ = kCopies; }
void Form8::Paste_Click() { popup_action_ = kPasteAfter; }
void Form8::add_pause_Click() { popup_action_ = kPause; }

// The menu only says what to do; the list acts once it has closed. A menu dismissed does nothing,
// also when the click came from the keys (no mouse press cleared the last choice).
void Form8::List1_Click() {
    popup_action_ = kNone;
    platform::PopupMenu(popup);
    switch (popup_action_) {
        case kCut: return delete_queue_entry();
        case kCopy:
            le = static_cast<int16_t>(List1.ListIndex());
            paste_file = List1.List(le);
            return;
        case kCopies:
            le = static_cast<int16_t>(List1.ListIndex());
            if (refuse_passed_place(le)) return;
            paste_position = le;
            paste_file = List1.List(le);
            forms::get<Form74>().show();
            return;
        case kPasteAfter:
            if (paste_file.empty()) {
                MsgBox("No File to Paste, use Cut or Copy First");
                return;
            }
            le = static_cast<int16_t>(List1.ListIndex() + 1);
            if (refuse_passed_place(le)) return;
            insert_queue_entry(paste_file, le);
            return;
        case kPause: {
            if (cfg().pause_between_markers != 0) {
                MsgBox("Pause between all Markers is Ticked");
                return;
            }
            le = static_cast<int16_t>(List1.ListIndex());
            const std::string entry = List1.List(le);
            // A pause the program put before the first entry (a plot that did not finish) may be
            // taken off there.
            if (le < 1 && !(le == 0 && begins_with(entry, kPaused))) {
                MsgBox("Can not add Pause before start/first in Queue");
                return;
            }
            List1.set_List(le, begins_with(entry, kPaused) ? entry.substr(3) : kPaused + entry);
            show_held_notes();
            return;
        }
        default: return;
    }
}

// Every refusal comes before anything is changed. In auto-detect mode the file leaves the watched
// folder for the last-plotted folder, or the watch would queue it again.
void Form8::delete_queue_entry() {
    le = static_cast<int16_t>(List1.ListIndex());
    if (le < 0) return;
    const std::string entry = List1.List(le);
    if (begins_with(entry, kPlotted)) {
        MsgBox("can not delete already plotted");
        return;
    }
    // A file held for the operator may be taken off the queue.
    if (begins_with(entry, kPaused) && !held(entry)) {
        MsgBox("Now Plotting stop ?");
        return;
    }
    if (plot_all_in != 0 && le == 0 && !held(entry)) {
        MsgBox("Can not Delete next File to be Plotted");
        return;
    }
    const bool watching = Check1.value() == 1;
    if (watching) {
        const std::string name = viewer::file_of_entry(entry);
        const std::string source = files::join(cfg().plot_folder, name);
        if (files::exists(source)) {
            // It goes only as it is now, and not from under a program that still writes it: else
            // it stays, and so does its entry.
            const viewer::TakenOut taken = take_out_of_folder(source, viewer::stamp_of(source), true, status_sink());
            if (taken.fate != viewer::SourceFate::kDeleted) {
                if (taken.held_open) show_status(viewer::held_open_message(source));
                return;
            }
            remove_last_file(name);
            show_last_plotted();
        }
    }
    if (popup_action_ == kCut) paste_file = entry;
    remove_queue_entry(le);
    if (watching) refill_viewer_queue();
    show_held_notes();
}

void Form8::empty_queue() {
    List1.Clear();
    if (form_loaded_ == 1) show_held_notes();
}

void Form8::insert_queue_entry(const std::string& entry, int index) {
    List1.AddItem(entry, index);
    ++number_files;
    if (sender().queue_send_mode == 255 && index < ln) ++ln;
    if (index >= 0 && index < run_at) ++run_at;
}

void Form8::remove_queue_entry(int index) {
    List1.RemoveItem(index);
    --number_files;
    if (sender().queue_send_mode == 255 && index < ln) --ln;
    if (index < run_at) --run_at;
}

std::string Form8::entry_at(int index) const {
    if (loaded()) return List1.List(index);
    const std::string& recall = cfg().recall_queue;
    size_t from = 0;
    for (int i = 0; from < recall.size(); ++i) {
        const size_t end = std::min(recall.find(';', from), recall.size());
        if (i == index) return recall.substr(from, end - from);
        from = end + 1;
    }
    return "";
}

// The plot-only sending has passed the entries before ln, the Vizor window's run over the queue
// those before run_at.
bool Form8::refuse_passed_place(int index) {
    const bool passed = (sender().queue_send_mode == 255 && index < ln) ||
                        (forms::get<Form13>().walking_queue() && index < run_at);
    if (passed) MsgBox("The plot run has passed this place in the queue: change it once the run has ended");
    return passed;
}

// ---- The queue in the viewer and in the settings ---------------------------------------------------------

void Form8::refill_viewer_queue() {
    Form13& v = forms::get<Form13>();
    v.List1.Clear();
    number_files = 0;
    while (!List1.List(number_files).empty()) {
        Pl = List1.List(number_files++);
        v.List1.AddItem(Pl);
    }
}

// Every entry followed by ";", up to the first empty one; the first is always taken, so an empty
// queue gives ";".
void Form8::queue_to_string() {
    std::string recall = List1.List(0) + ";";
    for (int i = 1; !List1.List(i).empty(); ++i) recall += List1.List(i) + ";";
    cfg().recall_queue = recall;
}

// A "<Pause>" part before the first entry is left out. A recall string edited by hand may lack its
// final ";" (its last part is still an entry) or hold empty parts (left out: an empty entry would
// end the queue before the entries after it).
void Form8::Command8_Click() {
    if (refuse_while_busy()) return;
    List1.Clear();
    const std::string recall = cfg().recall_queue;
    if (recall.size() <= 1) return;
    size_t from = 0;
    while (from < recall.size()) {
        size_t end = recall.find(';', from);
        if (end == std::string::npos) end = recall.size();
        const std::string part = recall.substr(from, end - from);
        from = end + 1;
        if (part.empty() || (List1.ListCount() == 0 && begins_with(part, "<Pause>"))) continue;
        List1.AddItem(part);
    }
    show_held_notes();
}

// Refused while the viewer sends the queue. An empty folder has nothing to delete: the queue is
// emptied all the same.
void Form8::Command9_Click() {
    if (sender().queue_run != 0 || viewer::plot_run_busy()) return void(MsgBox(viewer::kPleaseWait));
    if (Check1.value() == 1 && MsgBox("Delete all pending files as well ?", platform::vbYesNo) == platform::vbYes)
        remove_plot_folder_files();
    clear_progress();
    empty_queue();
}
