#include "platform/runtime.h"

#include <algorithm>

#include "platform/convert.h"
#include "platform/form.h"

namespace platform {

namespace {
Runtime* g_runtime = nullptr;
uint64_t g_events = 0;
}

Runtime::Runtime(std::unique_ptr<Host> host, std::unique_ptr<Clock> clock)
    : host_(std::move(host)), clock_(std::move(clock)) {
    g_runtime = this;
}

Runtime::~Runtime() {
    // The front end's windows write into their forms as they go, so they go first.
    host_->forms_ending();
    // Forms and module state go in the reverse order of their making; the runtime stays reachable
    // while they go, since their destructors unregister themselves.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) instances_.erase(*it);
    g_runtime = nullptr;
}

void Runtime::register_form(Form* f) { forms_.push_back(f); }

void Runtime::end_design(Form& f) { f.end_design(); }

void Runtime::unregister_form(Form* f) { forms_.erase(std::remove(forms_.begin(), forms_.end(), f), forms_.end()); }

bool Runtime::any_form_visible() const {
    return std::any_of(forms_.begin(), forms_.end(), [](const Form* f) { return f->visible(); });
}

Form* Runtime::find_form(const std::string& name) const {
    for (Form* f : forms_)
        if (f->name() == name) return f;
    return nullptr;
}

void Runtime::run_shutdown_actions() {
    auto actions = std::move(shutdown_);
    shutdown_.clear();
    for (auto& a : actions) {
        try {
            a();
        } catch (...) {
            // Closing what is left open must not stop the end of the program.
        }
    }
}

Runtime& rt() { return *g_runtime; }
bool has_runtime() { return g_runtime != nullptr; }

void end_program() {
    if (has_runtime()) {
        rt().mark_ended();
        rt().run_shutdown_actions();
    }
    throw ProgramEnd();
}

uint64_t event_number() { return g_events; }

namespace {
uint64_t g_outer_event = 0;
}  // namespace

uint64_t outer_event_number() { return g_outer_event; }

namespace {

int g_depth = 0;  // dispatches under way, one inside another

void run_trapped(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const ProgramEnd&) {
        throw;
    } catch (const RuntimeError& e) {
        rt().host().message_box("Run-time error '" + std::to_string(e.number()) + "':\r\r" + e.what(), vbOKOnly, "Marlo");
    } catch (const std::exception& e) {
        rt().host().message_box(std::string("Unexpected error: ") + e.what(), vbOKOnly, "Marlo");
    }
}

}  // namespace

void dispatch(const std::function<void()>& handler) {
    if (has_runtime() && rt().ended()) return;
    ++g_events;
    struct Depth {
        Depth() { ++g_depth; }
        ~Depth() { --g_depth; }
    } depth;
    if (g_depth == 1) g_outer_event = g_events;
    run_trapped(handler);
    if (g_depth != 1 || !has_runtime() || rt().ended()) return;
    std::function<void()> after = rt().after_event();
    if (after) run_trapped(after);
}

}  // namespace platform
