// The program itself, as the operator starts it, plotting on marlo-emulator at the line rate: left to
// watch its folder with its queue window an icon, what it has to say never holds up the queue,
// however long its box waits for an answer; from a new installation's settings, the operator's
// clicks set the watch up as its boxes show. Run on the desktop of the desktop tests (a virtual
// display with a window manager).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "gui/real_program.h"
#include "gui/test_app.h"
#include "support/open_gate.h"
#include "gui/window_tour.h"

namespace {

using real_program::output_of;

// The desktop the desktop tests started, once its window manager manages what is mapped.
bool desktop_ready() { return output_of("xprop -root _MARLO_DESKTOP_READY").find("= 1") != std::string::npos; }

bool on_ci() {
    const std::string ci = std::getenv("CI") ? std::getenv("CI") : "";
    return !ci.empty() && ci != "0" && ci != "false";
}

// The program runs on the desktop of the desktop tests: without one the test is skipped, except on
// CI, which runs them on one.
#define REQUIRE_DESKTOP()                                                                \
    do {                                                                                 \
        if (!desktop_ready()) {                                                          \
            if (on_ci()) FAIL() << "no desktop: CI runs the desktop tests on a desktop"; \
            GTEST_SKIP() << "no desktop to run the program on";                          \
        }                                                                                \
        app();                                                                           \
    } while (0)

std::string marker(int n) {
    std::string plot = "IN;SP1;PU0,0;";
    for (int i = 1; plot.size() < 3000; ++i) plot += "PD" + std::to_string(i * 7 + n) + "," + std::to_string(i % 89 * 40) + ";";
    return plot + "PU0,0;SP0;";
}

// The last-plotted folder refuses its copies (a file stands where it belongs), so every plotted file
// stays in the folder and is named; five files are dropped at once and nobody answers the box that
// names the first. Each is plotted once while the box stands, each is named in the plotting log,
// and the program waiting on the box uses next to no processor time.
TEST(RealProgram, NoBoxHoldsUpTheWatchedQueue) {
    REQUIRE_DESKTOP();
    real_program::Program marlo(std::filesystem::temp_directory_path() / ("marlo_real_" + std::to_string(::getpid())),
                                real_program::watching);
    std::ofstream(marlo.last_plotted(), std::ios::binary) << "a file where the folder belongs";
    ASSERT_TRUE(marlo.running()) << real_program::read_whole(marlo.drive().parent_path() / "marlo.out");
    ASSERT_TRUE(marlo.minimize("Marlo File Control")) << "the queue window never showed";
    const std::vector<std::string> names = {"f00", "f01", "f02", "f03", "f04"};
    for (size_t i = 0; i < names.size(); ++i)
        real_program::save_whole(marlo.watched() / (names[i] + ".plt"), marker(static_cast<int>(i)));

    auto plotted = [&] {
        std::vector<std::string> got;
        for (const real_program::Plot& p : real_program::plots_in(marlo.received())) got.push_back(p.name);
        return got;
    };
    ASSERT_TRUE(real_program::wait_until([&] { return plotted().size() >= names.size(); }, 120000))
        << plotted().size() << " plotted\n" << marlo.seen();
    ::sleep(3);
    EXPECT_EQ(plotted(), names) << "each once";
    EXPECT_EQ(marlo.windows_titled("Marlo").size(), 1u) << "the box stands, unanswered";
    const std::string log = marlo.plotting_log();
    for (const std::string& name : names) {
        const std::string kept = "File C:\\marlo_plot_files\\" + name + ".plt has been plotted and stays in the folder";
        EXPECT_NE(log.find(kept), std::string::npos) << name << " named in the plotting log";
    }
    const double before = marlo.processor_seconds();
    ::sleep(3);
    EXPECT_LT(marlo.processor_seconds() - before, 0.3) << "waiting on the box, the program keeps the processor busy";
    EXPECT_TRUE(marlo.running());
}

// Two files whose names differ only in letter case arrive together over several ticks: each is
// plotted once and leaves the watched folder, and the last-plotted folder keeps a copy of each, under
// its own name.
TEST(RealProgram, TwoFilesWhoseNamesDifferOnlyInLetterCaseEachKeepACopyOfTheirOwn) {
    REQUIRE_DESKTOP();
    real_program::Program marlo(std::filesystem::temp_directory_path() / ("marlo_real_" + std::to_string(::getpid())),
                                real_program::watching);
    ASSERT_TRUE(marlo.running()) << real_program::read_whole(marlo.drive().parent_path() / "marlo.out");
    ASSERT_TRUE(marlo.minimize("Marlo File Control")) << "the queue window never showed";
    const std::map<std::string, std::string> files = {{"cut.plt", marker(1)}, {"Cut.plt", marker(2)}};
    for (int piece = 0; piece < 3; ++piece) {
        for (const auto& [name, bytes] : files) {
            const size_t size = bytes.size() / 3 + 1;
            std::ofstream(marlo.watched() / name, std::ios::binary | std::ios::app) << bytes.substr(piece * size, size);
        }
        ::usleep(1500000);
    }
    auto plotted = [&] {
        std::multiset<std::string> got;
        for (const real_program::Plot& p : real_program::plots_in(marlo.received())) got.insert(p.name);
        return got;
    };
    auto left = [&] { return std::filesystem::exists(marlo.watched() / "cut.plt") || std::filesystem::exists(marlo.watched() / "Cut.plt"); };
    ASSERT_TRUE(real_program::wait_until([&] { return plotted().size() >= 2 && !left(); }, 120000)) << marlo.seen();
    ::sleep(3);
    EXPECT_EQ(plotted(), (std::multiset<std::string>{"Cut", "cut"})) << "each once";
    for (const auto& [name, bytes] : files)
        EXPECT_TRUE(real_program::read_whole(marlo.last_plotted() / name) == bytes) << name << ": its own copy";
    EXPECT_TRUE(marlo.running());
}

// The files the program fills its program folder with, from the sources.
std::set<std::string> shipped_files() {
    std::set<std::string> names;
    for (const char* folder : {"lang", "data"})
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(MARLO_SOURCE_DIR) / folder))
            if (e.is_regular_file()) names.insert(e.path().filename().string());
    return names;
}

std::filesystem::path shipped_path(const std::string& name) {
    const std::filesystem::path source(MARLO_SOURCE_DIR);
    return std::filesystem::exists(source / "lang" / name) ? source / "lang" / name : source / "data" / name;
}

// The file of the program folder that a file opened there makes: "eng.lan" itself, or the file a copy
// writes beside it ("eng.lan.tmp~...").
std::string made_for(const std::filesystem::path& opened) {
    const std::string name = opened.filename().string();
    return name.substr(0, name.find(".tmp~"));
}

// The program is killed once at the copy of each file it fills its program folder with, the moment
// it opens that copy, still empty, to write it; each time it is started again on what the kill left.
// Then it starts with no box standing, its program folder holds every file whole, and a file dropped
// into the watched folder is plotted.
TEST(RealProgram, AKillAtAnyCopyIntoTheProgramFolderLeavesNoBoxAtTheNextStart) {
    REQUIRE_DESKTOP();
    const std::set<std::string> shipped = shipped_files();
    std::mutex killed_lock;
    std::set<std::string> killed_at;
    bool killing = true;
    OpenGate gate([&](pid_t opener, const std::filesystem::path& file, off_t size) {
        const std::string made = made_for(file);
        const std::lock_guard<std::mutex> lock(killed_lock);
        if (!killing || opener == ::getpid() || size != 0 || !shipped.count(made) || killed_at.count(made)) return;
        killed_at.insert(made);
        ::kill(opener, SIGKILL);
    });
    auto kills = [&] {
        const std::lock_guard<std::mutex> lock(killed_lock);
        return killed_at.size();
    };
    if (!gate.missing().empty()) {
        if (on_ci()) FAIL() << gate.missing() << ": CI runs the program's kill at its copies";
        GTEST_SKIP() << gate.missing();
    }
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("marlo_program_folder_" + std::to_string(::getpid()));
    const std::filesystem::path program_folder = root / "c" / "marlo";
    bool gated = false;
    real_program::Program marlo(root, [&](Settings& s) {
        real_program::watching(s);
        // Watched from before the program's first start.
        std::filesystem::create_directories(program_folder);
        gated = gate.watch(program_folder);
    });
    ASSERT_TRUE(gated) << gate.missing();
    for (size_t start = 1;; ++start) {
        ASSERT_TRUE(real_program::wait_until([&] { return !marlo.running(); }, 20000))
            << "start " << start << " made no copy it had not been killed at\n" << marlo.seen();
        ASSERT_EQ(kills(), start);
        if (kills() == shipped.size()) break;
        marlo.start_again();
    }
    {
        const std::lock_guard<std::mutex> lock(killed_lock);
        killing = false;
    }
    marlo.start_again();
    ASSERT_TRUE(marlo.minimize("Marlo File Control")) << "the queue window never showed\n" << marlo.seen();
    EXPECT_TRUE(marlo.windows_titled("Marlo").empty()) << "a box stands\n" << marlo.seen();
    for (const std::string& name : shipped)
        EXPECT_EQ(real_program::read_whole(program_folder / name), real_program::read_whole(shipped_path(name))) << name;
    for (const auto& e : std::filesystem::directory_iterator(program_folder))
        EXPECT_EQ(e.path().filename().string().find(".tmp~"), std::string::npos) << e.path().filename() << " left behind";
    real_program::save_whole(marlo.watched() / "after.plt", marker(9));
    EXPECT_TRUE(real_program::wait_until([&] { return real_program::plots_in(marlo.received()).size() == 1; }, 60000))
        << "the dropped file was not plotted\n" << marlo.seen();
}

// Where the operator clicks a control of a window of the program: found in the same window of the
// program run here on the same desktop, which lays its windows out as the program does. A box is
// clicked on its box, a button in its middle; a window is known by its title and its size.
struct Spot {
    std::string title;
    int width = 0, height = 0;
    std::map<std::string, std::pair<int, int>> controls;
};

std::map<std::string, Spot> spots_of(const std::map<std::string, std::vector<std::string>>& wanted) {
    tour::State state = tour::state_named("pen-plotter");
    state.model = 4;
    state.firmware = 52.1;
    state.settings = [](Settings& s) {
        real_program::with_its_plotter(s);
        s.recall_queue = ";";
    };
    tour::Run twin(state);
    std::map<std::string, Spot> spots;
    for (const auto& [form, controls] : wanted) {
        gui::FormWindow* window = twin.open(form).front();
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        Spot& spot = spots[form];
        spot.title = window->windowTitle().toStdString();
        spot.width = window->width();
        spot.height = window->height();
        for (const std::string& name : controls) {
            QWidget* w = window->widget_of(name);
            const bool box = w->inherits("QCheckBox");
            const QPoint at = w->mapTo(window, box ? QPoint(8, w->height() / 2) : w->rect().center());
            spot.controls[name] = {at.x(), at.y()};
        }
    }
    return spots;
}

// The program's window of that title, on show or an icon; "" when there is none.
std::string window_id(const real_program::Program& marlo, const std::string& title) {
    const std::vector<std::string> shown = marlo.windows_titled(title);
    if (!shown.empty()) return shown.front();
    std::stringstream ids(
        output_of("xdotool search --all --pid " + std::to_string(marlo.pid()) + " --name '^" + title + "$'"));
    std::string id;
    ids >> id;
    return id;
}

// A number xwininfo gives of a window.
int window_info(const std::string& id, const std::string& label) {
    const std::string info = output_of("xwininfo -id " + id);
    const size_t at = info.find(label);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
}

// The operator's click on a control of the program's window, the window brought forward first.
::testing::AssertionResult click(const real_program::Program& marlo, const Spot& spot, const std::string& control) {
    const std::string id = window_id(marlo, spot.title);
    if (id.empty()) return ::testing::AssertionFailure() << "no window " << spot.title;
    output_of("xdotool windowactivate --sync " + id);
    int width = 0, height = 0;
    real_program::wait_until([&] {
        width = window_info(id, "Width:");
        height = window_info(id, "Height:");
        return width == spot.width && height == spot.height;
    }, 10000);
    if (width != spot.width || height != spot.height)
        return ::testing::AssertionFailure() << spot.title << " is " << width << "x" << height << ", laid out for "
                                             << spot.width << "x" << spot.height;
    const int x = window_info(id, "Absolute upper-left X:") + spot.controls.at(control).first;
    const int y = window_info(id, "Absolute upper-left Y:") + spot.controls.at(control).second;
    output_of("xdotool mousemove --sync " + std::to_string(x + 6) + " " + std::to_string(y) + " mousemove --sync " +
              std::to_string(x) + " " + std::to_string(y) + " click 1");
    return ::testing::AssertionSuccess();
}

// Line n (from 1) of the settings file as the program last wrote it.
std::string settings_line(const real_program::Program& marlo, int n) {
    std::stringstream lines(real_program::read_whole(marlo.drive() / "marlo_config" / "marloc.cfg"));
    std::string line;
    for (int i = 0; i < n && std::getline(lines, line);) ++i;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// From a new installation's settings (only the plotter chosen), through the windows by clicks: the
// "Vizor" button opens the queue window; "Auto Detect all Files in the current folder" turns the
// watch on, with the pause for new files on, as a new installation has it; "Plot Later/Minimize". A
// file arriving over several ticks brings the window back and waits: nothing goes out. The window
// manager's button makes the window an icon: the file goes out. The operator brings the window back
// and unticks the pause box, which showed ticked: made an icon again, the next file goes out
// without the window coming back.
TEST(RealProgram, ANewInstallationsWatchPausesAndTheWindowManagersMinimizePlots) {
    REQUIRE_DESKTOP();
    const std::map<std::string, Spot> spots = spots_of({{"Form1", {"Command4"}}, {"Form8", {"Check1", "Check2", "Command5"}}});
    const Spot& main = spots.at("Form1");
    const Spot& queue = spots.at("Form8");
    real_program::Program marlo(std::filesystem::temp_directory_path() / ("marlo_real_" + std::to_string(::getpid())), {});
    ASSERT_TRUE(marlo.running()) << real_program::read_whole(marlo.drive().parent_path() / "marlo.out");
    auto shown = [&](const Spot& spot) { return !marlo.windows_titled(spot.title).empty(); };
    ASSERT_TRUE(real_program::wait_until([&] { return shown(main); }, 20000)) << marlo.seen();
    ASSERT_TRUE(click(marlo, main, "Command4"));  // "Vizor"
    ASSERT_TRUE(real_program::wait_until([&] { return shown(queue); }, 20000)) << marlo.seen();
    ::usleep(500000);
    ASSERT_TRUE(click(marlo, queue, "Check1"));
    ASSERT_TRUE(real_program::wait_until([&] { return settings_line(marlo, 44) == "1"; }, 10000)) << "the watch is on";
    EXPECT_EQ(settings_line(marlo, 43), "1") << "a new installation pauses for new files";
    ASSERT_TRUE(click(marlo, queue, "Command5"));  // "Plot Later/Minimize"
    ASSERT_TRUE(real_program::wait_until([&] { return !shown(queue); }, 10000)) << marlo.seen();

    auto plotted = [&](const std::string& name) {
        for (const real_program::Plot& p : real_program::plots_in(marlo.received()))
            if (p.name == name) return true;
        return false;
    };
    const std::string drop = marker(7);
    for (size_t at = 0; at < drop.size(); at += drop.size() / 3 + 1) {
        std::ofstream(marlo.watched() / "drop.plt", std::ios::binary | std::ios::app) << drop.substr(at, drop.size() / 3 + 1);
        ::usleep(1500000);
    }
    ASSERT_TRUE(real_program::wait_until([&] { return shown(queue); }, 40000)) << "the window comes back\n" << marlo.seen();
    ::sleep(5);
    EXPECT_TRUE(marlo.received().empty()) << "the file waits for the operator";
    ASSERT_TRUE(marlo.minimize(queue.title));
    ASSERT_TRUE(real_program::wait_until([&] { return plotted("drop"); }, 60000)) << marlo.seen();

    output_of("xdotool windowactivate --sync " + window_id(marlo, queue.title));
    ASSERT_TRUE(real_program::wait_until([&] { return shown(queue); }, 10000)) << marlo.seen();
    ::usleep(500000);
    ASSERT_TRUE(click(marlo, queue, "Check2"));
    ASSERT_TRUE(real_program::wait_until([&] { return settings_line(marlo, 43) == "0"; }, 10000))
        << "one click unticks the pause box, which showed ticked";
    ASSERT_TRUE(marlo.minimize(queue.title));
    real_program::save_whole(marlo.watched() / "next.plt", marker(8));
    ASSERT_TRUE(real_program::wait_until([&] { return plotted("next"); }, 60000)) << marlo.seen();
    EXPECT_FALSE(shown(queue)) << "the window stays an icon";
    EXPECT_TRUE(marlo.running());
}

}  // namespace
