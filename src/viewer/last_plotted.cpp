#include "viewer/last_plotted.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>

#include "core/settings.h"
#include "platform/clock.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "viewer/queue_entries.h"
#include "viewer/set_aside_files.h"
#include "viewer/unwritten_records.h"

namespace files = platform::files;

namespace viewer {

namespace {
// One look at the file, where asking for its size and its time apart takes two; the time as the
// file system library gives it, which the lists on disk keep.
FileStamp stamp_at(const std::filesystem::path& p) {
    using namespace std::chrono;
    struct stat st;
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    const auto written = system_clock::time_point(
        duration_cast<system_clock::duration>(seconds(st.st_mtim.tv_sec) + nanoseconds(st.st_mtim.tv_nsec)));
    return {static_cast<int64_t>(st.st_size),
            duration_cast<nanoseconds>(file_clock::from_sys(written).time_since_epoch()).count()};
}
}  // namespace

FileStamp stamp_in(const std::string& folder, const std::string& name) { return stamp_at(files::host_path(folder) / name); }

FileStamp stamp_of(const std::string& path) { return stamp_at(files::host_path(path)); }

FileStamp own_stamp_of(const std::string& path) { return stamp_in(files::folder_of(path), files::file_name_of(path)); }

std::string last_plotted_path(const std::string& name) {
    return files::join(cfg().user_files_folder, files::file_name_of(name));
}

StampedFiles read_stamped_list(const std::string& list, const PathOf& path_of) {
    // Far more than any list the program writes: a larger one is none of its lists.
    constexpr int64_t kMostListBytes = 1 << 22;
    StampedFiles listed;
    try {
        if (files::file_length(list) > kMostListBytes) return {};
        listed = parse_copies_list(files::read_bytes(list));
    } catch (const platform::RuntimeError&) {
        return {};  // none written yet
    }
    std::erase_if(listed, [&](const auto& file) { return !(stamp_of(path_of(file.first)) == file.second); });
    return listed;
}

void write_stamped_list(const std::string& list, const StampedFiles& listed, const PathOf& path_of,
                        bool restart_relies) {
    std::string text;
    for (const auto& [name, st] : listed)
        if (stamp_of(path_of(name)) == st) text += copies_list_line(name, st);
    try {
        if (restart_relies) {
            files::write_bytes_atomic(list, text);
            unwritten_records().written(list);
        } else {
            files::write_bytes_whole(list, text);
        }
    } catch (const platform::RuntimeError& e) {
        // Unlisted, a copy is only never pruned; a kept file might be plotted again after a restart.
        if (restart_relies)
            unwritten_records().not_written(list, e.what(), [=] { write_stamped_list(list, listed, path_of, true); });
    }
}

namespace {

// The copies the program put into the last-plotted folder. The folder is also where the operator
// saves scans: a file that is not listed, or no longer as listed (saved over since), is the
// operator's.
std::string copies_list_path() { return files::join(files::folder_of(cfg().user_files_folder), "last_plotted.lst"); }

StampedFiles read_copies_list() { return read_stamped_list(copies_list_path(), last_plotted_path); }

}  // namespace

namespace {
// The copy is listed as the program's, and used now where the program may say so: a file moved
// there keeps its owner, who may be another user.
void list_copy(const std::string& name) {
    const std::string copy = last_plotted_path(name);
    try {
        files::mark_accessed(copy);
    } catch (const platform::RuntimeError&) {
    }
    auto copies = read_copies_list();
    copies[files::file_name_of(name)] = stamp_of(copy);
    // A copy the list lost to a power cut is only never pruned.
    write_stamped_list(copies_list_path(), copies, last_plotted_path, false);
}

// The file itself becomes the copy, where the two folders are on one file system (true then).
bool move_into_last_plotted(const std::string& source, const std::string& name) {
    files::make_folders(cfg().user_files_folder);
    if (!files::move_file(source, last_plotted_path(name), files::Naming::kOwnName)) return false;
    list_copy(name);
    return true;
}
}  // namespace

void copy_into_last_plotted(const std::string& source, const std::string& name) {
    files::make_folders(cfg().user_files_folder);
    files::copy_file(source, last_plotted_path(name), files::Naming::kOwnName);
    list_copy(name);
}

void drop_copy(const std::string& name) {
    const std::string copy = last_plotted_path(name);
    if (own_stamp_of(copy).size < 0) return;  // never the copy of a file of another letter case
    try {
        files::remove_file(copy);
    } catch (const platform::RuntimeError&) {
    }
}

std::set<std::string> plotted_copies() {
    std::set<std::string> names;
    for (const auto& copy : read_copies_list()) names.insert(copy.first);
    return names;
}

namespace {
std::string copy_kind() { return "copy into " + cfg().user_files_folder; }

void say_not_copied(const std::string& path, const platform::RuntimeError& e, const StatusSink& status) {
    say_once(copy_kind() + ": " + e.what(),
             "Could not copy " + path + " into the last plotted folder " + cfg().user_files_folder + ": " + e.what(),
             status);
}
}  // namespace

bool copy_to_last_plotted(const std::string& source, const std::string& name, const StatusSink& status) {
    try {
        copy_into_last_plotted(source, name);
        succeeded(copy_kind());
        return true;
    } catch (const platform::RuntimeError& e) {
        say_not_copied(source, e, status);
        return false;
    }
}

bool may_delete_source(const std::string& source, const std::string& name, bool copied) {
    const std::string copy = last_plotted_path(name);
    return copied && files::normalize(source) != files::normalize(copy) && own_stamp_of(copy).size >= 0;
}

std::string held_open_message(const std::string& path) {
    return path + " is held open for writing by another program: it is kept";
}

std::string older_kept_message(const std::string& path, const std::string& kept_as) {
    return path + " was saved anew meanwhile: the older version is kept as " + kept_as;
}

namespace {
std::string delete_kind(const std::string& path) { return "delete from " + files::normalize(files::folder_of(path)); }

void say_not_deleted(const std::string& path, const platform::RuntimeError& e, const StatusSink& status) {
    say_once(delete_kind(path) + ": " + e.what(), "Could not delete " + path + ": " + e.what(), status);
}

// Where a writer the program cannot see may still hold the file open: the file itself becomes the
// kept copy, so that what the writer adds lands there; on another file system it is copied (with
// keep_copy) and waits set aside before it is deleted. False when it could not be kept.
bool leave_for_unseen_writer(const std::string& aside, const std::string& path, const FileStamp& seen, bool keep_copy,
                             const StatusSink& status) {
    const std::string name = files::file_name_of(path);
    try {
        if (!move_into_last_plotted(aside, name)) {
            if (keep_copy) copy_into_last_plotted(aside, name);
            set_aside_files().wait_before_delete(aside, path, seen, platform::now_ms());
        }
        succeeded(copy_kind());
        return true;
    } catch (const platform::RuntimeError& e) {
        if (status) say_not_copied(path, e, status);
        return false;
    }
}

// Copied with keep_copy, then deleted. False when it could not be.
bool copy_and_delete(const std::string& aside, const std::string& path, bool keep_copy, const StatusSink& status) {
    if (keep_copy) {
        try {
            copy_into_last_plotted(aside, files::file_name_of(path));
            succeeded(copy_kind());
        } catch (const platform::RuntimeError& e) {
            if (status) say_not_copied(path, e, status);
            return false;
        }
    }
    try {
        files::remove_file(aside);
        succeeded(delete_kind(path));
        return true;
    } catch (const platform::RuntimeError& e) {
        if (status) say_not_deleted(path, e, status);
        return false;
    }
}
}  // namespace

TakenOut take_out_of_folder(const std::string& named, const FileStamp& seen, bool keep_copy, const StatusSink& status) {
    TakenOut out;
    // The file goes back, if it must, under its own name. Where names are exact, a file whose name
    // differs only in letter case is another file: the one named has gone.
    const std::string own = files::host_path(named).filename().string();
    if (names_exactly() && own != files::file_name_of(named)) {
        out.fate = SourceFate::kDeleted;
        return out;
    }
    const std::string path = files::join(files::folder_of(named), own);
    std::string aside;
    try {
        aside = files::set_aside(path);
    } catch (const platform::RuntimeError& e) {
        // Deleted meanwhile (the operator, while it plotted): nothing is lost, nothing to say.
        if (!files::exists(path) && !files::is_link(path)) {
            out.fate = SourceFate::kDeleted;
            return out;
        }
        if (status) say_not_deleted(path, e, status);
        return out;
    }
    auto put_back_as = [&](SourceFate fate) {
        out.fate = fate;
        const PutBack back = put_back(aside, path);
        out.older_kept_as = back.kept_as;
        out.not_put_back = back.failure;
        return out;
    };
    if (!(stamp_of(aside) == seen)) return put_back_as(SourceFate::kChanged);
    const files::Writers writers = files::writers_of(aside);
    out.held_open = writers == files::Writers::kSome;
    if (out.held_open) return put_back_as(SourceFate::kKept);
    const bool gone = writers == files::Writers::kUnknown ? leave_for_unseen_writer(aside, path, seen, keep_copy, status)
                                                          : copy_and_delete(aside, path, keep_copy, status);
    if (!gone) return put_back_as(SourceFate::kKept);
    out.fate = SourceFate::kDeleted;
    return out;
}

}  // namespace viewer
