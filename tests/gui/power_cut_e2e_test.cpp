// The real program killed at random moments of a watched run and started again, as a power cut
// leaves it: marlo as a process of its own on a virtual display under a window manager (the operator
// leaves the queue window minimized to watch its folder), the plotter emulated by marlo-emulator on
// a pseudo-terminal at the line rate, so that the plotter keeps whatever the program had sent it
// when it stopped. What the plotter received over all the runs is read whole at the end.
#include "viewer/plotting.h"  // before Qt, whose "emit" would rename a member of the emulator

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <poll.h>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "gui/emulator_process.h"
#include "gui/real_program.h"
#include "gui/test_app.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using real_program::read_whole;

// Waits up to `seconds` for the condition, looking every 20 ms.
bool within(double seconds, const std::function<bool()>& done) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > end) return false;
        QThread::msleep(20);
    }
    return true;
}

// A virtual X display with a window manager, for the program and the tools that press on it.
class Desktop {
public:
    std::string missing;  // the tools this machine lacks
    std::string failed;   // what went wrong starting it

    Desktop() {
        for (const char* name : {"Xvfb", "openbox", "xdotool", "xprop"})
            if (QStandardPaths::findExecutable(name).isEmpty()) missing += std::string(missing.empty() ? "" : ", ") + name;
        if (missing.empty()) failed = start();
    }
    ~Desktop() {
        for (QProcess* p : {&wm_, &server_}) {
            p->kill();
            p->waitForFinished(3000);
        }
    }
    // A tool run on this display: what it printed, or "" when it failed or took too long.
    std::string tool(const QString& name, const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStandardPaths::findExecutable(name), args);
        if (!p.waitForFinished(10000) || p.exitCode() != 0) {
            p.kill();
            p.waitForFinished();
            return "";
        }
        return p.readAllStandardOutput().toStdString();
    }
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(display_));
        env.insert("QT_QPA_PLATFORM", "xcb");
        return env;
    }

private:
    // Xvfb takes a free display number and writes it down; openbox runs its start-up command once
    // it manages the windows there.
    std::string start() {
        int fds[2];
        if (::pipe(fds) != 0) return "no pipe";
        server_.setChildProcessModifier([w = fds[1]] { ::dup2(w, 3); });
        server_.start(QStandardPaths::findExecutable("Xvfb"), {"-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        ::close(fds[1]);
        std::string number;
        for (char c; number.find('\n') == std::string::npos;) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0 || ::read(fds[0], &c, 1) != 1) break;
            number += c;
        }
        ::close(fds[0]);
        if (number.empty() || number.back() != '\n') return "Xvfb did not start";
        display_ = ":" + number.substr(0, number.size() - 1);
        const QString mark = "_MARLO_KILL_TEST_READY";
        wm_.setProcessEnvironment(environment());
        wm_.start(QStandardPaths::findExecutable("openbox"),
                  {"--sm-disable", "--startup", QStandardPaths::findExecutable("xprop") + " -root -f " + mark + " 32c -set " + mark + " 1"});
        if (!within(20, [&] { return tool("xprop", {"-root", mark}).find("= 1") != std::string::npos; }))
            return "openbox did not take display " + display_;
        return "";
    }

    QProcess server_, wm_;
    std::string display_;
};

// The files dropped into the watched folder: many numbered moves each, the last of them to a point
// of its own, by which the plotter's stream shows that the file's last stroke has gone out. They
// stay within one frame, so that the plot stream moves to the file's own points.
struct Drop {
    std::string name, stem, bytes, last_stroke;
};

std::vector<Drop> drops(int count) {
    std::vector<Drop> out;
    for (int k = 0; k < count; ++k) {
        Drop d;
        d.stem = "f" + std::to_string(k);
        d.name = d.stem + ".plt";
        d.bytes = "IN;SP1;PU0,0;\r\n";
        for (int i = 1; d.bytes.size() < 14000; ++i)
            d.bytes += "PD" + std::to_string(i * 7 + k) + "," + std::to_string(i % 89 * 40 + k) + ";\r\n";
        d.last_stroke = "PD" + std::to_string(9000 + k) + "," + std::to_string(40 * k + 13) + ";";
        d.bytes += d.last_stroke + "\r\nPU0,0;SP0;\r\n";
        out.push_back(d);
    }
    return out;
}

// One power cut, in the first plot after a start: once the plotter has taken `amount` bytes of it
// (mid-stroke, between blocks, its first bytes); `amount` ms after its last stroke reached the
// plotter; or `amount` ms after the program recorded it sent whole (its end settling: its delete,
// the start of the next file and its copy).
struct Cut {
    enum When { kTaken, kLastStrokeTaken, kRecordedWhole };
    When when;
    int amount;
};

class KilledRun {
public:
    KilledRun(Desktop& desktop, const fs::path& root)
        : desktop_(desktop), root_(root),
          plotter_(root, {"--com", "1", "--model", "4", "--firmware", "52.1", "--baud", "38400", "--line-rate"}, 1) {}

    ~KilledRun() { kill(); }
    // Whether the program's record of the plot in flight says the file went out whole.
    bool sent_whole(const std::string& name) const {
        for (const viewer::JobRecord& job : viewer::parse_job_records(read_whole(root_ / "c/marlo_config/job_in_flight.lst")))
            if (job.state == viewer::JobRecord::State::kWhole && job.entry == name) return true;
        return false;
    }
    // The share of the plot of `name` that the plotter took before the program was killed: what it
    // received after that plot's announcing lines, of the stream the record says the plot had; -1
    // where the record does not name the plot.
    double share_taken(const Drop& d) const {
        for (const viewer::JobRecord& job : viewer::parse_job_records(read_whole(root_ / "c/marlo_config/job_in_flight.lst"))) {
            if (job.entry != d.name || job.state != viewer::JobRecord::State::kSending || job.size <= 0) continue;
            const std::string all = received();
            const size_t announced = all.rfind("LD" + d.stem + "\x03");
            const size_t stream = announced == std::string::npos ? announced : all.find(';', announced);
            if (stream == std::string::npos) return -1;
            return static_cast<double>(all.size() - stream - 1) / static_cast<double>(job.size);
        }
        return -1;
    }
    bool plotter_ready() const { return !plotter_.path.empty(); }
    // What the desktop shows and the program wrote, for a run that went wrong.
    std::string seen() const {
        return "windows: " + desktop_.tool("xdotool", {"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"}) +
               "printed: " + read_whole(log_) + "\nplotting log: " + read_whole(root_ / "c/marlo_config/plotter log.doc") +
               "\nheld: " + read_whole(root_ / "c/marlo_config/held_entries.lst");
    }
    std::string received() const { return plotter_.what_it_received(); }

    // The program started as the operator left it: watching, its queue window minimized once it has
    // come up (a window shown again while the program starts comes to the front again).
    bool start() {
        QProcessEnvironment env = desktop_.environment();
        env.insert("MARLO_ROOT", QString::fromStdString(root_.string()));
        env.insert("MARLO_COM1", QString::fromStdString(plotter_.path));
        program_.setProcessEnvironment(env);
        program_.setStandardOutputFile(QString::fromStdString(log_.string()), QIODevice::Append);
        program_.setStandardErrorFile(QString::fromStdString(log_.string()), QIODevice::Append);
        program_.start(MARLO_PROGRAM, {});
        if (!program_.waitForStarted(10000)) return false;
        auto shown = [&] {
            const std::string found = desktop_.tool("xdotool", {"search", "--onlyvisible", "--name", "^Marlo File Control$"});
            return found.substr(0, found.find('\n'));
        };
        for (int tries = 0; tries < 5; ++tries) {
            std::string window;
            if (!within(30, [&] { return !(window = shown()).empty(); })) return false;
            desktop_.tool("xdotool", {"windowminimize", QString::fromStdString(window)});
            QThread::msleep(2000);
            if (shown().empty()) return true;
        }
        return false;
    }
    // What the program had handed the line still reaches the plotter after it.
    void kill() {
        if (program_.state() == QProcess::NotRunning) return;
        ::kill(static_cast<pid_t>(program_.processId()), SIGKILL);
        program_.waitForFinished(10000);
        for (size_t before = 0, now = received().size(); now != before; now = received().size()) {
            before = now;
            QThread::msleep(500);
        }
    }
    // The program is killed at the cut, in the plot that starts after `from` bytes of the stream;
    // the name that plot announced, or "" when none started in time.
    std::string cut(const Cut& cut, size_t from, const std::vector<Drop>& files) {
        std::string stem;
        size_t at = 0;
        if (!within(60, [&] {
                const std::string all = received();
                at = all.find("LD", from);
                const size_t end = at == std::string::npos ? at : all.find('\x03', at);
                if (end == std::string::npos) return false;
                stem = all.substr(at + 2, end - at - 2);
                return true;
            }))
            return "";
        const auto file = std::find_if(files.begin(), files.end(), [&](const Drop& d) { return d.stem == stem; });
        if (file == files.end()) return "";
        switch (cut.when) {
            case Cut::kTaken:
                within(60, [&] { return received().size() >= at + static_cast<size_t>(cut.amount); });
                break;
            case Cut::kLastStrokeTaken:
                within(60, [&] { return received().find(file->last_stroke, at) != std::string::npos; });
                break;
            case Cut::kRecordedWhole: {
                // Looked for often: the record says so only until the file has left the folder. A
                // program that keeps no record is cut once the next file has started.
                const auto end = Clock::now() + std::chrono::seconds(60);
                for (int i = 0; !sent_whole(file->name) && Clock::now() < end; ++i) {
                    if (i % 64 == 0 && received().find("LD", at + 2) != std::string::npos) break;
                    QThread::usleep(300);
                }
                break;
            }
        }
        if (cut.when != Cut::kTaken) QThread::msleep(static_cast<unsigned long>(cut.amount));
        kill();
        return stem;
    }

private:
    Desktop& desktop_;
    fs::path root_;
    Emulator plotter_;
    QProcess program_;
    fs::path log_ = root_ / "marlo.log";
};

const char* const kDropFolder = "c/marlo_plot_files";
const char* const kLastPlottedFolder = "c/marlo_config/marlo_user_files";

// The held entries as the program listed them: entry -> note.
std::map<std::string, std::string> held_list(const fs::path& root) {
    std::map<std::string, std::string> held;
    for (const viewer::HeldEntry& h : viewer::parse_held_list(read_whole(root / "c/marlo_config/held_entries.lst"))) held[h.entry] = h.note;
    return held;
}

// Each file once plotted whole and moved, or held for the operator with its file in place.
bool all_settled(const fs::path& root, const std::vector<Drop>& files) {
    const auto held = held_list(root);
    for (const Drop& d : files) {
        if (held.count("<P>" + d.name)) continue;
        if (fs::exists(root / kDropFolder / d.name) || !fs::exists(root / kLastPlottedFolder / d.name)) return false;
    }
    return true;
}

size_t times_announced(const std::string& stream, const std::string& stem) {
    size_t n = 0;
    for (size_t at = 0; (at = stream.find("LD" + stem + "\x03", at)) != std::string::npos; ++at) ++n;
    return n;
}

// Killed at moments of every kind, several runs one after the other on the same disk and plotter:
// no file is plotted twice unasked, the plotter never moves to a point no file holds (a command made
// of bytes from before and after a cut), a file cut off comes back held with a note that names it and
// never says less of it had gone out than the plotter took (by more than a few points), the note is
// in the plotting log, every other file is plotted once and moved, and no save is lost.
TEST(PowerCutEndToEnd, TheRealProgramKilledAtRandomMomentsPlotsNothingTwiceAndMixesNothing) {
    app();
    Desktop desktop;
    if (!desktop.missing.empty()) {
        if (std::getenv("CI")) FAIL() << "no desktop to kill the program on: " << desktop.missing << " missing";
        GTEST_SKIP() << desktop.missing << " missing";
    }
    ASSERT_TRUE(desktop.failed.empty()) << desktop.failed;
    const fs::path root = fs::temp_directory_path() / ("marlo_power_cut_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / kDropFolder);
    real_program::write_settings(root, [](Settings& s) {
        real_program::watching(s);
        s.minimize_after_plot_all = 1;  // the queue window back to an icon as each run of the queue starts
    });

    const unsigned seed = std::getenv("MARLO_KILL_SEED")
                              ? static_cast<unsigned>(std::strtoul(std::getenv("MARLO_KILL_SEED"), nullptr, 10))
                              : std::random_device{}();
    SCOPED_TRACE("MARLO_KILL_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const Cut cuts[] = {
        {Cut::kTaken, between(2000, 12000)},          // mid-stroke or between blocks
        {Cut::kRecordedWhole, between(0, 3)},         // right after its last stroke went out
        {Cut::kTaken, between(1, 60)},                // its first bytes
        {Cut::kLastStrokeTaken, between(0, 120)},     // as the plotter takes its last stroke
        {Cut::kRecordedWhole, between(3, 40)},        // its delete, the next file's start and copy
        {Cut::kTaken, between(2000, 12000)},
    };
    // A cut at the end of a plot may land after the program has begun the next file, which then
    // comes back held: a cut can take two files out of the queue's way, and each start needs one.
    const std::vector<Drop> files = drops(2 * static_cast<int>(std::size(cuts)));
    for (const Drop& d : files) std::ofstream(root / kDropFolder / d.name, std::ios::binary) << d.bytes;

    KilledRun run(desktop, root);
    ASSERT_TRUE(run.plotter_ready()) << "marlo-emulator printed no path";
    std::set<std::string> cut_off;  // files the program was killed in before their last stroke went out
    std::set<std::string> sent;     // files the program was killed after it recorded them sent whole
    std::vector<size_t> starts_after_a_cut_off;  // where what the start after such a cut sent begins
    std::map<std::string, double> taken;         // of each file cut off, the share the plotter took
    for (const Cut& cut : cuts) {
        const size_t from = run.received().size();
        ASSERT_TRUE(run.start()) << "the queue window did not come up minimized\n" << run.seen();
        const std::string stem = run.cut(cut, from, files);
        ASSERT_FALSE(stem.empty()) << "nothing was plotted after a restart\n" << run.seen();
        if (cut.when == Cut::kTaken) {
            cut_off.insert(stem);
            starts_after_a_cut_off.push_back(run.received().size());
            const auto file = std::find_if(files.begin(), files.end(), [&](const Drop& d) { return d.stem == stem; });
            taken[stem] = run.share_taken(*file);
        }
        if (cut.when == Cut::kRecordedWhole) sent.insert(stem);
    }
    ASSERT_TRUE(run.start()) << run.seen();
    const bool settled = within(180, [&] { return all_settled(root, files); });
    run.kill();
    ASSERT_TRUE(settled) << "the queue did not go on with the files that were not cut off\n" << run.seen();

    const std::string stream = run.received();
    const auto held = held_list(root);
    const std::string log = read_whole(root / "c/marlo_config/plotter log.doc");
    std::string all_files;
    for (const Drop& d : files) {
        SCOPED_TRACE(d.name);
        all_files += d.bytes;
        const auto note = held.find("<P>" + d.name);
        // One held may have been stopped before its first byte reached the line.
        const size_t announced = times_announced(stream, d.stem);
        EXPECT_TRUE(announced == 1 || (announced == 0 && note != held.end())) << "plotted " << announced << " times";
        if (cut_off.count(d.stem)) {
            EXPECT_NE(note, held.end()) << "held for the operator";
            if (note != held.end()) {
                const std::string said = d.name + " did not go out whole: the program stopped while it was plotted, after";
                EXPECT_EQ(note->second.rfind(said, 0), 0u) << note->second;
                EXPECT_NE(note->second.find("% had gone out, and more of it may have been cut;"), std::string::npos) << note->second;
                const int figure = std::atoi(note->second.c_str() + said.size());
                if (taken[d.stem] >= 0) {
                    EXPECT_GE(figure + 2, taken[d.stem] * 100) << note->second << ": the plotter took more";
                }
                EXPECT_NE(log.find("    " + note->second + "\r\n"), std::string::npos) << "the note in the plotting log";
            }
        }
        if (sent.count(d.stem)) {
            EXPECT_EQ(note, held.end()) << "sent whole, handled as plotted";
        }
        const fs::path where = note != held.end() ? root / kDropFolder / d.name : root / kLastPlottedFolder / d.name;
        EXPECT_EQ(read_whole(where), d.bytes) << "the save, in " << where;
    }
    for (size_t from : starts_after_a_cut_off) {
        if (from < stream.size()) {
            EXPECT_EQ(stream.substr(from, 3), "\x1b.K") << "the plotter cleared first, at " << from;
        }
    }
    std::set<std::pair<long, long>> points = plot_run_test::points_of(all_files);
    points.insert({0, 0});
    for (const auto& move : plot_run_test::points_of(stream))
        EXPECT_TRUE(points.count(move)) << "a move to " << move.first << "," << move.second << ", which no file holds";
    // A file set aside under a hidden name as it left the folder holds nothing that is not also in
    // sight: no save is left only there.
    for (const auto& f : fs::directory_iterator(root / kDropFolder)) {
        const std::string name = f.path().filename().string();
        if (name.find(".tmp~") == std::string::npos) continue;
        const std::string bytes = read_whole(f.path()), plotted = read_whole(root / kLastPlottedFolder / name.substr(0, name.find(".tmp~")));
        EXPECT_EQ(bytes, plotted) << name << " holds a save seen nowhere else";
    }
    if (!HasFailure()) fs::remove_all(root);
}

}  // namespace
