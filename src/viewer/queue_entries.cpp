/*
 * Reads and builds queue entries: a three-character mark ("<P>" or "<C>") may lead an entry, and a
 * name that starts with '<' or '"' is wrapped in quotes. `file_of_entry` undoes both.
 */
#include "viewer/queue_entries.h"

#include "core/settings.h"
#include "platform/convert.h"
#include "platform/files.h"

namespace viewer {

bool has_pause(const std::string& entry) { return entry.rfind(kPauseMark, 0) == 0; }

namespace {
constexpr const char* kPlottedMark = "<C>";
bool has_mark(const std::string& entry) { return has_pause(entry) || entry.rfind(kPlottedMark, 0) == 0; }
bool in_quotes(const std::string& text) { return text.size() >= 2 && text.front() == '"' && text.back() == '"'; }
}  // namespace

std::string entry_for(const std::string& name) {
    // Quoting keeps such a name from reading as a mark: the file "<P>a.plt" is queued as
    // "\"<P>a.plt\"", so `file_of_entry` gives back "<P>a.plt". An empty name stays empty.
    if (name.empty() || (name.front() != '<' && name.front() != '"')) return name;
    return '"' + name + '"';
}

// `substr(3)` works because both marks are three characters: "<C>x.plt" becomes "<P>x.plt".
std::string paused(const std::string& entry) { return has_mark(entry) ? kPauseMark + entry.substr(3) : kPauseMark + entry; }

std::string file_of_entry(const std::string& entry) {
    std::string name = has_mark(entry) ? entry.substr(3) : entry;
    return in_quotes(name) ? name.substr(1, name.size() - 2) : name;
}

bool names_exactly() { return cfg().auto_detect_files == 1; }

bool same_file(const std::string& folder, const std::string& a, const std::string& b) {
    if (a == b) return true;
    // Different spellings count as one file only when they match in lower case and both resolve to
    // the same host path.
    if (names_exactly() || platform::to_lower_ascii(a) != platform::to_lower_ascii(b)) return false;
    namespace files = platform::files;
    return files::host_path(files::join(folder, a)) == files::host_path(files::join(folder, b));
}

bool addressable(const std::string& name) { return name.find('\\') == std::string::npos; }

std::string unaddressable_message(const std::string& folder, const std::string& name) {
    return "The file " + name + " in " + folder + " can not be plotted: a \\ in a file's name is not allowed";
}

}  // namespace viewer
