// What a file dropped into the watched folder puts on the plotter's line besides its plot, and a
// line that stops taking the plot: files arrive through the folder watch on the virtual clock and
// the emulated plotter shows what it was sent and what it made of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/form11.h"
#include "viewer/form63.h"
#include "viewer/plotting.h"

namespace plot_run_test {
namespace {

// A marker of many short strokes, so that its stream takes the line well over a minute.
std::string long_marker(int strokes) {
    std::string s = "IN;SP1;";
    for (int i = 0; i < strokes; ++i) {
        const std::string x = std::to_string(40 * (i % 500)), y = std::to_string(40 * (i / 500));
        s += "PU" + x + "," + y + ";PD" + x + "," + std::to_string(40 * (i / 500) + 400) + ";";
    }
    return s + "PU0,0;SP0;";
}

void plots_on_its_own(Settings& s) {
    s.auto_detect_files = 1;
    s.pause_on_new_file = 0;
    s.show_progress_popup = 1;
}

bool has_meaning_starting(const emulator::Device& d, const std::string& start) {
    auto m = d.meanings();
    return std::any_of(m.begin(), m.end(), [&](const std::string& s) { return s.rfind(start, 0) == 0; });
}

TEST(LineGuard, ADroppedFileNameReachesThePlotterOnlyAsItsLabel) {
    PlotRun run(1, plots_on_its_own);
    watch_minimized(run);
    const std::string name = std::string("inj\x03!Z;!X5000,5000;!@7269;SP0;IN;") + ".plt";
    run.plot_file(name, marker(100, 50));
    ASSERT_TRUE(run.rt.run_until([&] { return !run.device->received().empty() && !viewer::plot_run_busy(); }, 60000));
    run.rt.run_for(10000);
    run.device->advance(run.rt.clock.now_ms());  // the port is closed: nothing else tells it the time

    // Printable ASCII only, chr 3 replaced, cut to the label length.
    const std::string label = "inj_!Z;!X5000,5000;!@7269;SP0;IN";
    ASSERT_EQ(label.size(), 32u);
    const std::string& got = run.device->received();
    EXPECT_EQ(got.substr(0, 4 + 2 + label.size() + 1 + 6), ";!O;LD" + label + "\x03" "ML100;");
    const auto meanings = run.device->meanings();
    ASSERT_GE(meanings.size(), 3u);
    EXPECT_EQ(meanings[0], "query !O") << "the firmware read first";
    EXPECT_EQ(meanings[1], "label " + label);
    EXPECT_EQ(meanings[2], "plot ML 100");
    EXPECT_FALSE(has_meaning_starting(*run.device, "store"));
    EXPECT_FALSE(has_meaning_starting(*run.device, "set !X"));
    EXPECT_TRUE(run.rt.host.messages().empty());
}

// ---- A line that takes nothing -------------------------------------------------------------------

constexpr int64_t kStillMs = 30000;
const char* const kHeldNote = "Plotter has taken nothing for 30 seconds: paused at its panel, or out of paper?";
const char* const kStopped = "Plot stopped: Plotter Port Error Device I/O error, Check Connections";

// Bytes the program put on the line from output `from` on.
size_t bytes_written(const emulator::Line& line, size_t from) {
    size_t n = 0;
    for (size_t i = from; i < line.writes.size(); ++i) n += line.writes[i].bytes.size();
    return n;
}

// The plotter takes the plot at the line rate, then stops reading and never says XOFF: the port's
// buffer fills, and 30 seconds after the plotter took its last byte the plot stops with the port's
// message and the status line says why. It is never taken as plotted.
TEST(LineGuard, ALineThatTakesNothingWithoutXoffStopsThePlot) {
    PlotRun run(1, plots_on_its_own);
    run.line->paced = true;
    watch_minimized(run);
    run.plot_file("drop.plt", long_marker(4000));
    ASSERT_TRUE(run.rt.run_until([&] { return run.device->received().size() > 3000; }, 60000));
    run.line->stalled = true;
    const size_t writes = run.line->writes.size(), received = run.device->received().size();
    const int64_t last_taken = run.rt.clock.now_ms();

    run.rt.run_for(kStillMs - 100);
    EXPECT_TRUE(viewer::plot_run_busy()) << "still waiting";
    EXPECT_EQ(run.device->received().size(), received) << "the plotter took nothing more";
    EXPECT_LE(bytes_written(*run.line, writes), 512u + 50u) << "only what the port's buffer takes";
    run.rt.host.expect_message(kStopped);
    ASSERT_TRUE(run.rt.run_until([&] { return !run.rt.host.messages().empty(); }, 1000));
    EXPECT_GE(run.rt.clock.now_ms() - last_taken, kStillMs);
    EXPECT_LE(run.rt.clock.now_ms() - last_taken, kStillMs + 20) << "counted from the last byte it took";
    EXPECT_EQ(forms::get<Form1>().now_sending, 0);
    EXPECT_EQ(run.queue.Text1.text(), "Plot stopped: the plotter took nothing for 30 seconds  drop.plt did not go out "
                                      "whole: it waits in the queue for you");
    EXPECT_EQ(sender().plot_busy, 0);

    // Freed later, the line brings the plotter nothing more of the plot.
    const size_t writes_at_stop = run.line->writes.size();
    run.line->stalled = false;
    run.rt.run_for(5000);
    EXPECT_EQ(run.line->writes.size(), writes_at_stop);
    EXPECT_EQ(run.device->received().size(), received) << "what the port held of the plot was dropped";
    EXPECT_FALSE(has_meaning_starting(*run.device, "plot SP 0")) << "the plot's end never went out";
}

// The operator pauses the plotter at its panel: it holds the plot with XOFF. After the bounded
// wait the progress windows and the status line say so, the plot waits on; the operator's
// continue lets the plot go on to its end and the note goes.
TEST(LineGuard, AnXoffHeldLongIsShownAndThePlotWaitsForTheOperator) {
    PlotRun run(1, plots_on_its_own, [](emulator::Profile& p) {
        p.buffer_size = 1024;
        p.high_water = 768;
        p.low_water = 256;
    });
    run.line->paced = true;
    run.plot_file("drop.plt", long_marker(1500));
    const std::string expected = run.stream_of("drop.plt", 499, true);
    watch_minimized(run);
    ASSERT_TRUE(run.rt.run_until([&] { return run.device->received().size() > 2000; }, 60000));
    run.event([&] { run.device->panel_pause(true, run.rt.clock.now_ms()); });
    ASSERT_TRUE(run.rt.run_until([] { return link().xoff_held == 1; }, 10000));
    const std::string status = run.queue.Text1.text();
    const size_t writes = run.line->writes.size();

    run.rt.run_for(kStillMs - 100);
    EXPECT_EQ(forms::get<form11>().Label10.caption(), "");
    run.rt.run_for(200);
    EXPECT_EQ(forms::get<form11>().Label10.caption(), kHeldNote);
    EXPECT_EQ(forms::get<Form63>().Label1.caption(), kHeldNote);
    EXPECT_EQ(run.queue.Text1.text(), kHeldNote);
    run.rt.run_for(10 * kStillMs);
    EXPECT_TRUE(viewer::plot_run_busy()) << "held, not stopped";
    EXPECT_EQ(run.line->writes.size(), writes) << "nothing sent while held";

    run.event([&] { run.device->panel_pause(false, run.rt.clock.now_ms()); });
    ASSERT_TRUE(run.rt.run_until([] { return link().xoff_held == 0; }, 10000));
    run.rt.run_for(10);
    EXPECT_EQ(forms::get<form11>().Label10.caption(), "");
    EXPECT_EQ(forms::get<Form63>().Label1.caption(), "");
    EXPECT_EQ(run.queue.Text1.text(), status);
    ASSERT_TRUE(run.run_to_end());
    run.rt.run_for(10000);
    const std::string& got = run.device->received();
    EXPECT_EQ(got.substr(got.find("LD")), expected) << "the whole plot went out, once";
    EXPECT_EQ(run.device->lost(), 0u);
    EXPECT_TRUE(run.rt.host.messages().empty());
}

}  // namespace
}  // namespace plot_run_test
