// A tour of every window of the program in the real Qt front end, on a 1280x1024 screen, in the
// states the devices and settings make: each window is opened on the operator's road where one
// decides what it shows (the main window's buttons, the queue window's "Show File's"), otherwise
// shown as its opener would show it; prompts that come up are answered and kept.
#pragma once
#include <QRect>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "gui/form_window.h"
#include "gui/qt_host.h"
#include "platform/runtime.h"

namespace platform {
class VirtualClock;
}  // namespace platform

namespace emulator {
struct Profile;
class Device;
}  // namespace emulator

namespace tour {

// One state of the program: the device on COM1 and the settings it starts with.
struct State {
    std::string name;
    int model = 1;
    double firmware = 15.0;
    std::function<void(emulator::Profile&)> device;  // heads and other stored values
    std::function<void(Settings&)> settings;
    std::vector<std::string> forms;  // the windows to open in this state
};

// The states the windows are toured in: pen plotters, the inkjet plotter at several firmware
// levels with one to four heads, the static and the autofeed cutter, the scanner's frames shown.
const std::vector<State>& states();

// The state of that name; throws when there is none.
const State& state_named(const std::string& name);

// The pen plotter with the folder watch on, left to itself; `then` changes the settings further.
State watching(const std::function<void(Settings&)>& then = {});

// Every window of the program that can be opened, by form name, in tour order.
const std::vector<std::string>& window_names();

// Where a widget stands on the screen.
QRect on_screen(const QWidget* w);
// The controls of a window that are on show now, by name, in the form's order.
std::vector<std::pair<std::string, QWidget*>> visible_controls(gui::FormWindow& w);

class Run;

// Answers each prompt as it comes up, keeping its text: a message box with its default button (its
// first when it has none), an input box cancelled.
class PromptAnswerer {
public:
    PromptAnswerer();
    // Starts answering (the application's event loop must exist by then).
    void start() { timer_.start(); }
    void stop() { timer_.stop(); }
    // The prompts answered since the last call.
    std::vector<std::string> take() { return std::exchange(texts_, {}); }
    // How many prompts so far stood over a window that was being let go of.
    int over_released() const { return over_released_; }
    // Hands each prompt to `look` before it is answered.
    void look_at_each(std::function<void(QWidget*)> look) { look_ = std::move(look); }

private:
    void answer();
    QTimer timer_;
    std::function<void(QWidget*)> look_;
    std::vector<std::string> texts_;
    int over_released_ = 0;
};

// A window on screen after an opening, with what brought it there.
struct Visit {
    std::string state;
    std::string opening;  // the road the window was opened on: its form's name, and how
    gui::FormWindow* window;  // null when the window did not open
    std::vector<std::string> prompts;  // message boxes and input boxes the opening raised
    Run* run;
};

// A running program on the Qt front end with the emulated device of a state.
class Run {
public:
    explicit Run(const State& state);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    gui::QtHost& host() { return *host_; }
    // The emulated device on COM1.
    const emulator::Device& device() const { return *device_; }
    platform::Runtime& runtime() { return *runtime_; }
    // Opens a window on one of its roads ("Form13", "Form13 scanning") as the operator would, then
    // waits until Qt has laid everything out; the windows on screen afterwards, the opened one first.
    std::vector<gui::FormWindow*> open(const std::string& opening);
    // Unloads every window but the main window.
    void close_all();
    // The prompts raised since the last call, answered with their default button.
    std::vector<std::string> take_prompts() { return prompts_.take(); }
    // How many prompts so far stood over a window that was being let go of.
    int prompts_over_released() const { return prompts_.over_released(); }
    // Hands each prompt to `look` before it is answered (where it stands, how large it is).
    void look_at_each_prompt(std::function<void(QWidget*)> look) { prompts_.look_at_each(std::move(look)); }
    // Lets the virtual clock run on to each timer as it falls due while Qt's event loop idles, so
    // that a plot goes out to the emulated device.
    void let_time_run();

private:
    std::string root_;
    std::shared_ptr<emulator::Device> device_;
    gui::QtHost* host_ = nullptr;
    std::unique_ptr<platform::Runtime> runtime_;
    platform::VirtualClock* clock_ = nullptr;
    PromptAnswerer prompts_;
    QTimer time_running_;
};

// Opens every window of a state in turn and hands each window on screen to the visitor.
void take_state(const State& state, const std::function<void(const Visit&)>& visitor);

}  // namespace tour
