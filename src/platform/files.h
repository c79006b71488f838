// Files and paths. The program speaks Windows-style paths ("C:\marlo_config\marloc.cfg") and shows
// them unchanged; host_path turns them into host paths under MARLO_ROOT at the point of I/O.
// Text files are 8-bit (code page 1252, 1251 for Cyrillic) with CR LF; in memory texts are UTF-8.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::files {

// The folder that holds one folder per drive letter ("c", "d" ...).
std::filesystem::path root();
void set_root(const std::filesystem::path& p);
// MARLO_ROOT from the environment, else a per-user data folder.
std::filesystem::path default_root();

// The program folder as the program names it, ending in "\" (e.g. "C:\marlo\").
std::string current_directory();
void set_current_directory(const std::string& windows_path);

// Maps a Windows-style path to the host: the drive letter (any case) is a folder under root(),
// "\" and "/" separate names, "." and ".." are resolved and never climb above the drive's root,
// each name falls back to a case-insensitive match of an existing entry. A path without a drive
// is on the program folder's drive; one without a leading "\" is inside the program folder.
std::filesystem::path host_path(std::string_view windows_path);
// The same path in the program's canonical spelling ("C:\a\b"), for comparisons.
std::string normalize(std::string_view windows_path);

// Windows-style path helpers.
std::string file_name_of(std::string_view windows_path);   // after the last "\"
std::string folder_of(std::string_view windows_path);      // before the last "\"
std::string join(std::string_view folder, std::string_view name);

bool exists(std::string_view windows_path);
bool is_folder(std::string_view windows_path);
// A symbolic link, whatever it points at (or nothing).
bool is_link(std::string_view windows_path);
// Which file a path names: its device and its number there, which a rename keeps and no other file
// shares while it is there; {} when there is none.
struct FileId {
    uint64_t device = 0;
    uint64_t number = 0;
    bool operator==(const FileId&) const = default;
};
FileId file_id(std::string_view windows_path);
// Each of these reports a failure as platform::RuntimeError with the runtime's number and text.
void make_folder(std::string_view windows_path);            // 75 when it exists or cannot be made
void make_folders(std::string_view windows_path);           // all missing folders; no error when it exists
void remove_file(std::string_view windows_path);            // 53 when missing
void rename_file(std::string_view from, std::string_view to);
// Renames a file only where the new name, as it is spelled, is free: a file that takes the name
// meanwhile is never replaced, nor is one whose name differs from it only in letter case. 58 when
// the name is taken (where the folder holds the two names as one, also by such a file); 75 where
// the file system can do neither of the two ways.
void rename_no_replace(std::string_view from, std::string_view to);
// Renames a file to a name beside it that the folder listings pass over and that tells it was set
// aside (never the name of a temporary file of a write, never the name of another file set aside);
// its new path.
std::string set_aside(std::string_view windows_path);
// A file that set_aside left in a folder: its name there, and the name it was set aside from (cut
// as set_aside cut it where the name was too long to carry the mark).
struct SetAside {
    std::string aside;
    std::string name;
};
std::vector<SetAside> list_set_aside(std::string_view folder);
// Which file a copy or a move replaces. kAnyCase: the file of the target's name in any letter case,
// as on Windows. kOwnName: only a file of exactly the target's name; a file whose name differs from
// it only in letter case is another file and stays (where the folder holds the two names as one,
// the copy or move is refused then, 58).
enum class Naming { kAnyCase, kOwnName };
// Renames a file into another folder, replacing what has that name there: it stays the same file,
// so what a writer still holding it open writes lands in it. False, and nothing done, where the two
// folders lie on different file systems.
bool move_file(std::string_view from, std::string_view to, Naming naming = Naming::kAnyCase);
void copy_file(std::string_view from, std::string_view to, Naming naming = Naming::kAnyCase);
int64_t file_length(std::string_view windows_path);         // 53 when missing
std::string read_bytes(std::string_view windows_path);      // 53 when missing, 76 when the folder is
// A file read in pieces, for files too large to hold whole: opening fails as read_bytes does, a
// read past the end gives 0 bytes, a failed read is reported as a runtime error.
class InputFile {
public:
    explicit InputFile(std::string_view windows_path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    // The size of the file opened, as it was when it was opened.
    int64_t size_at_open() const { return at_open_.size; }
    // Fills `into` with up to `most` bytes, fewer only at the end of the file; the count read.
    size_t read(char* into, size_t most);
    // Whether the file opened has been written to since it was opened (its size or time differ).
    // Asked after a read: what that read gave belongs to the version opened only when it is not.
    bool changed_since_open() const;

private:
    struct Written {
        int64_t size = -1;
        int64_t modified_ns = 0;
        bool operator==(const Written&) const = default;
    };
    Written written() const;
    std::filesystem::path path_;
    int fd_ = -1;
    Written at_open_;
};
// Writes a temporary file beside the target, puts it on the disk and renames it over the old one,
// so a failure, a crash or a power cut never leaves half a file: the old one stays whole.
void write_bytes_atomic(std::string_view windows_path, std::string_view bytes);
// The same, but a power cut may leave the old file in place of the new one, never half of either:
// for lists and logs whose last change may be lost, not what a restart must know.
void write_bytes_whole(std::string_view windows_path, std::string_view bytes);
// The same without waiting for the disk: the program never meets half a file, but a power cut may
// lose the new one. For files made anew before each use, such as the plot stream.
void write_bytes_replacing(std::string_view windows_path, std::string_view bytes);
// Removes the temporary files that a write killed before its rename left in the folder.
void remove_write_temporaries(std::string_view windows_folder);
void append_bytes(std::string_view windows_path, std::string_view bytes);
// Whether a process holds the file open for writing (a writer not yet done with it). kNone only
// where the system says that nobody does; kSome where a writer of this machine is seen; kUnknown
// where the program cannot tell: the file is another user's, its file system does not say, or its
// writer is out of sight (another user's process, another machine).
enum class Writers { kNone, kSome, kUnknown };
Writers writers_of(std::string_view windows_path);
// Names (not paths) of the files or folders in a folder, in no particular order. The files leave
// out the program's own temporary files.
std::vector<std::string> list_files(std::string_view folder);
// Names of what a folder holds that is neither a file nor a folder (a pipe, a socket, a device, a
// link to one of those or to nothing), in no particular order.
std::vector<std::string> list_other_entries(std::string_view folder);
std::vector<std::string> list_folders(std::string_view folder);
// Drive letters present under root(), lower case ("c", "d").
std::vector<std::string> drives();
// Modification and last-access times as "dd/mm/yyyy hh:mm:ss" and as seconds.
std::string modified_text(std::string_view windows_path);
int64_t modified_seconds(std::string_view windows_path);
std::string accessed_text(std::string_view windows_path);
int64_t accessed_seconds(std::string_view windows_path);
// Marks the file as used now: its last-access time becomes the present, its modification time
// stays. The file system may update access times lazily or never; what orders files by their last
// use sets it itself. RuntimeError(53) when the file is missing.
void mark_accessed(std::string_view windows_path);

// Installs the files of a host folder into a Windows-style folder (made when missing): a file is
// copied when the folder lacks it, holds an older copy, or holds a copy cut short (the start of the
// file and no more), so an update of the program brings its new language texts and a copy that was
// stopped part way is made again, while a copy the operator changed since stays as it is. Each copy
// is written beside its name and renamed into place.
void install_files(const std::filesystem::path& host_source, std::string_view windows_folder);

// Pattern match with "*" and "?", case-insensitive; several patterns separated by ";".
bool matches_pattern(std::string_view name, std::string_view pattern);

// 8-bit code pages.
enum class CodePage { Windows1252 = 1252, Windows1251 = 1251 };
std::string decode(std::string_view bytes, CodePage cp = CodePage::Windows1252);
std::string encode(std::string_view utf8, CodePage cp = CodePage::Windows1252);

// Whole text files: lines joined/split at CR LF. A text that starts with a UTF-8 byte-order mark
// is read as UTF-8, without the mark.
std::string read_text(std::string_view windows_path, CodePage cp = CodePage::Windows1252);
void write_text_atomic(std::string_view windows_path, std::string_view utf8_text,
                       CodePage cp = CodePage::Windows1252);

// Reading a text by lines and by comma-separated input fields, as the forms read their files.
class TextReader {
public:
    explicit TextReader(std::string text) : text_(std::move(text)) {}
    bool eof() const { return pos_ >= text_.size(); }
    // One line without its end (CR LF, CR or LF); RuntimeError(62) past the end.
    std::string line_input();
    // One input field: blanks before it skipped, up to "," or the line's end (which is consumed);
    // a quoted field is taken between its quotes. RuntimeError(62) past the end.
    std::string input_field();

private:
    std::string text_;
    size_t pos_ = 0;
};

namespace testing {
// Called between writing a temporary file and renaming it over the target; a test throws from it
// to stand for a crash at the worst moment.
extern std::function<void(const std::filesystem::path& temp)> before_rename;
// Asked before a file is deleted; true refuses the delete as a read-only folder (a network share
// the program may read but not change) would.
extern std::function<bool(const std::filesystem::path& file)> refuse_remove;
// Asked before a file is opened for reading; true refuses it as a file another program holds
// locked would be refused.
extern std::function<bool(const std::filesystem::path& file)> refuse_open;
// Asked before each read of a file read in pieces; true fails the read as a disk that fails would.
extern std::function<bool(const std::filesystem::path& file)> refuse_read;
// Called just before each read of a file read in pieces; a test saves the file anew from it, so
// that the save lands at the worst moment for the reader.
extern std::function<void(const std::filesystem::path& file)> before_read;

// Sets a hook for as long as the guard lives: the hook before it comes back however the test ends
// (a failed assertion leaves the test at once), so no test leaves its hook to the tests after it.
template <class Hook>
class ScopedHook {
public:
    ScopedHook(Hook& hook, std::type_identity_t<Hook> value) : hook_(hook), before_(std::exchange(hook, std::move(value))) {}
    ~ScopedHook() { hook_ = std::move(before_); }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

private:
    Hook& hook_;
    Hook before_;
};
}  // namespace testing

}  // namespace platform::files
