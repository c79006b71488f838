// A gate on the opening of files in one folder: the system holds each process that opens a file
// there until the gate has seen the opening and let it through, so a test can stop a program at
// that very step (a kill while it holds the open file) with nothing added to the program. It needs
// the system's permission events (fanotify, which takes root).
#pragma once
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

class OpenGate {
public:
    // Asked on the gate's own thread before each opening is let through: who opens, which file,
    // and its size as the opener finds it (a file being made is empty).
    using Opening = std::function<void(pid_t opener, const std::filesystem::path& file, off_t size)>;

    explicit OpenGate(Opening on_open) : on_open_(std::move(on_open)) {
        fd_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE | O_CLOEXEC);
        if (fd_ < 0) why_ = std::string("no permission events: ") + std::strerror(errno);
        if (fd_ >= 0 && ::pipe2(stop_, O_CLOEXEC) != 0) why_ = "no pipe";
    }
    ~OpenGate() {
        if (stop_[1] >= 0) (void)::write(stop_[1], "x", 1);
        if (thread_.joinable()) thread_.join();
        // Closing lets every opening still held through.
        for (int fd : {fd_, stop_[0], stop_[1]})
            if (fd >= 0) ::close(fd);
    }
    OpenGate(const OpenGate&) = delete;
    OpenGate& operator=(const OpenGate&) = delete;

    // Why the gate cannot stand here; empty when it can.
    const std::string& missing() const { return why_; }

    // Holds every opening of a file in the folder from now on; false when the system refuses.
    bool watch(const std::filesystem::path& folder) {
        if (!why_.empty()) return false;
        if (::fanotify_mark(fd_, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, folder.c_str()) != 0) {
            why_ = std::string("no mark on ") + folder.string() + ": " + std::strerror(errno);
            return false;
        }
        if (!thread_.joinable()) thread_ = std::thread([this] { serve(); });
        return true;
    }

private:
    void serve() {
        alignas(fanotify_event_metadata) char buf[8192];
        for (;;) {
            pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
            if (fds[1].revents) return;
            const ssize_t got = ::read(fd_, buf, sizeof buf);
            if (got <= 0) continue;
            ssize_t left = got;
            for (auto* e = reinterpret_cast<fanotify_event_metadata*>(buf); FAN_EVENT_OK(e, left);
                 e = FAN_EVENT_NEXT(e, left)) {
                if (e->fd < 0) continue;
                if (e->mask & FAN_OPEN_PERM) {
                    on_open_(e->pid, opened_file(e->fd), size_of(e->fd));
                    const fanotify_response allow{e->fd, FAN_ALLOW};
                    (void)::write(fd_, &allow, sizeof allow);
                }
                ::close(e->fd);
            }
        }
    }
    static std::filesystem::path opened_file(int fd) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
        return n > 0 ? std::filesystem::path(std::string(target, static_cast<size_t>(n))) : std::filesystem::path();
    }
    static off_t size_of(int fd) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 ? st.st_size : -1;
    }

    Opening on_open_;
    int fd_ = -1;
    int stop_[2] = {-1, -1};
    std::string why_;
    std::thread thread_;
};
