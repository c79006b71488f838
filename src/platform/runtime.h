// One run of the program: its operator host, its clock, its timers and the single instance of
// every form and module state. The program makes one; each test makes a fresh one.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"
#include "platform/host.h"

namespace platform {

class Form;

// Thrown by end_program; the event dispatch of the app and of the tests catches it.
class ProgramEnd : public std::exception {
public:
    const char* what() const noexcept override { return "program ended"; }
};

class Runtime {
public:
    Runtime(std::unique_ptr<Host> host, std::unique_ptr<Clock> clock);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Host& host() { return *host_; }
    Clock& clock() { return *clock_; }
    TimerScheduler& timers() { return timers_; }

    // The single instance of T in this run, made on first use.
    template <class T>
    T& instance() {
        auto key = std::type_index(typeid(T));
        auto it = instances_.find(key);
        if (it != instances_.end()) return *static_cast<T*>(it->second.get());
        auto holder = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
        T* raw = static_cast<T*>(holder.get());
        instances_[key] = holder;
        order_.push_back(key);
        if constexpr (std::is_base_of_v<Form, T>) end_design(*raw);
        return *raw;
    }
    template <class T>
    bool has_instance() const {
        return instances_.count(std::type_index(typeid(T))) != 0;
    }

    // Forms register themselves when made, so the front end and shut-down can walk them.
    void register_form(Form* f);
    // What the form's constructor left is its design state.
    static void end_design(Form& f);
    void unregister_form(Form* f);
    const std::vector<Form*>& forms() const { return forms_; }
    Form* find_form(const std::string& name) const;

    bool ended() const { return ended_; }
    void mark_ended() { ended_ = true; }
    // Run on end_program: ports closed, files closed (each subsystem adds what it holds).
    void add_shutdown_action(std::function<void()> f) { shutdown_.push_back(std::move(f)); }
    void run_shutdown_actions();
    // Runs after each event the dispatch served (the outermost, not one served inside another).
    void set_after_event(std::function<void()> f) { after_event_ = std::move(f); }
    const std::function<void()>& after_event() const { return after_event_; }
    // True when a form of the run is on screen (shown, minimized or not).
    bool any_form_visible() const;

private:
    std::unique_ptr<Host> host_;
    std::unique_ptr<Clock> clock_;
    TimerScheduler timers_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> instances_;
    std::vector<std::type_index> order_;
    std::vector<Form*> forms_;
    std::vector<std::function<void()>> shutdown_;
    std::function<void()> after_event_;
    bool ended_ = false;
};

// The runtime of this run; there is exactly one at a time.
Runtime& rt();
bool has_runtime();

template <class T>
T& instance() {
    return rt().instance<T>();
}

// Ends the program: closes ports and files and unwinds to the event dispatch.
[[noreturn]] void end_program();

// Runs an event handler the way the event dispatch does: a run-time error nobody trapped is shown
// to the operator instead of ending the program; the end of the program passes through.
void dispatch(const std::function<void()>& handler);
// Counts the events dispatched so far: a procedure tells apart the event in hand from an earlier one.
uint64_t event_number();
// The number of the outermost event being served: the events served inside it (while a message
// box waits, say) count as part of it.
uint64_t outer_event_number();

}  // namespace platform

namespace forms {
template <class F>
F& get() {
    return platform::instance<F>();
}
}  // namespace forms
