// The plot run: "Plot" and "Plot all in Queue" through the queue stepping to the emulated plotter,
// with the idle waits, the pauses, "Abort All", the log, the last-plotted copies and auto delete.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/form1.h"
#include "core/form11.h"
#include "calibration/form54.h"
#include "plotfiles/form42.h"
#include "plotter_controls/form34.h"
#include "viewer/form18.h"
#include "viewer/plotting.h"

namespace plot_run_test {
namespace {

// The bytes an abort puts on the line. The Sending case checks they arrive partway through the
// received stream, and every abort case checks the received stream ends with them, so nothing
// follows the abort.
const std::string kAbortSequence = "!Z;PU0,0;PU0,0;" + kEsc + ".K";

// True when s ends with end. The size check comes first, so a longer end fails before compare
// could be given an offset below zero.
bool ends_with(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Counts occurrences that do not overlap: each search restarts just past the previous match, so
// "aaaa" with "aa" gives 2, not 3.
size_t count_of(const std::string& s, const std::string& part) {
    size_t n = 0;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + part.size())) ++n;
    return n;
}

// A marker of many short moves, so that its send lasts a while.
std::string long_marker() {
    // Opens and closes like a normal marker, so the plotter sees a complete file.
    std::string s = "IN;SP1;PU0,0;";
    // 3000 short pen-down moves: x steps by 10 up to 30000, and y cycles through 40, 80 … 240, 0
    // as i % 7 runs round. The length keeps the send going long enough for a test to act after
    // 2000 bytes have arrived.
    for (int i = 1; i <= 3000; ++i) s += "PD" + std::to_string(i * 10) + "," + std::to_string(i % 7 * 40) + ";";
    return s + "PU0,0;SP0;";
}

// Three queued markers of 100, 200 and 300 mm.
void three_markers(PlotRun& run) {
    // The log checks show how the first argument is reported: 100, 200 and 300 are logged as 10cm,
    // 20cm and 30cm.
    run.plot_file("a.plt", marker(100, 50));
    run.plot_file("b.plt", marker(200, 60));
    run.plot_file("c.plt", marker(300, 70));
}

// The end-of-run check used across the tests. The run flag, the sender's plot_busy, the link's
// port_open and Form1's MSComm1 must all be released, or a later press would be refused or would
// find a port still held.
bool nothing_left_busy() {
    return !viewer::plot_run_busy() && sender().plot_busy == 0 && link().port_open == 0 &&
           !forms::get<Form1>().MSComm1.PortOpen();
}

TEST(PlotRun, PlotAllInQueueSendsEveryFileInOrderWithItsLogLineAndItsCopy) {
    PlotRun run;
    three_markers(run);
    // Built before the run from the sources, so the received bytes can be compared whole. Only the
    // first file's stream gets the extra argument, because it is the one sent at the start of the
    // run.
    const std::string expected =
        run.stream_of("a.plt", 100, true) + run.stream_of("b.plt", 200) + run.stream_of("c.plt", 300);
    run.queue_entries({"a.plt", "b.plt", "c.plt"});
    // The queue's Command3 starts the run; event delivers the click as one UI event before control
    // returns here.
    run.event([&] { run.queue.Command3.click(); });
    EXPECT_EQ(list_of(run.queue.List1), (std::vector<std::string>{"b.plt", "c.plt"}))
        << "the first entry leaves the queue as soon as its stream has started";
    EXPECT_EQ(run.streams().size(), 1u) << "the next file waits until this one has been sent";
    // ASSERT stops the test if run_to_end reports failure, so the checks below are never made on a
    // run that did not end.
    ASSERT_TRUE(run.run_to_end());

    // After the prefix, the three streams appear back to back in queue order, with nothing between
    // them.
    EXPECT_EQ(run.device->received(), ";!O;" + expected) << "the firmware is read once, at the first plot";
    // An empty first item means each entry has been taken off as its stream started.
    EXPECT_TRUE(run.queue.List1.List(0).empty());
    EXPECT_FALSE(run.viewer.visible()) << "the queue window plots with the viewer hidden";
    // List2 of the viewer records each plotted file, in the order it went out.
    EXPECT_EQ(list_of(run.viewer.List2), (std::vector<std::string>{"a.plt", "b.plt", "c.plt"}));
    // Each line carries the marker length in cm (100 becomes 10cm) and the file name, one line per
    // file in plot order.
    EXPECT_EQ(run.log_lines(), (std::vector<std::string>{"12/12/2026    10:00:00    Length =  10cm    a.plt",
                                                         "12/12/2026    10:00:00    Length =  20cm    b.plt",
                                                         "12/12/2026    10:00:00    Length =  30cm    c.plt"}));
    // Each last-plotted copy must match its source byte for byte.
    for (const char* name : {"a.plt", "b.plt", "c.plt"})
        EXPECT_EQ(run.rt.read_file(std::string(kLastPlotted) + "\\" + name),
                  run.rt.read_file(std::string(kPlotFolder) + "\\" + name));
    EXPECT_TRUE(nothing_left_busy());
    // A clean run raises no message box at all.
    EXPECT_TRUE(run.rt.host.messages().empty());
}

// The trailing lambdas adjust the settings and the emulated plotter before the run object starts
// its run.
TEST(PlotRun, SendOneAtATimeAsksThePlotterEveryHalfSecondUntilItReportsIdle) {
    // The plotter draws 100 bytes a second: it is still busy when each stream has been sent.
    PlotRun run(4, [](Settings& s) { s.send_one_at_a_time = 1; }, [](emulator::Profile& p) { p.work_rate = 100; });
    three_markers(run);
    run.queue_entries({"a.plt", "b.plt", "c.plt"});
    run.event([&] { run.queue.Command3.click(); });
    ASSERT_TRUE(run.run_to_end());

    EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b", "c"}));
    // The status query written while waiting for idle. The checks below count it and time its
    // writes.
    const std::string status = kEsc + ".O;";
    const std::vector<std::string> streams = run.streams();
    // Everything received before the first file's "LDa" is what preceded that file; no status
    // query may be among it.
    EXPECT_EQ(count_of(run.device->received().substr(0, run.device->received().find("LDa")), status), 0u)
        << "the first file is sent without waiting";
    // The last stream is left out because no file follows it, so nothing waits after it.
    for (size_t k = 0; k + 1 < streams.size(); ++k) {
        EXPECT_GE(count_of(streams[k], status), 2u) << "asked until the answer read 8";
        EXPECT_TRUE(ends_with(streams[k], status)) << "the next stream follows the idle answer";
    }
    // Times of the writes that are exactly one status query, gathered in write order.
    std::vector<int64_t> asked;
    for (const auto& w : run.line->writes)
        if (w.bytes == status) asked.push_back(w.at_ms);
    // A gap under 1000 ms lies between two polls of the same wait. Longer gaps span a whole stream
    // between two waits and are not checked. For example, polls at 1200 and 1703 ms pass, while
    // 1200 and 1500 fail.
    for (size_t k = 1; k < asked.size(); ++k)
        if (asked[k] - asked[k - 1] < 1000) {
            EXPECT_GE(asked[k] - asked[k - 1], 500);
            EXPECT_LT(asked[k] - asked[k - 1], 510);
        }
    // The emulator's reading of what it answered. A "status: busy" among them shows at least one
    // poll really found the plotter busy, so the wait loop was exercised and not skipped.
    const std::vector<std::string> meanings = run.device->meanings();
    EXPECT_NE(std::find(meanings.begin(), meanings.end(), "status: busy"), meanings.end());
    EXPECT_TRUE(nothing_left_busy());
}

TEST(PlotRun, PauseBetweenMarkersWaitsInThePausedWindowForContinue) {
    // With pauses between markers, three files give two pauses: before b and before c.
    PlotRun run(1, [](Settings& s) { s.pause_between_markers = 1; });
    three_markers(run);
    // One Continue (Command1) is queued for each expected pause.
    for (int i = 0; i < 2; ++i) run.when_paused(&Form70::Command1);
    run.queue_entries({"a.plt", "b.plt", "c.plt"});
    run.event([&] { run.queue.Command3.click(); });
    ASSERT_TRUE(run.run_to_end());
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b", "c"}));
    // After the last file the pause window must be unloaded, not just hidden.
    EXPECT_FALSE(forms::get<Form70>().loaded());
    // Counts how often the pause window was shown, which must match the two gaps between three
    // markers.
    EXPECT_EQ(std::count(run.rt.host.shown_forms().begin(), run.rt.host.shown_forms().end(), "Form70"), 2);
    EXPECT_TRUE(nothing_left_busy());
}

TEST(PlotRun, APauseMarkPausesEvenBeforeTheFirstFileAndIsLeftOutOfItsName) {
    PlotRun run;
    three_markers(run);
    std::string label;
    // Runs during event processing: it records the pause window's caption, then presses Continue
    // so the run can go on.
    run.rt.host.during_events([&] {
        label = forms::get<Form70>().Label1.caption();
        forms::get<Form70>().Command1.click();
    });
    // The "<P>" prefix marks a pause before that entry. Here it sits on the first entry, so the
    // run pauses before anything is sent.
    run.queue_entries({"<P>a.plt", "b.plt"});
    run.event([&] { run.queue.Command3.click(); });
    ASSERT_TRUE(run.run_to_end());
    // The caption names the file without the "<P>" mark.
    EXPECT_EQ(label, "Marker a.plt Waiting");
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(list_of(run.viewer.List2), (std::vector<std::string>{"a.plt", "b.plt"}));
    ASSERT_EQ(run.log_lines().size(), 2u);
    // The log, List2 and the last-plotted copy all use the bare name, not the marked one.
    EXPECT_TRUE(ends_with(run.log_lines()[0], "cm    a.plt"));
    EXPECT_TRUE(run.exists(std::string(kLastPlotted) + "\\a.plt"));
}

TEST(PlotRun, ExitQueueAndAmendEndsTheRunBeforeTheMarkerAndLeavesTheQueue) {
    PlotRun run(1, [](Settings& s) { s.pause_between_markers = 1; });
    three_markers(run);
    // Command2 of the pause window ends the run at the first pause, which comes before b.
    run.when_paused(&Form70::Command2);
    run.queue_entries({"a.plt", "b.plt", "c.plt"});
    run.event([&] { run.queue.Command3.click(); });
    ASSERT_TRUE(run.run_to_end());
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"a"}));
    // The entries not yet plotted stay in the queue, so they can be amended and plotted later.
    EXPECT_EQ(list_of(run.queue.List1), (std::vector<std::string>{"b.plt", "c.plt"}));
    // The run's flags are cleared as well, so the next press starts fresh and no later plot end
    // takes the run up again.
    EXPECT_EQ(run.queue.plot_all_in, 0);
    EXPECT_FALSE(forms::get<Form70>().loaded());
    EXPECT_EQ(sender().queue_run, 0);
    EXPECT_TRUE(nothing_left_busy());
    // The form11 window is hidden once the run has ended.
    EXPECT_FALSE(forms::get<form11>().visible());
}

TEST(PlotRun, AbortAllStopsTheRunWhereverItIsSendsTheAbortAndClosesThePort) {
    enum class When { Sending, WaitingForIdle, Paused };
    // The same abort is tried at each of the three places a run can be: mid-send, polling for
    // idle, and at a pause.
    for (When when : {When::Sending, When::WaitingForIdle, When::Paused}) {
        SCOPED_TRACE(static_cast<int>(when));
        PlotRun run(
            4,
            [&](Settings& s) {
                // Each setting is switched on only for the case that needs that kind of wait.
                s.send_one_at_a_time = when == When::WaitingForIdle ? 1 : 0;
                s.pause_between_markers = when == When::Paused ? 1 : 0;
            },
            [](emulator::Profile& p) { p.work_rate = 100; });
        // Only the Sending case needs a long stream, so that the click lands while bytes are still
        // going out.
        run.plot_file("a.plt", when == When::Sending ? long_marker() : marker(100, 50));
        run.plot_file("b.plt", marker(200, 60));
        run.queue_entries({"a.plt", "b.plt"});
        // For the two waiting cases, Command1 (Abort All) is clicked from inside the wait itself.
        if (when != When::Sending) run.when_waiting([&] { run.queue.Command1.click(); });
        run.event([&] { run.queue.Command3.click(); });
        if (when == When::Sending) {
            // Waits until more than 2000 bytes have arrived, so the abort lands mid-send.
            ASSERT_TRUE(run.rt.run_until([&] { return run.device->received().size() > 2000; }));
            run.event([&] { run.queue.Command1.click(); });
            // find returns npos, which is larger than any size, when the sequence is missing; so
            // this passes only if the abort was received.
            EXPECT_LT(run.device->received().find(kAbortSequence), run.device->received().size());
        }
        ASSERT_TRUE(run.run_to_end());
        // Five more seconds of emulated time let any late, queued step show itself before the
        // checks.
        run.rt.run_for(5000);
        EXPECT_EQ(run.announced(), (std::vector<std::string>{"a"})) << "nothing after the abort";
        EXPECT_TRUE(ends_with(run.device->received(), kAbortSequence)) << "the abort, ESC \".K\" once";
        EXPECT_TRUE(nothing_left_busy());
        EXPECT_FALSE(forms::get<Form70>().loaded());
        // The Abort All button is hidden again once the run has ended.
        EXPECT_FALSE(run.queue.Command1.visible());
        EXPECT_TRUE(run.viewer.Command6.visible()) << "Plot is there again for the next plot";
    }
}

TEST(PlotRun, LeavingTheViewerWhileTheRunWaitsEndsTheRun) {
    PlotRun run(1, [](Settings& s) { s.pause_between_markers = 1; });
    three_markers(run);
    // Two files on show, so pressing Plot asks through Form18 which files to plot.
    run.show({"a.plt", "b.plt"});
    // Command4 is pressed from inside the pause before b; the viewer unloads while the run waits.
    run.when_waiting([&] { run.viewer.Command4.click(); });  // "Exit"
    run.event([&] { run.viewer.Command6.click(); });
    // Form18's Command3 plots every file in the queue, as the test below shows.
    run.event([&] { forms::get<Form18>().Command3.click(); });
    ASSERT_TRUE(run.run_to_end());
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"a"}));
    EXPECT_FALSE(run.viewer.loaded());
    EXPECT_FALSE(forms::get<Form70>().loaded());
    EXPECT_TRUE(nothing_left_busy());
}

TEST(PlotRun, DisplayedFileOnlyPlotsTheFileOnShowOnce) {
    PlotRun run;
    three_markers(run);
    run.show({"a.plt", "b.plt", "c.plt"});
    // Selects the second entry, b.plt, as the file on show.
    run.event([&] { run.viewer.List1.set_ListIndex(1); });
    run.event([&] { run.viewer.Command6.click(); });
    ASSERT_TRUE(forms::get<Form18>().visible());
    // plot_busy is already set while the choice is open, so other presses are refused until it is
    // answered or closed.
    EXPECT_EQ(sender().plot_busy, 1);
    // Form18's Command2 plots just the file on show.
    run.event([&] { forms::get<Form18>().Command2.click(); });
    ASSERT_TRUE(run.run_to_end());
    EXPECT_FALSE(forms::get<Form18>().loaded());
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(run.log_lines().size(), 1u);
    // A single-file plot leaves the queue as it was.
    EXPECT_EQ(list_of(run.queue.List1), (std::vector<std::string>{"a.plt", "b.plt", "c.plt"}));
    EXPECT_TRUE(nothing_left_busy());
}

TEST(PlotRun, AllFilesInQueueFromThePlotChoicePlotsEachEntryOnce) {
    PlotRun run;
    three_markers(run);
    run.show({"a.plt", "b.plt", "c.plt"});
    run.event([&] { run.viewer.Command6.click(); });
    run.event([&] { forms::get<Form18>().Command3.click(); });
    ASSERT_TRUE(run.run_to_end());
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(list_of(run.queue.List1), (std::vector<std::string>{"a.plt", "b.plt", "c.plt"}))
        << "the viewer's Plot takes nothing off the queue";
}

TEST(PlotRun, OneFileOrMergedFilesArePlottedWithoutAsking) {
    // Neither case asks: one file is plotted directly, and merged files go out as a single stream.
    for (int merge : {0, 1}) {
        SCOPED_TRACE(merge);
        // merge_nest is a byte in the settings, so the loop value is narrowed to fit it.
        PlotRun run(1, [&](Settings& s) { s.merge_nest = static_cast<uint8_t>(merge); });
        three_markers(run);
        run.show(merge == 1 ? std::vector<std::string>{"a.plt", "b.plt"} : std::vector<std::string>{"c.plt"});
        run.event([&] { run.viewer.Command6.click(); });
        EXPECT_FALSE(forms::get<Form18>().loaded());
        ASSERT_TRUE(run.run_to_end());
        // Merging a and b still gives exactly one stream.
        ASSERT_EQ(run.streams().size(), 1u);
        if (merge == 1) {
            EXPECT_NE(run.streams()[0].find("PD8000,4800;"), std::string::npos) << "b stands beside a";
        } else {
            EXPECT_EQ(run.announced()[0], "c");
        }
    }
}

TEST(PlotRun, AFileThatCannotBeReadIsPassedOverAndTheRunGoesOn) {
    PlotRun run;
    three_markers(run);
    // The message must appear once and name the missing file with its full path.
    run.rt.host.expect_message("Cannot read file C:\\marlo_plot_files\\gone.plt");
    // gone.plt has no source, so it is passed over between a and c.
    run.queue_entries({"a.plt", "gone.plt", "c.plt"});
    run.event([&] { run.queue.Command3.click(); });
    ASSERT_TRUE(run.run_to_end());
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "c"}));
    // The skipped entry is not recorded as plotted.
    EXPECT_EQ(list_of(run.viewer.List2), (std::vector<std::string>{"a.plt", "c.plt"}));
    EXPECT_TRUE(nothing_left_busy());
}

TEST(PlotRun, ARefusedPressChangesNothing) {
    // Each case sets one reason for a refusal and names the message it should raise.
    struct Case {
        const char* name;
        uint8_t port;
        uint8_t busy;
        const char* message;
    };
    const Case cases[] = {
        {"no plotter port", 0, 0, "No Com Port Set"},
        {"a plot in progress", 1, 1, "Please wait until current plot has been sent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotRun run(1, [&](Settings& s) { s.plotter1_port = c.port; });
        three_markers(run);
        run.show({"a.plt"});
        // Values that differ from the defaults are set before the press, so any reset the refused
        // press made would show below.
        sender().plot_busy = c.busy;
        run.viewer.frames_made = 1;
        run.queue.plot_all_in = 1;
        run.viewer.Text12.set_text("130");
        run.rt.host.expect_message(c.message);
        run.event([&] { run.viewer.Command6.click(); });
        EXPECT_EQ(run.viewer.frames_made, 1);
        EXPECT_EQ(run.queue.plot_all_in, 1);
        EXPECT_EQ(run.viewer.Text12.text(), "130");
        EXPECT_EQ(sender().plot_busy, c.busy);
        // A refused press writes nothing to the plotter.
        EXPECT_TRUE(run.device->received().empty());
    }
}

TEST(PlotRun, NothingStartsASecondRunWhileARunWaits) {
    // Sending one file at a time to a slow plotter keeps the run waiting for idle long enough for
    // the hook to fire.
    PlotRun run(4, [](Settings& s) { s.send_one_at_a_time = 1; }, [](emulator::Profile& p) { p.work_rate = 100; });
    three_markers(run);
    run.show({"a.plt", "b.plt"});
    // Runs while the run waits between a and b: both Plot and "Plot all in Queue" are pressed, and
    // each must be refused with the wait message.
    run.when_waiting([&] {
        run.rt.host.expect_message("Please wait until current plot has been sent");
        run.viewer.Command6.click();
        run.rt.host.expect_message("Please wait until current plot has been sent");
        run.queue.Command3.click();
    });
    run.event([&] { run.viewer.Command6.click(); });
    run.event([&] { forms::get<Form18>().Command3.click(); });
    ASSERT_TRUE(run.run_to_end());
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b"}));
    // Exactly the two refusals, with no other message in the run.
    EXPECT_EQ(run.rt.host.messages().size(), 2u);
}

TEST(PlotRun, APlotChoiceAnsweredWhileAnotherRunGoesOutStartsNothing) {
    PlotRun run;
    three_markers(run);
    run.plot_file("big.plt", long_marker());
    run.show({"a.plt", "b.plt"});
    // Two files on show, so Plot opens Form18 and leaves the answer pending.
    run.event([&] { run.viewer.Command6.click(); });
    ASSERT_TRUE(forms::get<Form18>().visible());
    run.queue_entries({"big.plt"});
    // The queue run starts while the choice is still open and takes the plotter with big.plt.
    run.event([&] { run.queue.Command3.click(); });
    ASSERT_TRUE(viewer::plot_run_busy());
    run.rt.host.expect_message("Please wait until current plot has been sent");
    // Answering the choice now is refused, so only the queue run's file goes out.
    run.event([&] { forms::get<Form18>().Command3.click(); });
    ASSERT_TRUE(run.run_to_end());
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"big"}));
}

TEST(PlotRun, SelectPlotterTakesTheChosenPortFirstAndNeverUnderARunningSend) {
    // A second emulated plotter, connected on port 3 so that selecting it can be told apart from
    // the default device.
    auto other = std::make_shared<emulator::Device>(emulator::make_profile(1, 52.1));
    PlotRun run(1, [](Settings& s) {
        s.plotter2_port = 2;
        s.plotter3_port = 3;
    });
    emulator::connect(3, other);
    run.plot_file("big.plt", long_marker());
    run.show({"big.plt"});
    // Frame16 holds the plotter choice, shown because more than one plotter port is set.
    EXPECT_TRUE(run.viewer.Frame16.visible());
    run.event([&] { run.viewer.Option12.set_value(true); });
    // Command30 applies the choice, switching the port to 3 before big.plt is sent there.
    run.event([&] { run.viewer.Command30.click(); });
    EXPECT_EQ(cfg().com_port, 3);
    // Waits until the send to port 3 is well under way before trying to switch.
    ASSERT_TRUE(run.rt.run_until([&] { return other->received().size() > 1000; }));
    run.event([&] { run.viewer.Option10.set_value(true); });
    run.rt.host.expect_message("Please wait until current plot has been sent");
    // The second press is refused with the wait message, so the port is left alone.
    run.event([&] { run.viewer.Command30.click(); });
    EXPECT_EQ(cfg().com_port, 3) << "no port switched under the send";
    ASSERT_TRUE(run.run_to_end());
    // The default device got nothing: the whole plot went to port 3.
    EXPECT_TRUE(run.device->received().empty());
    // The stream on port 3 starts with the plot's opening bytes, so nothing reached it before this
    // plot.
    EXPECT_EQ(other->received().find(";!O;LDbig\x03"), 0u);
    EXPECT_TRUE(ends_with(other->received(), "SP0;\r\n")) << "sent whole";

    // With no option ticked, the press is refused with "No Plotter Selected".
    run.event([&] { run.viewer.Option10.set_value(false); });
    run.rt.host.expect_message("No Plotter Selected");
    run.event([&] { run.viewer.Command30.click(); });
    EXPECT_EQ(cfg().com_port, 3);
    // Even a refused selection leaves the port of the plotter in use open again.
    EXPECT_EQ(link().port_open, 1) << "the port is opened again on the plotter in use";
}

TEST(PlotRun, PlotIsFreeAgainAfterItsDialogClosesOrTheMarksAreNotFound) {
    {
        SCOPED_TRACE("the plot choice closed by its frame");
        PlotRun run;
        three_markers(run);
        run.show({"a.plt", "b.plt"});
        run.event([&] { run.viewer.Command6.click(); });
        // Closing Form18 by its frame, not by a button, must still release plot_busy.
        run.event([&] { forms::get<Form18>().unload(); });
        EXPECT_EQ(sender().plot_busy, 0);
        run.event([&] { run.viewer.Command6.click(); });
        EXPECT_TRUE(forms::get<Form18>().visible());
    }
    {
        SCOPED_TRACE("the cutter's plot options closed without plotting");
        // The extra lambda shows Form42 on Plot; closing it without plotting must free the press.
        PlotRun run(5, [](Settings& s) { s.plot_options_hidden = 0; });
        three_markers(run);
        run.show({"a.plt"});
        run.event([&] { run.viewer.Command6.click(); });
        ASSERT_TRUE(forms::get<Form42>().visible());
        run.event([&] { forms::get<Form42>().unload(); });
        run.event([&] { run.viewer.Command6.click(); });

        EXPECT_TRUE(forms::get<Form42>().visible()) << "no 'Please wait': the press goes on";
    }
    {
        SCOPED_TRACE("the sheet size closed, then a mark error");
        // With plot options hidden and the sensor in use, Plot shows Form54 (the sheet size)
        // instead.
        PlotRun run(5, [](Settings& s) { s.plot_options_hidden = 1; });
        three_markers(run);
        run.show({"a.plt"});
        cfg().use_sensor = 1;
        run.event([&] { run.viewer.Command6.click(); });
        ASSERT_TRUE(forms::get<Form54>().visible());
        run.event([&] { forms::get<Form54>().unload(); });
        run.event([&] { run.viewer.Command6.click(); });
        ASSERT_TRUE(forms::get<Form54>().visible()) << "no 'Please wait': the press goes on";
        // Lets OK-only message boxes pass, so the mark error can be reported and the test can go
        // on.
        run.rt.host.allow_ok_messages(true);
        run.event([&] { forms::get<Form54>().Command2.click(); });  // no marks printed on the sheet
        EXPECT_EQ(sender().plot_busy, 0);
        // Nothing is sent after the mark error.
        EXPECT_EQ(run.device->received().find("!Z0"), std::string::npos) << "nothing plotted after a mark error";
        EXPECT_FALSE(viewer::plot_run_busy());
        // The mark error was reported to the operator.
        EXPECT_FALSE(run.rt.host.messages().empty());
    }
}

TEST(PlotRun, PortNinetyNineWritesTheOutputFileWithoutEverMarkingPlotBusy) {
    // With port 99 set, the plot goes to a file instead of to a port.
    PlotRun run(1, [](Settings& s) { s.plotter1_port = 99; });
    three_markers(run);
    run.show({"a.plt"});
    run.rt.host.expect_message("Plot File saved as C:\\marlo_system_output_files\\marlo_hpgl.plt");
    run.event([&] { run.viewer.Command6.click(); });
    EXPECT_EQ(sender().plot_busy, 0);
    // The saved file holds exactly the stream the writer built.
    EXPECT_EQ(run.rt.read_file("C:\\marlo_system_output_files\\marlo_hpgl.plt"), plotfiles::writer().stream());
    // The file is logged and copied as a real plot would be.
    EXPECT_EQ(run.log_lines().size(), 1u);
    EXPECT_TRUE(run.exists(std::string(kLastPlotted) + "\\a.plt"));
    // Nothing was written to the line.
    EXPECT_TRUE(run.line->writes.empty());
}

TEST(PlotRun, AutoDeleteKeepsASourceWhileAnEntryStillWaitsForIt) {
    PlotRun run(1, [](Settings& s) {
        s.delete_after_plot = 1;
        s.pause_between_markers = 1;
    });
    three_markers(run);
    const std::string a = std::string(kPlotFolder) + "\\a.plt", b = std::string(kPlotFolder) + "\\b.plt";
    std::vector<bool> a_there, b_there;
    // Three pause hooks record whether a and b are still there each time the pause window is up,
    // then continue. Hooks that fire while the window is hidden return at once.
    for (int i = 0; i < 3; ++i)
        run.rt.host.during_events([&] {
            Form70& paused = forms::get<Form70>();
            if (!paused.visible()) return;
            a_there.push_back(run.exists(a));
            b_there.push_back(run.exists(b));
            paused.Command1.click();
        });
    // The upper-case entry names the same source as a.plt, so a must survive until that entry has
    // been sent.
    run.queue_entries({"a.plt", "b.plt", "<P>A.PLT"});
    run.event([&] { run.queue.Command3.click(); });
    ASSERT_TRUE(run.run_to_end());
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b", "A"}));
    // Paused before b (between markers), then before "<P>A.PLT" twice (between markers, its mark).
    EXPECT_EQ(a_there, (std::vector<bool>{true, true, true})) << "a is queued again under its pause mark";
    // b is there at the first pause, before it is sent, and deleted once its copy has been made.
    EXPECT_EQ(b_there, (std::vector<bool>{true, false, false}));
    // a goes only after the last entry naming it has been plotted; both copies stay.
    EXPECT_FALSE(run.exists(a));
    EXPECT_TRUE(run.exists(std::string(kLastPlotted) + "\\a.plt"));
    EXPECT_TRUE(run.exists(std::string(kLastPlotted) + "\\b.plt"));
}

TEST(PlotRun, ASourceWhoseCopyFailedIsNeverDeletedAndTheRunGoesOn) {
    PlotRun run(1, [](Settings& s) { s.delete_after_plot = 1; });
    three_markers(run);
    // The last-plotted folder cannot be made: a file stands where it belongs.
    run.rt.write_file("C:\\marlo_config\\marlo_user_files", "in the way");
    // Said once for the run: a queue plotting on its own must not stop on a box for every file.
    run.rt.host.expect_message("Could not copy C:\\marlo_plot_files\\a.plt into the last plotted folder "
                               "C:\\marlo_config\\marlo_user_files: Path/File access error");
    // The copy fails for a first, which raises the one message box; b fails afterwards and is only
    // reported in the queue's Text1.
    run.queue_entries({"a.plt", "b.plt"});
    run.event([&] { run.queue.Command3.click(); });
    ASSERT_TRUE(run.run_to_end());
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(run.queue.Text1.text(), "Could not copy C:\\marlo_plot_files\\b.plt into the last plotted folder "
                                      "C:\\marlo_config\\marlo_user_files: Path/File access error");
    // A source whose copy failed is kept even with auto delete on.
    EXPECT_TRUE(run.exists(std::string(kPlotFolder) + "\\a.plt"));
    EXPECT_TRUE(run.exists(std::string(kPlotFolder) + "\\b.plt"));
    EXPECT_TRUE(nothing_left_busy());
}

TEST(PlotRun, TheFolderWatchStartsNewFilesOnlyOnceTheRunHasEnded) {
    PlotRun run(1, [](Settings& s) {
        s.auto_detect_files = 1;
        s.delete_after_plot = 1;
        s.pause_between_markers = 1;
        s.pause_on_new_file = 0;
        s.not_first_run = 1;
    });
    run.plot_file("a.plt", marker(100, 50));
    run.plot_file("b.plt", marker(200, 60));
    // While the run waits before b, a new file is dropped into the watched folder and found there.
    std::function<void()> drop_then_continue = [&] {
        Form70& paused = forms::get<Form70>();
        if (!paused.visible()) return run.rt.host.during_events(drop_then_continue);
        run.plot_file("d.plt", marker(300, 70));
        run.queue.Timer1_Timer();
        EXPECT_EQ(run.announced().size(), 1u) << "not started inside the run";
        paused.Command1.click();
    };
    run.rt.host.during_events(drop_then_continue);
    run.queue_entries({"a.plt", "b.plt"});
    run.event([&] {
        // Minimised, with the timer on, the queue window lets its folder watch pick up new files.
        run.queue.Check8.set_value(1);  // the queue window's set-up leaves it off in auto-detect mode
        run.queue.set_window_state(platform::WindowState::Minimized);
        run.queue.Timer1.set_timer_enabled(true);
    });
    run.event([&] { run.queue.Command3.click(); });
    // Up to 60000 ms are allowed for all three files to go out and the run to end.
    ASSERT_TRUE(run.rt.run_until([&] { return run.announced().size() == 3 && !viewer::plot_run_busy(); }, 60000));
    run.rt.run_for(5000);
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b", "d"}));
    // With auto delete on, each source is gone, d's included.
    for (const char* name : {"a.plt", "b.plt", "d.plt"}) EXPECT_FALSE(run.exists(std::string(kPlotFolder) + "\\" + name));
}

// The operator's hand on the queue while "Plot all in Queue" goes out: whatever is edited or shown,
// the run plots the entries it began with, each once, and ends after the last.
TEST(PlotRun, EditingOrShowingTheQueueDuringARunSkipsNoneOfItsEntries) {
    struct Case {
        const char* name;
        std::function<void(PlotRun&)> during_first_send;
    };
    // The list's popup is driven by mouse down, item click and mouse up, with the popup answer
    // chosen beforehand.
    auto choose = [](PlotRun& run, int index, const std::string& item) {
        run.rt.host.choose_next_popup(item);
        run.event([&] {
            run.queue.List1.mouse_down(1);
            run.queue.List1.click_item(index);
            run.queue.List1.mouse_up(1);
        });
    };
    const Case cases[] = {
        {"a copy pasted and cut again",
         [&](PlotRun& run) {
             // Copies a, pastes it at index 2 and cuts it again at index 3, so the list changes
             // length twice under the running send.
             choose(run, 0, "copy");
             choose(run, 2, "Paste");
             choose(run, 3, "Cut");
         }},
        {"Show File's", [](PlotRun& run) { run.event([&] { run.queue.Command2.click(); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotRun run;
        three_markers(run);
        run.plot_file("d.plt", marker(400, 80));
        run.queue_entries({"a.plt", "b.plt", "c.plt", "d.plt"});
        run.event([&] { run.queue.Command3.click(); });
        // The edit must happen while the first stream is out, before the run has stepped on.
        ASSERT_EQ(run.streams().size(), 1u);
        c.during_first_send(run);
        ASSERT_TRUE(run.run_to_end());
        run.rt.run_for(5000);
        // Each of the four entries goes out once, in its original order, whatever the edit did to
        // the list.
        EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b", "c", "d"}));
        EXPECT_TRUE(nothing_left_busy());
    }
}

// Ticking "Merge/Nest Files" would change what the rest of the run is: it waits until the run is over.
TEST(PlotRun, MergeNestIsNotSwitchedOnUnderARun) {
    PlotRun run;
    three_markers(run);
    run.queue_entries({"a.plt", "b.plt"});
    run.event([&] { run.queue.Command3.click(); });
    run.rt.host.expect_message("Please wait until current plot has been sent");
    // Ticking Check4 mid-run is refused; the box goes back to 0 and the setting is untouched.
    run.event([&] { run.queue.Check4.set_value(1); });
    EXPECT_EQ(run.queue.Check4.value(), 0);
    EXPECT_EQ(cfg().merge_nest, 0);
    ASSERT_TRUE(run.run_to_end());
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(nothing_left_busy());
    run.event([&] { run.queue.Check4.set_value(1); });
    EXPECT_EQ(cfg().merge_nest, 1) << "free again once the run is over";
}

// An aborted run is over: "Remove all" empties the queue, and no later plot's end takes up the
// entries the run had left.
TEST(PlotRun, AnAbortedRunIsOverForGood) {
    for (bool from_progress_window : {false, true}) {
        // Covers both abort buttons: form11's Command3 and the queue's Command1.
        SCOPED_TRACE(from_progress_window ? "Abort Plot of the progress window" : "Abort All");
        PlotRun run;
        run.plot_file("a.plt", long_marker());
        run.plot_file("b.plt", marker(200, 60));
        run.queue_entries({"a.plt", "b.plt"});
        run.event([&] { run.queue.Command3.click(); });
        // The abort lands mid-send, while b is still waiting in the queue.
        ASSERT_TRUE(run.rt.run_until([&] { return run.device->received().size() > 2000; }));
        run.event([&] {
            if (from_progress_window)
                forms::get<form11>().Command3.click();
            else
                run.queue.Command1.click();
        });
        ASSERT_TRUE(run.run_to_end());
        // Command9 clears the queue, so any entries the aborted run left are gone.
        run.event([&] { run.queue.Command9.click(); });  // "Remove all"
        EXPECT_TRUE(run.queue.List1.List(0).empty());
        run.event([&] { forms::get<Form1>().Command2.click(); });  // the test plots
        ASSERT_TRUE(run.rt.run_until([] { return sender().test_sequence_run == 0 && !viewer::plot_run_busy(); }));
        // After a, only the test plots' own files go out; b is not taken up again.
        EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "calbox", "demopant", "ka1850", "ka1850"}));
        EXPECT_TRUE(run.rt.host.messages().empty());
    }
}

// While a run waits between its files (for the plotter, or at a pause) nothing else may go out: a
// demo, timed or test plot would be followed by the run's next step inside the waiting one.
TEST(PlotRun, DemoTimedAndTestPlotsWaitUntilTheRunIsOver) {
    struct Case {
        const char* name;
        std::function<void(Form1&)> click;
    };
    // Each way the main window can start a plot of its own is pressed inside a pause.
    const Case cases[] = {
        {"Large Plot", [](Form1& main) { main.large_plot.click(); }},
        {"Small Plot", [](Form1& main) { main.small_plot.click(); }},
        {"timed plot", [](Form1& main) { main.Command11.click(); }},
        {"test plots", [](Form1& main) { main.Command2.click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotRun run(1, [](Settings& s) { s.pause_between_markers = 1; });
        Form1& main = forms::get<Form1>();
        three_markers(run);
        // Waits for the pause window, tries the plot expecting the refusal message, then continues
        // the run.
        std::function<void()> try_then_continue = [&] {
            Form70& paused = forms::get<Form70>();
            if (!paused.visible()) return run.rt.host.during_events(try_then_continue);
            run.rt.host.expect_message("Please wait until current plot has been sent");
            c.click(main);
            paused.Command1.click();
        };
        run.rt.host.during_events(try_then_continue);
        run.queue_entries({"a.plt", "b.plt"});
        run.event([&] { run.queue.Command3.click(); });
        ASSERT_TRUE(run.run_to_end());
        // A minute more of emulated time, so that a timed plot that was wrongly scheduled would
        // show up here.
        run.rt.run_for(60000);
        EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(sender().test_sequence_run, 0);
        // No timed plot was left pending.
        EXPECT_EQ(main.time_find, 0);
        EXPECT_TRUE(nothing_left_busy());
    }
}

// A demo plot tells the plotter its own length in the viewer's length box: the file on show is then
// plotted, logged and fed with its own length again.
TEST(PlotRun, TheFileOnShowIsPlottedWithItsOwnLengthAfterADemoPlot) {
    PlotRun run;
    three_markers(run);
    run.show({"b.plt"});
    // small_plot is a demo plot from the main window; it changes the viewer's length box.
    run.event([&] { forms::get<Form1>().small_plot.click(); });
    ASSERT_TRUE(run.run_to_end());
    run.event([&] { run.viewer.Command6.click(); });
    ASSERT_TRUE(run.run_to_end());
    ASSERT_EQ(run.announced(), (std::vector<std::string>{"kemto", "b"}));
    // b's stream starts with its own length of 200 again, not the demo's.
    EXPECT_EQ(run.streams()[1].find("LDb\x03ML200;"), 0u);
    EXPECT_EQ(run.log_lines(), (std::vector<std::string>{"12/12/2026    10:00:00    Length =  20cm    b.plt"}));
    // The length box shows b's length again after its plot.
    EXPECT_EQ(run.viewer.Text6.text(), "200");
}


// "Make Scan before each Plot" on the refillable inkjet plotter: a head with more jets not firing
// than the limit holds the plot in the jet sensor window; "Ignore/Plot" sends it, "Exit" sends
// nothing and the next press plots once the jets fire again.
TEST(PlotRun, TooManyJetsNotFiringHoldThePlotUntilIgnorePlot) {
    for (bool ignore : {true, false}) {
        // The emulated plotter's scan reply is set for this run; its second value, 5, appears in
        // the sensor window's Text1.
        PlotRun run(4, {}, [](emulator::Profile& p) {
            p.fields['O'][4] = "820";
            p.command_replies["g0"] = {"0", "5", "0", "0", "0"};
        });
        // Turned on directly in cfg, so the press runs the scan before plotting.
        cfg().scan_before_plot = 1;  // ticked in the jet sensor window in this run
        run.plot_file("a.plt", marker(100, 50));
        run.show({"a.plt"});
        run.event([&] { run.viewer.Command6.click(); });
        Form34& sensor = forms::get<Form34>();
        ASSERT_TRUE(sensor.visible()) << ignore;
        EXPECT_TRUE(sensor.Label8.visible() && sensor.Command5.visible());
        EXPECT_EQ(sensor.Text1.text(), "5");
        // Nothing is sent while the sensor window holds the plot.
        EXPECT_TRUE(run.streams().empty()) << "held";
        // Command5 is "Ignore/Plot", which sends the plot; Command1 is "Exit", which sends
        // nothing.
        run.event([&] { (ignore ? sensor.Command5 : sensor.Command1).click(); });
        ASSERT_TRUE(run.run_to_end());
        EXPECT_FALSE(sensor.loaded());
        EXPECT_EQ(run.announced(), ignore ? std::vector<std::string>{"a"} : std::vector<std::string>{}) << ignore;
        // The "Exit" case goes on with a second press after the scan reply changes to report 1 in
        // place of 5.
        if (ignore) continue;
        run.device->set_command_reply("g0", {"0", "1", "0", "0", "0"});
        run.event([&] { run.viewer.Command6.click(); });
        ASSERT_TRUE(run.run_to_end());
        // With the new reply the press plots without showing the sensor window.
        EXPECT_FALSE(sensor.visible());
        EXPECT_EQ(run.announced(), std::vector<std::string>{"a"});
    }
}

}  // namespace
}  // namespace plot_run_test
