// Many files dropped at once into the watched folder: 20, 200 and 2,000 small plot files land in
// the folder together, and the real folder watch queues them and plots them, one after another,
// to an emulated plotter on the in-memory line, with the queue window's Qt window up (minimized,
// offscreen). Time runs on the virtual clock, as fast as the program goes: printed for each count
// is the wall-clock time from the drop until the last file has gone out, and files per second.
//
//   watch_bench [--counts 20,200,2000] [--bare]   (--bare: no Qt windows, the scripted host)
#include <unistd.h>

// Before Qt, whose "emit" the device also names.
#include "emulator/device.h"
#include "emulator/memory_port.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/config_file.h"
#include "core/form1.h"
#include "core/settings.h"
#include "gui/qt_host.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "platform/scripted_host.h"
#include "platform/serial.h"
#include "viewer/form8.h"
#include "viewer/plot_run.h"

namespace fs = std::filesystem;

namespace {

const char* const kPlotFolder = "C:\\marlo_plot_files";

// A small marker: its outline and a diagonal, pen 1.
std::string small_plot(int k) {
    const std::string x = std::to_string(4000 + 40 * (k % 50)), y = std::to_string(2000 + 40 * (k % 30));
    return "IN;SP1;PU0,0;PD" + x + ",0," + x + "," + y + ",0," + y + ",0,0," + x + "," + y + ";PU0,0;SP0;";
}

// Counts the plots the device has been sent, looking only at what arrived since the last look.
class PlotCounter {
public:
    explicit PlotCounter(const emulator::Device& device) : device_(device) {}
    size_t count() {
        const std::string& all = device_.received();
        for (size_t at; (at = all.find("\x03ML", from_)) != std::string::npos;) {
            ++plots_;
            from_ = at + 3;
        }
        from_ = all.size() < 2 ? 0 : std::max(from_, all.size() - 2);
        return plots_;
    }

private:
    const emulator::Device& device_;
    size_t from_ = 0;
    size_t plots_ = 0;
};

void write_settings() {
    Settings s;
    set_new_installation_defaults(s);
    s.plotter_model = 1;
    s.plotter1_port = 1;
    s.baud_div10 = 960;
    s.usb_connection = 0;
    s.plot_folder = kPlotFolder;
    s.auto_detect_files = 1;
    s.pause_on_new_file = 0;
    s.not_first_run = 1;
    platform::files::make_folders("C:\\marlo_config");
    platform::files::write_text_atomic("C:\\marlo_config\\marloc.cfg", config_text(s));
}

struct Outcome {
    size_t plotted = 0;
    double seconds = 0;
};

// An event as the front end serves it: through the Qt host's handler run when the windows are up.
bool g_windows = false;

bool event(platform::Runtime& runtime, const std::function<void()>& handler) {
    if (g_windows) {
        gui::run_handler(handler);
        return !runtime.ended();
    }
    try {
        platform::dispatch(handler);
    } catch (const platform::ProgramEnd&) {
        return false;
    }
    return !runtime.ended();
}

// Serves the timers on the virtual clock until `done` holds, the program ends, or `max_ms` of
// virtual time have passed.
bool run_until(platform::Runtime& runtime, platform::VirtualClock& clock, const std::function<bool()>& done,
               int64_t max_ms) {
    const int64_t end = clock.now_ms() + max_ms;
    while (!done()) {
        if (runtime.ended() || clock.now_ms() >= end) return false;
        const int64_t next = runtime.timers().next_due();
        clock.advance(next < 0 || next > end ? end - clock.now_ms() : std::max<int64_t>(next - clock.now_ms(), 0));
        if (!event(runtime, [&] {
                platform::serve_port_events();
                runtime.timers().fire_due();
            }))
            return false;
    }
    return true;
}

Outcome drop_and_plot(int files, bool bare) {
    const fs::path root = fs::temp_directory_path() / ("marlo_watch_bench_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "c");
    platform::files::set_root(root);
    platform::files::set_current_directory("C:\\marlo\\");
    platform::files::install_files(fs::path(MARLO_SOURCE_DIR) / "lang", "C:\\marlo");
    platform::files::install_files(fs::path(MARLO_SOURCE_DIR) / "data", "C:\\marlo");
    platform::files::make_folders(kPlotFolder);
    write_settings();

    auto clock_owner = std::make_unique<platform::VirtualClock>();
    platform::VirtualClock& clock = *clock_owner;
    std::unique_ptr<platform::Host> host;
    if (bare) {
        auto scripted = std::make_unique<platform::ScriptedHost>();
        scripted->allow_ok_messages(true);
        host = std::move(scripted);
    } else {
        host = std::make_unique<gui::QtHost>();
    }
    g_windows = !bare;
    Outcome out;
    {
        platform::Runtime runtime(std::move(host), std::move(clock_owner));
        auto device = std::make_shared<emulator::Device>(emulator::make_profile(1, 52.1));
        emulator::connect(1, device);
        Form8& queue = forms::get<Form8>();
        if (event(runtime, [] { forms::get<Form1>().load(); }) && event(runtime, [&] { queue.show(); }) &&
            event(runtime, [&] { queue.set_window_state(platform::WindowState::Minimized); })) {
            for (int k = 0; k < files; ++k) {
                char name[32];
                std::snprintf(name, sizeof name, "p%05d.plt", k);
                std::ofstream(platform::files::host_path(std::string(kPlotFolder) + "\\" + name), std::ios::binary)
                    << small_plot(k);
            }
            PlotCounter counter(*device);
            const auto start = bench::Clock::now();
            run_until(runtime, clock,
                      [&] { return counter.count() >= static_cast<size_t>(files) && !viewer::plot_run_busy(); },
                      static_cast<int64_t>(files) * 60000);
            out.seconds = bench::seconds_since(start);
            out.plotted = counter.count();
        }
    }
    platform::release_single_instance();
    std::error_code ec;
    fs::remove_all(root, ec);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts = {20, 200, 2000};
    bool bare = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--bare") bare = true;
        if (option == "--counts" && i + 1 < argc) {
            counts.clear();
            std::stringstream list(argv[++i]);
            for (std::string n; std::getline(list, n, ',');) counts.push_back(std::atoi(n.c_str()));
        }
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::printf("Files dropped together into the watched folder, plotted to the emulated plotter (%s):\n",
                bare ? "no windows" : "Qt windows, offscreen");
    for (int files : counts) {
        const Outcome o = drop_and_plot(files, bare);
        std::printf("  %5d files: %5zu plotted in %7.2f s, %7.1f files a second\n", files, o.plotted, o.seconds,
                    o.seconds > 0 ? static_cast<double>(o.plotted) / o.seconds : 0.0);
        std::fflush(stdout);
    }
    return 0;
}
