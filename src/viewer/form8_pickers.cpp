// The queue window's pickers: the drive and folder of the plot files, their list alphabetical or
// oldest first, a click that queues a file, and the last-plotted files put back into the queue.
#include <algorithm>
#include <cctype>
#include <vector>

#include "core/config_file.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "viewer/form13.h"
#include "viewer/form62.h"
#include "viewer/form70.h"
#include "viewer/form8.h"
#include "viewer/plot_run.h"

using platform::MsgBox;
namespace files = platform::files;

namespace {
char drive_letter(const std::string& path) {
    return path.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
}
}  // namespace

// ---- Refusals -----------------------------------------------------------------------------------------

// The queue's names are relative to its folder: while the queue is paused or plotting, the folder
// stays. The window's set-up only shows the folder the queue already has.
bool Form8::refuse_folder_change() {
    if (form_loaded_ != 1) return false;
    if (que_next != 0) {
        MsgBox("Can not change Folder while Paused");
        forms::get<Form70>().show();
        return true;
    }
    if (!viewer::plot_run_busy()) return false;
    MsgBox("Can not change Folder while Plotting");
    return true;
}

// What would empty the queue or its folder waits until nothing is plotting.
bool Form8::refuse_while_busy() const {
    if (que_next == 0 && !viewer::plot_run_busy()) return false;
    MsgBox(viewer::kPleaseWait);
    return true;
}

// ---- Drive and folder ---------------------------------------------------------------------------------

// The folder a drive shows when chosen: the one shown last on it, else its root.
std::string Form8::folder_on_drive(const std::string& drive) const {
    const char letter = drive_letter(drive);
    if (drive_letter(Dir1.path()) == letter) return Dir1.path();
    auto it = folder_of_drive_.find(letter);
    if (it != folder_of_drive_.end() && files::is_folder(it->second)) return it->second;
    return std::string(1, letter) + ":\\";
}

void Form8::Drive1_Change() {
    Settings& s = cfg();
    if (reverting_) return;
    auto put_back = [&] {
        reverting_ = true;
        try {
            Drive1.set_drive(s.last_drive);
        } catch (const platform::RuntimeError&) {
            // The drive of the settings is gone too: the box keeps what it shows.
        }
        reverting_ = false;
    };
    if (refuse_folder_change()) return put_back();
    const std::string drive = Drive1.drive();
    try {
        Dir1.set_path(folder_on_drive(drive));
    } catch (const platform::RuntimeError&) {
        MsgBox("The Drive you have selected is not available");
        return put_back();
    }
    s.last_drive = drive;
    empty_queue();
}

void Form8::Dir1_Change() {
    Settings& s = cfg();
    if (reverting_) return;
    if (refuse_folder_change()) {
        reverting_ = true;
        try {
            Dir1.set_path(s.plot_folder);
        } catch (const platform::RuntimeError&) {
            // The queue's folder went away meanwhile: the box keeps what it shows.
        }
        reverting_ = false;
        return;
    }
    old_file = 0;
    s.plot_folder = Dir1.path();
    folder_of_drive_[drive_letter(s.plot_folder)] = s.plot_folder;
    File1.set_path(Dir1.path());
    forms::get<Form13>().Text5.set_text(Dir1.path());
    empty_queue();
    if (form_loaded_ == 1 && s.file_order_date == 1) load_date_order();
}

void Form8::Command7_Click() {
    if (refuse_folder_change()) return;
    try {
        files::make_folder(kDropFolder);
    } catch (const platform::RuntimeError&) {
        // It is there already.
    }
    try {
        Dir1.set_path(kDropFolder);
        Dir2.set_path(kDropFolder);
        File1.set_path(kDropFolder);
    } catch (const platform::RuntimeError& e) {
        MsgBox(std::string("The folder ") + kDropFolder + " cannot be made: " + e.what());
        return;
    }
    forms::get<Form13>().Text5.set_text(Dir1.path());
    File1.Refresh();
    empty_queue();
    save_config();
}

void Form8::Command4_Click() {
    if (refuse_while_busy()) return;
    try {
        Dir1.set_path(Dir1.path());
    } catch (const platform::RuntimeError& e) {
        MsgBox("The folder " + Dir1.path() + " cannot be read: " + e.what());
    }
    File1.Refresh();
    if (cfg().file_order_date == 1) load_date_order();
    empty_queue();
    new_file = 0;
}

// ---- Files into the queue ------------------------------------------------------------------------------

// A file is queued under its own name, whatever it looks like; one the program cannot address is
// refused.
void Form8::append_entry(const std::string& name) {
    if (!name.empty() && !viewer::addressable(name)) return void(MsgBox(viewer::unaddressable_message(Dir1.path(), name)));
    if (!name.empty()) List1.AddItem(viewer::entry_for(name));
    ++number_files;
}

void Form8::File1_Click() { append_entry(File1.FileName()); }

void Form8::List4_Click() { append_entry(List4.text()); }

void Form8::Command15_Click() {
    const bool by_date = cfg().file_order_date == 1;
    for (int i = 0;; ++i) {
        const std::string name = by_date ? List4.List(i) : File1.List(i);
        if (name.empty()) return;
        if (viewer::addressable(name)) List1.AddItem(viewer::entry_for(name));
    }
}

// The last-plotted copy goes back into the queue folder. A different file of that name there is
// never replaced: it may be a newer one from the pattern office.
bool Form8::copy_back(const std::string& name) {
    const std::string from = files::join(cfg().user_files_folder, name);
    const std::string to = files::join(cfg().plot_folder, name);
    try {
        const std::string copy_bytes = files::read_bytes(from);
        if (files::exists(to) && files::read_bytes(to) != copy_bytes) {
            MsgBox("A different file " + to + " is in the folder already: it is not replaced");
            return false;
        }
        files::write_bytes_atomic(to, copy_bytes);
        files::mark_accessed(from);
    } catch (const platform::RuntimeError& e) {
        MsgBox("Could not copy " + from + " into " + cfg().plot_folder + ": " + e.what());
        return false;
    }
    File1.Refresh();
    show_last_plotted();
    return true;
}

void Form8::File2_Click() {
    const std::string name = File2.FileName();
    if (name.empty() || !copy_back(name)) return;
    // The folder watch queues the copy itself.
    if (Check1.value() != 1) List1.AddItem(viewer::entry_for(name));
    ++number_files;
}

void Form8::List2_Click() {
    const std::string name = List2.text();
    if (name.empty() || !copy_back(name)) return;
    List1.AddItem(viewer::entry_for(name));
}

void Form8::Command16_Click() {
    const int buttons = platform::vbOKCancel | platform::vbDefaultButton2;
    if (MsgBox("Do you wish to Delete all files in the Plot file folder ?", buttons) != platform::vbOK) return;
    if (MsgBox("Delete all Files in Folder " + Dir1.path(), platform::vbYesNo) != platform::vbYes) return;
    if (refuse_while_busy()) return;
    remove_plot_folder_files();
    File1.Refresh();
}

// Every file of the queue folder deleted; one that cannot be is named, the others still go.
bool Form8::remove_plot_folder_files() {
    const std::string folder = cfg().plot_folder;
    std::string failed;
    for (const std::string& name : files::list_files(folder)) {
        try {
            files::remove_file(files::join(folder, name));
        } catch (const platform::RuntimeError& e) {
            failed += "\r" + name + ": " + e.what();
        }
    }
    if (failed.empty()) return true;
    MsgBox("Could not delete from " + folder + ":" + failed);
    return false;
}

// ---- Alphabetical or date order ------------------------------------------------------------------------

void Form8::Option1_Click() {
    cfg().file_order_date = 0;
    File1.set_visible(true);
    List4.set_visible(false);
}

void Form8::Option2_Click() {
    cfg().file_order_date = 1;
    File1.set_visible(false);
    List4.set_visible(true);
    if (form_loaded_ == 1) load_date_order();
}

void Form8::show_alpha_order() {
    Option1_Click();
    Option1.set_value(true);
}

// By modification time in seconds, whatever the system's date format; a stable sort keeps equal
// times in the alphabetical order of File1.
void Form8::load_date_order(bool may_ask) {
    const int count = File1.ListCount();
    if (may_ask && count > kDateOrderAsksAbove &&
        MsgBox("Number of files in this folder [" + platform::Str(count) +
                   " Files] exceeds 500 this may take some time to display in Date order,\rchange back to Alpha ?",
               platform::vbYesNo) == platform::vbYes)
        return show_alpha_order();
    List4.Clear();
    Form62& progress = forms::get<Form62>();
    if (cfg().auto_detect_files == 0) progress.show();
    if (count >= 1) progress.ProgressBar1.set_max(count);
    struct Dated {
        int64_t when;
        std::string name;
    };
    std::vector<Dated> dated;
    const std::string folder = File1.path();
    for (int i = 0; i < count; ++i) {
        try {
            dated.push_back({files::modified_seconds(files::join(folder, File1.List(i))), File1.List(i)});
        } catch (const platform::RuntimeError&) {
            // Gone since the folder was listed.
        }
    }
    std::stable_sort(dated.begin(), dated.end(), [](const Dated& a, const Dated& b) { return a.when < b.when; });
    int done = 0;
    for (const Dated& d : dated) {
        List4.AddItem(d.name);
        progress.ProgressBar1.set_value(++done);
    }
    progress.unload();
}
