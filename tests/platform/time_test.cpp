#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "platform/clock.h"
#include "platform/controls.h"
#include "support/test_runtime.h"

using namespace platform;

namespace {
class TimerForm : public Form {
public:
    Timer Timer1{this, "Timer1"};
    Timer Timer2{this, "Timer2"};
    int ticks1 = 0, ticks2 = 0, depth = 0, max_depth = 0, ticks2_inside = 0;
    TimerForm() : Form("TimerForm", "Timers") {
        Timer1.on_timer = [this] {
            ++ticks1;
            max_depth = std::max(max_depth, ++depth);
            sleep_ms(250);  // longer than its interval: it falls due again meanwhile
            do_events();
            --depth;
        };
        Timer2.on_timer = [this] {
            ++ticks2;
            if (depth > 0) ++ticks2_inside;
        };
    }
};
}  // namespace

TEST(Timers, HandlerIsNeverReenteredByDoEventsInsideIt) {
    TestRuntime rt;
    auto& f = forms::get<TimerForm>();
    f.Timer1.set_interval(100);
    f.Timer1.set_timer_enabled(true);
    f.Timer2.set_interval(100);
    f.Timer2.set_timer_enabled(true);
    rt.run_for(1000);
    EXPECT_EQ(f.max_depth, 1);
    EXPECT_GT(f.ticks1, 2);
    EXPECT_GT(f.ticks2_inside, 0) << "the other timer is served by the do_events inside the first";
}

namespace {
// A timer whose first tick waits inside its handler, as a message box waits for the operator, while
// the program's other events are served.
class WaitingForm : public Form {
public:
    Timer Timer1{this, "Timer1", 1, false};
    Timer Timer2{this, "Timer2", 100, false};
    std::function<void()> wait;
    int ticks1 = 0, ticks2 = 0;
    WaitingForm() : Form("WaitingForm", "Waiting") {
        Timer1.on_timer = [this] {
            if (++ticks1 == 1 && wait) wait();
        };
        Timer2.on_timer = [this] { ++ticks2; };
    }
};
}  // namespace

// Its due time long past, a timer inside its handler would have the front end wake at once, again
// and again, for as long as the handler waits: it is due to nothing until the handler returns, and
// then goes on at its interval.
TEST(Timers, ATimerWaitingInsideItsHandlerIsDueToNothingUntilItReturns) {
    TestRuntime rt;
    auto& f = forms::get<WaitingForm>();
    int64_t earliest_due = -1;
    f.wait = [&] {
        rt.clock.advance(50);
        earliest_due = platform::rt().timers().next_due() - now_ms();
        if (earliest_due > 0) rt.run_for(950);
    };
    f.Timer1.set_timer_enabled(true);
    f.Timer2.set_timer_enabled(true);
    rt.run_for(20);
    EXPECT_EQ(f.ticks1, 1);
    EXPECT_EQ(f.ticks2, 10) << "the other timer went on while the handler waited";
    EXPECT_GT(earliest_due, 0) << "nothing was due at once while it waited";
    const int ticks = f.ticks1;
    rt.run_for(20);
    EXPECT_GE(f.ticks1, ticks + 15) << "at its interval again once the handler returned";
}

TEST(Timers, SleepCostsNoRealTimeAndFiresTimersOnlyWhenEventsAreServed) {
    TestRuntime rt;
    auto& f = forms::get<TimerForm>();
    f.Timer2.set_interval(1000);
    f.Timer2.set_timer_enabled(true);
    auto start = std::chrono::steady_clock::now();
    int64_t before = now_ms();
    sleep_ms(4000);
    EXPECT_EQ(now_ms() - before, 4000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(f.ticks2, 0) << "a sleep serves no events";
    do_events();
    EXPECT_EQ(f.ticks2, 1) << "a due timer fires once when events are served";
}

TEST(Timers, StopWithTheirFormAndRestartWithItsDesignState) {
    TestRuntime rt;
    auto& f = forms::get<TimerForm>();
    f.Timer2.set_interval(10);
    f.Timer2.set_timer_enabled(true);
    rt.run_for(50);
    int ticks = f.ticks2;
    EXPECT_EQ(ticks, 5);
    f.unload();
    rt.run_for(50);
    EXPECT_EQ(f.ticks2, ticks);
    f.load();
    EXPECT_FALSE(f.Timer2.timer_enabled());
}

TEST(Clock, TimeOfDayFollowsTheVirtualClock) {
    TestRuntime rt;
    rt.clock.set_time_of_day_ms(((23 * 60 + 59) * 60 + 58) * 1000LL);
    EXPECT_EQ(time_text(), "23:59:58");
    sleep_ms(3000);
    EXPECT_EQ(time_text(), "00:00:01");
    EXPECT_DOUBLE_EQ(seconds_since_midnight(), 1.0);
}
