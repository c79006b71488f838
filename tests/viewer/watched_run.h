// What the tests of the watched folder left to itself share: a writer that holds a file open, a
// restart of the program on the same disk, the "Paused" boxes counted, and a plot the line stops.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "viewer/plotting.h"

namespace plot_run_test {

// A writer that opens a file to save it anew, without truncating it, and holds it open.
class OpenForWriting {
public:
    explicit OpenForWriting(const std::filesystem::path& file) : fd_(::open(file.c_str(), O_WRONLY | O_CLOEXEC)) {
        EXPECT_GE(fd_, 0) << file;
    }
    ~OpenForWriting() { close(); }
    OpenForWriting(const OpenForWriting&) = delete;
    OpenForWriting& operator=(const OpenForWriting&) = delete;
    // The new version written over the old through the descriptor, then closed.
    void save(const std::string& bytes) {
        EXPECT_EQ(::pwrite(fd_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
        EXPECT_EQ(::ftruncate(fd_, static_cast<off_t>(bytes.size())), 0);
        close();
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// The drive of a run as the program left it, taken out of the run's root before the run ends, and
// put back under the next run's root: a restart of the program on the same disk.
class KeptDrive {
public:
    KeptDrive() : dir_(std::filesystem::temp_directory_path() / ("marlo_kept_drive_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir_);
    }
    ~KeptDrive() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void take(const TestRuntime& rt) { std::filesystem::rename(rt.root / "c", dir_); }
    void put_back(const TestRuntime& rt) const {
        std::filesystem::remove_all(rt.root / "c");
        std::filesystem::rename(dir_, rt.root / "c");
    }

private:
    std::filesystem::path dir_;
};

// Counts the "Paused" boxes that come up while `watching` holds and answers each with "Exit Queue
// and Amend": a queue left to itself must never wait on one.
inline void count_pauses(PlotRun& run, int& pauses, const bool& watching) {
    run.rt.host.during_events([&run, &pauses, &watching] {
        if (!watching) return;
        if (Form70& paused = forms::get<Form70>(); paused.visible()) {
            ++pauses;
            paused.Command2.click();
        }
        count_pauses(run, pauses, watching);
    });
}

// The plots a device has been sent, counted from what arrived since the last look: cheap enough to
// ask at every step of a long send.
class PlotCount {
public:
    explicit PlotCount(const emulator::Device& device) : device_(device) {}
    size_t operator()() {
        const std::string& all = device_.received();
        for (size_t at; (at = all.find("\x03ML", from_)) != std::string::npos; from_ = at + 3) ++plots_;
        from_ = std::max(from_, all.size() < 2 ? size_t{0} : all.size() - 2);
        return plots_;
    }

private:
    const emulator::Device& device_;
    size_t from_ = 0;
    size_t plots_ = 0;
};

inline const char* const kUnplugged = "Plot stopped: Plotter Port Error Device I/O error, Check Connections";

// A plot stopped by the line is not taken as plotted: its file stays and its entry is held in the
// queue, marked and noted on the status line, until the operator plots it; the watch never cuts it
// again by itself, and it holds up none of the files dropped after it.
inline const char* const kLineStoppedNote = "a.plt did not go out whole: it waits in the queue for you";

// The line fails for a moment while a plot goes out: the operator is told.
inline void line_fails_for_a_moment(PlotRun& run) {
    run.rt.host.expect_message(kUnplugged);
    run.line->unplugged = true;
    run.rt.run_for(100);
    run.line->unplugged = false;
}

// The line fails while a.plt plots, and comes back: a is held. Its path.
inline std::string held_after_the_line_failed(PlotRun& run, bool plot_only) {
    const std::string a = sending_dropped_marker(run, plot_only);
    line_fails_for_a_moment(run);
    EXPECT_EQ(queued(run), std::vector<std::string>{"<P>a.plt"});
    EXPECT_TRUE(run.exists(a));
    return a;
}

}  // namespace plot_run_test
