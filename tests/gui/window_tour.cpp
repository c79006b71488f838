// The emulator before Qt: Qt makes a macro of "emit", a name the emulator uses.
#include "emulator/device.h"
#include "emulator/memory_port.h"
#include "emulator/second_port.h"
#include "gui/window_tour.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <unistd.h>

#include "calibration/form23.h"
#include "calibration/form33.h"
#include "calibration/form4.h"
#include "calibration/form45.h"
#include "calibration/form47.h"
#include "calibration/form48.h"
#include "calibration/form51.h"
#include "calibration/form52.h"
#include "calibration/form53.h"
#include "calibration/form54.h"
#include "calibration/form6.h"
#include "calibration/form71.h"
#include "core/form1.h"
#include "core/form10.h"
#include "core/form11.h"
#include "core/form12.h"
#include "core/form2.h"
#include "core/form3.h"
#include "core/form38.h"
#include "core/form43.h"
#include "core/form5.h"
#include "gui/test_app.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "plotfiles/form15.h"
#include "plotfiles/form16.h"
#include "plotfiles/form17.h"
#include "plotfiles/form19.h"
#include "plotfiles/form20.h"
#include "plotfiles/form28.h"
#include "plotfiles/form31.h"
#include "plotfiles/form42.h"
#include "plotfiles/form44.h"
#include "plotfiles/form46.h"
#include "plotfiles/form49.h"
#include "plotfiles/form50.h"
#include "plotfiles/form58.h"
#include "plotfiles/form60.h"
#include "plotfiles/form61.h"
#include "plotfiles/form66.h"
#include "plotfiles/form68.h"
#include "plotfiles/form69.h"
#include "plotfiles/form72.h"
#include "plotfiles/form73.h"
#include "plotter_controls/form34.h"
#include "plotter_controls/form35.h"
#include "plotter_controls/form39.h"
#include "plotter_controls/form40.h"
#include "plotter_controls/form55.h"
#include "plotter_controls/form56.h"
#include "plotter_controls/form57.h"
#include "plotter_controls/form59.h"
#include "plotter_controls/form64.h"
#include "plotter_controls/form65.h"
#include "plotter_controls/form7.h"
#include "plotter_controls/form9.h"
#include "scanner/form21.h"
#include "scanner/form22.h"
#include "scanner/form24.h"
#include "scanner/form25.h"
#include "scanner/form26.h"
#include "scanner/form27.h"
#include "scanner/form29.h"
#include "scanner/form30.h"
#include "scanner/form32.h"
#include "scanner/form36.h"
#include "scanner/form37.h"
#include "support/start_up.h"
#include "viewer/form13.h"
#include "viewer/form14.h"
#include "viewer/form18.h"
#include "viewer/form62.h"
#include "viewer/form63.h"
#include "viewer/form67.h"
#include "viewer/form70.h"
#include "viewer/form74.h"
#include "viewer/form8.h"

namespace tour {

namespace {

// The plot folder, in the program's own drive-letter paths: Run makes it, writes front.plt and
// back.plt into it and points the settings' plot_folder at it, and the watching state writes its
// held files there too.
constexpr const char* kPlotFolder = "C:\\marlo_plot_files";

// A road that shows the form directly, with no button pressed first, for windows whose content
// does not depend on how they were opened.
template <class F>
std::function<void()> shown() {
    return [] { forms::get<F>().show(); };
}

// The Vizor window as the operator reaches it: the main window's "Vizor", two files of the folder
// clicked into the queue, then "Show File's".
void show_vizor() {
    // Opens the queue window from the main window; the click count is capped by ListCount, so a
    // folder with one file clicks one and an empty folder clicks none before "Show File's" is
    // pressed.
    forms::get<Form1>().Command4.click();
    Form8& queue = forms::get<Form8>();
    for (int i = 0; i < std::min(2, queue.File1.ListCount()); ++i) queue.File1.click_item(i);
    queue.Command2.click();
}

// How each window opens. A window whose content depends on how it was opened is opened that way;
// a window opened on two roads has the second named after the first ("Form13 scanning").
const std::vector<std::pair<std::string, std::function<void()>>>& roads() {
    // Built once. Its order is the order of window_names() and so of a state's tour when the state
    // lists no windows. The text before the first space is the form's name: Run::open and
    // take_state split it off to find the window, so "Form13 scanning" looks for Form13. Run::open
    // runs every road whose name matches.
    static const std::vector<std::pair<std::string, std::function<void()>>> all{
        {"Form1", shown<Form1>()},
        {"form2", [] { forms::get<Form1>().Setport.click(); }},
        {"Form3", [] { forms::get<Form1>().model.click(); }},
        {"Form4", shown<Form4>()},
        {"Form5", [] { forms::get<Form1>().units.click(); }},
        {"Form6", shown<Form6>()},
        {"Form7",
         [] {
             // The static-cutter state's model, 5, reaches this window by the main window's
             // plotter_controls button; every other model uses Command6.
             if (cfg().plotter_model == 5) forms::get<Form1>().plotter_controls.click();
             else forms::get<Form1>().Command6.click();
         }},
        {"Form8", [] { forms::get<Form1>().Command4.click(); }},
        {"Form9", [] { forms::get<Form1>().Command7.click(); }},
        {"Form10", shown<Form10>()},
        {"form11",
         [] {
             // The main window's version() runs first and form11 is shown after it, as the road
             // for a window whose content depends on how it was opened.
             forms::get<Form1>().version();
             forms::get<form11>().show();
         }},
        {"Form12", shown<Form12>()},
        {"Form13", show_vizor},
        {"Form13 scanning",
         [] {
             show_vizor();
             // The same Vizor reached by show_vizor, then its width_three button, gives the second
             // road to Form13.
             forms::get<Form13>().width_three.click();
         }},
        {"Form14", shown<Form14>()},
        {"Form15",
         [] {
             show_vizor();
             // Command24 is the Vizor's "Tools" button, so Form15 opens from a Vizor that already
             // holds the queued files.
             forms::get<Form13>().Command24.click();
         }},
        {"Form16", shown<Form16>()},
        {"Form17", shown<Form17>()},
        {"Form18", shown<Form18>()},
        {"Form19", shown<Form19>()},
        {"Form20", shown<Form20>()},
        {"Form21", shown<Form21>()},
        {"Form22", shown<Form22>()},
        {"Form23", [] { forms::get<Form1>().Command9.click(); }},
        {"Form24", shown<Form24>()},
        {"Form25", shown<Form25>()},
        {"Form26", shown<Form26>()},
        {"Form27", shown<Form27>()},
        {"Form28", shown<Form28>()},
        {"Form29", shown<Form29>()},
        {"Form30", shown<Form30>()},
        {"Form31", shown<Form31>()},
        {"Form32",
         [] {
             show_vizor();
             // The scan window opens from the Vizor, not on its own.
             forms::get<Form13>().scan_window.click();
         }},
        {"Form33", shown<Form33>()},
        {"Form34", [] { forms::get<Form1>().Command10.click(); }},
        {"Form35", shown<Form35>()},
        {"Form36", shown<Form36>()},
        {"Form37", shown<Form37>()},
        {"Form38", shown<Form38>()},
        {"Form39", [] { forms::get<Form1>().Command6.click(); }},
        {"Form40", shown<Form40>()},
        {"Form42", shown<Form42>()},
        {"Form43", shown<Form43>()},
        {"Form44", shown<Form44>()},
        {"Form45", shown<Form45>()},
        {"Form46", shown<Form46>()},
        {"Form47", shown<Form47>()},
        {"Form48", shown<Form48>()},
        {"Form49", shown<Form49>()},
        {"Form50", shown<Form50>()},
        {"Form51", shown<Form51>()},
        {"Form52", shown<Form52>()},
        {"Form53", shown<Form53>()},
        {"Form54", shown<Form54>()},
        {"Form55", shown<Form55>()},
        {"Form56", shown<Form56>()},
        {"Form57", shown<Form57>()},
        {"Form58", shown<Form58>()},
        {"Form59", shown<Form59>()},
        {"Form60", shown<Form60>()},
        {"Form61", shown<Form61>()},
        {"Form62", shown<Form62>()},
        {"Form63", shown<Form63>()},
        {"Form64", shown<Form64>()},
        {"Form65",
         [] {
             // Command6 opens Controls (Form39) and its Command4, "Inkjet Settings", opens the
             // inkjet head window.
             forms::get<Form1>().Command6.click();
             forms::get<Form39>().Command4.click();
         }},
        {"Form66", shown<Form66>()},
        {"Form67", shown<Form67>()},
        {"Form68", shown<Form68>()},
        {"Form69", shown<Form69>()},
        {"Form70", shown<Form70>()},
        {"Form71", shown<Form71>()},
        {"Form72", shown<Form72>()},
        {"Form73", shown<Form73>()},
        {"Form74", shown<Form74>()},
    };
    return all;
}

// Heads of the inkjet plotter, as its stored offsets tell them: above 1 is a head fitted.
std::function<void(emulator::Profile&)> heads(int n) {
    // Each fitted head past the first is a nonzero stored offset. Example: heads(3) writes "200"
    // and "400" and leaves "0" in the fourth head's field; heads(1) zeroes all three.
    return [n](emulator::Profile& p) {
        p.fields['o'][2] = n >= 2 ? "200" : "0";
        p.fields['m'][1] = n >= 3 ? "400" : "0";
        p.fields['e'][1] = n >= 4 ? "600" : "0";
    };
}

// The firmware reply's configuration digit (the last character of its first field).
std::function<void(emulator::Profile&)> config_digit(const std::string& digit) {
    // Only the last character changes: "ABC3" with "4" becomes "ABC4". An empty 'O' field list is
    // left as it is.
    return [digit](emulator::Profile& p) {
        auto& first = p.fields['O'];
        if (!first.empty()) first[0] = first[0].substr(0, first[0].size() - 1) + digit;
    };
}

// Applies a, then b, so where both set the same field b's value stands.
std::function<void(emulator::Profile&)> both(std::function<void(emulator::Profile&)> a,
                                             std::function<void(emulator::Profile&)> b) {
    return [a, b](emulator::Profile& p) {
        a(p);
        b(p);
    };
}

// Numbers each Run in this process; with the process id it keeps each run's temporary root apart,
// and being atomic, two Runs made at once still get different numbers.
std::atomic<int> runs{0};

// The windows that any plotter shows: all but those of the cutters and of the refillable inkjet.
std::vector<std::string> plotter_windows() {
    // Every road name not listed here, kept in the order of roads().
    const std::vector<std::string> elsewhere{"Form13 scanning", "Form34", "Form35", "Form39", "Form55", "Form56",
                                             "Form57", "Form59", "Form64", "Form65"};
    std::vector<std::string> v;
    for (auto& [name, road] : roads())
        if (std::find(elsewhere.begin(), elsewhere.end(), name) == elsewhere.end()) v.push_back(name);
    return v;
}

}  // namespace

// Built once from roads(), in its order; take_state tours all of these when a state names no
// windows.
const std::vector<std::string>& window_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (auto& [name, road] : roads()) v.push_back(name);
        return v;
    }();
    return names;
}

const std::vector<State>& states() {
    // Read only the first time states() runs, when the static list below is built.
    const std::vector<std::string> device_windows{"Form1", "Form7", "Form9", "form11", "Form13", "Form23"};
    // Each state gives its name, the plotter model Run writes into the settings and hands to the
    // emulator, the firmware version, an optional change to the device profile, an optional change
    // to the settings, and the windows to tour (all of them when empty).
    static const std::vector<State> all{
        {"pen-plotter", 1, 15.0, {}, {}, plotter_windows()},
        {"pen-plotter-4.0", 1, 4.0, {}, {}, {"Form7"}},
        {"borvex-1.5", 2, 1.5, {}, {}, {"Form7", "Form13"}},
        {"inkora-33-lite", 4, 33.5, heads(1), {}, {"Form7"}},
        {"inkora-42-1head", 4, 42.0, heads(1), {}, device_windows},
        {"inkora-42-3heads", 4, 42.0, both(heads(2), config_digit("4")), {}, {"Form7"}},
        // A fourth head only up to firmware 50, whose third head has the machine settings' field.
        {"inkora-49.5-4heads", 4, 49.5, heads(4), {}, {"Form7"}},
        {"inkora-54.5-3heads", 4, 54.5, heads(3), {}, {"Form7", "Form13"}},
        {"inkora-62-2heads", 4, 62.0, heads(2), {}, {"Form7"}},
        {"inkora-82-refillable", 4, 82.0, heads(2), {}, {"Form7", "Form34", "Form35"}},
        {"static-cutter", 5, 80.0, {}, {},
         {"Form1", "Form3", "Form7", "Form9", "Form13", "Form15", "Form23", "Form39", "Form42", "Form47", "Form55", "Form56",
          "Form57", "Form59", "Form64"}},
        // The cutter holds a size its model does not have.
        {"cutter-unknown-size", 5, 80.0, [](emulator::Profile& p) { p.fields['E'][3] = "14"; }, {}, {"Form9"}},
        {"autofeed-cutter", 6, 80.0, [](emulator::Profile& p) { p.fields['e'][4] = "3"; },  // knife and inkjet head
         [](Settings& s) { s.autofeed_inkjet_head = 1; },
         {"Form1", "Form3", "Form9", "Form13", "Form23", "Form39", "Form65"}},
        // The folder watch on, three entries held for the operator from the last run: their notes on
        // the status line.
        {"pen-plotter-watching", 1, 15.0, {},
         [](Settings& s) {
             // Run calls this inside write_settings_file after platform::files::set_root, so the
             // files written here land in this run's own root.
             s.auto_detect_files = 1;
             s.pause_on_new_file = 0;
             s.not_first_run = 1;
             s.recall_queue = ";";
             std::string held;
             for (const char* name : {"spring_collection_size_38_front.plt", "spring_collection_size_38_back.plt",
                                      "spring_collection_size_38_sleeve.plt"}) {
                 platform::files::write_bytes_atomic(std::string(kPlotFolder) + "\\" + name, "IN;SP1;PU0,0;PD4000,0;PU;SP0;");
                 // One held entry per line: "<P>", the file name, a tab, the note the status line
                 // shows, and CR LF.
                 held += std::string("<P>") + name + "\t" + name + " did not go out whole: it waits in the queue for you\r\n";
             }
             platform::files::make_folders("C:\\marlo_config");
             platform::files::write_bytes_atomic("C:\\marlo_config\\held_entries.lst", held);
         },
         {"Form8"}},
        {"four-plotters-scanner", 1, 15.0, {},
         [](Settings& s) {
             // Plotters two to four on ports 2 to 4; Run reads second_port back after this runs
             // and connects a second-port emulator on port 5.
             s.plotter2_port = 2;
             s.plotter3_port = 3;
             s.plotter4_port = 4;
             s.second_port = 5;
         },
         {"Form13", "Form13 scanning", "Form32", "form2"}},
    };
    return all;
}

// A linear search by name; an unknown name throws, so a test naming a missing state fails at once.
const State& state_named(const std::string& name) {
    for (const State& s : states())
        if (s.name == name) return s;
    throw std::runtime_error("no state " + name);
}

// A copy of pen-plotter whose settings step runs pen-plotter's own step, then turns the folder
// watch on, then runs then, so then can override any of them.
State watching(const std::function<void(Settings&)>& then) {
    State state = state_named("pen-plotter");
    state.settings = [earlier = state.settings, then](Settings& s) {
        if (earlier) earlier(s);
        s.auto_detect_files = 1;
        s.pause_on_new_file = 0;
        s.not_first_run = 1;
        s.recall_queue = ";";
        if (then) then(s);
    };
    return state;
}

// The widget's rectangle in screen coordinates, so widgets under different parents can be measured
// against each other.
QRect on_screen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Kept in the order of the form's controls(). Qt's isVisible is false when any ancestor is hidden,
// so the controls of a tab not on show drop out.
std::vector<std::pair<std::string, QWidget*>> visible_controls(gui::FormWindow& w) {
    std::vector<std::pair<std::string, QWidget*>> shown;
    for (platform::Control* c : w.form().controls()) {
        QWidget* widget = w.widget_of(c->name());
        if (widget && widget->isVisible()) shown.emplace_back(c->name(), widget);
    }
    return shown;
}

// Clears any quit left by an earlier Run before anything else, then builds a fresh root for this
// run only.
Run::Run(const State& state) {
    forget_earlier_quit();
    root_ = (std::filesystem::temp_directory_path() /
             ("marlo_tour_" + std::to_string(::getpid()) + "_" + std::to_string(++runs)))
                .string();
    // Clears what a crashed earlier run with the same pid and number may have left.
    std::filesystem::remove_all(root_);
    platform::files::set_root(root_);
    platform::files::set_current_directory("C:\\marlo\\");
    platform::files::install_files(std::filesystem::path(MARLO_SOURCE_DIR) / "lang", "C:\\marlo");
    platform::files::install_files(std::filesystem::path(MARLO_SOURCE_DIR) / "data", "C:\\marlo");
    platform::files::make_folders(kPlotFolder);
    platform::files::write_bytes_atomic(std::string(kPlotFolder) + "\\front.plt",
                                        "IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;PU;SP0;");
    platform::files::write_bytes_atomic(std::string(kPlotFolder) + "\\back.plt",
                                        "IN;SP1;PU0,0;PD2000,0,2000,8000,0,0;PU;SP0;");
    // Read back from the written settings, since state.settings may set it; 0 means no second port
    // is connected.
    int second_port = 0;
    write_settings_file([&](Settings& s) {
        s.plotter_model = static_cast<int16_t>(state.model);
        s.plotter1_port = 1;
        s.baud_div10 = 960;
        s.plot_folder = kPlotFolder;
        s.recall_queue = "front.plt;back.plt;";
        // The plot area the model dialog gives each model.
        s.frame_width = state.model == 5 ? 2100 : state.model == 6 ? 900 : 6000;
        s.frame_length = state.model == 6 ? 1820 : 1800;
        // Runs after the defaults above, so a state can override any of them.
        if (state.settings) state.settings(s);
        second_port = s.second_port;
    });
    // The device tweak is applied to the profile before the Device is made from it.
    emulator::Profile profile = emulator::make_profile(state.model, state.firmware);
    if (state.device) state.device(profile);
    device_ = std::make_shared<emulator::Device>(profile);
    auto h = std::make_unique<gui::QtHost>();
    // Raw pointers kept before ownership moves into runtime_; they stay valid only while runtime_
    // lives.
    host_ = h.get();
    auto clock = std::make_unique<platform::VirtualClock>();
    clock_ = clock.get();
    runtime_ = std::make_unique<platform::Runtime>(std::move(h), std::move(clock));
    // Port 1 matches plotter1_port written above.
    emulator::connect(1, device_);
    if (second_port > 0) emulator::connect(second_port, std::make_shared<emulator::SecondPort>());
    // Started before the main window loads, so a message box raised during loading is answered.
    prompts_.start();
    gui::run_handler([] { forms::get<Form1>().load(); });
}

Run::~Run() {
    // Both timers stop before runtime_ goes, since let_time_run's callback reaches into runtime_
    // and clock_.
    prompts_.stop();
    time_running_.stop();
    runtime_.reset();
    platform::release_single_instance();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(root_, ec);
}

PromptAnswerer::PromptAnswerer() {
    // Polls for a modal window every 5 ms once started.
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
}

void PromptAnswerer::answer() {
    QWidget* modal = QApplication::activeModalWidget();
    // Counts each poll that finds a modal over a detached FormWindow.
    if (modal)
        if (auto* over = qobject_cast<gui::FormWindow*>(modal->parentWidget()); over && over->detached()) ++over_released_;
    if (modal && look_) look_(modal);
    // A message box has its text recorded and its default button, or else its first button,
    // clicked; an input dialog has its label recorded and is cancelled. Other modal windows are
    // only passed to look_.
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        texts_.push_back(box->text().toStdString());
        QAbstractButton* button = box->defaultButton();
        if (!button && !box->buttons().isEmpty()) button = box->buttons().front();
        if (button) button->click();
    } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
        texts_.push_back(input->labelText().toStdString());
        input->reject();
    }
}

// On each 1 ms timer tick the virtual clock jumps to the next due timer: now 1000 and next due
// 1250 advances by 250; when nothing is due after now, it advances by 10.
void Run::let_time_run() {
    time_running_.setInterval(1);
    QObject::connect(&time_running_, &QTimer::timeout, [this] {
        const int64_t next = runtime_->timers().next_due();
        clock_->advance(next > clock_->now_ms() ? next - clock_->now_ms() : 10);
    });
    time_running_.start();
}

// Runs the road of that name inside a handler, lets five event passes settle the windows, then
// returns every visible form window. The named form's window is put first; an unknown name runs no
// road and an empty result means nothing is on show.
std::vector<gui::FormWindow*> Run::open(const std::string& opening) {
    for (auto& [name, road] : roads())
        if (name == opening) gui::run_handler(road);
    const std::string form_name = opening.substr(0, opening.find(' '));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    std::vector<gui::FormWindow*> on_screen;
    const std::vector<platform::Form*> forms = runtime_->forms();
    for (platform::Form* f : forms) {
        gui::FormWindow* w = host_->window_of(*f);
        if (!w || !w->isVisible()) continue;
        if (f->name() == form_name) on_screen.insert(on_screen.begin(), w);
        else on_screen.push_back(w);
    }
    return on_screen;
}

void Run::close_all() {
    // Unload every loaded form except the main window, from a copy of the list taken first.
    const std::vector<platform::Form*> forms = runtime_->forms();  // unloading may make more
    for (platform::Form* f : forms)
        if (f->name() != "Form1" && f->loaded()) gui::run_handler([f] { f->unload(); });
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// One Run serves the whole state; its braces end it, removing its root, before take_state returns.
void take_state(const State& state, const std::function<void(const Visit&)>& visitor) {
    {
        Run run(state);
        const std::vector<std::string>& names = state.forms.empty() ? window_names() : state.forms;
        for (const std::string& name : names) {
            std::vector<gui::FormWindow*> windows = run.open(name);
            std::vector<std::string> prompts = run.take_prompts();
            const std::string form_name = name.substr(0, name.find(' '));
            // Null unless the first window is the form named, which the layout test reports as a
            // window that did not open.
            gui::FormWindow* opened =
                !windows.empty() && windows.front()->form().name() == form_name ? windows.front() : nullptr;
            visitor({state.name, name, opened, prompts, &run});
            // Stops the tour once the program has ended, since no later window could open.
            if (run.runtime().ended()) break;
            run.close_all();
            // Drops the prompts raised while closing so the next visit reports only its own.
            run.take_prompts();
        }
    }
}

}  // namespace tour
