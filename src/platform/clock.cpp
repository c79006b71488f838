/*
 * Provides the program's clocks and the event pump built on them. RealClock reads the system's
 * steady and wall clocks, while VirtualClock moves only when advanced and calls its listeners each
 * time. The free functions go through the runtime's current clock and host. do_events serves
 * front-end events, then port events, then due timers. TimerScheduler holds the timers that
 * register themselves while running, fires those that are due and lets the host learn when the
 * next due time may have moved.
 */
#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "platform/controls.h"
#include "platform/runtime.h"
#include "platform/serial.h"

namespace platform {

int64_t RealClock::now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::sleep_ms(int64_t ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t RealClock::time_of_day_ms() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    // For example, 13:05:07 local time plus 250 ms gives ((13*60+5)*60+7)*1000+250 = 47107250.
    return ((tm.tm_hour * 60LL + tm.tm_min) * 60 + tm.tm_sec) * 1000 + ms;
}

std::string RealClock::date_text() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%d/%m/%Y", &tm);
    return buf;
}

VirtualClock::VirtualClock(int64_t start_time_of_day_ms) : day_start_(start_time_of_day_ms) {}

void VirtualClock::advance(int64_t ms) {
    if (ms <= 0) return;
    now_ += ms;
    // Listeners are called from a copy, so one may add or remove listeners during the call. A
    // listener removed meanwhile still gets this call.
    auto snapshot = listeners_;
    for (auto& [id, l] : snapshot) l(now_);
}

int VirtualClock::add_listener(Listener l) {
    listeners_.emplace_back(next_id_, std::move(l));
    return next_id_++;
}

void VirtualClock::remove_listener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](auto& p) { return p.first == id; }),
                     listeners_.end());
}

void sleep_ms(int64_t ms) {
    rt().host().before_wait();
    rt().clock().sleep_ms(ms);
}

void do_events() {
    // The ended flag is checked before and after the front end's events, because handling them may
    // end the program. ProgramEnd then unwinds out of the waiting code.
    if (rt().ended()) throw ProgramEnd();
    rt().host().process_events();
    if (rt().ended()) throw ProgramEnd();
    serve_port_events();
    rt().timers().fire_due();
}

int64_t now_ms() { return rt().clock().now_ms(); }

double seconds_since_midnight() { return static_cast<double>(rt().clock().time_of_day_ms()) / 1000.0; }

std::string time_text() {
    int64_t s = rt().clock().time_of_day_ms() / 1000;
    char buf[16];
    // For example, 47107 seconds give 13 hours, 47107/60%60 = 5 minutes and 7 seconds, shown as
    // 13:05:07.
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                  static_cast<int>(s % 60));
    return buf;
}

std::string date_text() { return rt().clock().date_text(); }

void TimerScheduler::add(Timer* t) {
    if (std::find(timers_.begin(), timers_.end(), t) == timers_.end()) timers_.push_back(t);
}

void TimerScheduler::remove(Timer* t) { timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end()); }

void TimerScheduler::changed() {
    if (has_runtime()) rt().host().timers_changed();
}

int TimerScheduler::fire_due() {
    int64_t now = rt().clock().now_ms();
    // The loop walks a copy so handlers may start or stop timers. A timer removed since the copy
    // is skipped. now is read once, so each timer fires at most once per call.
    auto snapshot = timers_;
    int fired = 0;
    for (Timer* t : snapshot) {
        if (std::find(timers_.begin(), timers_.end(), t) == timers_.end()) continue;  // stopped meanwhile
        if (t->running() && t->due_at() <= now) {
            t->fire();
            ++fired;
        }
    }
    return fired;
}

// A timer inside its handler is left out: were its due time, long past, counted, the front end
// would wake at once again and again for as long as the handler waits.
int64_t TimerScheduler::next_due() {
    int64_t best = -1;
    for (Timer* t : timers_) {
        if (!t->running()) continue;
        // A timer still inside its handler is marked as passed over and left out. Timer::fire
        // checks that mark when the handler ends and asks the host to look again.
        if (t->in_handler()) {
            t->passed_over_in_handler();
            continue;
        }
        if (best < 0 || t->due_at() < best) best = t->due_at();
    }
    return best;
}

}  // namespace platform
