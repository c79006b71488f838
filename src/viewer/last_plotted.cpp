#include "viewer/last_plotted.h"

#include <chrono>
#include <filesystem>
#include <map>

#include "core/settings.h"
#include "platform/convert.h"
#include "platform/files.h"

namespace files = platform::files;

namespace viewer {

namespace {
FileStamp stamp_at(const std::filesystem::path& p) {
    std::error_code ec;
    FileStamp st;
    const auto size = std::filesystem::file_size(p, ec);
    if (ec) return st;
    const auto when = std::filesystem::last_write_time(p, ec);
    if (ec) return st;
    st.size = static_cast<int64_t>(size);
    st.modified_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    return st;
}
}  // namespace

FileStamp stamp_in(const std::string& folder, const std::string& name) { return stamp_at(files::host_path(folder) / name); }

FileStamp stamp_of(const std::string& path) { return stamp_at(files::host_path(path)); }

std::string last_plotted_path(const std::string& name) {
    return files::join(cfg().user_files_folder, files::file_name_of(name));
}

namespace {

// The copies the program put into the last-plotted folder, each with its size and time as the
// program left it, one a line: size TAB time TAB name. The folder is also where the operator saves
// scans: a file that is not listed, or no longer as listed (saved over since), is the operator's.
std::string copies_list_path() { return files::join(files::folder_of(cfg().user_files_folder), "last_plotted.lst"); }

std::map<std::string, FileStamp> read_copies_list() {
    try {
        return parse_copies_list(files::read_bytes(copies_list_path()));
    } catch (const platform::RuntimeError&) {
        return {};  // none made yet
    }
}

// A listed copy is the program's only while it stays as the program left it.
bool left_as_copied(const std::string& name, const FileStamp& st) { return stamp_of(last_plotted_path(name)) == st; }

// Only copies still there as the program left them are kept in the list.
void write_copies_list(const std::map<std::string, FileStamp>& copies) {
    std::string text;
    for (const auto& [name, st] : copies)
        if (left_as_copied(name, st)) text += copies_list_line(name, st);
    try {
        files::write_bytes_atomic(copies_list_path(), text);
    } catch (const platform::RuntimeError&) {
        // Unlisted, the copy is never pruned: nothing the operator keeps there is lost.
    }
}

}  // namespace

void copy_into_last_plotted(const std::string& source, const std::string& name) {
    files::make_folders(cfg().user_files_folder);
    const std::string copy = last_plotted_path(name);
    files::copy_file(source, copy);
    files::mark_accessed(copy);
    auto copies = read_copies_list();
    copies[files::file_name_of(name)] = stamp_of(copy);
    write_copies_list(copies);
}

std::set<std::string> plotted_copies() {
    std::set<std::string> names;
    for (const auto& [name, st] : read_copies_list())
        if (left_as_copied(name, st)) names.insert(name);
    return names;
}

bool copy_to_last_plotted(const std::string& source, const std::string& name, const StatusSink& status) {
    const std::string kind = "copy into " + cfg().user_files_folder;
    try {
        copy_into_last_plotted(source, name);
        succeeded(kind);
        return true;
    } catch (const platform::RuntimeError& e) {
        say_once(kind + ": " + e.what(),
                 "Could not copy " + source + " into the last plotted folder " + cfg().user_files_folder + ": " + e.what(),
                 status);
        return false;
    }
}

bool may_delete_source(const std::string& source, const std::string& name, bool copied) {
    return copied && files::normalize(source) != files::normalize(last_plotted_path(name));
}

namespace {
std::string delete_kind(const std::string& path) { return "delete from " + files::normalize(files::folder_of(path)); }

void say_not_deleted(const std::string& path, const platform::RuntimeError& e, const StatusSink& status) {
    say_once(delete_kind(path) + ": " + e.what(), "Could not delete " + path + ": " + e.what(), status);
}

// A file set aside goes back under its name, unless a new file has taken the name meanwhile.
void put_back(const std::string& aside, const std::string& path) {
    try {
        if (!files::exists(path)) files::rename_file(aside, path);
    } catch (const platform::RuntimeError&) {
        // It stays under the temporary name: nothing is lost.
    }
}
}  // namespace

bool delete_plotted_source(const std::string& path, const StatusSink& status) {
    try {
        files::remove_file(path);
        succeeded(delete_kind(path));
        return true;
    } catch (const platform::RuntimeError& e) {
        say_not_deleted(path, e, status);
        return false;
    }
}

SourceFate delete_source_as_read(const std::string& path, const FileStamp& read, const StatusSink& status) {
    std::string aside;
    try {
        aside = files::set_aside(path);
    } catch (const platform::RuntimeError& e) {
        // Deleted meanwhile (the operator, while it plotted): nothing is lost, nothing to say.
        if (!files::exists(path) && !files::is_link(path)) return SourceFate::kDeleted;
        say_not_deleted(path, e, status);
        return SourceFate::kKept;
    }
    if (!(stamp_of(aside) == read)) {
        put_back(aside, path);
        return SourceFate::kChanged;
    }
    try {
        files::remove_file(aside);
        succeeded(delete_kind(path));
        return SourceFate::kDeleted;
    } catch (const platform::RuntimeError& e) {
        put_back(aside, path);
        say_not_deleted(path, e, status);
        return SourceFate::kKept;
    }
}

}  // namespace viewer
