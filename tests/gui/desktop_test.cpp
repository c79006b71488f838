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
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QScreen>
#include <QWindow>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/form1.h"
#include "core/form11.h"
#include "gui/form_window.h"
#include "gui/qt_host.h"
#include "gui/real_program.h"
#include "gui/test_app.h"
#include "gui/window_tour.h"
#include "platform/files.h"
#include "plotfiles/form15.h"
#include "plotfiles/reader.h"
#include "scanner/form32.h"
#include "scanner/form36.h"
#include "viewer/form13.h"
#include "viewer/form18.h"
#include "viewer/form8.h"
#include "viewer/job_in_flight.h"
#include "viewer/kept_files.h"
#include "viewer/last_plotted.h"
#include "viewer/plot_run.h"
#include "viewer/queue_entries.h"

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

using real_program::output_of;

// The virtual display and its window manager, started once for the whole program, before Qt
// connects to the display.
class Desktop : public ::testing::Environment {
public:
    static inline std::string missing;  // what this machine lacks for a desktop
    static inline std::string failed;   // what went wrong starting it
    static inline pid_t wm = 0;         // the window manager

    void SetUp() override {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo"})
            if (on_path(tool).empty()) missing += (missing.empty() ? "" : ", ") + std::string(tool);
        if (!missing.empty()) return;
        // On a loaded machine a server or a window manager now and then dies as it starts; the
        // desktop is started afresh a few times before its tests are failed for it.
        for (int attempt = 0; attempt < 3; ++attempt) {
            failed = start();
            if (failed.empty()) return;
            std::fprintf(stderr, "desktop start %d: %s\n", attempt + 1, failed.c_str());
            TearDown();
        }
    }

    void TearDown() override {
        for (pid_t pid : {wm, server_}) {
            if (pid) stop(pid);
        }
        wm = server_ = 0;
    }

private:
    // Starts the server, then the window manager once the server answers; what went wrong, or "".
    std::string start() {
        int fds[2];
        if (::pipe(fds) != 0) return "no pipe";
        // Xvfb takes a free display number and writes it to the pipe.
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        server_ = spawn({on_path("Xvfb"), "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, &actions);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!server_ || number.empty()) return "Xvfb did not start";
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        if (!within_10s([] { return output_of("xprop -root _NET_SUPPORTING_WM_CHECK").find("_NET_SUPPORTING_WM_CHECK") != std::string::npos; }))
            return "Xvfb on :" + number + " does not answer";
        // Openbox runs its start-up command once it manages the windows there: one mapped before
        // then may be left unmanaged, so the tests wait for the mark that command sets.
        const std::string ready = "_MARLO_DESKTOP_READY";
        for (int tries = 0; tries < 3; ++tries) {
            output_of("xprop -root -remove " + ready);
            wm = spawn({on_path("openbox"), "--sm-disable", "--startup",
                        on_path("xprop") + " -root -f " + ready + " 32c -set " + ready + " 1"});
            bool left = false;
            if (within_10s([&] {
                    left = ::waitpid(wm, nullptr, WNOHANG) == wm;
                    return left || output_of("xprop -root " + ready).find("= 1") != std::string::npos;
                }) && !left)
                return "";
            if (!left) return "openbox did not take the display";
            wm = 0;  // it has gone and been reaped: start it again
        }
        return "openbox left the display at every start";
    }

    static bool within_10s(const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (waited.elapsed() > 10000) return false;
            ::usleep(20000);
        }
        return true;
    }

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
};

const auto* const desktop = ::testing::AddGlobalTestEnvironment(new Desktop);

// A window manager that answers late, as on a loaded machine: with MARLO_DESKTOP_WM_LAG_MS set, it is
// stopped at each click and goes on that long after, whatever the test does meanwhile.
class WindowManagerLag {
public:
    static void at_click() {
        const char* lag = std::getenv("MARLO_DESKTOP_WM_LAG_MS");
        const int ms = lag ? std::atoi(lag) : 0;
        if (ms <= 0 || !Desktop::wm) return;
        over();
        ::kill(Desktop::wm, SIGSTOP);
        resume() = std::thread([ms] {
            ::usleep(static_cast<useconds_t>(ms) * 1000);
            ::kill(Desktop::wm, SIGCONT);
        });
    }
    // Waits until the window manager goes on again.
    static void over() {
        if (resume().joinable()) resume().join();
    }

private:
    static std::thread& resume() {
        static std::thread t;
        return t;
    }
};

// Set by a CI run: there the desktop tests must run, and a machine without a desktop fails them.
bool on_ci() {
    const std::string ci = std::getenv("CI") ? std::getenv("CI") : "";
    return !ci.empty() && ci != "0" && ci != "false";
}

// What reached the program from the X server since a click began: releases of a mouse button, and
// each window made the focus window (the window manager activates the window clicked).
struct ClickSeen {
    int releases = 0;
    std::set<QWindow*> focused;
};

ClickSeen& seen() {
    static ClickSeen s;
    return s;
}

class ClickWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease && e->spontaneous() && watched->isWindowType()) ++seen().releases;
        return false;
    }
};

void watch_clicks() {
    static ClickWatch* const watch = [] {
        auto* w = new ClickWatch;
        app().installEventFilter(w);
        QObject::connect(&app(), &QGuiApplication::focusWindowChanged, [](QWindow* f) { seen().focused.insert(f); });
        return w;
    }();
    (void)watch;
}

class DesktopWindows : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Desktop::missing.empty()) {
            if (on_ci()) FAIL() << Desktop::missing << " not installed: CI runs the desktop tests on a desktop";
            GTEST_SKIP() << Desktop::missing << " not installed: no desktop to test on";
        }
        ASSERT_EQ(Desktop::failed, "");
        app();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        watch_clicks();
    }
    void TearDown() override { WindowManagerLag::over(); }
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

// The window ids a property of the X server holds, in order.
std::vector<unsigned long> ids_in(const std::string& xprop_output) {
    std::vector<unsigned long> ids;
    for (size_t at = xprop_output.find("0x"); at != std::string::npos; at = xprop_output.find("0x", at + 2))
        ids.push_back(std::stoul(xprop_output.substr(at), nullptr, 16));
    return ids;
}

// The program's windows as the window manager stacks them, bottom first.
std::vector<unsigned long> stacking() { return ids_in(output_of("xprop -root -notype _NET_CLIENT_LIST_STACKING")); }

// The window a window belongs to as the window manager reads it (its WM_TRANSIENT_FOR); 0 for none.
unsigned long owner_on_desktop(QWidget* w) {
    const auto ids = ids_in(output_of("xprop -notype -id " + std::to_string(w->winId()) + " WM_TRANSIENT_FOR"));
    return ids.empty() ? 0 : ids.front();
}

// A window the window manager has on its desktop: alive and not withdrawn.
bool on_desktop(unsigned long id) {
    const auto ids = ids_in(output_of("xprop -root -notype _NET_CLIENT_LIST"));
    return std::find(ids.begin(), ids.end(), id) != ids.end();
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

// What keeps a window from counting as managed, for a test that fails on it.
std::string management_of(QWidget* w) {
    if (!w) return "no window";
    std::stringstream out;
    const QPoint x_at = client_on_screen(w).topLeft(), qt_at = w->geometry().topLeft();
    out << "visible " << w->isVisible() << ", exposed " << (w->windowHandle() && w->windowHandle()->isExposed())
        << ", in the stack " << (place_in_stack(w) >= 0) << ", frame extents " << frame_extents(w).size()
        << ", at (" << x_at.x() << "," << x_at.y() << ") for the X server and (" << qt_at.x() << "," << qt_at.y()
        << ") for Qt";
    return out.str();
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

// The left button pressed and let go at a point of a window, through the X server; true once the
// click has had its effect, within a bound. The window manager holds a click on a window until it
// has acted on it (activated and raised the window), and only then lets it through: the program's
// receiving the release, with the window clicked made active, is the click's own effect, however
// late the window manager answers.
bool click_screen(QPoint at, QWidget* window) {
    seen() = {};
    seen().focused.insert(QGuiApplication::focusWindow());
    WindowManagerLag::at_click();
    const std::string x = std::to_string(at.x()), y = std::to_string(at.y());
    // A move from elsewhere first: a click where the pointer already stands may come before Qt
    // knows the pointer is over the window.
    std::system(("xdotool mousemove " + std::to_string(at.x() + 5) + " " + y + " sleep 0.05 mousemove " + x + " " + y +
                 " sleep 0.05 click 1")
                    .c_str());
    QWindow* clicked = window->windowHandle();
    return settle([&] { return seen().releases > 0 && seen().focused.count(clicked) > 0; });
}

// A click at a point of a widget, which has its effect.
::testing::AssertionResult click(QWidget* w, QPoint at) {
    if (click_screen(w->mapToGlobal(at), w->window())) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "a click on " << w->objectName().toStdString() << " of "
                                         << w->window()->windowTitle().toStdString() << " had no effect in time";
}

::testing::AssertionResult click(QWidget* w) { return click(w, w->rect().center()); }

gui::FormWindow* window_of(tour::Run& run, platform::Form& f) { return run.host().window_of(f); }

// A point of a window's drawing that no other window covers.
QPoint clear_point_of(QWidget* surface, QWidget* over) {
    const QRect covered = over->frameGeometry();
    for (QPoint p : {QPoint(20, 20), QPoint(surface->width() - 20, 20), QPoint(20, surface->height() - 20),
                     QPoint(surface->width() - 20, surface->height() - 20)})
        if (!covered.contains(surface->mapToGlobal(p))) return p;
    return QPoint(1, 1);
}

// Whether a click at a point of a window lands on nothing that acts: no button, box, list or menu.
bool idle_spot(QWidget* window, QPoint p) {
    QWidget* at = window->childAt(p);
    return !at || qobject_cast<QLabel*>(at) || at->metaObject() == &QWidget::staticMetaObject;
}

// A point of a window that another window over it leaves clear and where a click acts on nothing;
// the window over it is first moved aside when it leaves no such point, as the operator would.
QPoint idle_point_of(QWidget* window, QWidget* over) {
    auto find = [&]() -> std::optional<QPoint> {
        const QRect covered = over->frameGeometry();
        for (int y = 10; y < window->height() - 5; y += 10)
            for (int x = 10; x < window->width() - 5; x += 10)
                if (!covered.contains(window->mapToGlobal(QPoint(x, y))) && idle_spot(window, QPoint(x, y)))
                    return QPoint(x, y);
        return std::nullopt;
    };
    if (auto p = find()) return *p;
    const QPoint aside = window->frameGeometry().center();
    over->move(aside);
    settle([&] { return over->frameGeometry().topLeft() == aside && managed(over); }, 5000);
    return find().value_or(QPoint(1, 1));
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

// A press in a window of the program, as the operator's: a button or option clicked, a menu entry
// chosen, or a text typed into a box.
struct Press {
    const char* form;
    const char* control;
    const char* typed = nullptr;
};

void press(tour::Run& run, const Press& p) {
    platform::Form* form = run.runtime().find_form(p.form);
    ASSERT_NE(form, nullptr) << p.form;
    gui::FormWindow* w = window_of(run, *form);
    ASSERT_TRUE(w && settle([&] { return managed(w); })) << p.form << " is not on show: " << management_of(w);
    platform::Control* c = form->find_control(p.control);
    ASSERT_NE(c, nullptr) << p.form << " has no " << p.control;
    if (p.typed) {
        gui::run_handler([c, text = std::string(p.typed)] { static_cast<platform::TextBox*>(c)->set_text(text); });
    } else if (c->kind() == platform::ControlKind::Menu) {
        run.host().run_action(w, [c] { static_cast<platform::MenuItem*>(c)->click(); });
    } else {
        auto* button = qobject_cast<QAbstractButton*>(w->widget_of(p.control));
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled()) << p.form << " " << p.control << " is not offered";
        button->click();
    }
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A road on which a window is shown, or stays on show, while the window that showed it, or that it
// belonged to, goes: the window left on show must belong to a live window, that one's own owner.
struct HandOver {
    const char* name;
    const char* state;
    std::vector<Press> presses;
    const char* kept;   // the window left on show
    const char* owner;  // the live window it belongs to
};

std::vector<HandOver> hand_overs() {
    const Press plotter_controls{"Form1", "Command6"};
    return {
        // "Blade Settings" hides Controls; the blade dialog's Save/Exit shows it again as it closes.
        {"DragBladeSettings", "static-cutter",
         {plotter_controls, {"Form39", "Option5"}, {"Form39", "Command2"}, {"Form55", "Command1"}}, "Form39", "Form1"},
        {"OscillatingBladeSettings", "static-cutter",
         {plotter_controls, {"Form39", "Option6"}, {"Form39", "Command2"}, {"Form56", "Command1"}}, "Form39", "Form1"},
        {"WheelBladeSettings", "static-cutter",
         {plotter_controls, {"Form39", "Option7"}, {"Form39", "Command2"}, {"Form57", "Command1"}}, "Form39", "Form1"},
        // Punch Settings left open while Controls closes.
        {"PunchSettings", "static-cutter",
         {plotter_controls, {"Form39", "Option7"}, {"Form39", "Command3"}, {"Form39", "Command1"}}, "Form59", "Form1"},
        // The line match help left open while the inkjet head settings close.
        {"InkjetSettingsHelp", "autofeed-cutter",
         {plotter_controls, {"Form39", "Command4"}, {"Form65", "Command7"}, {"Form65", "Command1"}}, "Form40", "Form39"},
        {"PlotterControlsHelp", "inkora-62-2heads",
         {plotter_controls, {"Form7", "Command7"}, {"Form7", "Command1"}}, "Form40", "Form1"},
        // The jet scan left open while the jet sensor window closes.
        {"JetScan", "inkora-82-refillable",
         {{"Form1", "Command10"}, {"Form34", "Command7"}, {"Form34", "Command1"}}, "Form35", "Form1"},
        // Code enable shows Skew or Special Calibration as it closes.
        {"CodeEnableSkew", "pen-plotter",
         {{"Form1", "Command9"}, {"Form23", "Command9"}, {"Form52", "Text1", "827"}, {"Form52", "Command1"},
          {"Form52", "Command5"}},
         "Form53", "Form23"},
        {"CodeEnableSpecialCalibration", "pen-plotter",
         {{"Form1", "Command9"}, {"Form23", "Command9"}, {"Form52", "Text1", "827"}, {"Form52", "Command1"},
          {"Form52", "Command6"}},
         "Form51", "Form23"},
        // Enter Calibration left open while Plotter Calibration exits.
        {"EnterCalibration", "pen-plotter",
         {{"Form1", "Command9"}, {"Form23", "Command2"}, {"Form23", "Command3"}}, "Form6", "Form1"},
        // Scanner Controls left open while Scanner Calibration hides; Scanner Tests while Scan Test hides.
        {"ScannerControls", "four-plotters-scanner",
         {{"Form1", "Command4"}, {"Form8", "Command2"}, {"Form13", "scan_window"}, {"Form32", "Calibrate"},
          {"Form24", "Command5"}, {"Form24", "Command3"}},
         "Form27", "Form32"},
        {"ScannerTests", "four-plotters-scanner",
         {{"Form1", "Command4"}, {"Form8", "Command2"}, {"Form13", "scan_window"}, {"Form32", "CCd_adjustments"},
          {"Form29", "Command5"}, {"Form29", "Command2"}},
         "Form21", "Form32"},
    };
}

void PrintTo(const HandOver& road, std::ostream* os) { *os << road.name; }

class HandOvers : public DesktopWindows, public ::testing::WithParamInterface<HandOver> {};

}  // namespace

TEST_F(DesktopWindows, DefineToolsStaysOverTheVizorAndItsButtonBringsItBack) {
    tour::Run run(tour::state_named("pen-plotter"));
    gui::FormWindow* vizor = run.open("Form13").front();
    ASSERT_TRUE(settle([&] { return managed(vizor); }));
    ASSERT_TRUE(click(vizor->widget_of("Command24")));  // "Tools"
    gui::FormWindow* tools = nullptr;
    ASSERT_TRUE(settle([&] { return (tools = window_of(run, forms::get<Form15>())) != nullptr; }));
    ASSERT_TRUE(settle([&] { return managed(tools); }));

    QWidget* canvas = vizor->widget_of("Picture1");
    ASSERT_TRUE(click(canvas, clear_point_of(canvas, tools)));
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
    ASSERT_TRUE(click(pause));
    ASSERT_TRUE(settle([] { return forms::get<Form13>().Command20.caption() == "Continue"; }));
    EXPECT_TRUE(above(progress, vizor)) << "Pause buried the Progress window and its Abort Plot";
    EXPECT_EQ(progress->windowHandle()->transientParent(), vizor->windowHandle());
    QWidget* canvas = vizor->widget_of("Picture1");
    ASSERT_TRUE(click(canvas, clear_point_of(canvas, progress)));
    EXPECT_TRUE(above(progress, vizor)) << "a click on the drawing buried the Progress window";
    ASSERT_TRUE(click(pause));
    EXPECT_TRUE(settle([] { return forms::get<Form13>().Command20.caption() == "Pause"; }));
    EXPECT_TRUE(above(progress, vizor));
}

TEST_F(DesktopWindows, MeasureStaysOverTheScanWindowAndItsButtonBringsItBack) {
    tour::Run run(tour::state_named("pen-plotter"));
    gui::FormWindow* scan = run.open("Form32").front();
    ASSERT_EQ(&scan->form(), &forms::get<Form32>());
    ASSERT_TRUE(settle([&] { return managed(scan); }));
    QWidget* measure_button = scan->widget_of("Command1");
    ASSERT_TRUE(click(measure_button));
    gui::FormWindow* measure = nullptr;
    ASSERT_TRUE(settle([&] { return (measure = window_of(run, forms::get<Form36>())) != nullptr; }));
    ASSERT_TRUE(settle([&] { return managed(measure); }));

    QWidget* canvas = scan->widget_of("Picture1");
    ASSERT_TRUE(click(canvas, clear_point_of(canvas, measure)));  // the first measured point
    EXPECT_TRUE(above(measure, scan)) << "the first measured point buried Measure";
    EXPECT_EQ(measure->windowHandle()->transientParent(), scan->windowHandle());

    gui::FormWindow* main = window_of(run, forms::get<Form1>());
    bring_forward(main);
    ASSERT_TRUE(on_top(main));
    static_cast<QAbstractButton*>(measure_button)->click();  // "Measure" again
    EXPECT_TRUE(settle([&] { return on_top(measure); })) << "Measure brought its window to the front";
}

// The watch, left to itself, plots the last file it queued: the Vizor's run has taken it off the
// queue. The operator brings the queue window up and clicks its "Exit" (the "Exit All" of the
// watch): refused with its word, the window goes out of sight, the plot goes out whole and the
// watch goes on, plotting the file dropped next.
TEST_F(DesktopWindows, ExitWhileTheWatchPlotsItsLastFileIsRefusedAndTheWatchGoesOn) {
    const std::string folder = "C:\\marlo_plot_files\\";
    tour::Run run(tour::watching([folder](Settings&) {
        for (const char* name : {"front.plt", "back.plt"}) platform::files::remove_file(folder + name);
    }));
    run.let_time_run();
    Form8& queue = forms::get<Form8>();
    gui::FormWindow* queue_window = run.open("Form8").front();
    ASSERT_EQ(&queue_window->form(), &queue);
    ASSERT_TRUE(settle([&] { return managed(queue_window); })) << management_of(queue_window);
    gui::run_handler([&] { queue.set_window_state(platform::WindowState::Minimized); });
    std::string long_plot = "IN;SP1;PU0,0;", last_move;
    for (int i = 1; long_plot.size() < 6000; ++i) {
        last_move = "PD" + std::to_string(i * 3) + "," + std::to_string(i % 97 * 40) + ";";
        long_plot += last_move;
    }
    platform::files::write_bytes_atomic(folder + "long.plt", long_plot + "PU0,0;SP0;");
    auto received = [&](const std::string& part) { return run.device().received().find(part) != std::string::npos; };
    ASSERT_TRUE(settle([&] { return received("LDlong") && viewer::plot_run_busy(); }, 60000));
    ASSERT_EQ(queue.List1.ListCount(), 0) << "the file going out has left the queue";

    gui::run_handler([&] { queue.set_window_state(platform::WindowState::Normal); });
    ASSERT_TRUE(settle([&] { return managed(queue_window); })) << management_of(queue_window);
    auto* exit = qobject_cast<QAbstractButton*>(queue_window->widget_of("Command13"));
    ASSERT_TRUE(exit && exit->isVisible());
    EXPECT_EQ(exit->text().toStdString(), "Exit");
    ASSERT_TRUE(viewer::plot_run_busy()) << "the click comes while the file goes out";
    ASSERT_TRUE(click(exit));
    std::vector<std::string> prompts;
    ASSERT_TRUE(settle([&] {
        for (const std::string& p : run.take_prompts()) prompts.push_back(p);
        return !prompts.empty();
    }));
    EXPECT_EQ(prompts, std::vector<std::string>{"Can not 'Exit' while Plotting screen will Minimize"});
    EXPECT_TRUE(queue.loaded());
    EXPECT_EQ(queue.window_state(), platform::WindowState::Minimized);
    EXPECT_TRUE(queue.Timer1.timer_enabled()) << "still watching";

    ASSERT_TRUE(settle([] { return !viewer::plot_run_busy(); }, 60000));
    EXPECT_TRUE(received(last_move)) << "the plot went out whole";
    platform::files::write_bytes_atomic(folder + "next.plt", "IN;SP1;PU0,0;PD4000,0,4000,2000;PU0,0;SP0;");
    EXPECT_TRUE(settle([&] { return received("LDnext"); }, 60000)) << "the file dropped next is plotted";
}

// A new installation pauses for new files. The operator ticks "Auto Detect all Files in the current
// folder" by a click: the pause box shows ticked. "Plot Later/Minimize", then a file arrives over
// several ticks: the window comes back, its status line says why the file waits, and nothing goes
// out. The operator makes the window an icon with the window manager's button: the file goes out.
TEST_F(DesktopWindows, TheWindowManagersMinimizeHasTheWatchPlotTheFileThePauseHeld) {
    tour::State state = tour::state_named("pen-plotter");
    state.settings = [](Settings&) {
        for (const char* name : {"front.plt", "back.plt"}) platform::files::remove_file(std::string("C:\\marlo_plot_files\\") + name);
    };
    tour::Run run(state);
    run.let_time_run();
    Form8& queue = forms::get<Form8>();
    gui::FormWindow* window = run.open("Form8").front();
    ASSERT_EQ(&window->form(), &queue);
    ASSERT_TRUE(settle([&] { return managed(window); })) << management_of(window);
    auto* pause = qobject_cast<QAbstractButton*>(window->widget_of("Check2"));
    QWidget* auto_detect = window->widget_of("Check1");  // "Auto Detect all Files in the current folder"
    ASSERT_TRUE(click(auto_detect, QPoint(8, auto_detect->height() / 2)));  // on its box
    ASSERT_TRUE(settle([&] { return pause->isVisible(); }));
    EXPECT_TRUE(pause->isChecked()) << "the pause box shows what the watch does";
    EXPECT_EQ(cfg().pause_on_new_file, 1);
    ASSERT_TRUE(click(window->widget_of("Command5")));  // "Plot Later/Minimize"
    ASSERT_TRUE(settle([&] { return window->isMinimized() || !window->isVisible(); }));

    const std::string drop = "IN;SP1;PU0,0;PD4000,0,4000,2000,0,2000,0,0;PU0,0;SP0;";
    const std::filesystem::path file = platform::files::host_path("C:\\marlo_plot_files") / "drop.plt";
    for (size_t at = 0; at < drop.size(); at += 20) {
        std::ofstream(file, std::ios::binary | std::ios::app) << drop.substr(at, 20);
        queue.timer_done = 0;
        ASSERT_TRUE(settle([&] { return queue.timer_done == 1; })) << "a tick of the watch";
    }
    auto* status = qobject_cast<QPlainTextEdit*>(window->widget_of("Text1"));
    const std::string waits = "drop.plt waits in the queue, as \"Show this Window and Pause each time a new File is "
                              "found before Plotting\" is ticked: \"Plot all in Queue\" plots it";
    ASSERT_TRUE(settle([&] { return status->toPlainText().toStdString() == waits; }, 60000)) << status->toPlainText().toStdString();
    ASSERT_TRUE(settle([&] { return managed(window) && !window->isMinimized(); })) << management_of(window);
    EXPECT_TRUE(status->isVisible());
    const auto received = [&](const std::string& part) { return run.device().received().find(part) != std::string::npos; };
    pause_ms(1000);
    EXPECT_FALSE(received("LDdrop")) << "the file waits for the operator";

    output_of("xdotool windowminimize --sync " + std::to_string(window->winId()));  // the title bar's button
    EXPECT_TRUE(settle([&] { return received("LDdrop"); }, 60000)) << "the file waiting is plotted";
}

// Every message the folder watch puts on the queue window's status line, with names of the length a
// CAD program gives its markers, reads whole on the screen: in a box as wide as the window allows,
// wrapped onto its second line, file name first, and all of it in the box's tooltip.
TEST_F(DesktopWindows, EveryMessageOfTheWatchReadsWholeOnTheStatusLine) {
    const std::string folder = "C:\\marlo_plot_files", name = "spring_collection_size_38_front.plt";
    const std::string path = folder + "\\" + name, other = "spring_collection_size_38_back.plt";
    const std::string copy_failed = "Could not copy " + path +
                                    " into the last plotted folder C:\\marlo_config\\marlo_user_files: Path/File access error";
    const std::string delete_failed = "Could not delete " + path + ": Path/File access error";
    const std::vector<std::string> messages = {
        "Sending " + name,
        "All files sent",
        name + ", " + other + ": not in the folder any more, taken off the queue",
        "Waiting for " + name + ", " + other + ": another program still has them open for writing",
        name + " was saved again after it was queued: it is queued again once it has settled",
        "File " + path + " is empty",
        "Cannot read file " + path,
        "File " + path + " holds nothing to plot",
        "File " + path + " has coordinates out of range and cannot be plotted",
        plotfiles::oversized_message(path),
        viewer::unaddressable_message(folder, "spring_collection_size_38\\front.plt"),
        "The file " + name + " in " + folder + " is a link to a file elsewhere: only files that lie in the folder are plotted",
        "The file " + name + " in " + folder + " is a pipe or a device, not a file: it can not be plotted",
        viewer::kept_after_plot_message(path) + ". " + copy_failed,
        viewer::kept_after_plot_message(path) + ". " + delete_failed,
        viewer::older_kept_message(path, folder + "\\spring_collection_size_38_front (older).plt") + ". " + delete_failed,
        viewer::held_open_message(path),
        viewer::saved_again(path),
        viewer::changed_while_plotted(path),
        viewer::not_plotted_whole(name),
        name + ": Marker reaches below zero by 12.5 mm in X and 3 mm in Y: it is cut off the paper unless Move Origin "
               "shifts it",
        "Plot stopped: Could not read " + path + ": Input/output error",
        "Plotter has taken nothing for 30 seconds: paused at its panel, or out of paper?",
        "Plot stopped: the plotter took nothing for 30 seconds",
        "Could not remove an old file from C:\\marlo_config\\marlo_user_files: Path/File access error",
        viewer::stopped_while_plotted(name, {viewer::JobRecord::State::kSending, 1, 37, 100, {}, name, path}),
        "Abort All put these files into the last plotted folder without plotting them whole: " + name + ", " + other +
            ", spring_collection_size_40_front.plt, spring_collection_size_40_back.plt",
        "The record C:\\marlo_config\\job_in_flight.lst cannot be written: Disk full. A plot cut off by a stop of the "
        "program would not be known after a restart: the folder watch plots nothing by itself until the record can be "
        "written again",
        "Waiting to plot: C:\\marlo_config\\job_in_flight.lst, C:\\marlo_config\\kept_plotted.lst cannot be written "
        "(Disk full)",
    };
    tour::Run run(tour::watching());
    Form8& queue = forms::get<Form8>();
    gui::FormWindow* queue_window = run.open("Form8").front();
    ASSERT_TRUE(settle([&] { return managed(queue_window); })) << management_of(queue_window);
    auto* box = qobject_cast<QPlainTextEdit*>(queue_window->widget_of("Text1"));
    ASSERT_NE(box, nullptr);
    for (const std::string& text : messages) {
        SCOPED_TRACE(text);
        gui::run_handler([&] { queue.show_status(text); });
        ASSERT_TRUE(settle([&] { return box->toPlainText().toStdString() == text && box->isVisible(); }));
        EXPECT_EQ(box->verticalScrollBar()->maximum(), 0) << "it needs scrolling";
        EXPECT_TRUE(frame_on_screen(queue_window).contains(QRect(box->mapToGlobal(QPoint(0, 0)), box->size())));
        EXPECT_GT(box->width(), queue_window->width() * 9 / 10) << "as wide as the window allows";
        EXPECT_EQ(box->toolTip().toStdString(), text);
    }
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

// The window left on show belongs, as the window manager reads it, to a live window on the desktop:
// the owner of the window that went. A click on that window behind leaves it above.
TEST_P(HandOvers, TheWindowLeftOnShowBelongsToALiveWindowAndStaysAboveIt) {
    const HandOver& road = GetParam();
    tour::Run run(tour::state_named(road.state));
    QRect stood;  // where the window left on show stood before the last press, if it was on show
    for (const Press& p : road.presses) {
        platform::Form* f = run.runtime().find_form(road.kept);
        if (&p == &road.presses.back() && f && f->visible()) {
            gui::FormWindow* w = window_of(run, *f);
            ASSERT_TRUE(settle([&] { return managed(w); })) << road.kept << " is not on show";
            stood = frame_on_screen(w);
        }
        ASSERT_NO_FATAL_FAILURE(press(run, p)) << p.form << " " << p.control;
    }
    platform::Form* kept_form = run.runtime().find_form(road.kept);
    platform::Form* owner_form = run.runtime().find_form(road.owner);
    ASSERT_TRUE(kept_form && owner_form) << road.kept << " or " << road.owner << " was never opened";
    gui::FormWindow* kept = window_of(run, *kept_form);
    gui::FormWindow* owner = window_of(run, *owner_form);
    ASSERT_TRUE(kept && settle([&] { return managed(kept); })) << road.kept << " is not on show";
    ASSERT_TRUE(owner && settle([&] { return managed(owner); })) << road.owner << " is not on show";
    if (!stood.isNull()) {
        EXPECT_EQ(frame_on_screen(kept), stood) << road.kept << " moved";
    }

    const unsigned long belongs_to = owner_on_desktop(kept);
    EXPECT_TRUE(on_desktop(belongs_to)) << road.kept << " belongs to 0x" << std::hex << belongs_to
                                        << ", no window on the desktop";
    EXPECT_EQ(belongs_to, owner->winId()) << road.kept << " does not belong to " << road.owner;

    ASSERT_TRUE(click(owner, idle_point_of(owner, kept)));
    EXPECT_TRUE(above(kept, owner)) << "a click on " << road.owner << " buried " << road.kept;
}

INSTANTIATE_TEST_SUITE_P(Roads, HandOvers, ::testing::ValuesIn(hand_overs()),
                         [](const ::testing::TestParamInfo<HandOver>& road) { return std::string(road.param.name); });
