// An operator's first day: every window reachable from the main window is shown and every button,
// menu entry, option and check box of it is clicked, each prompt answered as Enter would, each
// window that opened closed again. Nothing may crash, hang or end the program where it should not;
// a click that changes nothing the operator could notice (no window, text, message, file or byte on
// the line) fails unless it rightly does nothing there. SWEEP_VERBOSE=1 prints the walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "core/form1.h"
#include "core/sender.h"
#include "emulator/device.h"
#include "emulator/memory_port.h"
#include "platform/drawing.h"
#include "platform/serial.h"
#include "support/start_up.h"
#include "viewer/form70.h"
#include "viewer/form8.h"

namespace {

using platform::Control;
using platform::Form;

// Ends the test program with the step it hung in, when one step takes longer than a minute.
class Watchdog {
public:
    Watchdog() : thread_([this] { watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void step(const std::string& what) {
        std::lock_guard<std::mutex> lock(mutex_);
        step_ = what;
        since_ = std::chrono::steady_clock::now();
    }

private:
    void watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_) {
            wake_.wait_for(lock, std::chrono::seconds(1));
            if (!done_ && std::chrono::steady_clock::now() - since_ > std::chrono::seconds(60)) {
                std::fprintf(stderr, "hangs at %s\n", step_.c_str());
                std::_Exit(3);
            }
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string step_ = "start-up";
    std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
    bool done_ = false;
    std::thread thread_;
};

// A control counts as shown and usable when it and every frame or menu above it is.
bool usable(const Control& c) {
    if (!c.visible() || !c.enabled()) return false;
    for (const platform::Frame* f = c.parent(); f; f = f->parent())
        if (!f->visible() || !f->enabled()) return false;
    if (auto* m = dynamic_cast<const platform::MenuItem*>(&c))
        for (const platform::MenuItem* p = m->parent_menu(); p; p = p->parent_menu())
            if (!p->visible() || !p->enabled()) return false;
    return true;
}

// A drawing surface that answers the mouse: a drag across it and a right click are its "click".
bool mouse_surface(const Control& c) {
    auto* d = dynamic_cast<const platform::DrawingSurface*>(&c);
    return d && (d->on_mouse_down || d->on_mouse_up);
}

bool clickable(const Control& c) {
    if (mouse_surface(c)) return true;
    if (auto* m = dynamic_cast<const platform::MenuItem*>(&c)) return m->items().empty() && !m->separator();
    if (auto* l = dynamic_cast<const platform::ListBox*>(&c)) return l->ListCount() > 0;
    if (auto* b = dynamic_cast<const platform::ComboBox*>(&c)) return b->ListCount() > 1;
    if (auto* f = dynamic_cast<const platform::FileListBox*>(&c)) return f->ListCount() > 0;
    return dynamic_cast<const platform::CommandButton*>(&c) || dynamic_cast<const platform::OptionButton*>(&c) ||
           dynamic_cast<const platform::CheckBox*>(&c);
}

void drag_and_right_click(platform::DrawingSurface& d) {
    if (d.client_width_px() == 0 || d.client_height_px() == 0) d.set_client_size(800, 500);
    auto x = [&](double f) { return d.from_px_x(f * d.client_width_px()); };
    auto y = [&](double f) { return d.from_px_y(f * d.client_height_px()); };
    auto send = [](const std::function<void(int, int, double, double)>& h, int button, double px, double py) {
        if (h) h(button, 0, px, py);
    };
    send(d.on_mouse_down, 1, x(0.25), y(0.25));
    send(d.on_mouse_move, 1, x(0.75), y(0.75));
    send(d.on_mouse_up, 1, x(0.75), y(0.75));
    send(d.on_mouse_down, 2, x(0.5), y(0.5));
    send(d.on_mouse_up, 2, x(0.5), y(0.5));
}

void click(Control& c) {
    if (auto* d = dynamic_cast<platform::DrawingSurface*>(&c)) {
        drag_and_right_click(*d);
    } else if (auto* b = dynamic_cast<platform::CommandButton*>(&c)) {
        b->mouse_down();
        b->mouse_up();
        b->click();
    } else if (auto* m = dynamic_cast<platform::MenuItem*>(&c)) {
        m->click();
    } else if (auto* o = dynamic_cast<platform::OptionButton*>(&c)) {
        o->click();
    } else if (auto* x = dynamic_cast<platform::CheckBox*>(&c)) {
        x->click();
    } else if (auto* combo = dynamic_cast<platform::ComboBox*>(&c)) {
        const int last = combo->ListCount() - 1;
        combo->set_ListIndex(combo->ListIndex() == last ? 0 : last);  // another entry
    } else if (auto* l = dynamic_cast<platform::ListBox*>(&c)) {
        l->click_item(0);  // the operator picks the first entry
    } else if (auto* f = dynamic_cast<platform::FileListBox*>(&c)) {
        for (int i = 0; i < std::min(2, f->ListCount()); ++i) f->click_item(i);  // two files for the queue
    }
}

template <class T>
const T* as(const Control& c) {
    return dynamic_cast<const T*>(&c);
}

template <class List>
void describe_items(std::ostream& o, const List& l) {
    for (int i = 0; i < l.ListCount(); ++i) o << l.List(i) << '|';
    o << l.ListIndex();
}

// What the operator sees of one control.
void describe(std::ostream& o, const Control& c) {
    using namespace platform;
    o << c.name() << c.visible() << c.enabled() << ':';
    if (auto* b = as<CommandButton>(c)) o << b->caption();
    if (auto* l = as<Label>(c)) o << l->caption();
    if (auto* f = as<Frame>(c)) o << f->caption();
    if (auto* x = as<CheckBox>(c)) o << x->caption() << x->value();
    if (auto* op = as<OptionButton>(c)) o << op->caption() << op->value();
    if (auto* t = as<TextBox>(c)) o << t->text() << t->locked();
    if (auto* cb = as<ComboBox>(c)) o << cb->text();
    if (auto* l = as<ListControl>(c)) describe_items(o, *l);
    if (auto* fl = as<FileListBox>(c)) o << fl->path() << fl->pattern() << (describe_items(o, *fl), "");
    if (auto* d = as<DirListBox>(c)) o << d->path() << d->ListIndex();
    if (auto* dr = as<DriveListBox>(c)) o << dr->drive();
    if (auto* p = as<ProgressBar>(c)) o << p->value();
    if (auto* m = as<MenuItem>(c)) o << m->caption() << m->checked();
    if (auto* s = as<DrawingSurface>(c)) o << s->generation() << '/' << s->ops().size();
    if (auto* port = as<MSComm>(c)) o << port->PortOpen();
    if (auto* t = as<Timer>(c)) o << t->timer_enabled();
    o << ';';
}

struct Case {
    const char* name;
    int model;   // the emulated device's model, 0 for none
    int port;    // the settings' port: 1 with the device, 0 none chosen, 99 the file
    // The careless operator: every prompt answered the other way, and this typed into every text
    // box and input box before the buttons are clicked.
    bool careless = false;
    const char* typed = "1";
};

// Test names and listings show the case by its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

inline const char* const kPlotFolder = "C:\\marlo_plot_files";

// Walks the program depth first. A click that ends the program, changes the settings or the plot
// folder starts the program afresh, and the walk goes on from the main window to the windows that
// still have controls to click, so that one dialog's choice (a port set to the file) does not
// change what every later click meets.
class Sweeper {
public:
    explicit Sweeper(const Case& c) : case_(c) {}

    void run() {
        for (int start = 0; start < 400; ++start) {
            start_program();
            Form& main = forms::get<Form1>();
            auto open_main = [this, &main] {
                if (!main.visible()) rt_->event([&] { main.show(); });
                return main.visible() && !stop();
            };
            size_t before = visited_.size();
            if (open_main()) sweep(main, open_main, 0);
            bool again = stop();
            if (verbose()) std::printf("start %d: %zu clicked\n", start, visited_.size() - before);
            stop_program();
            if (!again || visited_.size() == before) return;
        }
        ADD_FAILURE() << "the walk never finished";
    }

    std::vector<std::string> inert, faults;
    std::set<std::string> visited_;

private:
    static bool verbose() { return std::getenv("SWEEP_VERBOSE") != nullptr; }
    bool stop() const { return restart_ || rt_->runtime().ended(); }

    void start_program() {
        restart_ = false;
        line_ = std::make_shared<emulator::Line>();
        rt_ = std::make_unique<TestRuntime>();
        if (case_.model) {
            device_ = std::make_shared<emulator::Device>(emulator::make_profile(case_.model, case_.model >= 5 ? 80.0 : 52.1));
            emulator::connect(1, device_, line_);
        }
        const char* typed = std::getenv("SWEEP_TYPED") ? std::getenv("SWEEP_TYPED") : case_.typed;
        careless_ = case_.careless || std::getenv("SWEEP_TYPED");
        typed_ = typed;
        rt_->host.answer_unscripted([this](Form& f) { modal(f); }, [this](platform::MenuItem& m) { popup(m); },
                                    careless_, typed);
        answer_paused_windows();
        rt_->write_file(std::string(kPlotFolder) + "\\front.plt", "IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;PU;SP0;");
        rt_->write_file(std::string(kPlotFolder) + "\\back.plt", "IN;SP1;PU0,0;PD2000,0,2000,8000,0,0;PU;SP0;");
        write_settings_file(*rt_, [&](Settings& s) {
            s.plotter_model = static_cast<int16_t>(case_.model ? case_.model : 1);
            s.plotter1_port = static_cast<uint8_t>(case_.port);
            s.baud_div10 = 960;
            s.plot_folder = kPlotFolder;
            s.recall_queue = "front.plt;back.plt;";
        });
        watchdog_.step(std::string(case_.name) + " start-up");
        if (start_marlo(*rt_)) faults.push_back("the program ended at start-up");
    }

    void stop_program() {
        rt_.reset();
        device_.reset();
    }

    std::string snapshot() {
        std::ostringstream o;
        for (Form* f : rt_->runtime().forms()) {
            if (!f->loaded()) continue;
            o << f->name() << f->visible() << static_cast<int>(f->window_state()) << f->caption() << '{';
            for (Control* c : f->controls()) describe(o, *c);
            o << '}';
        }
        const auto& h = rt_->host;
        o << h.shown().size() << ',' << h.shown_forms().size() << ',' << h.opened_text_files().size() << ','
          << h.started_programs().size() << ',' << h.beeps() << ',' << line_->writes.size() << ',' << line_->openings;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(rt_->root, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            o << it->path().native() << it->file_size(ec) << it->last_write_time(ec).time_since_epoch().count();
        }
        return o.str();
    }

    // What a later click would meet differently: the settings and the plot folder.
    std::string lasting_state() {
        std::string s = rt_->read_file(kSettingsFile);
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(rt_->host_path(kPlotFolder), ec);
             it != std::filesystem::directory_iterator(); it.increment(ec))
            s += it->path().filename().native() + ";";
        return s;
    }

    std::set<Form*> visible_forms() {
        std::set<Form*> out;
        for (Form* f : rt_->runtime().forms())
            if (f->visible()) out.insert(f);
        return out;
    }

    static bool sending() { return forms::get<Form1>().now_sending || sender().plot_busy; }

    // Lets a plot that a click started go out and the device work it off (a plotter still drawing
    // answers no query), and the timers act.
    void settle() {
        rt_->run_for(3000);
        for (int i = 0; i < 200 && !rt_->runtime().ended() && (sending() || (device_ && device_->buffered())); ++i)
            rt_->run_for(3000);
    }

    // True when a window that the control opened before, or one that window's controls opened,
    // still has controls to click.
    bool leads_on(const std::string& key) const {
        std::set<std::string> seen;
        return leads_on(key, seen);
    }
    bool leads_on(const std::string& key, std::set<std::string>& seen) const {
        auto it = opens_.find(key);
        if (it == opens_.end()) return false;
        for (const auto& f : it->second) {
            if (!seen.insert(f).second) continue;
            if (!complete_.count(f)) return true;
            for (const auto& [k, _] : opens_)
                if (k.rfind(f + ".", 0) == 0 && leads_on(k, seen)) return true;
        }
        return false;
    }

    // Clicks every control of a shown form that has not been clicked yet, and again those that
    // lead to windows with controls left. open brings the form back when a click closed it; a
    // modal form's has none.
    void sweep(Form& form, const std::function<bool()>& open, int depth) {
        if (depth > 8) return;
        // The lists first: a file picked from a list puts something in the queue for the buttons.
        std::vector<Control*> controls = form.controls();
        std::stable_partition(controls.begin(), controls.end(), [](Control* c) {
            return dynamic_cast<platform::ListBox*>(c) || dynamic_cast<platform::FileListBox*>(c);
        });
        // The drawings last, and again in each pass: in whatever mode the buttons left them. The
        // choices of the combo boxes just before them, once the buttons have met the first choice.
        std::stable_partition(controls.begin(), controls.end(), [](Control* c) {
            return !mouse_surface(*c) && !dynamic_cast<platform::ComboBox*>(c);
        });
        std::stable_partition(controls.begin(), controls.end(), [](Control* c) { return !mouse_surface(*c); });
        if (careless_) type_into(form);
        // Again while a pass clicked something new: a choice can show or enable other controls,
        // and a list's pop-up menu offers one more entry each time.
        for (bool more = true; more && !stop();) {
            more = false;
            for (Control* c : controls) {
                if (stop()) return;
                if (!clickable(*c)) continue;
                std::string key = form.name() + "." + c->name();
                bool fresh = !visited_.count(key);
                // A file picked again each time: the queue that the later buttons work on.
                bool pick = dynamic_cast<platform::FileListBox*>(c) != nullptr || popup_left_.count(key) ||
                            mouse_surface(*c);
                if (!fresh && !pick && !leads_on(key)) continue;
                if (!form.visible() && !(open && open())) return;
                if (!form.visible() || !usable(*c)) continue;
                if (fresh) visited_.insert(key);
                size_t done = visited_.size();
                click_and_follow(form, *c, open, depth, key, fresh);
                more = more || fresh || visited_.size() > done;
            }
        }
        if (!stop() && depth <= 8) {
            complete_.insert(form.name());
            if (verbose()) std::printf("complete %s\n", form.name().c_str());
        }
    }

    void click_and_follow(Form& form, Control& c, const std::function<bool()>& open, int depth, const std::string& key,
                          bool fresh) {
        watchdog_.step(std::string(case_.name) + ": " + key);
        const std::set<Form*> before = visible_forms();
        const std::string seen = snapshot();
        // Choosing the option that is chosen already changes nothing, as it should.
        auto* option = dynamic_cast<platform::OptionButton*>(&c);
        const bool chosen = option && option->value();
        const std::string lasting = lasting_state();
        popup_pending_ = false;
        const bool outer_closed_early = modal_closed_early_;
        std::set<std::string> outer_modals;
        outer_modals.swap(modals_);
        modal_closed_early_ = false;
        const bool ok = click_once(c, key, rt_->host.shown().size());
        if (popup_pending_) popup_left_.insert(key);
        else popup_left_.erase(key);
        popup_pending_ = false;
        if (ok) {
            if (fresh && !chosen && snapshot() == seen) inert.push_back(key);
            // A modal form that closed itself before all its controls were clicked is opened again.
            for (int retry = 0; retry < 4 && modal_closed_early_ && !stop(); ++retry) {
                size_t done = visited_.size();
                modal_closed_early_ = false;
                close_opened(before);
                if (!form.visible() && !(open && open())) break;
                if (!form.visible() || !usable(c)) break;
                if (!click_once(c, key, rt_->host.shown().size())) break;
                if (visited_.size() == done) break;
            }
            // The windows the click opened: each is swept, then closed again.
            for (Form* opened : visible_forms()) {
                if (before.count(opened) || stop()) continue;
                opens_[key].insert(opened->name());
                auto reopen = [this, &form, &c, open, opened] {
                    if (opened->visible()) return true;
                    if (!form.visible() && !(open && open())) return false;
                    pick_files(form);
                    if (rt_->event([&] { click(c); })) return false;
                    settle();
                    return opened->visible() && !stop();
                };
                sweep(*opened, reopen, depth + 1);
            }
            close_opened(before);
        }
        for (const auto& m : modals_) opens_[key].insert(m);
        modals_.swap(outer_modals);
        modal_closed_early_ = outer_closed_early;
        if (fresh && !rt_->runtime().ended() && lasting_state() != lasting) {
            restart_ = true;
            if (verbose()) std::printf("restart after %s\n", key.c_str());
        }
    }

    void type_into(Form& form) {
        for (Control* c : form.controls())
            if (auto* t = dynamic_cast<platform::TextBox*>(c); t && usable(*t) && !t->locked() && !stop()) {
                watchdog_.step(std::string(case_.name) + ": typing into " + form.name() + "." + t->name());
                size_t messages = rt_->host.shown().size();
                rt_->event([&] { t->set_text(typed_); });
                check_messages(form.name() + "." + t->name() + " typed", messages);
            }
    }

    // The operator picks a file of each file box again, so that the queue holds something.
    void pick_files(Form& form) {
        for (Control* c : form.controls())
            if (auto* f = dynamic_cast<platform::FileListBox*>(c); f && clickable(*f) && usable(*f))
                rt_->event([&] { click(*f); });
    }

    // False when the program ended.
    bool click_once(Control& c, const std::string& key, size_t messages) {
        const size_t wire = line_->writes.size();
        const std::set<Form*> before = visible_forms();
        bool ended = rt_->event([&] { click(c); });
        // The windows of a plot going out (its progress, its questions) are tried while it goes.
        if (!ended && sending() && !in_plot_) {
            in_plot_ = true;
            for (Form* f : visible_forms())
                if (!before.count(f) && !stop()) sweep(*f, nullptr, 7);
            in_plot_ = false;
        }
        ended = rt_->runtime().ended();
        if (!ended) settle();
        ended = rt_->runtime().ended();
        check_messages(key, messages);
        if (verbose()) {
            std::printf("%*s%s%s wire+%zu queue %d\n", 2 * modal_depth_, "", key.c_str(), ended ? " ENDED" : "",
                        line_->writes.size() - wire, forms::get<Form8>().List1.ListCount());
            const auto& shown = rt_->host.shown();
            for (size_t i = messages; i < shown.size(); ++i)
                std::printf("%*s  > %s\n", 2 * modal_depth_, "", shown[i].text.c_str());
        }
        if (ended && !ending_allowed(key)) faults.push_back(key + " ended the program: " + rt_->host.last_message());
        return !ended;
    }

    void close_opened(const std::set<Form*>& before) {
        for (int pass = 0; pass < 3; ++pass)
            for (Form* f : visible_forms()) {
                if (before.count(f) || rt_->runtime().ended()) continue;
                watchdog_.step(std::string(case_.name) + ": closing " + f->name());
                rt_->event([&] {
                    if (!f->unload()) f->hide();
                });
            }
    }

    static void leaves(platform::MenuItem& m, std::vector<platform::MenuItem*>& out) {
        if (m.items().empty() && !m.separator()) out.push_back(&m);
        for (platform::MenuItem* c : m.items()) leaves(*c, out);
    }

    // A pop-up menu: the first entry not chosen yet is chosen; the list that showed it is clicked
    // again until every entry has been.
    void popup(platform::MenuItem& menu) {
        std::vector<platform::MenuItem*> items;
        leaves(menu, items);
        size_t left = 0;
        platform::MenuItem* chosen = nullptr;
        for (platform::MenuItem* m : items) {
            std::string key = m->form().name() + "." + m->name();
            if (visited_.count(key) || !m->enabled()) continue;
            if (!chosen) {
                chosen = m;
                visited_.insert(key);
                if (verbose()) std::printf("%*s  popup %s\n", 2 * modal_depth_, "", key.c_str());
            } else {
                ++left;
            }
        }
        if (chosen) chosen->click();
        if (left) popup_pending_ = true;  // after the entry's own clicks, which start afresh
    }

    // A run holds at a pause inside the click that started it, with the "Paused" window shown: the
    // operator goes on there.
    void answer_paused_windows() {
        rt_->host.during_events([this] {
            Form70& paused = forms::get<Form70>();
            if (paused.visible()) paused.Command1.click();
            answer_paused_windows();
        });
    }

    // A modal form is swept where it is shown, then closed as its close box would.
    void modal(Form& f) {
        modals_.insert(f.name());
        if (modal_depth_ > 4) {
            f.unload();
            return;
        }
        ++modal_depth_;
        sweep(f, nullptr, 1 + modal_depth_);
        --modal_depth_;
        if (!f.visible()) modal_closed_early_ = true;
        else if (!rt_->runtime().ended() && !f.unload()) f.hide();
    }

    void check_messages(const std::string& key, size_t from) {
        const auto& shown = rt_->host.shown();
        for (size_t i = from; i < shown.size(); ++i) {
            const std::string& t = shown[i].text;
            if (t.rfind("Run-time error", 0) == 0 || t.rfind("Unexpected error", 0) == 0)
                faults.push_back(key + " showed \"" + t + "\"");
        }
    }

    static bool ending_allowed(const std::string& key) {
        static const std::set<std::string> enders = {"Form1.Command5", "Form1.exit", "Form1.reset_software"};
        return enders.count(key) != 0;
    }

    Case case_;
    Watchdog watchdog_;
    std::unique_ptr<TestRuntime> rt_;
    std::shared_ptr<emulator::Device> device_;
    std::shared_ptr<emulator::Line> line_;
    std::map<std::string, std::set<std::string>> opens_;  // control -> the windows it opened
    std::set<std::string> complete_;                      // windows every control of which was tried
    std::set<std::string> modals_;                        // modal windows of the click in hand
    bool modal_closed_early_ = false;  // a modal form of the click in hand closed before all was clicked
    bool restart_ = false;
    bool popup_pending_ = false;        // the pop-up menu of the click in hand has entries left
    std::set<std::string> popup_left_;  // lists whose pop-up menu has entries left
    bool in_plot_ = false;
    bool careless_ = false;
    std::string typed_;
    int modal_depth_ = 0;
};

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += "  " + s + "\n";
    return out;
}

// Clicks that rightly change nothing where the walk meets them.
const std::set<std::string> kRightlyInert = {
    "Form8.Command4",     // "Refresh View" of a folder that did not change, with the queue empty
    "Form67.Command3",    // "Stop" with no simulation running
    "Form30.Option1",     // resets the scan file count, which is 0
    "Form32.Option7",     // resets the store counter, which is 0
    "Form1.Command2",     // the test plots: nothing for the cutters
    "Form1.plotter_controls",  // nothing for the autofeed cutter
};

class EveryControl : public testing::TestWithParam<Case> {};

TEST_P(EveryControl, NothingCrashesHangsOrEndsTheProgramAndEveryClickShows) {
    Sweeper sweep(GetParam());
    sweep.run();
    EXPECT_TRUE(sweep.faults.empty()) << joined(sweep.faults);
    std::vector<std::string> unexpected;
    for (const auto& key : sweep.inert)
        if (!kRightlyInert.count(key)) unexpected.push_back(key);
    EXPECT_TRUE(unexpected.empty()) << "clicks that changed nothing:\n" << joined(unexpected);
    EXPECT_GT(sweep.visited_.size(), 200u) << "the walk reached the windows";
    if (std::getenv("SWEEP_VERBOSE")) {
        std::printf("%zu controls clicked; inert:\n%s", sweep.visited_.size(), joined(sweep.inert).c_str());
        std::map<std::string, int> per_form;
        for (const auto& k : sweep.visited_) ++per_form[k.substr(0, k.find('.'))];
        for (const auto& [f, n] : per_form) std::printf("  %s %d\n", f.c_str(), n);
    }
}

INSTANTIATE_TEST_SUITE_P(Sweep, EveryControl,
                         testing::Values(Case{"pen plotter", 1, 1}, Case{"inkjet plotter", 4, 1}, Case{"cutter", 5, 1},
                                         Case{"autofeed cutter", 6, 1}, Case{"no port", 0, 0}, Case{"file port", 0, 99}),
                         [](const testing::TestParamInfo<Case>& param) {
                             std::string n = param.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

}  // namespace
