// Stopping a plot never leaves half a command on the plotter: whatever stops it (an abort at any
// moment of a send, "Exit" while it goes out) the plotter is given only whole commands of the file,
// the abort once; and a program left running in watch mode keeps watching.
#include <gtest/gtest.h>

#include "core/form1.h"
#include "viewer/plotting.h"

namespace plot_run_test {
namespace {

size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A block of the send ends wherever its count falls, inside numbers as often as not: an abort at
// each of many moments of the send finishes the command in flight before the plotter is told to
// stop, so the plotter moves only to points the file holds, and hears ESC ".K" once.
TEST(Stopping, AnAbortAtAnyMomentOfASendLeavesOnlyWholeCommandsOfTheFile) {
    for (const AbortButton& abort : abort_buttons()) {
        for (size_t moment = 700; moment < 1500; moment += 61) {
            SCOPED_TRACE(std::string(abort.name) + " after " + std::to_string(moment) + " bytes");
            PlotRun run;
            run.line->paced = true;  // the bytes reach the plotter at the line rate, as on a cable
            run.plot_file("a.plt", long_marker());
            const std::set<std::pair<long, long>> points = points_of(run.stream_of("a.plt", 0, true));
            run.event([&] { run.queue.show(); });
            run.queue_entries({"a.plt"});
            run.event([&] { run.queue.Command3.click(); });  // "Plot all in Queue"
            ASSERT_TRUE(run.rt.run_until([&] { return run.device->received().size() > moment; }));
            run.event([&] { abort.press(run); });
            ASSERT_TRUE(run.run_to_end());
            run.rt.run_for(5000);
            for (const auto& move : moves_of(*run.device))
                EXPECT_TRUE(points.count(move)) << "a move to " << move.first << "," << move.second << " no file holds";
            EXPECT_EQ(count_of(run.device->received(), kEsc + ".K"), 1u);
        }
    }
}

// "Exit" of the main window while the watch plots is refused as "Exit All" refuses it: the plot
// goes out whole. Left without a plot, the program keeps running in watch mode and keeps watching,
// and says so once, with how to end it.
TEST(Stopping, ExitDuringAPlotIsRefusedAndAProgramLeftWatchingKeepsWatching) {
    PlotRun run(1, unattended);
    const std::string file = long_marker();
    forms::get<Form1>().tamra = 1;
    watch_minimized(run);
    run.plot_file("a.plt", file);
    ASSERT_TRUE(run.rt.run_until([&] { return run.device->received().size() > 2000; }));
    run.rt.host.expect_message("Can not 'Exit' while Plotting screen will Minimize");
    run.event([&] { forms::get<Form1>().Command5.click(); });  // "Exit "
    ASSERT_TRUE(plotted(run, 1));
    EXPECT_NE(run.device->received().find(file), std::string::npos) << "the plot went out whole";

    run.rt.host.expect_message(still_watching(kPlotFolder));
    run.event([&] { forms::get<Form1>().Command5.click(); });
    EXPECT_EQ(run.rt.host.messages().size(), 2u) << "one word";
    EXPECT_TRUE(forms::get<Form1>().visible());
    EXPECT_EQ(run.queue.window_state(), platform::WindowState::Minimized);
    run.plot_file("b.plt", marker(200, 60));
    ASSERT_TRUE(plotted(run, 2));
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b"}));
}

// The watch plots the last file it queued (in the Vizor's run it has left the queue); the operator
// brings the window up and leaves it ("Exit All", shown as "Exit" while watching, or its close box).
// That is refused with its word whatever the queue holds: the window goes out of sight, the plot
// goes out whole and the watch goes on, plotting the file dropped next.
TEST(Stopping, LeavingTheWatchWhileItsLastFilePlotsIsRefusedAndTheWatchGoesOn) {
    const std::pair<const char*, std::function<void(Form8&)>> leaves[] = {
        {"Exit All", [](Form8& q) { q.Command13.click(); }},
        {"the close box", [](Form8& q) { q.unload(); }},
    };
    for (bool plot_only : {false, true}) {
        for (const auto& [name, leave] : leaves) {
            SCOPED_TRACE(std::string(plot_only ? "plot-only, " : "Vizor, ") + name);
            PlotRun run(1, unattended);
            const std::string a = sending_dropped_marker(run, plot_only);
            if (!plot_only) {
                ASSERT_TRUE(queued(run).empty()) << "the file going out has left the queue";
            }
            run.event([&] { run.queue.set_window_state(platform::WindowState::Normal); });
            run.rt.host.expect_message("Can not 'Exit' while Plotting screen will Minimize");
            run.event([&] { leave(run.queue); });
            EXPECT_TRUE(run.queue.loaded());
            EXPECT_EQ(run.queue.window_state(), platform::WindowState::Minimized);
            EXPECT_TRUE(run.queue.Timer1.timer_enabled()) << "still watching";
            ASSERT_TRUE(plotted(run, 1));
            EXPECT_FALSE(run.exists(a)) << "plotted whole, then deleted";
            run.plot_file("b.plt", marker(200, 60));
            ASSERT_TRUE(plotted(run, 2));
            EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b"}));
        }
    }
}

// "Plotter Controls" refused while a plot goes out changes nothing: the firmware version, read once
// in the run, is not asked again by the next plot.
TEST(Stopping, APlotterControlsPressRefusedDuringAPlotLeavesTheVersionAsRead) {
    PlotRun run;
    sending_queued_marker(run);
    run.rt.host.expect_message(viewer::kPleaseWait);
    run.event([&] { forms::get<Form1>().Command6.click(); });  // "Plotter Controls"
    ASSERT_TRUE(run.run_to_end());
    run.queue_entries({"b.plt"});
    run.event([&] { run.queue.Command3.click(); });
    ASSERT_TRUE(run.run_to_end());
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(count_of(run.device->received(), "!O;"), 1u) << "the version asked once in the run";
}

}  // namespace
}  // namespace plot_run_test
