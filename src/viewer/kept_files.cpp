#include "viewer/kept_files.h"

#include <map>
#include <set>

#include "core/settings.h"
#include "platform/clock.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "viewer/form8.h"
#include "viewer/plot_run.h"
#include "viewer/set_aside_files.h"
#include "viewer/unwritten_records.h"

namespace files = platform::files;

namespace viewer {

std::string watch_folder_key(const std::string& folder) {
    const std::string key = platform::to_lower_ascii(files::normalize(folder));
    return key.ends_with('\\') ? key : key + '\\';
}

std::string watch_key(const std::string& path) {
    const std::string normal = files::normalize(path);
    return watch_folder_key(files::folder_of(normal)) + files::file_name_of(normal);
}

namespace {
std::string kept_list_path() { return files::join(files::folder_of(cfg().user_files_folder), "kept_plotted.lst"); }
std::string held_list_path() { return files::join(files::folder_of(cfg().user_files_folder), "held_entries.lst"); }
// Far more than the entries a queue ever holds for the operator.
constexpr int64_t kMostHeldListBytes = 1 << 20;
}  // namespace

// A list written while the watch knew its files in any letter case names them in lower case: each is
// known again by the name it has on disk.
StampedFiles read_kept_files() {
    StampedFiles kept;
    for (const auto& [key, stamp] : read_stamped_list(kept_list_path(), listed_path))
        kept[watch_key(files::join(files::folder_of(key), files::host_path(key).filename().string()))] = stamp;
    return kept;
}

void write_kept_files(const StampedFiles& kept) { write_stamped_list(kept_list_path(), kept, listed_path, true); }

std::vector<HeldEntry> read_held_entries() {
    try {
        if (files::file_length(held_list_path()) > kMostHeldListBytes) return {};
        return parse_held_list(files::read_bytes(held_list_path()));
    } catch (const platform::RuntimeError&) {
        return {};  // none written yet
    }
}

void write_held_entries(const std::vector<HeldEntry>& held) {
    std::string text;
    for (const HeldEntry& h : held) text += held_list_line(h);
    try {
        files::write_bytes_atomic(held_list_path(), text);
        unwritten_records().written(held_list_path());
    } catch (const platform::RuntimeError& e) {
        // Unlisted, a held entry is held only until the program ends.
        unwritten_records().not_written(held_list_path(), e.what(), [held] { write_held_entries(held); });
    }
}

std::string kept_after_plot_message(const std::string& path) {
    return "File " + path + " has been plotted and stays in the folder: it is not plotted again until it changes";
}

}  // namespace viewer

// ---- What the end of a plot leaves in the folder ---------------------------------------------------------

viewer::SourceFate Form8::take_plotted_source(const std::string& source, const viewer::FileStamp& read, bool copied) {
    const std::string name = files::file_name_of(source);
    if (!viewer::may_delete_source(source, name, copied)) {
        // Its copy failed or has gone since; a file plotted from the last-plotted folder is its copy.
        if (!copied || files::normalize(source) != files::normalize(viewer::last_plotted_path(name)))
            kept_after_plot(source, read, false);
        return viewer::SourceFate::kKept;
    }
    const viewer::TakenOut taken = take_out_of_folder(source, read, false, plot_sink(source));
    if (taken.older_kept_as.empty() && taken.fate == viewer::SourceFate::kKept) kept_after_plot(source, read, taken.held_open);
    return taken.fate;
}

// A program that still writes the file is about to save it: only the status line says so, and its
// save is a new drop. With the watch on, what failed for the file is said in the one message that
// names it kept; a file its writer has changed since it was read is a new drop, and nothing failed.
void Form8::kept_after_plot(const std::string& source, const viewer::FileStamp& read, bool held_open) {
    const auto failed = plot_failures_.extract(viewer::watch_key(source));
    if (!(viewer::stamp_of(source) == read)) return;
    if (held_open) show_status(viewer::held_open_message(source));
    if (cfg().auto_detect_files != 1) return;
    keep_in_folder(source, read);
    if (held_open) return;
    tell(with_failure(viewer::kept_after_plot_message(source), failed), source);
}

std::string Form8::with_failure(const std::string& text, const std::map<std::string, std::string>::node_type& failed) {
    return failed.empty() ? text : text + ". " + failed.mapped();
}

// An older version that a new save pushed aside is named and left alone, in one message with what
// failed for it.
viewer::TakenOut Form8::take_out_of_folder(const std::string& path, const viewer::FileStamp& seen, bool keep_copy,
                                           const viewer::StatusSink& status) {
    const viewer::TakenOut taken = viewer::take_out_of_folder(path, seen, keep_copy, status);
    if (!taken.older_kept_as.empty()) {
        keep_in_folder(taken.older_kept_as, viewer::stamp_of(taken.older_kept_as));
        const auto failed = plot_failures_.extract(viewer::watch_key(path));
        tell(with_failure(viewer::older_kept_message(path, taken.older_kept_as), failed), taken.older_kept_as);
    }
    if (!taken.not_put_back.empty()) put_back_set_aside(files::folder_of(path));
    if (!viewer::set_aside_files().empty()) aside_timer.set_timer_enabled(true);
    return taken;
}

void Form8::put_back_set_aside(const std::string& folder) {
    for (const viewer::PutBack& back : viewer::put_back_set_aside(folder, viewer::set_aside_files().asides())) {
        if (!back.failure.empty()) {
            tell_refusal(viewer::not_put_back_message(back));
        } else if (!back.kept_as.empty()) {
            keep_in_folder(back.kept_as, viewer::stamp_of(back.kept_as));
            tell_refusal(viewer::older_kept_message(back.path, back.kept_as));
        }
    }
}

// A file that could not be deleted stays, as one kept after its plot does.
void Form8::settle_set_aside() {
    for (const auto& [back, not_deleted] : viewer::set_aside_files().settle(platform::now_ms(), kQuietMs)) {
        const std::string where = back.kept_as.empty() ? back.path : back.kept_as;
        if (!back.failure.empty()) {
            tell_refusal(viewer::not_put_back_message(back));
        } else if (!not_deleted.empty()) {
            keep_in_folder(where, viewer::stamp_of(where));
            tell_refusal("Could not delete " + back.path + ": " + not_deleted);
        } else {
            show_status(viewer::saved_again(where));
        }
    }
    if (viewer::set_aside_files().empty()) aside_timer.set_timer_enabled(false);
}

void Form8::keep_in_folder(const std::string& path, const viewer::FileStamp& stamp) {
    note_plotted(path, stamp);
    kept_in_folder_[viewer::watch_key(path)] = stamp;
    std::erase_if(kept_in_folder_, [](const auto& kept) { return !(viewer::stamp_of(kept.first) == kept.second); });
    viewer::write_kept_files(kept_in_folder_);
}

void Form8::recall_kept_files() {
    kept_in_folder_ = viewer::read_kept_files();
    for (const auto& [key, stamp] : kept_in_folder_) note_plotted(key, stamp);
}

// A held entry is a plain file of the queue folder; one the list names otherwise is no entry this
// program held.
void Form8::recall_held_entries() {
    held_kept_ = viewer::read_held_entries();
    for (const viewer::HeldEntry& h : held_kept_) {
        const std::string name = viewer::file_of_entry(h.entry);
        if (viewer::addressable(name) && name.find('/') == std::string::npos && name != "." && name != "..")
            held_.try_emplace(name, viewer::HeldEntry{viewer::paused(h.entry), h.note});
    }
    std::set<std::string> queued;
    for (int i = 0; !List1.List(i).empty(); ++i) queued.insert(viewer::file_of_entry(List1.List(i)));
    int at = 0;
    for (auto it = held_.begin(); it != held_.end();) {
        const std::string path = path_of(viewer::file_of_entry(it->second.entry));
        if (!files::exists(path) || files::is_link(path) || files::is_folder(path)) {
            it = held_.erase(it);
            continue;
        }
        if (!queued.count(it->first)) insert_queue_entry(it->second.entry, at++);
        ++it;
    }
    keep_held_entries();
    show_held_notes();
}

void Form8::keep_held_entries() {
    std::vector<viewer::HeldEntry> held;
    for (const auto& h : held_) held.push_back(h.second);
    if (held == held_kept_) return;
    viewer::write_held_entries(held);
    held_kept_ = std::move(held);
}
