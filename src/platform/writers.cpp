// Whether a file is held open for writing. The system says it of one file in a few calls, through a
// read lease, where the program may take one: granted, nobody writes it; refused on a file of this
// machine because a writer has it open, a writer holds it. Elsewhere only the descriptors under /proc
// tell, and reading them is a pass over every process of the machine: that look is made for a whole
// folder at once and serves it for a while (a file a network file system says is being written, by a
// writer not yet seen, is looked for at once); the writers it saw are looked at again one by one,
// which costs a few calls each.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/runtime.h"

namespace fs = std::filesystem;

namespace platform::files {

namespace {

// A read lease is granted only while no process holds the file open for writing, whoever's it is;
// refused for that reason, it says a writer is at work. Only the file's owner may take one, and a
// network file system may refuse one for reasons of its own (one refuses it as if a writer were at
// work): only a lease granted says anything for certain.
enum class Lease { kGranted, kWriterAtWork, kRefused };

Lease read_lease(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Lease::kRefused;
    // A writer opening the file in the instant the lease is held breaks it with this signal, which
    // is ignored, rather than with SIGIO, which would end the program.
    ::fcntl(fd, F_SETSIG, SIGURG);
    Lease lease = Lease::kGranted;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0)
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    else
        lease = errno == EAGAIN ? Lease::kWriterAtWork : Lease::kRefused;
    ::close(fd);
    return lease;
}

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    auto operator<=>(const FileId&) const = default;
};

FileId id_of(const struct stat& st) { return {st.st_dev, st.st_ino}; }

// A descriptor of a process, as /proc names it.
struct Descriptor {
    std::string pid;
    std::string fd;
    std::string link() const { return "/proc/" + pid + "/fd/" + fd; }
};

// Whether the descriptor may write: the access mode of its "flags:" line (octal) under /proc.
bool may_write(const Descriptor& d) {
    std::ifstream in("/proc/" + d.pid + "/fdinfo/" + d.fd);
    std::string key;
    while (in >> key) {
        if (key == "flags:") {
            std::string octal;
            in >> octal;
            return (std::strtol(octal.c_str(), nullptr, 8) & O_ACCMODE) != O_RDONLY;
        }
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return false;
}

bool still_writes(const Descriptor& d, const FileId& file) {
    struct stat st {};
    return ::stat(d.link().c_str(), &st) == 0 && id_of(st) == file && may_write(d);
}

// What a look through /proc saw of one folder: its files then, and the descriptors that could write
// each. A process of another user is out of sight.
struct FolderLook {
    std::optional<int64_t> at_ms;
    std::set<FileId> covered;
    std::map<FileId, std::vector<Descriptor>> writers;
};

// How long a look serves the files it covered: a writer that opens one of them later is out of
// sight until then, as one the program cannot see at all is.
constexpr int64_t kLookServesMs = 10000;

struct WriterLooks {
    std::map<fs::path, FolderLook> folders;
};

bool all_digits(const char* s) {
    if (!*s) return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

FolderLook look_in(const fs::path& folder) {
    FolderLook look;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) look.covered.insert(id_of(st));
    }
    DIR* proc = look.covered.empty() ? nullptr : ::opendir("/proc");
    if (!proc) return look;
    while (const dirent* p = ::readdir(proc)) {
        if (!all_digits(p->d_name)) continue;
        const std::string fds = std::string("/proc/") + p->d_name + "/fd";
        DIR* dir = ::opendir(fds.c_str());
        if (!dir) continue;
        while (const dirent* d = ::readdir(dir)) {
            if (!all_digits(d->d_name)) continue;
            const Descriptor descriptor{p->d_name, d->d_name};
            struct stat st {};
            if (::stat(descriptor.link().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !look.covered.count(id_of(st)))
                continue;
            if (may_write(descriptor)) look.writers[id_of(st)].push_back(descriptor);
        }
        ::closedir(dir);
    }
    ::closedir(proc);
    return look;
}

// Network file systems, whose refusal of a lease says nothing of the writers (the system of the
// machine that serves the file knows them).
bool on_network(const fs::path& file) {
    struct statfs fs {};
    if (::statfs(file.c_str(), &fs) != 0) return true;
    constexpr unsigned long kNetwork[] = {0x6969 /* NFS */,       0x517B /* SMB */,     0xFF534D42 /* CIFS */,
                                          0xFE534D42 /* SMB2 */,  0x65735546 /* FUSE */, 0x01021997 /* 9P */,
                                          0x00C36400 /* Ceph */,  0x5346414F /* AFS */, 0x73757245 /* Coda */,
                                          0x47504653 /* GPFS */,  0x0BD00BD0 /* Lustre */};
    const auto type = static_cast<unsigned long>(fs.f_type);
    return std::find(std::begin(kNetwork), std::end(kNetwork), type) != std::end(kNetwork);
}

bool seen_writing(const fs::path& folder, const FileId& file, Lease lease) {
    if (!has_runtime()) return look_in(folder).writers.count(file) > 0;
    FolderLook& look = instance<WriterLooks>().folders[folder];
    std::vector<Descriptor>& known = look.writers[file];
    std::erase_if(known, [&](const Descriptor& d) { return !still_writes(d, file); });
    if (!known.empty()) return true;
    const int64_t now = now_ms();
    const bool serves = look.at_ms && now >= *look.at_ms && now - *look.at_ms < kLookServesMs;
    if (serves && (lease != Lease::kWriterAtWork || look.covered.count(file))) return false;
    look = look_in(folder);
    look.at_ms = now;
    return look.writers.count(file) > 0;
}

}  // namespace

Writers writers_of(std::string_view windows_path) {
    const fs::path file = host_path(windows_path);
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return Writers::kUnknown;
    const Lease lease = read_lease(file);
    if (lease == Lease::kGranted) return Writers::kNone;
    // The system's own word on a file of this machine: a writer holds it, whatever an older look
    // through /proc found (a writer that opened it since is not in that look).
    if (lease == Lease::kWriterAtWork && !on_network(file)) return Writers::kSome;
    return seen_writing(file.parent_path(), id_of(st), lease) ? Writers::kSome : Writers::kUnknown;
}

}  // namespace platform::files
