#include "viewer/kept_files.h"

#include <map>

#include "core/settings.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "viewer/form8.h"

namespace files = platform::files;

namespace viewer {

std::string watch_key(const std::string& path) { return platform::to_lower_ascii(files::normalize(path)); }

namespace {
std::string kept_list_path() { return files::join(files::folder_of(cfg().user_files_folder), "kept_plotted.lst"); }
std::string as_path(const std::string& key) { return key; }
}  // namespace

StampedFiles read_kept_files() { return read_stamped_list(kept_list_path(), as_path); }

void write_kept_files(const StampedFiles& kept) { write_stamped_list(kept_list_path(), kept, as_path); }

std::string kept_after_plot_message(const std::string& path) {
    return "File " + path + " has been plotted and stays in the folder: it is not plotted again until it changes";
}

}  // namespace viewer

// ---- What the end of a plot leaves in the folder ---------------------------------------------------------

viewer::SourceFate Form8::take_plotted_source(const std::string& source, const viewer::FileStamp& read, bool copied) {
    if (!viewer::may_delete_source(source, files::file_name_of(source), copied)) {
        if (!copied) kept_after_plot(source, read, false);  // its copy failed, as has been said
        return viewer::SourceFate::kKept;
    }
    const viewer::TakenOut taken = viewer::take_out_of_folder(source, read, false, status_sink());
    if (!keep_older_version(source, taken) && taken.fate == viewer::SourceFate::kKept)
        kept_after_plot(source, read, taken.held_open);
    return taken.fate;
}

// A program that still writes the file is about to save it: only the status line says so, and its
// save is a new drop.
void Form8::kept_after_plot(const std::string& source, const viewer::FileStamp& read, bool held_open) {
    if (!(viewer::stamp_of(source) == read)) return;
    if (held_open) show_status(viewer::held_open_message(source));
    if (cfg().auto_detect_files != 1) return;
    keep_in_folder(source, read);
    if (!held_open) tell_refusal(viewer::kept_after_plot_message(source));
}

bool Form8::keep_older_version(const std::string& source, const viewer::TakenOut& taken) {
    if (taken.older_kept_as.empty()) return false;
    keep_in_folder(taken.older_kept_as, viewer::stamp_of(taken.older_kept_as));
    tell_refusal(viewer::older_kept_message(source, taken.older_kept_as));
    return true;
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
