// Time: the clock, blocking sleeps, serving events and the form timers.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Timer;

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t now_ms() = 0;            // monotonic milliseconds
    virtual void sleep_ms(int64_t ms) = 0;   // blocks; serves no events
    virtual int64_t time_of_day_ms() = 0;    // milliseconds since local midnight
    virtual std::string date_text() = 0;     // the date as the system's short date, e.g. "12/12/2026"
    virtual bool is_virtual() const { return false; }
};

class RealClock : public Clock {
public:
    int64_t now_ms() override;
    void sleep_ms(int64_t ms) override;
    int64_t time_of_day_ms() override;
    std::string date_text() override;
};

// Tests' clock: time moves only when the program sleeps or the test runs time on. Anything that
// acts in time (the emulated devices) is told as it moves.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(int64_t start_time_of_day_ms = 10 * 3600 * 1000);
    int64_t now_ms() override { return now_; }
    void sleep_ms(int64_t ms) override { advance(ms); }
    int64_t time_of_day_ms() override { return (day_start_ + now_) % (24LL * 3600 * 1000); }
    std::string date_text() override { return "12/12/2026"; }
    bool is_virtual() const override { return true; }

    void advance(int64_t ms);
    void set_time_of_day_ms(int64_t t) { day_start_ = t - now_; }
    // Called with the new time whenever time moves; returns a handle that removes it.
    using Listener = std::function<void(int64_t now_ms)>;
    int add_listener(Listener l);
    void remove_listener(int id);

private:
    int64_t now_ = 0;
    int64_t day_start_;
    int next_id_ = 1;
    std::vector<std::pair<int, Listener>> listeners_;
};

// Blocks for ms milliseconds of the clock in use; serves no events (the operating system's sleep).
void sleep_ms(int64_t ms);
// Serves pending events: the front end's, the ports' receive events, then due timers. Nested calls
// are allowed.
void do_events();
int64_t now_ms();
// Seconds since midnight, as the runtime's Timer function gives them.
double seconds_since_midnight();
// "hh:mm:ss" of the time of day.
std::string time_text();
std::string date_text();

// Keeps the running timers and fires the due ones.
class TimerScheduler {
public:
    void add(Timer* t);
    void remove(Timer* t);
    void changed();                 // a timer's interval or state changed
    // Fires each timer that is due now (once each); returns how many fired.
    int fire_due();
    // Milliseconds of the clock at which the next timer is due; -1 when none runs.
    int64_t next_due();

private:
    std::vector<Timer*> timers_;
};

}  // namespace platform
