// The queue list edited by hand: the pop-up menu's actions and refusals, removing entries, "Remove
// all", and the recall string that keeps the last queue.
#include <gtest/gtest.h>

#include "viewer/form74.h"
#include "viewer/plotting.h"

namespace plot_run_test {
namespace {

using Entries = std::vector<std::string>;

// The queue's entries as its List1 shows them, in order, so comparisons see duplicates and order
// as well as names.
Entries queue_of(const Form8& q) { return list_of(q.List1); }

// A run on model 1 with the queue window shown from the start, so every menu choice and list edit
// reaches a visible window; `change` alters the settings before the run begins.
struct EditRun : PlotRun {
    explicit EditRun(const std::function<void(Settings&)>& change = {}) : PlotRun(1, change) {
        event([&] { queue.show(); });
    }
    // Replaces the whole list in one event, touching only List1: number_files and the folders stay
    // as they were, so a test that needs the count sets it itself.
    void fill(const Entries& entries) {
        event([&] {
            queue.List1.Clear();
            for (const auto& e : entries) queue.List1.AddItem(e);
        });
    }
};

TEST(QueueEditing, AddRemovePauseTogglesTheMarkAndRefusesTheFirstEntry) {
    EditRun run;
    run.fill({"first", "second", "third"});
    // "add_pause" on a later entry puts "<P>" before its name, and choosing it again on the same
    // entry takes the mark off.
    run.choose(1, "add_pause");
    EXPECT_EQ(queue_of(run.queue), (Entries{"first", "<P>second", "third"}));
    run.choose(1, "add_pause");
    EXPECT_EQ(queue_of(run.queue), (Entries{"first", "second", "third"}));
    // The message is expected before the choice that shows it; the first entry gets no pause, as
    // the unchanged list at the end shows.
    run.rt.host.expect_message("Can not add Pause before start/first in Queue");
    run.choose(0, "add_pause");
    // With a pause between all markers already ticked, a pause on one entry is refused too, even
    // on the last.
    cfg().pause_between_markers = 1;
    run.rt.host.expect_message("Pause between all Markers is Ticked");
    run.choose(2, "add_pause");
    EXPECT_EQ(queue_of(run.queue), (Entries{"first", "second", "third"}));
}

TEST(QueueEditing, CopyAndPasteAfterAndCutAndPaste) {
    EditRun run;
    run.fill({"first", "second", "third"});
    // Paste with nothing cut or copied is refused; the copy then pasted at entry 2 lands after it,
    // at the end.
    run.rt.host.expect_message("No File to Paste, use Cut or Copy First");
    run.choose(0, "Paste");
    run.choose(0, "copy");
    run.choose(2, "Paste");
    EXPECT_EQ(queue_of(run.queue), (Entries{"first", "second", "third", "first"}));
    // Cut keeps the name in paste_file and the paste stays available after use: the list is first,
    // third, first, and two pastes at entry 0 each put "second" right after "first".
    run.choose(1, "Cut");
    EXPECT_EQ(run.queue.paste_file, "second");
    run.choose(0, "Paste");
    run.choose(0, "Paste");
    EXPECT_EQ(queue_of(run.queue), (Entries{"first", "second", "second", "third", "first"}));
}

TEST(QueueEditing, CopyNumberPutsTheCopiesBeforeTheEntry) {
    EditRun run;
    run.fill({"first", "second", "third"});
    // "copy_quant" opens the copies window naming the entry; list index 2 adds three copies, so
    // "second" appears four times in all.
    run.choose(1, "copy_quant");
    Form74& copies = forms::get<Form74>();
    ASSERT_TRUE(copies.visible());
    EXPECT_EQ(copies.Label2.caption(), "second");
    run.event([&] {
        copies.Combo1.set_ListIndex(2);
        copies.Command1.click();
    });
    EXPECT_EQ(queue_of(run.queue), (Entries{"first", "second", "second", "second", "second", "third"}));
}

// A menu dismissed does nothing, also after a choice before it and from the keys.
TEST(QueueEditing, ADismissedMenuChangesNothing) {
    EditRun run;
    run.fill({"first", "second"});
    run.choose(1, "Cut");
    // An empty choice is the menu dismissed; moving the list index afterwards, as the keys do,
    // must not repeat the earlier Cut, or "first" would go too.
    run.rt.host.choose_next_popup("");
    run.event([&] { run.queue.List1.set_ListIndex(0); });
    EXPECT_EQ(queue_of(run.queue), (Entries{"first"}));
}

TEST(QueueEditing, RefusedCutsLeaveTheEntryTheCountAndTheFileAlone) {
    struct Case {
        const char* entry;
        int index;
        uint8_t plot_all_in;
        const char* message;
    };
    // An entry marked "<C>" is already plotted, one marked "<P>" is plotting, and with plot_all_in
    // set the first entry is the next to be plotted; each refusal has its own message.
    const Case cases[] = {
        {"<C>a.plt", 1, 0, "can not delete already plotted"},
        {"<P>a.plt", 1, 0, "Now Plotting stop ?"},
        {"a.plt", 0, 1, "Can not Delete next File to be Plotted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Auto-detect is on so that a cut would move the file; the checks on both folders then
        // show the refusal left it where it was.
        EditRun run([](Settings& s) { s.auto_detect_files = 1; });
        run.plot_file("a.plt", "PU0,0;");
        run.fill(c.index == 0 ? Entries{c.entry, "b.plt"} : Entries{"b.plt", c.entry});
        // Set after fill, which does not touch them.
        run.queue.plot_all_in = c.plot_all_in;
        run.queue.number_files = 2;
        run.rt.host.expect_message(c.message);
        run.choose(c.index, "Cut");
        EXPECT_EQ(run.queue.List1.ListCount(), 2);
        EXPECT_EQ(run.queue.number_files, 2);
        EXPECT_TRUE(run.exists(in_folder(kPlotFolder, "a.plt")));
        EXPECT_FALSE(run.exists(in_folder(kLastPlotted, "a.plt")));
        EXPECT_EQ(run.queue.paste_file, "");
    }
}

// In auto-detect mode a file cut from the queue leaves the watched folder for the last-plotted
// folder, or the watch would queue it again.
TEST(QueueEditing, CutInAutoDetectModeMovesTheFileToTheLastPlottedFolder) {
    EditRun run([](Settings& s) { s.auto_detect_files = 1; });
    run.plot_file("a.plt", "PU0,0;");
    run.plot_file("b.plt", "PU0,0;");
    // kSettle gives the folder watch time to queue both files.
    run.rt.run_for(kSettle);
    ASSERT_EQ(queue_of(run.queue), (Entries{"a.plt", "b.plt"}));
    run.choose(0, "Cut");
    EXPECT_EQ(queue_of(run.queue), (Entries{"b.plt"}));
    EXPECT_EQ(run.queue.paste_file, "a.plt");
    EXPECT_FALSE(run.exists(in_folder(kPlotFolder, "a.plt")));
    EXPECT_TRUE(run.exists(in_folder(kLastPlotted, "a.plt")));
    // The cut file heads the last-plotted list, and both the queue's count and the viewer's list
    // lose one.
    EXPECT_EQ(run.queue.File2.List(0), "a.plt");
    EXPECT_EQ(run.queue.number_files, 1);
    EXPECT_EQ(run.viewer.List1.ListCount(), 1);
    // A second watch turn finds nothing to queue: the file is no longer in the watched folder.
    run.rt.run_for(kSettle);
    EXPECT_EQ(queue_of(run.queue), (Entries{"b.plt"})) << "not found again";
}

TEST(QueueEditing, TheRightButtonShowsTheHintAndEditsNothing) {
    EditRun run;
    run.fill({"first"});
    // Pressing button 2 shows the hint Label13 only while it is held; releasing hides it again.
    run.event([&] { run.queue.List1.mouse_down(2); });
    EXPECT_TRUE(run.queue.Label13.visible());
    run.event([&] { run.queue.List1.mouse_up(2); });
    EXPECT_FALSE(run.queue.Label13.visible());
}

TEST(QueueRecall, TheRecallStringKeepsTheQueueAndRebuildsIt) {
    struct Case {
        std::string recall;
        Entries queue;
    };
    // Parts are split at ";" with empty parts skipped; a part starting "<Pause>" is dropped, with
    // or without text after it, while "<P>" entries are kept.
    const Case cases[] = {
        {"first;second;third;", {"first", "second", "third"}},
        {"<Pause>;a.plt;b.plt;", {"a.plt", "b.plt"}},
        {"<Pause>x;a.plt;<P>b.plt;", {"a.plt", "<P>b.plt"}},
        {";", {}},
        {"", {}},
        {"a.plt;b.plt", {"a.plt", "b.plt"}},  // no final ";": the last part still counts
        {"a.plt;;b.plt;", {"a.plt", "b.plt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recall);
        EditRun run;
        run.fill({"old"});
        cfg().recall_queue = c.recall;
        // Command8 rebuilds the list from recall_queue, dropping the "old" entry each case starts
        // with.
        run.event([&] { run.queue.Command8.click(); });
        EXPECT_EQ(queue_of(run.queue), c.queue);
    }
    EditRun run;
    for (const Entries& queue : {Entries{"first", "<P>second", "third"}, Entries{}}) {
        run.fill(queue);
        // queue_to_string stores the shown list in recall_queue, so the Command8 after it must
        // give back the same list.
        run.event([&] { run.queue.queue_to_string(); });
        run.event([&] { run.queue.Command8.click(); });
        EXPECT_EQ(queue_of(run.queue), queue);
    }
    // After the empty queue, the stored string is ";".
    EXPECT_EQ(cfg().recall_queue, ";") << "an empty queue";
}

TEST(QueueRecall, RemoveAllEmptiesTheQueueEvenOfAnEmptyFolderAndNeverInARun) {
    EditRun run([](Settings& s) { s.auto_detect_files = 1; });
    // The watch looks at the empty folder first, so the first Remove all has no pending file to
    // delete.
    run.rt.run_for(1000);
    run.fill({"gone.plt"});
    run.rt.host.expect_message("Delete all pending files as well ?", platform::vbYes);
    // Called directly because the button is not shown with auto-detect on.
    run.event([&] { run.queue.Command9_Click(); });  // shown only without auto detect
    EXPECT_EQ(run.queue.List1.ListCount(), 0) << "nothing to delete: the queue is emptied all the same";

    run.plot_file("a.plt", "PU0,0;");
    run.plot_file("b.plt", "PU0,0;");
    run.rt.run_for(1000);
    // No empties the queue but leaves the files in the folder; the later Yes deletes both.
    run.rt.host.expect_message("Delete all pending files as well ?", platform::vbNo);
    run.event([&] { run.queue.Command9_Click(); });  // shown only without auto detect
    EXPECT_EQ(run.queue.List1.ListCount(), 0);
    EXPECT_TRUE(run.exists(in_folder(kPlotFolder, "a.plt")));
    run.rt.run_for(1000);
    run.rt.host.expect_message("Delete all pending files as well ?", platform::vbYes);
    run.event([&] { run.queue.Command9_Click(); });  // shown only without auto detect
    EXPECT_FALSE(run.exists(in_folder(kPlotFolder, "a.plt")));
    EXPECT_FALSE(run.exists(in_folder(kPlotFolder, "b.plt")));

    run.fill({"a.plt"});
    // A non-zero queue_run stands for the queue being sent: Remove all is refused with the
    // please-wait message and the entry stays; it is set back to 0 after the checks.
    sender().queue_run = 255;
    run.rt.host.expect_message(viewer::kPleaseWait);
    run.event([&] { run.queue.Command9_Click(); });  // shown only without auto detect
    EXPECT_EQ(run.queue.List1.ListCount(), 1) << "the viewer sends the queue";
    sender().queue_run = 0;
}

}  // namespace
}  // namespace plot_run_test
