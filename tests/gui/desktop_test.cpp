// The windows of the program on a real desktop: a virtual X display (Xvfb) with a window manager
// (openbox) that draws title bars, focuses and raises a window on a click, and keeps a window above
// the one it belongs to. The clicks go through the X server, so the window manager sees them as it
// sees the operator's.
#include <gtest/gtest.h>

#include "emulator/device.h"  // before Qt, whose "emit" would rename its member

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/form1.h"
#include "core/form11.h"
#include "gui/form_window.h"
#include "gui/qt_host.h"
#include "gui/test_app.h"
#include "gui/window_tour.h"
#include "plotfiles/form15.h"
#include "scanner/form32.h"
#include "scanner/form36.h"
#include "viewer/form13.h"
#include "viewer/form18.h"

extern char** environ;

namespace {

std::string on_path(const std::string& program) {
    std::stringstream dirs(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::filesystem::path p = std::filesystem::path(dir) / program;
        if (::access(p.c_str(), X_OK) == 0) return p.string();
    }
    return "";
}

pid_t spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    return ::posix_spawn(&pid, args[0], actions, nullptr, args.data(), environ) == 0 ? pid : 0;
}

// What a command prints, or "" when it fails.
std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// The virtual display and its window manager, started once for the whole program, before Qt
// connects to the display.
class Desktop : public ::testing::Environment {
public:
    static inline std::string missing;  // what this machine lacks for a desktop
    static inline std::string failed;   // what went wrong starting it

    void SetUp() override {
        const std::string xvfb = on_path("Xvfb"), wm = on_path("openbox");
        if (xvfb.empty() || wm.empty()) {
            missing = xvfb.empty() ? "Xvfb" : "openbox";
            return;
        }
        // Xvfb takes a free display number and writes it to the pipe.
        int fds[2];
        if (::pipe(fds) != 0) return void(failed = "no pipe");
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        server_ = spawn({xvfb, "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, &actions);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!server_ || number.empty()) return void(failed = "Xvfb did not start");
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        wm_ = spawn({wm, "--sm-disable"});
        QElapsedTimer waited;
        waited.start();
        while (output_of("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") == std::string::npos) {
            if (waited.elapsed() > 10000) return void(failed = "openbox did not take the display");
            ::usleep(20000);
        }
    }

    void TearDown() override {
        for (pid_t pid : {wm_, server_}) {
            if (pid) stop(pid);
        }
    }

private:
    // The window manager may miss a SIGTERM that lands while it starts: after two seconds it is
    // killed, so that a test run never hangs on its own desktop.
    static void stop(pid_t pid) {
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
            ::usleep(20000);
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }

    pid_t server_ = 0;
    pid_t wm_ = 0;
};

const auto* const desktop = ::testing::AddGlobalTestEnvironment(new Desktop);

class DesktopWindows : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Desktop::missing.empty()) GTEST_SKIP() << Desktop::missing << " is not installed: no desktop to test on";
        ASSERT_EQ(Desktop::failed, "");
        app();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    }
};

// Serves the program's events until the condition holds; the bound is generous because the
// window manager and the X server answer late on a loaded machine.
bool settle(const std::function<bool()>& done, int max_ms = 20000) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < max_ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (done()) return true;
        ::usleep(5000);
    }
    return done();
}

void pause_ms(int ms) {
    settle([] { return false; }, ms);
}

// The program's windows as the window manager stacks them, bottom first.
std::vector<unsigned long> stacking() {
    const std::string out = output_of("xprop -root -notype _NET_CLIENT_LIST_STACKING");
    std::vector<unsigned long> ids;
    for (size_t at = out.find("0x"); at != std::string::npos; at = out.find("0x", at + 2))
        ids.push_back(std::stoul(out.substr(at), nullptr, 16));
    return ids;
}

int place_in_stack(QWidget* w) {
    const auto ids = stacking();
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == w->winId()) return static_cast<int>(i);
    return -1;
}

// The numbers a text holds after a label, in order.
std::vector<int> numbers_after(const std::string& text, const std::string& label) {
    std::vector<int> numbers;
    const size_t at = text.find(label);
    if (at == std::string::npos) return numbers;
    std::stringstream rest(text.substr(at + label.size(), text.find('\n', at) - at - label.size()));
    for (std::string part; std::getline(rest, part, ',');) numbers.push_back(std::stoi(part));
    return numbers;
}

// Where the X server has a window's client area.
QRect client_on_screen(QWidget* w) {
    const std::string info = output_of("xwininfo -id " + std::to_string(w->winId()));
    const auto x = numbers_after(info, "Absolute upper-left X:"), y = numbers_after(info, "Absolute upper-left Y:");
    const auto width = numbers_after(info, "Width:"), height = numbers_after(info, "Height:");
    if (x.empty() || y.empty() || width.empty() || height.empty()) return {};
    return QRect(x[0], y[0], width[0], height[0]);
}

// The frame the window manager puts round a window (left, right, top, bottom); none before it has
// framed the window.
std::vector<int> frame_extents(QWidget* w) {
    return numbers_after(output_of("xprop -id " + std::to_string(w->winId()) + " _NET_FRAME_EXTENTS"), "=");
}

// The frame, title bar included, where the X server has it.
QRect frame_on_screen(QWidget* w) {
    const QRect client = client_on_screen(w);
    const auto e = frame_extents(w);
    return e.size() == 4 ? client.adjusted(-e[0], -e[2], e[1], e[3]) : client;
}

// On show, framed by the window manager, and where Qt knows it to be.
bool managed(QWidget* w) {
    if (!w || !w->isVisible() || !w->windowHandle()->isExposed() || place_in_stack(w) < 0) return false;
    if (frame_extents(w).size() != 4 || client_on_screen(w).topLeft() != w->geometry().topLeft()) return false;
    pause_ms(100);
    return true;
}

bool above(QWidget* upper, QWidget* lower) { return place_in_stack(upper) > place_in_stack(lower); }

bool on_top(QWidget* w) {
    const auto ids = stacking();
    return !ids.empty() && ids.back() == w->winId();
}

// The left button pressed and let go at a point of the screen, through the X server.
void click_screen(QPoint at) {
    const std::string x = std::to_string(at.x()), y = std::to_string(at.y());
    // A move from elsewhere first: a click where the pointer already stands may come before Qt
    // knows the pointer is over the window.
    std::system(("xdotool mousemove " + std::to_string(at.x() + 5) + " " + y + " sleep 0.05 mousemove " + x + " " + y +
                 " sleep 0.05 click 1")
                    .c_str());
    pause_ms(300);
}

void click(QWidget* w, QPoint at) { click_screen(w->mapToGlobal(at)); }

void click(QWidget* w) { click(w, w->rect().center()); }

gui::FormWindow* window_of(tour::Run& run, platform::Form& f) { return run.host().window_of(f); }

// A point of a window's drawing that no other window covers.
QPoint clear_point_of(QWidget* surface, QWidget* over) {
    const QRect covered = over->frameGeometry();
    for (QPoint p : {QPoint(20, 20), QPoint(surface->width() - 20, 20), QPoint(20, surface->height() - 20),
                     QPoint(surface->width() - 20, surface->height() - 20)})
        if (!covered.contains(surface->mapToGlobal(p))) return p;
    return QPoint(1, 1);
}

// A window of the program raised over the others by the window manager, as a click on it would.
void bring_forward(QWidget* w) {
    std::system(("xdotool windowactivate --sync " + std::to_string(w->winId())).c_str());
    settle([&] { return on_top(w); });
}

// "Plot" in the Vizor and "Displayed File Only" in the plot choice: the Progress window, or none.
gui::FormWindow* plot_displayed_file(tour::Run& run, gui::FormWindow* vizor) {
    static_cast<QAbstractButton*>(vizor->widget_of("Command6"))->click();  // "Plot"
    gui::FormWindow* choice = window_of(run, forms::get<Form18>());
    if (!choice) return nullptr;
    static_cast<QAbstractButton*>(choice->widget_of("Command2"))->click();  // "Displayed File Only"
    return window_of(run, forms::get<form11>());
}

}  // namespace

TEST_F(DesktopWindows, DefineToolsStaysOverTheVizorAndItsButtonBringsItBack) {
    tour::Run run(tour::state_named("pen-plotter"));
    gui::FormWindow* vizor = run.open("Form13").front();
    ASSERT_TRUE(settle([&] { return managed(vizor); }));
    click(vizor->widget_of("Command24"));  // "Tools"
    gui::FormWindow* tools = nullptr;
    ASSERT_TRUE(settle([&] { return (tools = window_of(run, forms::get<Form15>())) != nullptr; }));
    ASSERT_TRUE(settle([&] { return managed(tools); }));

    QWidget* canvas = vizor->widget_of("Picture1");
    click(canvas, clear_point_of(canvas, tools));
    EXPECT_TRUE(above(tools, vizor)) << "a click on the Vizor's drawing buried Define Tools";
    EXPECT_EQ(tools->windowHandle()->transientParent(), vizor->windowHandle());

    gui::FormWindow* main = window_of(run, forms::get<Form1>());
    bring_forward(main);
    ASSERT_TRUE(on_top(main));
    static_cast<QAbstractButton*>(vizor->widget_of("Command24"))->click();  // "Tools" again
    EXPECT_TRUE(settle([&] { return on_top(tools); })) << "Tools brought its dialog to the front";
    EXPECT_TRUE(settle([&] { return QGuiApplication::focusWindow() == tools->windowHandle(); }));
}

TEST_F(DesktopWindows, TheProgressWindowStaysOverTheVizorWhenThePlotIsPaused) {
    tour::Run run(tour::state_named("pen-plotter"));
    gui::FormWindow* vizor = run.open("Form13").front();
    gui::FormWindow* progress = plot_displayed_file(run, vizor);
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(settle([&] { return managed(vizor) && managed(progress); }));

    QWidget* pause = vizor->widget_of("Command20");
    click(pause);
    ASSERT_TRUE(settle([] { return forms::get<Form13>().Command20.caption() == "Continue"; }));
    EXPECT_TRUE(above(progress, vizor)) << "Pause buried the Progress window and its Abort Plot";
    EXPECT_EQ(progress->windowHandle()->transientParent(), vizor->windowHandle());
    QWidget* canvas = vizor->widget_of("Picture1");
    click(canvas, clear_point_of(canvas, progress));
    EXPECT_TRUE(above(progress, vizor)) << "a click on the drawing buried the Progress window";
    click(pause);
    EXPECT_TRUE(settle([] { return forms::get<Form13>().Command20.caption() == "Pause"; }));
    EXPECT_TRUE(above(progress, vizor));
}

TEST_F(DesktopWindows, MeasureStaysOverTheScanWindowAndItsButtonBringsItBack) {
    tour::Run run(tour::state_named("pen-plotter"));
    gui::FormWindow* scan = run.open("Form32").front();
    ASSERT_EQ(&scan->form(), &forms::get<Form32>());
    ASSERT_TRUE(settle([&] { return managed(scan); }));
    QWidget* measure_button = scan->widget_of("Command1");
    click(measure_button);
    gui::FormWindow* measure = nullptr;
    ASSERT_TRUE(settle([&] { return (measure = window_of(run, forms::get<Form36>())) != nullptr; }));
    ASSERT_TRUE(settle([&] { return managed(measure); }));

    QWidget* canvas = scan->widget_of("Picture1");
    click(canvas, clear_point_of(canvas, measure));  // the first measured point
    EXPECT_TRUE(above(measure, scan)) << "the first measured point buried Measure";
    EXPECT_EQ(measure->windowHandle()->transientParent(), scan->windowHandle());

    gui::FormWindow* main = window_of(run, forms::get<Form1>());
    bring_forward(main);
    ASSERT_TRUE(on_top(main));
    static_cast<QAbstractButton*>(measure_button)->click();  // "Measure" again
    EXPECT_TRUE(settle([&] { return on_top(measure); })) << "Measure brought its window to the front";
}

// The Progress window placed over the Vizor's drawing once, then opened from the main window by
// "timed plot": its title bar and close box stay on the screen.
TEST_F(DesktopWindows, TheProgressWindowOfATimedPlotHasItsTitleBarOnTheScreen) {
    tour::Run run(tour::state_named("pen-plotter"));
    gui::FormWindow* vizor = run.open("Form13").front();
    gui::FormWindow* progress = plot_displayed_file(run, vizor);
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(settle([&] { return managed(progress); }));
    static_cast<QAbstractButton*>(progress->widget_of("Command3"))->click();  // "Abort Plot"
    ASSERT_TRUE(settle([&] { return !progress->isVisible(); }));
    gui::run_handler([] { forms::get<Form13>().unload(); });

    gui::FormWindow* main = window_of(run, forms::get<Form1>());
    ASSERT_TRUE(settle([&] { return managed(main); }));
    static_cast<QAbstractButton*>(main->widget_of("Command11"))->click();  // "timed plot"
    ASSERT_TRUE(settle([&] { return managed(progress); }));
    const QRect frame = frame_on_screen(progress);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(frame))
        << "frame at " << frame.x() << "," << frame.y() << ", client area at " << client_on_screen(progress).x() << ","
        << client_on_screen(progress).y();
}
