// "Plot all in Queue" plots what the queue lists at each step, not the list as it stood at the
// press: every edit the operator makes while the run goes on is seen by the run, or refused with a
// word when it cannot apply now. And with Merge on it plots the merged queue.
#include <gtest/gtest.h>

#include "core/form1.h"
#include "viewer/form18.h"
#include "viewer/form74.h"
#include "viewer/plotting.h"

namespace plot_run_test {
namespace {

using Entries = std::vector<std::string>;

const char* const kPassed = "The plot run has passed this place in the queue: change it once the run has ended";

// Five files queued and "Plot all in Queue" pressed with the queue window on show: f1 goes out,
// f2 to f5 wait in the list while the operator edits it.
struct LiveRun : PlotRun {
    LiveRun() {
        for (int i = 1; i <= 5; ++i) plot_file("f" + std::to_string(i) + ".plt", marker(100 * i, 50));
        event([&] { queue.show(); });
        queue_entries({"f1.plt", "f2.plt", "f3.plt", "f4.plt", "f5.plt"});
        event([&] { queue.Command3.click(); });
    }
    std::vector<std::string> logged_names() const {
        std::vector<std::string> names;
        for (const std::string& l : log_lines()) names.push_back(l.substr(l.rfind(" ") + 1));
        return names;
    }
};

TEST(LiveQueue, EachStepOfPlotAllInQueueTakesTheEntryAsTheListHoldsItNow) {
    struct Case {
        const char* name;
        std::function<void(LiveRun&)> edit;
        Entries announced;
    };
    const Case cases[] = {
        {"Cut on the fourth", [](LiveRun& r) { r.choose(2, "Cut"); }, {"f1", "f2", "f3", "f5"}},
        {"Copy # on the fifth",
         [](LiveRun& r) {
             r.choose(3, "copy_quant");
             r.event([] {
                 Form74& copies = forms::get<Form74>();
                 copies.Combo1.set_ListIndex(1);  // 2 copies
                 copies.Command1.click();
             });
         },
         {"f1", "f2", "f3", "f4", "f5", "f5", "f5"}},
        {"Copy, then Paste After the last",
         [](LiveRun& r) {
             r.choose(0, "copy");
             r.choose(3, "Paste");
         },
         {"f1", "f2", "f3", "f4", "f5", "f2"}},
        {"a file recalled from the last plotted files",
         [](LiveRun& r) {
             r.plot_file("old.plt", marker(700, 50));
             r.event([&] { viewer::copy_into_last_plotted(in_folder(kPlotFolder, "old.plt"), "old.plt"); });
             platform::files::remove_file(in_folder(kPlotFolder, "old.plt"));
             r.event([&] { r.queue.File2.Refresh(); });
             r.event([&] { r.queue.File2.click_item(r.queue.File2.ListCount() - 1); });
         },
         {"f1", "f2", "f3", "f4", "f5", "old"}},
        {"a file picked from the folder", [](LiveRun& r) { r.event([&] { r.queue.File1.click_item(0); }); },
         {"f1", "f2", "f3", "f4", "f5", "f1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveRun run;
        ASSERT_EQ(run.announced(), Entries{"f1"});
        c.edit(run);
        ASSERT_TRUE(run.run_to_end());
        EXPECT_EQ(run.announced(), c.announced);
        EXPECT_EQ(run.logged_names().size(), c.announced.size());
        EXPECT_TRUE(queued(run).empty()) << "every plotted entry left the queue";
        EXPECT_TRUE(run.rt.host.messages().empty());
    }
}

// A pause mark set while the run goes on pauses before its entry, and the entry leaves the queue
// once plotted, whatever its mark: the next press has nothing left to plot again.
TEST(LiveQueue, APauseMarkSetDuringTheRunPausesAndThePlottedEntryLeavesTheQueue) {
    LiveRun run;
    run.choose(2, "add_pause");
    ASSERT_EQ(queued(run), (Entries{"f2.plt", "f3.plt", "<P>f4.plt", "f5.plt"}));
    Entries sent_at_pause;
    std::string said;
    run.when_paused(&Form70::Command1, [&] {
        sent_at_pause = run.announced();
        said = forms::get<Form70>().Label1.caption();
    });
    ASSERT_TRUE(run.run_to_end());
    EXPECT_EQ(sent_at_pause, (Entries{"f1", "f2", "f3"}));
    EXPECT_EQ(said, "Marker f4.plt Waiting");
    EXPECT_EQ(run.announced(), (Entries{"f1", "f2", "f3", "f4", "f5"}));
    EXPECT_TRUE(queued(run).empty());
    run.rt.host.expect_message("No files in queque for Plotting !");
    run.event([&] { run.queue.Command3.click(); });
    EXPECT_EQ(run.announced().size(), 5u) << "nothing plotted twice";
}

// What cannot apply while the run goes on is refused with a word, and the list stays as it was.
TEST(LiveQueue, AnEditThatCannotApplyNowIsRefusedWithAMessage) {
    struct Case {
        const char* name;
        std::function<void(LiveRun&)> edit;
        const char* message;
    };
    const Case cases[] = {
        {"Remove all", [](LiveRun& r) { r.event([&] { r.queue.Command9_Click(); }); }, viewer::kPleaseWait},
        {"Re-call last Files", [](LiveRun& r) { r.event([&] { r.queue.Command8.click(); }); }, viewer::kPleaseWait},
        {"Cut on the next file", [](LiveRun& r) { r.choose(0, "Cut"); }, "Can not Delete next File to be Plotted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveRun run;
        run.rt.host.expect_message(c.message);
        c.edit(run);
        EXPECT_EQ(run.rt.host.pending_answers(), 0u) << "refused with a word";
        EXPECT_EQ(queued(run), (Entries{"f2.plt", "f3.plt", "f4.plt", "f5.plt"}));
        ASSERT_TRUE(run.run_to_end());
        EXPECT_EQ(run.announced(), (Entries{"f1", "f2", "f3", "f4", "f5"}));
    }
}

// The Vizor's "All Files in Queue" leaves the entries in the queue: a change before the file being
// plotted would never be plotted by this run, so it is refused; one after it joins the run.
TEST(LiveQueue, AllFilesInQueueRefusesChangesToWhatItHasPassed) {
    PlotRun run;
    for (const char* name : {"a.plt", "b.plt", "c.plt"}) run.plot_file(name, marker(100, 50));
    run.show({"a.plt", "b.plt", "c.plt"});
    run.event([&] { run.viewer.Command6.click(); });
    run.event([&] { forms::get<Form18>().Command3.click(); });  // "All Files in Queue"
    ASSERT_EQ(run.announced(), Entries{"a"});
    run.event([&] { run.queue.show(); });
    run.rt.host.expect_message(kPassed);
    run.choose(0, "copy_quant");
    EXPECT_FALSE(forms::get<Form74>().visible());
    run.choose(0, "copy");
    run.choose(2, "Paste");
    EXPECT_EQ(queued(run), (Entries{"a.plt", "b.plt", "c.plt", "a.plt"}));
    ASSERT_TRUE(run.run_to_end());
    EXPECT_EQ(run.announced(), (Entries{"a", "b", "c", "a"}));
    EXPECT_EQ(run.rt.host.pending_answers(), 0u);
}

// With Merge on, "Plot all in Queue" (shown again after a plot) sends the merged queue, as
// "Show File's" then "Plot" does, or says why it cannot.
TEST(LiveQueue, WithMergeOnPlotAllInQueuePlotsTheMergedQueue) {
    PlotRun run(1, [](Settings& s) { s.merge_nest = 1; });
    run.plot_file("a.plt", marker(100, 50));
    run.plot_file("b.plt", marker(200, 60));
    run.event([&] { run.queue.show(); });
    run.queue_entries({"a.plt", "b.plt"});
    run.event([&] { run.queue.Command3.set_visible(true); });
    run.event([&] { run.queue.Command3.click(); });
    ASSERT_TRUE(run.run_to_end());
    ASSERT_EQ(run.streams().size(), 1u);
    EXPECT_NE(run.streams()[0].find("PD8000,4800;"), std::string::npos) << "b stands beside a";

    run.queue_entries({});
    run.rt.host.expect_message("No files in queque for Plotting !");
    run.event([&] { run.queue.Command3.click(); });
    EXPECT_EQ(run.rt.host.pending_answers(), 0u);
    EXPECT_EQ(run.streams().size(), 1u);
}

}  // namespace
}  // namespace plot_run_test
