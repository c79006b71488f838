// The queue window's pickers: files queued with a click, the folder and the drive and their
// refusals, the date order, the last-plotted files put back and listed by last use, and the
// buttons that work on the whole folder.
#include <gtest/gtest.h>

#include <ctime>

#include "viewer/form62.h"
#include "viewer/plotting.h"

namespace plot_run_test {
namespace {

using Entries = std::vector<std::string>;

// The queue's entries as its List1 shows them, in order.
Entries queue_of(const Form8& q) { return list_of(q.List1); }

// Unlike a run that shows the queue at once, the window opens only on open(), so files written
// first are already there when it lists the folder.
struct PickerRun : PlotRun {
    explicit PickerRun(const std::function<void(Settings&)>& change = {}) : PlotRun(1, change) {}
    void open() {
        event([&] { queue.show(); });
    }
};

// Each click appends the file, also when it is queued already, and counts it in number_files.
TEST(QueuePickers, EveryClickOnAFileAppendsIt) {
    PickerRun run;
    run.plot_file("a.plt", "PU0,0;");
    run.plot_file("b.plt", "PU0,0;");
    run.open();
    run.event([&] {
        run.queue.File1.click_item(1);
        run.queue.File1.click_item(1);
        run.queue.File1.click_item(0);
    });
    EXPECT_EQ(queue_of(run.queue), (Entries{"b.plt", "b.plt", "a.plt"}));
    EXPECT_EQ(run.queue.number_files, 3);
    // Command15 appends every listed file in list order after the entries already there.
    run.event([&] { run.queue.Command15.click(); });
    EXPECT_EQ(queue_of(run.queue), (Entries{"b.plt", "b.plt", "a.plt", "a.plt", "b.plt"})) << "Select All";
}

// Oldest first by the modification time in seconds; equal times keep their alphabetical order.
TEST(QueuePickers, DateOrderListsOldestFirstAndEqualTimesAlphabetically) {
    PickerRun run([](Settings& s) { s.file_order_date = 1; });
    // Oldest first gives d (100), c (300), then a and B both at 500; "a.plt" before "B.plt" is an
    // order that ignores case, since a byte order would put "B" first.
    const std::pair<const char*, int64_t> files[] = {{"c.plt", 300}, {"a.plt", 500}, {"B.plt", 500}, {"d.plt", 100}};
    for (const auto& [name, when] : files) {
        run.plot_file(name, "PU0,0;");
        set_modified(run.rt.host_path(in_folder(kPlotFolder, name)), 1700000000 + when);
    }
    run.open();
    EXPECT_EQ(list_of(run.queue.List4), (Entries{"d.plt", "c.plt", "a.plt", "B.plt"}));
    EXPECT_FALSE(forms::get<Form62>().loaded()) << "the progress window goes when the list is done";
    // In date order the files are picked from List4, and a click queues the file as a click in
    // File1 does.
    run.event([&] { run.queue.List4.click_item(0); });
    EXPECT_EQ(queue_of(run.queue), (Entries{"d.plt"}));
    run.event([&] { run.queue.Command15.click(); });
    EXPECT_EQ(queue_of(run.queue), (Entries{"d.plt", "d.plt", "c.plt", "a.plt", "B.plt"}));
}

TEST(QueuePickers, AboveFiveHundredFilesTheDateOrderAsksFirst) {
    const std::string question =
        "Number of files in this folder [ 501 Files] exceeds 500 this may take some time to display in Date order,"
        "\rchange back to Alpha ?";
    // Option2 turns on date order in List4 and Option1 goes back to the alphabetical File1; each
    // answer gets its own run.
    for (int answer : {platform::vbYes, platform::vbNo}) {
        SCOPED_TRACE(answer);
        PickerRun run;
        for (int i = 0; i < 500; ++i) run.plot_file("f" + std::to_string(i) + ".plt", "");
        run.open();
        run.event([&] { run.queue.Option2.click(); });
        // At exactly 500 files the limit is not exceeded, so there is no question.
        EXPECT_EQ(run.queue.List4.ListCount(), 500) << "500 without asking";
        run.plot_file("last.plt", "");
        run.event([&] { run.queue.Option1.click(); });
        // File1 is refreshed so that its count includes last.plt, making 501 when date order is
        // asked for again.
        run.event([&] { run.queue.File1.Refresh(); });
        run.rt.host.expect_message(question, answer);
        run.event([&] { run.queue.Option2.click(); });
        if (answer == platform::vbYes) {
            // Yes goes back to alphabetical order in both the setting and the window; No keeps
            // date order and lists all 501.
            EXPECT_EQ(cfg().file_order_date, 0);
            EXPECT_TRUE(run.queue.Option1.value());
            EXPECT_TRUE(run.queue.File1.visible());
            EXPECT_FALSE(run.queue.List4.visible());
        } else {
            EXPECT_EQ(cfg().file_order_date, 1);
            EXPECT_EQ(run.queue.List4.ListCount(), 501);
        }
    }
}

// The queue's names are relative to its folder: while paused or plotting the folder stays.
TEST(QueuePickers, FolderAndDriveChangesAreRefusedWhilePausedOrPlotting) {
    struct Case {
        const char* message;
        std::function<void(PickerRun&)> busy;
        std::function<void(PickerRun&)> idle;
    };
    // que_next set to 1 stands for paused and now_sending set to 1 for plotting; idle clears the
    // flag again after the checks.
    const Case cases[] = {
        {"Can not change Folder while Paused", [](PickerRun& r) { r.queue.que_next = 1; },
         [](PickerRun& r) { r.queue.que_next = 0; }},
        {"Can not change Folder while Plotting", [](PickerRun&) { forms::get<Form1>().now_sending = 1; },
         [](PickerRun&) { forms::get<Form1>().now_sending = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        PickerRun run;
        platform::files::make_folders("C:\\other");
        platform::files::make_folders("D:\\plots");
        run.open();
        run.event([&] { run.queue.List1.AddItem("a.plt"); });
        c.busy(run);
        run.rt.host.expect_message(c.message);
        // The folder and the drive get the same refusal, and neither the window, the settings nor
        // the queue changes.
        run.event([&] { run.queue.Dir1.set_path("C:\\other"); });
        run.rt.host.expect_message(c.message);
        run.event([&] { run.queue.Drive1.set_drive("d:"); });
        EXPECT_EQ(run.queue.Dir1.path(), kPlotFolder);
        EXPECT_EQ(run.queue.Drive1.drive(), "c:");
        EXPECT_EQ(cfg().plot_folder, kPlotFolder);
        EXPECT_EQ(cfg().last_drive, "c:");
        EXPECT_EQ(queue_of(run.queue), Entries{"a.plt"});
        if (std::string(c.message).find("Paused") != std::string::npos) {
            EXPECT_TRUE(forms::get<Form70>().visible()) << "the Paused window comes back";
        }
        c.idle(run);
    }
}

// A drive shows the folder last shown on it, else its root; the queue starts afresh.
TEST(QueuePickers, ADriveShowsItsLastFolderAndTheQueueStartsAfresh) {
    PickerRun run;
    platform::files::make_folders("D:\\plots");
    run.open();
    run.event([&] { run.queue.List1.AddItem("a.plt"); });
    // D: has no folder shown on it before, so its root is shown; the drive is saved and the queue
    // emptied.
    run.event([&] { run.queue.Drive1.set_drive("d:"); });
    EXPECT_EQ(run.queue.Dir1.path(), "D:\\");
    EXPECT_EQ(cfg().last_drive, "d:");
    EXPECT_EQ(run.queue.List1.ListCount(), 0);
    // Choosing a folder saves it as the plot folder and shows it in the viewer's Text5.
    run.event([&] { run.queue.Dir1.set_path("D:\\plots"); });
    EXPECT_EQ(cfg().plot_folder, "D:\\plots");
    EXPECT_EQ(run.viewer.Text5.text(), "D:\\plots");
    run.event([&] { run.queue.Drive1.set_drive("c:"); });
    EXPECT_EQ(run.queue.Dir1.path(), kPlotFolder);
    // Coming back to D: shows D:\plots, the folder last shown on it, not its root.
    run.event([&] { run.queue.Drive1.set_drive("d:"); });
    EXPECT_EQ(run.queue.Dir1.path(), "D:\\plots");
}

TEST(QueuePickers, ALastPlottedFileGoesBackIntoTheFolderAndIsQueuedUnlessWatched) {
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched);
        PickerRun run([&](Settings& s) { s.auto_detect_files = watched ? 1 : 0; });
        run.rt.write_file(in_folder(kLastPlotted, "old.plt"), "PU0,0;");
        // The access time is set far back so the click's update can be seen.
        set_accessed(run.rt.host_path(in_folder(kLastPlotted, "old.plt")), 1000);
        run.open();
        const int64_t before = std::time(nullptr);
        // Clicking a last-plotted file copies it back into the plot folder; it is queued directly
        // only without the watch, else the watch queues it after kSettle.
        run.event([&] { run.queue.File2.click_item(0); });
        EXPECT_EQ(run.rt.read_file(in_folder(kPlotFolder, "old.plt")), "PU0,0;");
        EXPECT_EQ(queue_of(run.queue), watched ? Entries{} : Entries{"old.plt"});
        // The copy's access time moves to now, making it the most recently used.
        EXPECT_GE(platform::files::accessed_seconds(in_folder(kLastPlotted, "old.plt")), before) << "used now";
        if (watched) {
            run.rt.run_for(kSettle);
            EXPECT_EQ(queue_of(run.queue), Entries{"old.plt"}) << "the watch finds it";
        }
    }
}

TEST(QueuePickers, ADifferentFileOfTheSameNameInTheFolderIsNeverReplaced) {
    PickerRun run;
    run.rt.write_file(in_folder(kLastPlotted, "m.plt"), "PU0,0;");
    run.plot_file("m.plt", "PU4000,0;");
    run.open();
    // A file of the same name and other content is kept: nothing is copied and nothing is queued.
    run.rt.host.expect_message("A different file C:\\marlo_plot_files\\m.plt is in the folder already: it is not replaced");
    run.event([&] { run.queue.File2.click_item(0); });
    EXPECT_EQ(run.rt.read_file(in_folder(kPlotFolder, "m.plt")), "PU4000,0;");
    EXPECT_EQ(run.queue.List1.ListCount(), 0);
}

TEST(QueuePickers, TheLastAccessedListShowsTheMostRecentlyUsedFirst) {
    PickerRun run;
    const std::pair<const char*, int64_t> used[] = {{"a.plt", 2000}, {"b.plt", 3000}, {"c.plt", 1000}, {"d.plt", 3000}};
    for (const auto& [name, when] : used) {
        run.rt.write_file(in_folder(kLastPlotted, name), "PU0,0;");
        set_accessed(run.rt.host_path(in_folder(kLastPlotted, name)), 1700000000 + when);
    }
    run.open();
    run.event([&] { run.queue.Command10.click(); });
    EXPECT_TRUE(run.queue.Frame1.visible());
    // Most recent access first: b and d at 3000, then a (2000) and c (1000); of the equal times, b
    // comes first.
    EXPECT_EQ(list_of(run.queue.List2), (Entries{"b.plt", "d.plt", "a.plt", "c.plt"}));
    EXPECT_EQ(run.queue.List3.List(0), platform::files::accessed_text(in_folder(kLastPlotted, "b.plt")));
    // List3 holds each file's access time as text, 19 characters long.
    EXPECT_EQ(run.queue.List3.List(0).size(), 19u) << "dd/mm/yyyy hh:mm:ss";
    // Item 3 is c.plt: the click copies it back into the plot folder and queues it.
    run.event([&] { run.queue.List2.click_item(3); });
    EXPECT_EQ(queue_of(run.queue), Entries{"c.plt"});
    EXPECT_TRUE(run.exists(in_folder(kPlotFolder, "c.plt")));
    run.event([&] { run.queue.Command11.click(); });
    EXPECT_FALSE(run.queue.Frame1.visible());
}

// A copy made for a plot counts as used now, whatever the file system does about access times.
TEST(QueuePickers, APlottedFilesCopyIsTheMostRecentlyUsedWhenThePruningComes) {
    PickerRun run;
    // Nineteen older copies, f0 the oldest of them at 2000.
    for (int i = 0; i < 19; ++i) run.plotted_copy("f" + std::to_string(i) + ".plt", 2000 + i);
    run.plot_file("new.plt", "PU0,0;");
    run.rt.write_file(in_folder(kLastPlotted, "new.plt"), "an older copy");
    set_accessed(run.rt.host_path(in_folder(kLastPlotted, "new.plt")), 1000);
    run.open();
    // The copy overwrites the older text of new.plt and counts as used now, though its access time
    // was set at 1000, older than every f file.
    run.event([&] { viewer::copy_to_last_plotted(in_folder(kPlotFolder, "new.plt"), "new.plt", run.queue.status_sink()); });
    EXPECT_EQ(run.rt.read_file(in_folder(kLastPlotted, "new.plt")), "PU0,0;");
    // With twenty files, pruning leaves 19 and removes f0, now the least recently used, not
    // new.plt.
    run.event([&] { run.queue.remove_last_file(); });
    EXPECT_EQ(run.queue.File2.ListCount(), 19);
    EXPECT_TRUE(run.exists(in_folder(kLastPlotted, "new.plt")));
    EXPECT_FALSE(run.exists(in_folder(kLastPlotted, "f0.plt")));
    EXPECT_TRUE(run.exists(in_folder(kLastPlotted, "f1.plt")));
}

TEST(QueuePickers, RefreshViewAndMakeAFolderStartTheQueueAfresh) {
    // The folder is removed before the window opens, so Command7 has a folder to make.
    PickerRun run([](Settings& s) { s.plot_folder = "C:\\marlo"; });
    std::filesystem::remove_all(run.rt.host_path(kPlotFolder));
    run.open();
    run.event([&] { run.queue.List1.AddItem("x"); });
    // Command4 refreshes the view and empties the queue.
    run.event([&] { run.queue.Command4.click(); });
    EXPECT_EQ(run.queue.List1.ListCount(), 0);
    run.event([&] { run.queue.List1.AddItem("x"); });
    run.event([&] { run.queue.Command7.click(); });
    EXPECT_TRUE(run.exists(kPlotFolder));
    EXPECT_EQ(run.queue.Dir1.path(), kPlotFolder);
    EXPECT_EQ(run.queue.Dir2.path(), kPlotFolder);
    EXPECT_EQ(run.viewer.Text5.text(), kPlotFolder);
    EXPECT_EQ(run.queue.List1.ListCount(), 0);
    EXPECT_EQ(settings_line(run.rt, 4), kPlotFolder);
    run.event([&] { run.queue.Command7.click(); });  // there already: the same again
    EXPECT_EQ(cfg().plot_folder, kPlotFolder);
}

TEST(QueuePickers, DeleteAllAsksTwiceAndCancelIsTheDefault) {
    PickerRun run;
    run.plot_file("a.plt", "PU0,0;");
    run.plot_file("b.gbr", "PU0,0;");
    run.open();
    // The first question offers OK and Cancel with the second button, Cancel, as the default;
    // Cancel stops there.
    run.rt.host.expect_message("Do you wish to Delete all files in the Plot file folder ?", platform::vbCancel);
    run.event([&] { run.queue.Command16.click(); });
    EXPECT_EQ(run.rt.host.shown().back().buttons, platform::vbOKCancel | platform::vbDefaultButton2);
    run.rt.host.expect_message("Do you wish to Delete all files in the Plot file folder ?", platform::vbOK);
    // After OK comes a second question naming the folder; No keeps both files.
    run.rt.host.expect_message("Delete all Files in Folder C:\\marlo_plot_files", platform::vbNo);
    run.event([&] { run.queue.Command16.click(); });
    EXPECT_EQ(run.queue.File1.ListCount(), 2);
    run.rt.host.expect_message("Do you wish to Delete all files in the Plot file folder ?", platform::vbOK);
    // Yes deletes every file in the folder, the .gbr as well as the .plt.
    run.rt.host.expect_message("Delete all Files in Folder C:\\marlo_plot_files", platform::vbYes);
    run.event([&] { run.queue.Command16.click(); });
    EXPECT_EQ(run.queue.File1.ListCount(), 0);
    EXPECT_TRUE(platform::files::list_files(kPlotFolder).empty());
}

TEST(QueuePickers, TheFileTypeListsOnlyItsFiles) {
    PickerRun run;
    for (const char* name : {"a.plt", "b.gbr", "c.p01", "d.DXF"}) run.plot_file(name, "");
    run.open();
    // Index 0 lists every file, 1 only .gbr, 3 both .plt and .p01, 6 the upper-case .DXF, and 7
    // none of these.
    const std::pair<int, Entries> types[] = {{0, {"a.plt", "b.gbr", "c.p01", "d.DXF"}}, {1, {"b.gbr"}},
                                             {3, {"a.plt", "c.p01"}}, {6, {"d.DXF"}}, {7, {}}};
    for (const auto& [index, listed] : types) {
        run.event([&] { run.queue.Combo1.set_ListIndex(index); });
        // Each choice of file type is saved in the settings at once.
        EXPECT_EQ(cfg().file_type_index, index);
        Entries shown;
        for (int i = 0; i < run.queue.File1.ListCount(); ++i) shown.push_back(run.queue.File1.List(i));
        EXPECT_EQ(shown, listed) << index;
    }
}

}  // namespace
}  // namespace plot_run_test
