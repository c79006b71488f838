// The queue window's sending: the plot-only mode byte for byte, the output file with auto delete,
// "Plot all in Queue" while a plot goes out, "Abort All" in auto-detect mode, and the pruning of
// the last-plotted folder.
#include <gtest/gtest.h>

#include "core/form1.h"
#include "core/form11.h"
#include "viewer/plotting.h"

namespace plot_run_test {
namespace {


// Two short files sent in the plot-only mode reach the device behind a single lead-in. Each file
// follows a header built from its name without the extension, with its body unchanged. Afterwards
// the queue is empty, there is one beep for the whole run, queue_send_mode is 0 again, both files
// are copied into the last-plotted folder, no log is written and the port is closed.
TEST(QueueSending, ThePlotOnlyModeSendsEachFileAsItStandsUnderItsOwnName) {
    PlotRun run;
    run.plot_file("first.plt", "PU0,0;PD100,0;");
    run.plot_file("second.plt", "PU0,0;PD0,100;");
    // Every plot-only test here sets tamra to 1 on the main form before it fills the queue and
    // clicks.
    forms::get<Form1>().tamra = 1;
    run.queue_entries({"first.plt", "second.plt"});
    // Command2 starts the sending inside one event. run_to_end then drives the simulated time
    // until the run is over, and the test stops here if it never ends.
    run.event([&] { run.queue.Command2.click(); });
    ASSERT_TRUE(run.run_to_end());
    // The lead-in appears once at the head of the stream, not once per file, so a second lead-in
    // before "second" would fail this check.
    EXPECT_EQ(run.device->received(),
              ";!O;LDfirst\x03ML;PU0,0;PD100,0;"
              "LDsecond\x03ML;PU0,0;PD0,100;");
    EXPECT_EQ(run.queue.Text1.text(), "All files sent");
    EXPECT_TRUE(run.queue.List1.List(0).empty());
    // One beep for the whole queue: with two files sent, a beep per file would count 2.
    EXPECT_EQ(run.rt.host.beeps(), 1);
    EXPECT_EQ(sender().queue_send_mode, 0);
    EXPECT_TRUE(run.exists(in_folder(kLastPlotted, "first.plt")));
    EXPECT_TRUE(run.exists(in_folder(kLastPlotted, "second.plt")));
    EXPECT_FALSE(run.exists(kLog)) << "files sent as they stand are not logged";
    // port_open back at 0 shows the link is closed once the last file has gone out.
    EXPECT_EQ(link().port_open, 0);
}

// A file of several of the pieces the sender reads at a time, the last one short, goes out whole and
// in order.
TEST(QueueSending, ThePlotOnlyModeSendsAFileLongerThanThePiecesItIsReadInByteForByte) {
    // The marker is built past 2,300,000 bytes so it spans many of the pieces the sender reads.
    // The last piece is most likely short.
    std::string marker = "PU0,0;";
    // i % 997 keeps the second number varying, so a piece sent twice or out of order changes the
    // bytes. For example, i = 1000 appends "PD1000,3;".
    for (int i = 1; marker.size() < 2'300'000; ++i) marker += "PD" + std::to_string(i) + "," + std::to_string(i % 997) + ";";
    PlotRun run;
    run.plot_file("long.plt", marker);
    forms::get<Form1>().tamra = 1;
    run.queue_entries({"long.plt"});
    run.event([&] { run.queue.Command2.click(); });
    // The step limit is raised well above the default because a file of this size takes that long
    // on the simulated line.
    ASSERT_TRUE(run.run_to_end(4000000));  // some 40 minutes of the line
    // EXPECT_TRUE on == is used instead of EXPECT_EQ so that a failure does not print two strings
    // of several megabytes.
    EXPECT_TRUE(run.device->received() == ";!O;LDlong\x03ML;" + marker) << "the file did not arrive as it stands";
}

// The plot-only queue is live while it is sent: an entry already sent may be cut, entries may be
// pasted; the next entry still goes next, and every entry waiting goes once.
TEST(QueueSending, ThePlotOnlyModeSendsEveryWaitingEntryOnceWhateverIsEditedMeanwhile) {
    // Each case is a list of edits made to the live queue while "a" is going out, and the order in
    // which the names are then announced.
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> choices;  // entry clicked, pop-up item chosen
        // The file names as announced, without extension, in the order they start.
        std::vector<std::string> sent;
    };
    // In the third case a copy of entry 2 ("c") is pasted while entry 0, the one going out, is
    // clicked. It lands straight after that entry, so "c" goes before "b" and again at the end.
    const Case cases[] = {
        {"the entry going out cut", {{0, "Cut"}}, {"a", "b", "c"}},
        {"a copy pasted at the end", {{1, "copy"}, {2, "Paste"}}, {"a", "b", "c", "b"}},
        {"a copy pasted right after the entry going out", {{2, "copy"}, {0, "Paste"}}, {"a", "c", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotRun run;
        // The files only need to exist and take some time to send, so all three share the same 100
        // by 50 mm marker.
        for (const char* name : {"a.plt", "b.plt", "c.plt"}) run.plot_file(name, marker(100, 50));
        forms::get<Form1>().tamra = 1;
        run.queue_entries({"a.plt", "b.plt", "c.plt"});
        run.event([&] { run.queue.Command2.click(); });
        // Exactly one stream is open after the click, so every edit below happens while "a" is on
        // its way.
        ASSERT_EQ(run.streams().size(), 1u);
        for (const auto& [index, item] : c.choices) {
            // The pop-up item is set beforehand because the pop-up opens inside the event below
            // and takes the next choice the host holds.
            run.rt.host.choose_next_popup(item);
            run.event([&] {
                // An edit is a button-down, a click on the entry and a button-up, all in one
                // event, as the list receives them from the operator.
                run.queue.List1.mouse_down(1);
                run.queue.List1.click_item(index);
                run.queue.List1.mouse_up(1);
            });
        }
        ASSERT_TRUE(run.run_to_end());
        // announced() records each file as it starts, so both a lost entry and an extra send would
        // show here.
        EXPECT_EQ(run.announced(), c.sent);
        EXPECT_EQ(run.queue.Text1.text(), "All files sent");
    }
}

// One sending writes its files one after another into the output file; the pause mark holds the
// sending until the operator goes on, as in the Vizor window's run.
TEST(QueueSending, WithTheOutputFileEachEntryGoesOnceAndAutoDeleteWaitsForTheLastCopy) {
    // With plotter1_port at 99 the run writes to the output file rather than to the line, as the
    // empty line->writes check at the end confirms. Auto delete is on as well.
    PlotRun run(1, [](Settings& s) {
        s.plotter1_port = 99;
        s.delete_after_plot = 1;
    });
    run.plot_file("a.plt", "PU1,1;");
    run.plot_file("b.plt", "PU2,2;");
    // The output file already holds text. The expected content below holds only this sending's
    // bodies, so the earlier text is replaced, not appended to.
    run.rt.write_file("C:\\marlo_system_output_files\\marlo_hpgl.plt", "an earlier sending");
    forms::get<Form1>().tamra = 1;
    // The third entry names a.plt again, behind a pause mark and in capitals. It goes out as a
    // third copy, and a.plt is deleted only after that.
    run.queue_entries({"a.plt", "b.plt", "<P>A.PLT"});
    const std::string saved = "Plot File saved as C:\\marlo_system_output_files\\marlo_hpgl.plt";
    std::vector<bool> a_there;
    // One "saved" message per entry, three in all, each expected before the run starts.
    for (int i = 0; i < 3; ++i) run.rt.host.expect_message(saved);
    // The pause window is answered with Form70's Command1, so the pause mark holds the run only
    // until that answer.
    run.when_paused(&Form70::Command1);
    run.event([&] { run.queue.Command2.click(); });
    EXPECT_EQ(run.queue.Text1.text(), "All files sent");
    // The three bodies are in queue order: "PU1,1;" appears twice, once for a.plt and once for its
    // copy behind the pause mark.
    EXPECT_EQ(run.rt.read_file("C:\\marlo_system_output_files\\marlo_hpgl.plt"), "PU1,1;PU2,2;PU1,1;");
    EXPECT_FALSE(run.exists(in_folder(kPlotFolder, "a.plt")));
    EXPECT_FALSE(run.exists(in_folder(kPlotFolder, "b.plt")));
    // The copies in the last-plotted folder keep the bytes of the sources that auto delete has
    // removed.
    EXPECT_EQ(run.rt.read_file(in_folder(kLastPlotted, "a.plt")), "PU1,1;");
    EXPECT_EQ(run.rt.read_file(in_folder(kLastPlotted, "b.plt")), "PU2,2;");
    EXPECT_EQ(run.rt.host.messages().size(), 3u);
    // Nothing went out on the line: all three entries went into the output file only.
    EXPECT_TRUE(run.line->writes.empty());
}

// When the copy into the last-plotted folder fails, the file is still sent, but auto delete leaves
// its source in place.
TEST(QueueSending, ASourceWithoutItsCopyIsNotDeletedInThePlotOnlyMode) {
    PlotRun run(1, [](Settings& s) { s.delete_after_plot = 1; });
    run.plot_file("a.plt", "PU1,1;");
    // A plain file written where the last-plotted folder belongs makes the copy fail with the
    // access error expected below.
    run.rt.write_file(kLastPlotted, "a file where the folder belongs");
    forms::get<Form1>().tamra = 1;
    run.queue_entries({"a.plt"});
    run.rt.host.expect_message("Could not copy C:\\marlo_plot_files\\a.plt into the last plotted folder "
                               "C:\\marlo_config\\marlo_user_files: Path/File access error");
    run.event([&] { run.queue.Command2.click(); });
    ASSERT_TRUE(run.run_to_end());
    // Only the presence of the body matters here, so the check is a substring search rather than
    // equality.
    EXPECT_NE(run.device->received().find("PU1,1;"), std::string::npos);
    EXPECT_TRUE(run.exists(in_folder(kPlotFolder, "a.plt")));
}

// Auto delete in the plot-only mode: a file goes once it was sent whole and no entry still waiting
// names it (in any letter case, behind a pause mark).
TEST(QueueSending, ThePlotOnlyModeDeletesOnlyAFileSentWholeAndNotQueuedAgain) {
    // Each case sets auto delete, whether the run is aborted, the queue to send, and whether
    // cut.plt should be gone at the check.
    struct Case {
        const char* name;
        uint8_t delete_after_plot;
        bool abort;
        std::vector<std::string> queue;
        bool deleted;
    };
    const Case cases[] = {
        {"sent whole", 1, false, {"cut.plt", "other.plt"}, true},
        {"queued again", 1, false, {"cut.plt", "other.plt", "CUT.PLT"}, false},
        {"queued again after a pause", 1, false, {"cut.plt", "other.plt", "<P>cut.plt"}, false},
        {"aborted", 1, true, {"cut.plt"}, false},
        {"not asked for", 0, false, {"cut.plt", "other.plt"}, false},
    };
    // long_stream grows past 20000 bytes, so a file made of it is still going out 5 ms after the
    // start and when the second entry begins.
    std::string long_stream;
    for (int i = 0; long_stream.size() < 20000; ++i) long_stream += "PD" + std::to_string(i) + ",0;";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotRun run(1, [&](Settings& s) { s.delete_after_plot = c.delete_after_plot; });
        // Only in the aborted case is cut.plt long, so that the abort reaches it before it has
        // been sent whole.
        run.plot_file("cut.plt", c.abort ? long_stream : "PU0,0;PD100,0;");
        run.plot_file("other.plt", long_stream);
        forms::get<Form1>().tamra = 1;
        run.queue_entries(c.queue);
        run.event([&] { run.queue.Command2.click(); });
        if (c.abort) {
            // After 5 ms of run, form11's Command3 ends the sending while cut.plt is partly out,
            // so it must stay.
            run.rt.run_for(5);
            run.event([] { forms::get<form11>().Command3.click(); });
        } else {
            // Once two names are announced, cut.plt has gone out whole and other.plt is still
            // being sent. The deletion is therefore checked while the queue is still live.
            ASSERT_TRUE(run.rt.run_until([&] { return run.announced().size() == 2; }));
        }
        EXPECT_EQ(run.exists(in_folder(kPlotFolder, "cut.plt")), !c.deleted);
        // Command1_Click ends each case's run before the next one. The host is told to accept any
        // OK message this raises.
        run.rt.host.allow_ok_messages(true);
        run.event([&] { run.queue.Command1_Click(); });
    }
}

// With auto detect on and now_sending at 1, Command3 neither starts a run nor takes the entry from
// the queue. It shows a message only when pause_on_new_file is 1.
TEST(QueueSending, PlotAllInQueueWhileAPlotGoesOutOnlySaysSoWhenAskedTo) {
    for (int pause_on_new_file : {0, 1}) {
        PlotRun run(1, [&](Settings& s) {
            s.auto_detect_files = 1;
            s.pause_on_new_file = static_cast<uint8_t>(pause_on_new_file);
        });
        run.plot_file("a.plt", marker(100, 50));
        run.queue_entries({"a.plt"});
        // now_sending is set to 1 for the click and cleared after the checks, so the next pass
        // starts with nothing going out.
        forms::get<Form1>().now_sending = 1;
        if (pause_on_new_file == 1)
            run.rt.host.expect_message("This File is Plotting, New Files can be sent when Plotting is complete");
        run.event([&] { run.queue.Command3.click(); });
        // plot_all_in stays 0 and the single entry stays listed in both passes.
        EXPECT_EQ(run.queue.plot_all_in, 0);
        EXPECT_EQ(run.queue.List1.ListCount(), 1);
        forms::get<Form1>().now_sending = 0;
    }
}

// With auto detect on, "Abort All" leaves a copy of each dropped file in the last-plotted folder.
// When drop0.plt was queued, the dropped files also leave the plot folder; with an empty queue
// they stay. The last-plotted folder is then pruned.
TEST(QueueSending, AbortAllInAutoDetectModeKeepsTheDroppedFilesInTheLastPlottedFolder) {
    for (bool queued : {true, false}) {
        SCOPED_TRACE(queued);
        PlotRun run(1, [](Settings& s) { s.auto_detect_files = 1; });
        for (int i = 0; i < 3; ++i) run.plot_file("drop" + std::to_string(i) + ".plt", "PU0,0;");
        // Twenty old copies are put into the last-plotted folder ahead of the drops.
        run.old_copies(20, 1000000);
        // The queue is emptied before the watch settles, so what it holds at the abort is only
        // what the next call sets.
        run.queue_entries({});
        run.rt.run_for(kSettle);  // the watch has seen the drops settle
        run.queue_entries(queued ? std::vector<std::string>{"drop0.plt"} : std::vector<std::string>{});
        run.event([&] { run.queue.form70_abort(); });
        for (int i = 0; i < 3; ++i) {
            const std::string name = "drop" + std::to_string(i) + ".plt";
            EXPECT_TRUE(run.exists(in_folder(kLastPlotted, name))) << name;
            EXPECT_EQ(run.exists(in_folder(kPlotFolder, name)), !queued) << name;
        }
        // Twenty old copies plus three dropped files make 23. Keeping 19 removes the four least
        // recently used, old0 to old3, and leaves old4.
        EXPECT_EQ(run.queue.File2.ListCount(), 19);
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(run.exists(in_folder(kLastPlotted, "old" + std::to_string(i) + ".plt")));
        EXPECT_TRUE(run.exists(in_folder(kLastPlotted, "old4.plt")));
        // Both passes expect the same device bytes.
        EXPECT_EQ(run.device->received(), "!Z;PU0,0;PU0,0;\x1b.K");
    }
}

// The last-plotted folder holds 21 copies; pruning keeps 19. The two least recently used go: f7 at
// 500, then f0 at 2000. f1 at 2001 stays.
TEST(QueueSending, TheLastPlottedFolderKeepsItsNineteenMostRecentlyUsedFiles) {
    PlotRun run;
    for (int i = 0; i < 21; ++i)
        run.plotted_copy("f" + std::to_string(i) + ".plt", i == 7 ? 500 : 2000 + i);  // f7 least recently, then f0
    // remove_last_file runs the pruning on its own, with no sending before it.
    run.event([&] { run.queue.remove_last_file(); });
    EXPECT_FALSE(run.exists(in_folder(kLastPlotted, "f7.plt")));
    EXPECT_FALSE(run.exists(in_folder(kLastPlotted, "f0.plt")));
    EXPECT_TRUE(run.exists(in_folder(kLastPlotted, "f1.plt")));
    EXPECT_EQ(run.queue.File2.ListCount(), 19);
}

}  // namespace
}  // namespace plot_run_test
