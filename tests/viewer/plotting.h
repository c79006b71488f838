// A run of the program with the Vizor window, the queue window's plot folder "C:\marlo_plot_files"
// and an emulated plotter or cutter on COM1 through the in-memory line, on the virtual clock.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/form1.h"
#include "core/form11.h"
#include "core/link.h"
#include "core/sender.h"
#include "emulator/device.h"
#include "emulator/memory_port.h"
#include "platform/files.h"
#include "plotfiles/writer.h"
#include "support/start_up.h"
#include "viewer/form13.h"
#include "viewer/form70.h"
#include "viewer/form8.h"
#include "viewer/plot_run.h"
#include "viewer/viewer_run.h"

namespace plot_run_test {

using viewer_test::kPlotFolder;
inline const char* const kLastPlotted = "C:\\marlo_config\\marlo_user_files";
inline const char* const kLog = "C:\\marlo_config\\plotter log.doc";
inline const std::string kEsc = "\x1b";
// Long enough for the folder watch to see a dropped file settle: the quiet time and a tick.
inline constexpr int64_t kSettle = Form8::kQuietMs + 1000;

// The items of a list box, in order.
inline std::vector<std::string> list_of(const platform::ListBox& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.ListCount(); ++i) items.push_back(list.List(i));
    return items;
}

inline std::string in_folder(const char* folder, const std::string& name) { return std::string(folder) + "\\" + name; }

// Sets a file's last-access or modification time, in seconds from the epoch.
inline void set_file_time(const std::filesystem::path& p, int64_t seconds, bool accessed) {
    const struct timespec given = {static_cast<time_t>(seconds), 0}, kept = {0, UTIME_OMIT};
    const struct timespec times[2] = {accessed ? given : kept, accessed ? kept : given};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}
inline void set_accessed(const std::filesystem::path& p, int64_t seconds) { set_file_time(p, seconds, true); }
inline void set_modified(const std::filesystem::path& p, int64_t seconds) { set_file_time(p, seconds, false); }

// A marker of the given length and width in mm: its outline from the origin with pen 1.
inline std::string marker(int length_mm, int width_mm) {
    const std::string x = std::to_string(length_mm * 40), y = std::to_string(width_mm * 40);
    return "IN;SP1;PU0,0;PD" + x + ",0," + x + "," + y + ",0," + y + ",0,0;PU0,0;SP0;";
}

struct PlotRun {
    TestRuntime rt;
    std::shared_ptr<emulator::Device> device;
    std::shared_ptr<emulator::Line> line = std::make_shared<emulator::Line>();
    Form13& viewer = forms::get<Form13>();
    Form8& queue = forms::get<Form8>();

    // before_start: what the drive holds as the program starts (an earlier run's files).
    explicit PlotRun(int model = 1, const std::function<void(Settings&)>& change = {},
                     const std::function<void(emulator::Profile&)>& device_change = {},
                     const std::function<void(TestRuntime&)>& before_start = {}) {
        emulator::Profile profile = emulator::make_profile(model, 52.1);
        if (device_change) device_change(profile);
        device = std::make_shared<emulator::Device>(profile);
        emulator::connect(1, device, line);
        platform::files::make_folders(kPlotFolder);
        write_settings_file(rt, [&](Settings& s) {
            s.plotter_model = static_cast<int16_t>(model);
            s.plotter1_port = 1;
            s.baud_div10 = 960;
            s.usb_connection = 0;
            viewer_test::viewer_settings(s);
            if (change) change(s);
        });
        if (before_start) before_start(rt);
        EXPECT_FALSE(start_marlo(rt));
        rt.event([&] { viewer.Picture1.set_client_size(920, 600); });
    }

    // Writes a plot file into the queue folder.
    void plot_file(const std::string& name, const std::string& bytes) const {
        rt.write_file(std::string(kPlotFolder) + "\\" + name, bytes);
    }
    bool exists(const std::string& windows_path) const { return std::filesystem::exists(rt.host_path(windows_path)); }
    // A file plotted before: the program's own copy of it in the last-plotted folder, last used at
    // that time; its source stays in the queue folder.
    void plotted_copy(const std::string& name, int64_t used_seconds) {
        plot_file(name, "PU0,0;");
        event([&] { viewer::copy_into_last_plotted(in_folder(kPlotFolder, name), name); });
        set_accessed(rt.host_path(in_folder(kLastPlotted, name)), used_seconds);
    }

    // Copies "old0.plt" ... of files plotted before and gone from the queue folder since, last used
    // one second apart from `first_used`.
    void old_copies(int count, int64_t first_used) {
        for (int i = 0; i < count; ++i) {
            const std::string name = "old" + std::to_string(i) + ".plt";
            plotted_copy(name, first_used + i);
            platform::files::remove_file(in_folder(kPlotFolder, name));
        }
    }

    // Queues the entries in the queue window (loaded, not shown).
    void queue_entries(const std::vector<std::string>& entries) {
        rt.event([&] {
            queue.load();
            queue.List1.Clear();
            for (const auto& e : entries) queue.List1.AddItem(e);
        });
    }
    // Queues the entries and shows them in the viewer with "Show File's".
    void show(const std::vector<std::string>& entries) {
        queue_entries(entries);
        rt.event([&] { queue.Command2.click(); });
    }
    // The operator clicks queue entry `index` and chooses `item` from the pop-up menu ("" dismisses
    // it).
    void choose(int index, const std::string& item) {
        rt.host.choose_next_popup(item);
        event([&] {
            queue.List1.mouse_down(1);
            queue.List1.click_item(index);
            queue.List1.mouse_up(1);
        });
    }
    // Runs a handler as an operator's event; the program must go on.
    void event(const std::function<void()>& handler) { ASSERT_FALSE(rt.event(handler)); }
    // Every output the program put on the line while the handler ran, in order.
    std::vector<std::string> outputs_of(const std::function<void()>& handler) {
        const size_t from = line->writes.size();
        event(handler);
        std::vector<std::string> out;
        for (size_t i = from; i < line->writes.size(); ++i) out.push_back(line->writes[i].bytes);
        return out;
    }
    // Runs the clock until no plot is busy any more.
    bool run_to_end(int64_t max_ms = 600000) {
        return rt.run_until([] { return !viewer::plot_run_busy(); }, max_ms);
    }

    // The operator presses a button of the "Paused" dialog once it shows (served while the run
    // waits), after `first` has looked at it.
    void when_paused(platform::CommandButton Form70::* button, const std::function<void()>& first = {}) {
        rt.host.during_events([this, button, first] {
            Form70& paused = forms::get<Form70>();
            if (!paused.visible()) return when_paused(button, first);
            if (first) first();
            (paused.*button).click();
        });
    }
    // The operator does something while the run waits for the plotter to be idle.
    void when_waiting(const std::function<void()>& action) {
        rt.host.during_events([this, action] {
            if (!viewer.waiting()) return when_waiting(action);
            action();
        });
    }

    // What a queued file goes out as in a run, after the files asked for before it: its announcing
    // lines and the stream the writer makes (the first of a run writes its first tool whatever it is).
    std::string stream_of(const std::string& name, int length_mm, bool first = false) {
        std::string out;
        event([&] {
            queue.load();
            queue.current_file = name;
            queue.open_file();
            plotfiles::writer().reset_for_plot();
            if (first) forms::get<Form1>().sp_keep = 100;
            plotfiles::write_plot_output("C:\\marlo\\expected.tmp");
            out = plotfiles::writer().stream();
        });
        return "LD" + name.substr(0, name.find('.')) + "\x03ML" + std::to_string(length_mm) + ";" + out;
    }

    // The plot streams the program wrote, in the order they went out, as "LD" cut them.
    std::vector<std::string> streams() const {
        std::vector<std::string> out;
        const std::string& all = device->received();
        size_t at = all.find("LD");
        while (at != std::string::npos) {
            size_t next = all.find("LD", at + 2);
            out.push_back(all.substr(at, next == std::string::npos ? std::string::npos : next - at));
            at = next;
        }
        return out;
    }
    // The name each stream announced with "LD".
    std::vector<std::string> announced() const {
        std::vector<std::string> names;
        for (const std::string& s : streams()) names.push_back(s.substr(2, s.find('\x03') - 2));
        return names;
    }

    std::vector<std::string> log_lines() const {
        std::vector<std::string> lines;
        if (!exists(kLog)) return lines;
        std::string text = rt.read_file(kLog);
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find("\r\n", start);
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }
};

// The queue window open on the watched folder, then minimized: with the folder watch on, what
// arrives is plotted without a word.
inline void watch_minimized(PlotRun& run) {
    run.event([&] { run.queue.show(); });
    run.event([&] { run.queue.set_window_state(platform::WindowState::Minimized); });
}

// A folder watch left to itself: auto detect on, no pause for new files, as an installation that
// has run before.
inline void unattended(Settings& s) {
    s.auto_detect_files = 1;
    s.pause_on_new_file = 0;
    s.not_first_run = 1;
}

inline std::vector<std::string> queued(const PlotRun& run) { return list_of(run.queue.List1); }

// A marker of many numbered moves, about the size of a real one.
inline std::string big_marker(size_t bytes) {
    std::string s = "IN;SP1;PU0,0;\r\n";
    for (int i = 1; s.size() < bytes; ++i) s += "PD" + std::to_string(i * 3) + "," + std::to_string(i % 97 * 40) + ";\r\n";
    return s + "PU0,0;SP0;\r\n";
}

// A marker whose send lasts a while.
inline std::string long_marker() { return big_marker(60000); }

// The watch, left to itself in the Vizor's run or the plot-only window, is sending a long marker
// dropped as a.plt: its path.
inline std::string sending_dropped_marker(PlotRun& run, bool plot_only) {
    forms::get<Form1>().tamra = plot_only ? 1 : 0;
    watch_minimized(run);
    run.plot_file("a.plt", long_marker());
    EXPECT_TRUE(run.rt.run_until([&] { return run.device->received().size() > 2000; }));
    return in_folder(kPlotFolder, "a.plt");
}

// The three ways the operator stops a plot going out.
struct AbortButton {
    const char* name;
    std::function<void(PlotRun&)> press;
};
inline const std::vector<AbortButton>& abort_buttons() {
    static const std::vector<AbortButton> buttons = {
        {"the progress window's Abort Plot", [](PlotRun&) { forms::get<form11>().Command3.click(); }},
        {"the Vizor's Abort Plot", [](PlotRun& run) { run.viewer.Command11_Click(); }},
        {"Abort All", [](PlotRun& run) { run.queue.Command1.click(); }},
    };
    return buttons;
}

// What the operator is told of a file plotted whole that stays in the watched folder, in one message
// with what failed for it.
inline std::string kept_in_folder(const std::string& name, const std::string& failed = "") {
    return "File " + in_folder(kPlotFolder, name) + " has been plotted and stays in the folder: it is not plotted again "
           "until it changes" + (failed.empty() ? "" : ". " + failed);
}

// The failures that keep a plotted file in the watched folder: the folder or the last-plotted folder
// refuses what is asked of it.
inline std::string copy_failed(const std::string& name) {
    return "Could not copy " + in_folder(kPlotFolder, name) + " into the last plotted folder " + kLastPlotted +
           ": Path/File access error";
}
inline std::string delete_failed(const std::string& name) {
    return "Could not delete " + in_folder(kPlotFolder, name) + ": Path/File access error";
}

// "Plot all in Queue" is sending a long marker queued as a.plt; b.plt lies beside it, for a plot
// after it.
inline void sending_queued_marker(PlotRun& run) {
    run.plot_file("a.plt", long_marker());
    run.plot_file("b.plt", marker(200, 60));
    run.event([&] { run.queue.show(); });
    run.queue_entries({"a.plt"});
    run.event([&] { run.queue.Command3.click(); });
    EXPECT_TRUE(run.rt.run_until([&] { return run.device->received().size() > 2000; }));
}

// The run has announced that many files and is idle again.
inline bool plotted(PlotRun& run, size_t files) {
    return run.rt.run_until([&] { return run.announced().size() >= files && !viewer::plot_run_busy(); }, 120000);
}

// The points a device moved its pen to (PU and PD), as it understood what it was sent.
inline std::vector<std::pair<long, long>> moves_of(const emulator::Device& device) {
    std::vector<std::pair<long, long>> moves;
    for (const std::string& meaning : device.meanings()) {
        if (meaning.rfind("plot PU ", 0) != 0 && meaning.rfind("plot PD ", 0) != 0) continue;
        std::istringstream values(meaning.substr(8));
        long x = 0, y = 0;
        char comma = 0;
        while (values >> x >> comma >> y) {
            moves.push_back({x, y});
            values >> comma;
        }
    }
    return moves;
}

// The points a file moves the pen to, read with the device's own grammar.
inline std::set<std::pair<long, long>> points_of(const std::string& file) {
    emulator::Profile fast = emulator::make_profile(1, 52.1);
    fast.work_rate = 1'000'000'000;
    emulator::Device device(fast);
    constexpr size_t kPiece = 8192;
    for (size_t at = 0; at < file.size(); at += kPiece)
        device.receive(std::string_view(file).substr(at, kPiece), static_cast<int64_t>(at / kPiece));
    device.advance(static_cast<int64_t>(file.size() / kPiece) + 1);
    const std::vector<std::pair<long, long>> moves = moves_of(device);
    return {moves.begin(), moves.end()};
}

}  // namespace plot_run_test
