// The marlo program as the operator runs it: a process of its own on the X display in use (a window
// manager there), with its drive under a root of its own and marlo-emulator on a pseudo-terminal
// for its plotter, taking the bytes at the line rate. What it shows is found and handled through
// the X server (xdotool), as the operator would; what the plotter received, from the emulator.
#pragma once
#include <unistd.h>

#include <QProcess>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/config_file.h"
#include "gui/emulator_process.h"

namespace real_program {

// What a command prints, or "" when it fails.
inline std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

inline std::string read_whole(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits until the condition holds, looking every 50 ms; false when it did not within the bound.
inline bool wait_until(const std::function<bool()>& done, int max_ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Writes a file the way a program saving it whole does: beside it, then renamed over it.
inline void save_whole(const std::filesystem::path& file, const std::string& bytes) {
    const std::filesystem::path temp = file.parent_path() / ("." + file.filename().string() + ".saving");
    std::ofstream(temp, std::ios::binary) << bytes;
    std::filesystem::rename(temp, file);
}

// The watch left to itself: "Always Run" opens the Vizor and the queue window at start, the watch
// is on and plots each new file while the queue window is an icon, deleting it once plotted.
inline void watching(Settings& s) {
    s.always_run_vizor = 255;
    s.auto_detect_files = 1;
    s.pause_on_new_file = 0;
    s.not_first_run = 1;
    s.delete_after_plot = 1;
    s.show_progress_popup = 0;
    s.recall_queue = ";";
}

// The inkjet plotter on COM1 at 38,400 baud, the drop folder watched when the watch is on.
inline void with_its_plotter(Settings& s) {
    s.plotter_model = 4;
    s.plotter1_port = 1;
    s.com_port = 1;
    s.baud_div10 = 3840;
    s.usb_connection = 0;
    s.plot_folder = "C:\\marlo_plot_files";
    s.last_drive = "c:";
}

// The settings file under `root` as an earlier run left it: a new installation's with its plotter,
// changed as asked.
inline void write_settings(const std::filesystem::path& root, const std::function<void(Settings&)>& change) {
    const std::filesystem::path config = root / "c" / "marlo_config";
    std::filesystem::create_directories(config);
    Settings s;
    set_new_installation_defaults(s);
    with_its_plotter(s);
    if (change) change(s);
    std::ofstream(config / "marloc.cfg", std::ios::binary) << config_text(s);
}

class Program {
public:
    // The inkjet plotter at 38,400 baud; the settings as an earlier run left them, changed as asked.
    Program(const std::filesystem::path& root, const std::function<void(Settings&)>& change,
            const std::string& program = MARLO_PROGRAM)
        : root_(made(root)), plotter_(root, {"--com", "1", "--model", "4", "--firmware", "52.1", "--baud", "38400",
                                       "--line-rate"},
                                1) {
        std::filesystem::create_directories(watched());
        write_settings(root, change);
        if (plotter_.path.empty()) return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MARLO_ROOT", QString::fromStdString(root.string()));
        env.insert("MARLO_COM1", QString::fromStdString(plotter_.path));
        env.insert("QT_QPA_PLATFORM", "xcb");
        program_.setProcessEnvironment(env);
        program_.setStandardOutputFile(QString::fromStdString((root / "marlo.out").string()));
        program_.setStandardErrorFile(QString::fromStdString((root / "marlo.out").string()), QIODevice::Append);
        program_.start(QString::fromStdString(program), {});
        program_.waitForStarted(5000);
    }
    ~Program() {
        stop();
        plotter_.stop();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Alive, as the system has it: no event loop need serve the process object.
    bool running() const {
        const std::string stat = pid() > 0 ? read_whole("/proc/" + std::to_string(pid()) + "/stat") : "";
        const size_t name_end = stat.rfind(')');
        return name_end != std::string::npos && name_end + 2 < stat.size() && stat[name_end + 2] != 'Z';
    }
    long long pid() const { return program_.processId(); }
    void stop() {
        if (program_.state() == QProcess::NotRunning) return;
        program_.kill();
        program_.waitForFinished(3000);
    }

    // Starts the program again on the same drive and plotter, as the operator does after a stop.
    void start_again() {
        stop();
        program_.start(program_.program(), {});
        program_.waitForStarted(5000);
    }

    std::filesystem::path drive() const { return root_ / "c"; }
    std::filesystem::path watched() const { return drive() / "marlo_plot_files"; }
    std::filesystem::path last_plotted() const { return drive() / "marlo_config" / "marlo_user_files"; }
    std::string plotting_log() const { return read_whole(drive() / "marlo_config" / "plotter log.doc"); }
    std::string received() const { return plotter_.what_it_received(); }
    const std::filesystem::path& received_file() const { return plotter_.received; }

    // The windows of the program on show with that title, as the X server lists them (xdotool takes a
    // window that meets any one of its conditions unless told to take only those that meet all).
    std::vector<std::string> windows_titled(const std::string& title) const {
        std::stringstream ids(output_of("xdotool search --all --onlyvisible --pid " + std::to_string(pid()) + " --name '^" +
                                        title + "$'"));
        std::vector<std::string> found;
        for (std::string id; ids >> id;) found.push_back(id);
        return found;
    }
    // The window manager makes the window of that title an icon, as its title bar's button does. A
    // window the program shows again while it starts, or one the window manager did not manage yet,
    // is made an icon again until it stays one.
    bool minimize(const std::string& title) {
        for (int tries = 0; tries < 5; ++tries) {
            if (!wait_until([&] { return !windows_titled(title).empty(); }, 20000)) return tries > 0;
            for (const std::string& id : windows_titled(title)) output_of("xdotool windowminimize --sync " + id);
            if (!wait_until([&] { return !windows_titled(title).empty(); }, 2000)) return true;
        }
        return false;
    }
    // The windows on show and what the program printed, for a run that went wrong.
    std::string seen() const {
        return "windows: " + output_of("xdotool search --all --onlyvisible --pid " + std::to_string(pid()) +
                                       " --name . getwindowname %@") +
               "printed: " + read_whole(root_ / "marlo.out") + "\nlog: " + plotting_log();
    }

    // Processor time the program has used so far, seconds.
    double processor_seconds() const {
        const std::string stat = read_whole("/proc/" + std::to_string(pid()) + "/stat");
        const size_t name_end = stat.rfind(')');
        if (name_end == std::string::npos) return 0;
        // After the name: state and ten more fields, then the user and the system time in ticks.
        std::stringstream fields(stat.substr(name_end + 1));
        std::string skipped;
        for (int i = 0; i < 11; ++i) fields >> skipped;
        long long user = 0, system = 0;
        fields >> user >> system;
        return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }

private:
    static std::filesystem::path made(const std::filesystem::path& folder) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder;
    }
    std::filesystem::path root_;
    Emulator plotter_;
    QProcess program_;
};

// The plots of a stream the plotter received, in order: the name each announced with "LD" and what
// followed it up to the next.
struct Plot {
    std::string name;
    std::string stream;
};
inline std::vector<Plot> plots_in(const std::string& received) {
    std::vector<Plot> plots;
    for (size_t at = received.find("LD"); at != std::string::npos;) {
        const size_t name_end = received.find('\x03', at);
        if (name_end == std::string::npos) break;
        const size_t next = received.find("LD", name_end);
        plots.push_back({received.substr(at + 2, name_end - at - 2), received.substr(name_end + 1, next - name_end - 1)});
        at = next;
    }
    return plots;
}

}  // namespace real_program
