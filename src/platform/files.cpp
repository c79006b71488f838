/*
 * Maps Windows-style paths (a drive letter, either slash, names in any letter case) onto a host
 * folder tree under a root that holds one folder per drive letter. `parse` resolves a path against
 * the process-wide current directory, and `resolve` matches each name to an existing entry
 * regardless of case. Every whole-file write goes to a marked temporary beside its target and is
 * then renamed over it, with an fsync chosen by how much must survive a power cut. Listings hide
 * those temporaries and files set aside under the same mark. The same code also matches wildcard
 * patterns, converts between single-byte code pages and UTF-8, and splits text into lines and
 * comma-separated fields.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <sys/stat.h>

#include "platform/convert.h"

namespace fs = std::filesystem;

namespace platform::files {

// Hooks for tests, all empty unless set: `before_rename` runs once a temporary is fully written;
// each `refuse_*` hook that returns true makes its call fail as if the system had refused;
// `before_read` runs at the start of every `InputFile::read`.
std::function<void(const fs::path&)> testing::before_rename;
std::function<bool(const fs::path&)> testing::refuse_remove;
std::function<bool(const fs::path&)> testing::refuse_open;
std::function<bool(const fs::path&)> testing::refuse_read;
std::function<void(const fs::path&)> testing::before_read;

namespace {

// Empty until `root()` first runs and fills it from `default_root()`; `set_root` overrides it.
fs::path g_root;
// After `set_current_directory` this always ends in a separator; `parse` takes the drive and the
// base names of relative paths from it.
std::string g_current_directory = "C:\\marlo\\";

// `[[noreturn]]` lets the `switch` below use bare calls without falling through from one case to
// the next.
[[noreturn]] void fail(int number, const std::string& text) { throw RuntimeError(number, text); }

// Maps errno to the program's error codes; any value not listed, including 0, becomes
// kErrDeviceIO. EEXIST lands on the access error, so a caller that wants kErrFileExists must test
// for EEXIST first.
[[noreturn]] void fail_from_errno(int err) {
    switch (err) {
        case ENOENT: fail(kErrPathNotFound, "Path not found");
        case ENOSPC: fail(kErrDiskFull, "Disk full");
        case ENAMETOOLONG: fail(kErrBadFileName, "File name too long");
        case EACCES: case EPERM: case EROFS: case EEXIST: case EISDIR: case ENOTDIR:
            fail(kErrPathFileAccess, "Path/File access error");
        default: fail(kErrDeviceIO, "Device I/O error");
    }
}

// `drive` is a lowercase letter and `names` holds no "." or ".."; an empty `names` means the
// drive's root.
struct Parsed {
    char drive = 'c';
    std::vector<std::string> names;
};

// Empty names from doubled, leading or trailing separators are dropped: "\a\\b/" gives {"a", "b"}.
std::vector<std::string> split_names(std::string_view p) {
    std::vector<std::string> out;
    std::string cur;
    for (char ch : p) {
        if (ch == '\\' || ch == '/') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Resolves "." and "..", never above the drive's root.
void push_names(std::vector<std::string>& into, const std::vector<std::string>& names) {
    // A ".." at the root is simply dropped: {"..", "x"} pushed onto nothing gives {"x"}.
    for (const auto& n : names) {
        if (n == ".") continue;
        if (n == "..") {
            if (!into.empty()) into.pop_back();
            continue;
        }
        into.push_back(n);
    }
}

// With the current directory "C:\w\": "d:x\y" gives d with {x, y}; "\a" gives c with {a}; "b\..\e"
// gives c with {w, e}. A relative path can climb out of the current directory with "..", but never
// above the root.
Parsed parse(std::string_view path) {
    Parsed base;
    std::string cd = g_current_directory;
    // A current directory without an "X:" prefix leaves drive c and no base names.
    if (cd.size() >= 2 && cd[1] == ':') {
        base.drive = static_cast<char>(std::tolower(static_cast<unsigned char>(cd[0])));
        push_names(base.names, split_names(cd.substr(2)));
    }
    Parsed p;
    p.drive = base.drive;
    std::string_view rest = path;
    // The letter test keeps a name such as "1:x" from being read as a drive.
    if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        p.drive = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0])));
        rest = rest.substr(2);
        push_names(p.names, split_names(rest));  // "c:x" is taken from the drive's root
        return p;
    }
    // A leading separator starts from the root of the current directory's drive.
    if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) {
        push_names(p.names, split_names(rest));
        return p;
    }
    p.names = base.names;
    push_names(p.names, split_names(rest));
    return p;
}

// An existing entry of dir whose name equals name ignoring case, else name itself.
std::string match_name(const fs::path& dir, const std::string& name) {
    // Fast path: a name that exists as spelled costs a single look-up. Otherwise the first entry,
    // in directory order, that equals the name case-insensitively wins. A missing or unreadable
    // folder yields the name unchanged, so new names keep the caller's spelling.
    std::error_code ec;
    if (fs::exists(dir / name, ec)) return name;
    std::string want = to_lower_ascii(name);
    // An error while iterating simply ends the search.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        if (to_lower_ascii(n) == want) return n;
    }
    return name;
}

// "<file>.tmp~<pid>_<n>": a temporary file of a write; "<file>.tmp~aside<pid>_<n>": a file set
// aside. The file system takes names of up to 255 bytes: a long name is cut to leave room for the
// mark.
constexpr std::string_view kTempMark = ".tmp~";
constexpr std::string_view kAsideMark = "aside";

// Distinct names come from the process id and from a counter that every call shares and bumps
// first. With kind "" and pid 1234 on its 7th call the mark is ".tmp~1234_7" (11 bytes), so a
// 260-byte file name is cut to 244 bytes to make 255.
fs::path temp_beside(const fs::path& target, std::string_view kind = "") {
    constexpr size_t kMostNameBytes = 255;
    static int counter = 0;
    const std::string mark = std::string(kTempMark) + std::string(kind) + std::to_string(::getpid()) + "_" +
                             std::to_string(++counter);
    std::string name = target.filename().string();
    name.resize(std::min(name.size(), kMostNameBytes - mark.size()));
    return target.parent_path() / (name + mark);
}

// True only for a non-empty run of ASCII digits.
bool digits(std::string_view t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Where the mark of that kind begins in the name; npos when the name carries none.
size_t temp_mark_at(const std::string& name, std::string_view kind) {
    // Uses the last ".tmp~", and the digits after "_" must run to the end of the name. For
    // "plot.dat.tmp~aside812_3" and kind "aside" this returns 8. With kind "" it returns npos,
    // because "aside812" is not all digits, so a set-aside file never counts as a write temporary.
    const size_t mark = name.rfind(kTempMark);
    if (mark == std::string::npos) return mark;
    std::string_view rest = std::string_view(name).substr(mark + kTempMark.size());
    if (!rest.starts_with(kind)) return std::string::npos;
    rest.remove_prefix(kind.size());
    const size_t bar = rest.find('_');
    return bar != std::string_view::npos && digits(rest.substr(0, bar)) && digits(rest.substr(bar + 1)) ? mark
                                                                                                         : std::string::npos;
}

// Writes the file from what `each_piece` hands out (it calls its argument once a piece) and,
// `to_disk`, has the system put it on the disk before returning, so that once it is renamed over the
// old one it is whole even after a power cut.
using Pieces = std::function<void(const std::function<void(std::string_view)>&)>;
// Opens with truncation, so any old content at `p` is lost. Each piece is written in full by
// looping over partial writes.
void write_pieces(const fs::path& p, const Pieces& each_piece, bool to_disk) {
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) fail_from_errno(errno);
    // Closes the descriptor before throwing; errno is passed in as `err` so that `close` cannot
    // overwrite it first.
    auto fail_closing = [fd](int err) {
        ::close(fd);
        fail_from_errno(err);
    };
    try {
        each_piece([&](std::string_view bytes) {
            for (size_t done = 0; done < bytes.size();) {
                ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
                // EINTR means the write was interrupted before it did anything, so the same range
                // is written again.
                if (n < 0 && errno == EINTR) continue;
                // A write that makes no progress is reported as a full disk.
                if (n <= 0) fail_from_errno(n < 0 ? errno : ENOSPC);
                done += static_cast<size_t>(n);
            }
        });
    } catch (const RuntimeError&) {
        ::close(fd);
        throw;
    }
    // The data must reach the disk before the rename that follows, or the renamed file could be
    // empty after a crash.
    if (to_disk && ::fsync(fd) != 0) fail_closing(errno);
    // Errors from earlier writes can surface only at close, so they are reported too.
    if (::close(fd) != 0) fail_from_errno(errno);
}

// The rename itself is kept by syncing the folder that holds the file.
void sync_folder(const fs::path& folder) {
    // Best effort: a folder that can't be opened is skipped, and the fsync result is not checked.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Kind "" demands digits right after the mark, so set-aside names fail this test.
bool is_write_temporary(const std::string& name) { return temp_mark_at(name, "") != std::string::npos; }

bool is_set_aside(const std::string& name) { return temp_mark_at(name, kAsideMark) != std::string::npos; }

// errno is cleared first so a stale value isn't reported. If the stream left it at 0, an open
// failure becomes ENOENT (path not found) and a write failure becomes ENOSPC (disk full).
void write_file(const fs::path& p, std::string_view bytes, std::ios::openmode mode) {
    errno = 0;
    std::ofstream out(p, std::ios::binary | mode);
    if (!out) fail_from_errno(errno ? errno : ENOENT);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) fail_from_errno(errno ? errno : ENOSPC);
}

}  // namespace

// Precedence is MARLO_ROOT as given, then a folder under XDG_DATA_HOME, then one under
// HOME/.local/share, then one under the system temporary folder. A variable that is set but empty
// counts as unset.
fs::path default_root() {
    if (const char* r = std::getenv("MARLO_ROOT"); r && *r) return fs::path(r);
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "marlo";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local" / "share" / "marlo";
    return fs::temp_directory_path() / "marlo";
}

fs::path root() {
    // An empty root, including one given to `set_root`, is filled from `default_root` on the next
    // call.
    if (g_root.empty()) g_root = default_root();
    return g_root;
}

void set_root(const fs::path& p) { g_root = p; }

std::string current_directory() { return g_current_directory; }

// A trailing backslash is added when missing, so `parse` sees the last name as a folder. An empty
// path becomes "\", which `parse` treats as drive c's root.
void set_current_directory(const std::string& windows_path) {
    std::string p = windows_path;
    if (p.empty() || (p.back() != '\\' && p.back() != '/')) p += '\\';
    g_current_directory = p;
}

namespace {
fs::path resolve(const Parsed& p) {
    // The drive folder is named by the letter in lowercase.
    const fs::path drive = root() / std::string(1, p.drive);
    // A path that stands as it is spelled needs no name matched: one look instead of one a name.
    fs::path spelled = drive;
    for (const auto& n : p.names) spelled /= n;
    std::error_code ec;
    // Otherwise each level is matched in turn. Once a level doesn't exist, the later names find
    // nothing to match and keep their spelling, so the result may name a path that does not exist.
    if (fs::exists(spelled, ec)) return spelled;
    fs::path out = root();
    out /= match_name(out, std::string(1, p.drive));
    for (const auto& n : p.names) out /= match_name(out, n);
    return out;
}

// The folder found as host_path finds it, the last name as it is spelled.
fs::path own_host_path(std::string_view windows_path) {
    Parsed p = parse(windows_path);
    if (p.names.empty()) return resolve(p);
    const std::string name = std::move(p.names.back());
    p.names.pop_back();
    return resolve(p) / name;
}

// Compares names byte for byte, unlike `fs::exists`, which on a case-folding file system also
// finds other spellings.
bool holds_exactly(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename() == name) return true;
    return false;
}

// Where a file is put under a name: the name as the caller asks (with kOwnName, one whose name
// differs only in letter case is never taken for it, 58 where the folder holds the two as one).
fs::path target_of(std::string_view windows_path, Naming naming) {
    // kAnyCase reuses an existing file of any case, and a write then replaces it. Otherwise a
    // target that exists but is not listed under its exact name is another spelling of it, and the
    // call fails with kErrFileExists.
    if (naming == Naming::kAnyCase) return host_path(windows_path);
    fs::path target = own_host_path(windows_path);
    std::error_code ec;
    if (fs::exists(target, ec) && !holds_exactly(target.parent_path(), target.filename().string()))
        fail(kErrFileExists, "File already exists");
    return target;
}
}  // namespace

// Host paths are always under the root: ".." stops at a drive's root.
fs::path host_path(std::string_view windows_path) { return resolve(parse(windows_path)); }

// With the current directory "C:\w\": "d:\a\..\b" gives "D:\b", "" gives "C:\w", and "\" gives
// "C:\". Only the drive letter's case changes; names are not matched against the disk.
std::string normalize(std::string_view windows_path) {
    Parsed p = parse(windows_path);
    std::string out(1, static_cast<char>(std::toupper(static_cast<unsigned char>(p.drive))));
    out += ":";
    if (p.names.empty()) return out + "\\";
    for (const auto& n : p.names) out += "\\" + n;
    return out;
}

// Purely textual, with no resolving: "a\b.txt" gives "b.txt", a trailing separator gives "", and
// "c:x" stays "c:x".
std::string file_name_of(std::string_view windows_path) {
    size_t k = windows_path.find_last_of("\\/");
    return std::string(k == std::string_view::npos ? windows_path : windows_path.substr(k + 1));
}

// "a\b.txt" gives "a"; a name without a separator gives "".
std::string folder_of(std::string_view windows_path) {
    size_t k = windows_path.find_last_of("\\/");
    return k == std::string_view::npos ? std::string() : std::string(windows_path.substr(0, k));
}

// A backslash is added only between a non-empty folder and the name, so join("", "x") is "x".
std::string join(std::string_view folder, std::string_view name) {
    std::string f(folder);
    if (!f.empty() && f.back() != '\\' && f.back() != '/') f += '\\';
    return f + std::string(name);
}

// The `error_code` overloads turn a failed look-up into false rather than an exception; `is_link`
// checks the entry itself, without following it.
bool exists(std::string_view p) {
    std::error_code ec;
    return fs::exists(host_path(p), ec);
}

bool is_folder(std::string_view p) {
    std::error_code ec;
    return fs::is_directory(host_path(p), ec);
}

bool is_link(std::string_view p) {
    std::error_code ec;
    return fs::is_symlink(host_path(p), ec);
}

// Device and inode identify one file under all of its names; `stat` follows links, and any failure
// returns a default FileId.
FileId file_id(std::string_view p) {
    struct stat st {};
    if (::stat(host_path(p).c_str(), &st) != 0) return {};
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// A missing parent reports path not found; any other failure, an existing entry included, becomes
// EEXIST and so kErrPathFileAccess.
void make_folder(std::string_view p) {
    fs::path h = host_path(p);
    if (::mkdir(h.c_str(), 0777) != 0) fail_from_errno(errno == ENOENT ? ENOENT : EEXIST);
}

// Folders that already exist are fine; an error counts only if the path is still not a folder
// afterwards.
void make_folders(std::string_view p) {
    std::error_code ec;
    fs::create_directories(host_path(p), ec);
    if (ec && !fs::is_directory(host_path(p))) fail_from_errno(ec.value());
}

// Only regular files are removed; a folder or a missing path reports file not found before the
// test hook or the removal runs.
void remove_file(std::string_view p) {
    fs::path h = host_path(p);
    std::error_code ec;
    if (!fs::is_regular_file(h, ec)) fail(kErrFileNotFound, "File not found");
    if (testing::refuse_remove && testing::refuse_remove(h)) fail_from_errno(EACCES);
    if (!fs::remove(h, ec)) fail_from_errno(ec.value());
}

// The destination is matched in any case, and an existing file there is replaced.
void rename_file(std::string_view from, std::string_view to) {
    fs::path a = host_path(from);
    std::error_code ec;
    if (!fs::exists(a, ec)) fail(kErrFileNotFound, "File not found");
    fs::rename(a, host_path(to), ec);
    if (ec) fail_from_errno(ec.value());
}

// RENAME_NOREPLACE where the file system has it; else a second name made with link, which refuses a
// name taken as well, and the first name removed.
void rename_no_replace(std::string_view from, std::string_view to) {
    // The destination keeps the caller's spelling, so a file named only in another case does not
    // block the rename through name matching.
    const fs::path a = host_path(from), b = own_host_path(to);
    std::error_code ec;
    if (!fs::exists(a, ec)) fail(kErrFileNotFound, "File not found");
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return;
    int err = errno;
    // These errors mean the kernel or the file system lacks RENAME_NOREPLACE; `link` then fails
    // with EEXIST when `b` is taken, which gives the same refusal.
    if (err == EINVAL || err == ENOSYS || err == ENOTSUP) {
        if (::link(a.c_str(), b.c_str()) == 0) {
            ::unlink(a.c_str());
            return;
        }
        err = errno;
        // EPERM or ENOTSUP from `link` comes from a file system that makes no hard links.
        if (err == EPERM || err == ENOTSUP) fail(kErrPathFileAccess, "Path/File access error");
    }
    // EEXIST is checked here because `fail_from_errno` would report it as an access error.
    if (err == EEXIST) fail(kErrFileExists, "File already exists");
    fail_from_errno(err);
}

// Renamed by host paths: a name not yet there would have the folder searched for it in any case.
// The mark's number is this process's: one that a run before it left (a process of the same number)
// is passed over.
std::string set_aside(std::string_view p) {
    // A name that is already taken, even by a dangling link (which `exists` reports as absent), is
    // skipped for the next counter value. For "docs\a.txt" the result is
    // "docs\a.txt.tmp~aside<pid>_<n>", built from the folder part as the caller wrote it.
    const fs::path from = host_path(p);
    std::error_code ec;
    if (!fs::exists(from, ec)) fail(kErrFileNotFound, "File not found");
    fs::path aside = temp_beside(from, kAsideMark);
    while (fs::exists(aside, ec) || fs::is_symlink(aside, ec)) aside = temp_beside(from, kAsideMark);
    fs::rename(from, aside, ec);
    if (ec) fail_from_errno(ec.value());
    return join(folder_of(p), aside.filename().string());
}

// Each result pairs the set-aside name with the name before the mark, so "a.txt.tmp~aside12_3"
// gives {"a.txt.tmp~aside12_3", "a.txt"}. `mark > 0` skips a name that is nothing but the mark.
std::vector<SetAside> list_set_aside(std::string_view folder) {
    std::vector<SetAside> out;
    std::error_code ec;
    for (fs::directory_iterator it(host_path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        std::error_code kind;
        if (const size_t mark = temp_mark_at(n, kAsideMark); mark != std::string::npos && mark > 0 && it->is_regular_file(kind))
            out.push_back({n, n.substr(0, mark)});
    }
    return out;
}

// Returns false only for EXDEV, where source and target lie on different file systems, so the
// caller can copy instead. An existing target is replaced, subject to `target_of`'s naming rule.
bool move_file(std::string_view from, std::string_view to, Naming naming) {
    const fs::path a = host_path(from);
    std::error_code ec;
    if (!fs::exists(a, ec)) fail(kErrFileNotFound, "File not found");
    if (::rename(a.c_str(), target_of(to, naming).c_str()) == 0) return true;
    if (errno == EXDEV) return false;
    fail_from_errno(errno);
}


// Any failure, a folder included, reports file not found.
int64_t file_length(std::string_view p) {
    std::error_code ec;
    auto n = fs::file_size(host_path(p), ec);
    if (ec) fail(kErrFileNotFound, "File not found");
    return static_cast<int64_t>(n);
}

// A missing parent folder gives path not found, while a missing file gives file not found.
std::string read_bytes(std::string_view p) {
    fs::path h = host_path(p);
    std::error_code ec;
    if (!fs::is_regular_file(h, ec)) {
        if (!fs::is_directory(h.parent_path(), ec)) fail(kErrPathNotFound, "Path not found");
        fail(kErrFileNotFound, "File not found");
    }
    std::ifstream in(h, std::ios::binary);
    if (!in || (testing::refuse_open && testing::refuse_open(h))) fail(kErrPathFileAccess, "Path/File access error");
    // One read of the whole file: plot files run to tens of megabytes.
    std::string data;
    // The buffer is sized from the length found now. `gcount` trims it if the file shrank. If the
    // read filled it without reaching the end (`good`), or the length was unknown, the rest is
    // appended, so a file that grew is still read to its end.
    auto size = fs::file_size(h, ec);
    if (!ec) {
        data.resize(static_cast<size_t>(size));
        in.read(data.data(), static_cast<std::streamsize>(data.size()));
        data.resize(static_cast<size_t>(in.gcount()));
    }
    if (in.good() || ec) data.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return data;
}

// Fails in the same way as `read_bytes`. Throws leave no descriptor open, since the destructor
// does not run for a constructor that throws.
InputFile::InputFile(std::string_view p) {
    fs::path h = host_path(p);
    std::error_code ec;
    if (!fs::is_regular_file(h, ec)) {
        if (!fs::is_directory(h.parent_path(), ec)) fail(kErrPathNotFound, "Path not found");
        fail(kErrFileNotFound, "File not found");
    }
    if (testing::refuse_open && testing::refuse_open(h)) fail(kErrPathFileAccess, "Path/File access error");
    fd_ = ::open(h.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) fail(kErrPathFileAccess, "Path/File access error");
    path_ = h;
    // A snapshot of size and modification time, compared later by `changed_since_open`; a negative
    // size here means `fstat` failed.
    at_open_ = written();
    if (at_open_.size < 0) {
        ::close(fd_);
        fd_ = -1;
        fail(kErrPathFileAccess, "Path/File access error");
    }
}

// The time is in nanoseconds: 5 s and 250 ns give 5000000250. An `fstat` failure returns a default
// `Written`.
InputFile::Written InputFile::written() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return {};
    return {static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// A change in either the size or the modification time counts.
bool InputFile::changed_since_open() const { return !(written() == at_open_); }

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Fills up to `most` bytes, returning fewer only at the end of the file and 0 once past it. The
// test hooks run on every call.
size_t InputFile::read(char* into, size_t most) {
    if (testing::refuse_read && testing::refuse_read(path_)) fail(kErrDeviceIO, "Device I/O error");
    if (testing::before_read) testing::before_read(path_);
    size_t done = 0;
    while (done < most) {
        const ssize_t n = ::read(fd_, into + done, most - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail_from_errno(errno);
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

namespace {
// What a power cut may leave of a file replaced: the new one (kOnDisk, the rename waited for too),
// the old or the new one whole (kWhole), or anything, even nothing (kMayBeLost).
enum class Lasting { kOnDisk, kWhole, kMayBeLost };

// The temporary sits in the target's own folder, so the rename stays on one file system. The
// target is resolved and its parent checked before anything is written, and every failure before
// the rename removes the temporary.
void replace_file(std::string_view p, const Pieces& each_piece, Lasting lasting, Naming naming = Naming::kAnyCase) {
    fs::path target = target_of(p, naming);
    std::error_code ec;
    if (!fs::is_directory(target.parent_path(), ec)) fail(kErrPathNotFound, "Path not found");
    fs::path temp = temp_beside(target);
    try {
        write_pieces(temp, each_piece, lasting != Lasting::kMayBeLost);
        if (testing::before_rename) testing::before_rename(temp);
    } catch (...) {
        // Removes the temporary for any exception, the test hook's included, then rethrows.
        fs::remove(temp, ec);
        throw;
    }
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        fail_from_errno(ec.value());
    }
    // Only kOnDisk waits for the rename itself to reach the disk.
    if (lasting == Lasting::kOnDisk) sync_folder(target.parent_path());
}

// Holds a view, not a copy; `replace_file` calls it before returning, so the caller's bytes are
// still alive.
Pieces whole(std::string_view bytes) {
    return [bytes](const std::function<void(std::string_view)>& put) { put(bytes); };
}
}  // namespace

// Each of the three differs only in what a power cut may leave (see `Lasting`).
void write_bytes_atomic(std::string_view p, std::string_view bytes) { replace_file(p, whole(bytes), Lasting::kOnDisk); }

void write_bytes_whole(std::string_view p, std::string_view bytes) { replace_file(p, whole(bytes), Lasting::kWhole); }

void write_bytes_replacing(std::string_view p, std::string_view bytes) { replace_file(p, whole(bytes), Lasting::kMayBeLost); }

// A piece at a time: a copy holds no more of the file in memory than one piece.
void copy_file(std::string_view from, std::string_view to, Naming naming) {
    // Pieces of 1 MiB. The source is opened before `replace_file`, so a missing source fails
    // before any temporary is made; the loop ends when `read` returns 0.
    constexpr size_t kPiece = 1 << 20;
    InputFile in(from);
    std::unique_ptr<char[]> piece(new char[kPiece]);
    replace_file(to, [&](const std::function<void(std::string_view)>& put) {
        while (const size_t got = in.read(piece.get(), kPiece)) put(std::string_view(piece.get(), got));
    }, Lasting::kOnDisk, naming);
}

// Removes every regular file carrying a write mark, whatever process id it holds; set-aside files
// stay.
void remove_write_temporaries(std::string_view folder) {
    std::error_code ec;
    for (fs::directory_iterator it(host_path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        if (it->is_regular_file(ignored) && is_write_temporary(it->path().filename().string()))
            fs::remove(it->path(), ignored);
    }
}

// Not atomic: bytes go straight onto the end of the file, which is created if missing.
void append_bytes(std::string_view p, std::string_view bytes) {
    fs::path target = host_path(p);
    std::error_code ec;
    if (!fs::is_directory(target.parent_path(), ec)) fail(kErrPathNotFound, "Path not found");
    write_file(target, bytes, std::ios::app);
}

// Write temporaries and set-aside files are left out.
std::vector<std::string> list_files(std::string_view folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(host_path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        if (it->is_regular_file(ec) && !is_write_temporary(n) && !is_set_aside(n)) out.push_back(n);
    }
    return out;
}

// Entries that are neither files nor folders, such as sockets or links that point nowhere (the
// type checks follow links).
std::vector<std::string> list_other_entries(std::string_view folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(host_path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (!it->is_regular_file(kind) && !it->is_directory(kind)) out.push_back(it->path().filename().string());
    }
    return out;
}

std::vector<std::string> list_folders(std::string_view folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(host_path(folder), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) out.push_back(it->path().filename().string());
    return out;
}

// Single-letter folders under the root, lowercased and sorted.
std::vector<std::string> drives() {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(root(), ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        if (n.size() == 1 && std::isalpha(static_cast<unsigned char>(n[0])) && it->is_directory(ec))
            out.push_back(to_lower_ascii(n));
    }
    std::sort(out.begin(), out.end());
    return out;
}

namespace {
// Any failure of `stat` reports file not found.
struct stat stat_of(std::string_view p) {
    struct stat st {};
    if (::stat(host_path(p).c_str(), &st) != 0) fail(kErrFileNotFound, "File not found");
    return st;
}

// Local time: two-digit day, month, four-digit year, then 24-hour hours, minutes, seconds; the
// 32-byte buffer holds all of it.
std::string date_time_text(time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%d/%m/%Y %H:%M:%S", &tm);
    return buf;
}
}  // namespace

std::string modified_text(std::string_view p) { return date_time_text(stat_of(p).st_mtime); }
std::string accessed_text(std::string_view p) { return date_time_text(stat_of(p).st_atime); }

// Seconds since the epoch, taken straight from `stat`.
int64_t modified_seconds(std::string_view p) { return static_cast<int64_t>(stat_of(p).st_mtime); }
int64_t accessed_seconds(std::string_view p) { return static_cast<int64_t>(stat_of(p).st_atime); }

// UTIME_NOW sets the access time; UTIME_OMIT leaves the modification time as it was.
void mark_accessed(std::string_view p) {
    const struct timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
    if (::utimensat(AT_FDCWD, host_path(p).c_str(), times, 0) != 0) fail(kErrFileNotFound, "File not found");
}

namespace {
// A file that can't be opened reads as empty.
std::string read_host_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a copy stopped part way leaves (a kill, a full disk, a power cut): the start of its source and
// no more.
bool cut_short(const fs::path& copy, const std::string& source) {
    // A 4-byte copy that equals the first 4 bytes of a 10-byte source is cut short. A copy of full
    // length is never cut short, even if its bytes differ.
    std::error_code ec;
    const auto size = fs::file_size(copy, ec);
    return !ec && size < source.size() && source.starts_with(read_host_file(copy));
}
}  // namespace

// Copies each regular file from a host folder into a Windows folder when the copy is missing, the
// source is newer, or the copy is cut short.
void install_files(const fs::path& host_source, std::string_view windows_folder) {
    make_folders(windows_folder);
    std::error_code ec;
    for (fs::directory_iterator it(host_source, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (!it->is_regular_file(kind)) continue;
        const std::string target = join(windows_folder, it->path().filename().string());
        const fs::path installed = host_path(target);
        std::error_code missing, unreadable;
        const auto installed_at = fs::last_write_time(installed, missing);
        // Read up front because `cut_short` compares against it.
        const std::string source = read_host_file(it->path());
        // If the source's time can't be read, the call returns the smallest time, so the file is
        // copied only if the copy is missing or cut short.
        if (!missing && fs::last_write_time(it->path(), unreadable) <= installed_at && !cut_short(installed, source))
            continue;
        // Made beside it and renamed: a stop part way leaves the old copy or none, never half a file.
        try {
            // Made beside the target and renamed, so a stop part way leaves the old copy or none,
            // never half a file.
            write_bytes_atomic(target, source);
        } catch (const RuntimeError&) {
            // A folder that takes no copy: the program goes on with what it has and tries at the next start.
        }
    }
}

namespace {
// "?" takes any one character and "*" any run; letters compare without case. On a mismatch the
// last "*" swallows one more character. For "*.*" and "readme", "*" takes the whole name, ".*" is
// left, and the name has no dot, so it matches.
bool match_one(std::string_view n, std::string_view pat) {
    // Iterative wildcard match with backtracking on the last "*".
    size_t i = 0, j = 0, star = std::string_view::npos, mark = 0;
    auto eq = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    while (i < n.size()) {
        if (j < pat.size() && (pat[j] == '?' || eq(pat[j], n[i]))) { ++i; ++j; }
        else if (j < pat.size() && pat[j] == '*') { star = j++; mark = i; }
        else if (star != std::string_view::npos) { j = star + 1; i = ++mark; }
        else return false;
    }
    while (j < pat.size() && pat[j] == '*') ++j;
    if (j == pat.size()) return true;
    // "*.*" also matches a name without a dot, as the Windows file boxes do.
    return pat.substr(j) == ".*" && n.find('.') == std::string_view::npos;
}
}  // namespace

// Patterns are split on ";", each trimmed, and empty ones skipped, so "*.txt; *.md" matches "a.MD"
// while an empty pattern matches nothing.
bool matches_pattern(std::string_view name, std::string_view pattern) {
    size_t start = 0;
    while (start <= pattern.size()) {
        size_t k = pattern.find(';', start);
        std::string one = trim(pattern.substr(start, k == std::string_view::npos ? std::string_view::npos : k - start));
        if (!one.empty() && match_one(name, one)) return true;
        if (k == std::string_view::npos) break;
        start = k + 1;
    }
    return false;
}

namespace {
// Upper halves of the two code pages; 0 marks a byte the code page leaves undefined, which maps
// to the C1 control of the same number so that every byte survives a round trip.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
constexpr char16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0,      0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Any code page other than Windows1252 takes the second branch. There, bytes from 0xC0 map to a
// run starting at 0x0410, so 0xC1 gives 0x0411. Under Windows1252, bytes from 0xA0 keep their own
// number.
char32_t to_unicode(unsigned char b, CodePage cp) {
    if (b < 0x80) return b;
    char16_t u = 0;
    if (cp == CodePage::Windows1252) {
        if (b >= 0xA0) return b;
        u = kCp1252High[b - 0x80];
    } else {
        if (b >= 0xC0) return 0x0410 + (b - 0xC0);
        u = kCp1251High[b - 0x80];
    }
    return u ? u : b;
}

// One to four bytes by range: 0x0411 needs two, 0xC0|(0x411>>6) = 0xD0 and 0x80|0x11 = 0x91.
void put_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Next code point of a UTF-8 text; a malformed byte stands for itself.
char32_t next_utf8(std::string_view s, size_t& i) {
    // The lead byte sets the length. A bad lead byte, a sequence that runs past the end or a bad
    // continuation byte returns that one byte's value and advances one; "\xD0\x91" gives 0x0411
    // and advances two.
    unsigned char b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) { ++i; return b; }
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((cc >> 6) != 2) { ++i; return b; }
        c = (c << 6) | (cc & 0x3F);
    }
    i += static_cast<size_t>(len);
    return c;
}
}  // namespace

// Every byte becomes one code point, so the output is at least as long as the input.
std::string decode(std::string_view bytes, CodePage cp) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) put_utf8(out, to_unicode(static_cast<unsigned char>(ch), cp));
    return out;
}

// ASCII passes through unchanged. Any other code point takes the first byte from 0x80 up that
// decodes to it, or "?" when none does. A malformed byte, returned as its own value, finds its own
// byte wherever that byte decodes to itself.
std::string encode(std::string_view utf8, CodePage cp) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = next_utf8(utf8, i);
        if (c < 0x80) { out += static_cast<char>(c); continue; }
        char byte = '?';
        for (int b = 0x80; b <= 0xFF; ++b)
            if (to_unicode(static_cast<unsigned char>(b), cp) == c) { byte = static_cast<char>(b); break; }
        out += byte;
    }
    return out;
}

namespace {
// False once a byte of 0x80 or above is consumed alone by `next_utf8`; empty text is valid.
bool valid_utf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        size_t at = i;
        next_utf8(s, i);
        if (static_cast<unsigned char>(s[at]) >= 0x80 && i == at + 1) return false;
    }
    return true;
}
}  // namespace

// Without a byte-order mark the bytes are always decoded with `cp`, even if they would be valid
// UTF-8.
std::string read_text(std::string_view p, CodePage cp) {
    std::string bytes = read_bytes(p);
    // A UTF-8 byte-order mark (an editor saved the file as UTF-8) is no part of the text, which is
    // then the UTF-8 it says.
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    if (std::string_view(bytes).starts_with(kUtf8Mark)) {
        std::string_view rest = std::string_view(bytes).substr(kUtf8Mark.size());
        // Bytes after a mark that aren't valid UTF-8 are decoded with `cp`, with the mark dropped.
        return valid_utf8(rest) ? std::string(rest) : decode(rest, cp);
    }
    return decode(bytes, cp);
}

void write_text_atomic(std::string_view p, std::string_view utf8_text, CodePage cp) {
    // Characters that `cp` can't hold are written as "?".
    write_bytes_atomic(p, encode(utf8_text, cp));
}

// A line ends at CR, LF or CRLF, and CRLF is taken as one end: "a\r\nb" gives "a", then "b". The
// next call throws once `eof()` reports the end.
std::string TextReader::line_input() {
    if (eof()) throw RuntimeError(kErrInputPastEnd, "Input past end of file");
    size_t k = text_.find_first_of("\r\n", pos_);
    std::string line = text_.substr(pos_, k == std::string::npos ? std::string::npos : k - pos_);
    if (k == std::string::npos) {
        pos_ = text_.size();
    } else {
        pos_ = k + 1;
        if (text_[k] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    }
    return line;
}

// Spaces and tabs are skipped first. A quoted field is taken as written up to the next quote, and
// anything after that quote up to the delimiter is dropped. An unquoted field is trimmed. `"a, b"
// x,  7` gives "a, b", then "7". One delimiter is consumed: a comma, CR, LF or CRLF.
std::string TextReader::input_field() {
    if (eof()) throw RuntimeError(kErrInputPastEnd, "Input past end of file");
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    std::string field;
    if (pos_ < text_.size() && text_[pos_] == '"') {
        size_t close = text_.find('"', pos_ + 1);
        size_t end = close == std::string::npos ? text_.size() : close;
        field = text_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = close == std::string::npos ? text_.size() : close + 1;
        while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\r' && text_[pos_] != '\n') ++pos_;
    } else {
        size_t k = text_.find_first_of(",\r\n", pos_);
        size_t end = k == std::string::npos ? text_.size() : k;
        field = trim(text_.substr(pos_, end - pos_));
        pos_ = end;
    }
    if (pos_ < text_.size()) {
        char d = text_[pos_++];
        if (d == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    }
    return field;
}

}  // namespace platform::files
