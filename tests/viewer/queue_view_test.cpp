// The queue window's loading and viewing: the reader each entry goes to, the queue copied to the
// viewer, merged markers placed side by side, missing files, the reload for the option dialogs,
// and the main window's "Vizor" button and "Always Run".
#include <gtest/gtest.h>

#include <algorithm>

#include "plotfiles/form17.h"
#include "plotfiles/form20.h"
#include "plotfiles/form60.h"
#include "plotfiles/window_links.h"
#include "viewer/viewer_run.h"

namespace viewer_test {
namespace {

// A marker of the given length and width in mm: its outline from the origin.
std::string marker(int length_mm, int width_mm) {
    // Coordinates are 40 units per mm, so marker(100, 50) draws its far corner at 4000,2000, the
    // "PD,4000,2000" record the tests look for.
    const std::string x = std::to_string(length_mm * 40), y = std::to_string(width_mm * 40);
    return "IN;SP1;PU0,0;PD" + x + ",0," + x + "," + y + ",0," + y + ",0,0;PU0,0;";
}

// A linear search, enough for the few records a test marker produces.
bool has(const std::vector<std::string>& records, const std::string& r) {
    return std::find(records.begin(), records.end(), r) != records.end();
}

// Showing one stream file puts the viewer in front of the queue window, with the name, folder,
// full path, reader caption, length in mm and recall string taken from that single entry.
TEST(QueueView, AStreamFileIsReadAndShownInTheViewer) {
    ViewerRun run;
    run.plot_file("box.plt", marker(100, 50));
    run.show({"box.plt"});
    EXPECT_TRUE(run.viewer.visible());
    EXPECT_FALSE(run.queue.visible());
    EXPECT_EQ(run.viewer.Text4.text(), "box.plt");
    EXPECT_EQ(run.viewer.Text5.text(), kPlotFolder);
    // fname is the full path, joined from the plot folder and the entry with a backslash.
    EXPECT_EQ(run.queue.fname, "C:\\marlo_plot_files\\box.plt");
    EXPECT_EQ(run.viewer.Label17.caption(), "HPGL");
    EXPECT_TRUE(has(stored(), "PD,4000,2000"));
    // Text6 shows the marker's length in mm: 4000 units / 40 = 100.
    EXPECT_EQ(run.viewer.Text6.text(), "100");
    EXPECT_EQ(run.queue.number_files, 1);
    EXPECT_FALSE(run.viewer.Frame5.visible()) << "one file: no queue list in the viewer";
    // The recall string stores each entry followed by ";", even when there is only one entry.
    EXPECT_EQ(cfg().recall_queue, "box.plt;");
}

// piece.Dxf in mixed case is read as a stream. part.dxf and PART2.DXF both go to the DXF reader
// and give the same three records.
TEST(QueueView, NamesEndingInDxfGoToTheDxfReaderInOneCaseOnly) {
    ViewerRun run;
    run.plot_file("piece.Dxf", marker(100, 50));  // mixed case: the stream reader
    // A single DXF LINE from (1,1) to (2,1). At 40 units per unit it becomes "PU,40,40" and
    // "PD,80,40".
    const std::string line = "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nLINE\r\n10\r\n1\r\n20\r\n1\r\n11\r\n2\r\n21\r\n1\r\n0\r\nEOF\r\n";
    run.plot_file("part.dxf", line);
    run.plot_file("PART2.DXF", line);
    // With two entries the viewer shows its queue list, and the first entry, read as a stream,
    // fills the store.
    run.show({"piece.Dxf", "part.dxf"});
    EXPECT_TRUE(has(stored(), "PD,4000,2000"));
    EXPECT_TRUE(run.viewer.Frame5.visible());
    EXPECT_EQ(run.viewer.List1.ListCount(), 2);
    for (const char* name : {"part.dxf", "PART2.DXF"}) {
        // Setting current_file and calling open_file reads that entry in place of what the viewer
        // holds.
        run.rt.event([&] {
            run.queue.current_file = name;
            run.queue.open_file();
        });
        // The store holds exactly the three records of the line, so the records of the file read
        // before have been cleared.
        EXPECT_EQ(stored(), std::vector<std::string>({"SP,1,0", "PU,40,40", "PD,80,40"})) << "nothing of the file before stays";
    }
}

TEST(QueueView, ClickingAQueuedFileShowsIt) {
    ViewerRun run;
    run.plot_file("a.plt", marker(100, 50));
    run.plot_file("b.plt", marker(300, 60));
    run.show({"a.plt", "b.plt"});
    EXPECT_EQ(run.viewer.Text6.text(), "100");
    // Setting ListIndex in the viewer's list is enough to make the queue read and show that entry.
    run.rt.event([&] { run.viewer.List1.set_ListIndex(1); });
    EXPECT_EQ(run.viewer.Text4.text(), "b.plt");
    EXPECT_EQ(run.queue.current_file, "b.plt");
    EXPECT_EQ(run.viewer.Text6.text(), "300");
}

// Merged markers are placed side by side along y with merge_gap mm between them. A marker that
// would pass the row limit starts a new row beyond the longest marker so far.
TEST(QueueView, MergedMarkersStandSideBySideAndWrapAtTheRowLimit) {
    ViewerRun run([](Settings& s) {
        s.merge_nest = 1;
        s.merge_gap = 10;
    });
    for (const char* name : {"a.plt", "b.plt", "c.plt"}) run.plot_file(name, marker(1000, 500));
    run.plot_file("d.plt", marker(1000, 600));
    run.show({"a.plt", "b.plt", "c.plt", "d.plt"});
    const auto records = stored();
    EXPECT_TRUE(has(records, "PD,40000,20000"));  // a at 0
    // b starts at 500 + 10 = 510 mm, that is 20400 units, so its far corner is at 20000 + 20400 =
    // 40400.
    EXPECT_TRUE(has(records, "PD,40000,40400"));  // b at 510 mm
    // c starts at 1020 mm, 40800 units: 20000 + 40800 = 60800.
    EXPECT_TRUE(has(records, "PD,40000,60800"));  // c at 1020 mm
    // d: 1530 + 600 mm is past 1600 - 24 mm: a new row beyond the longest marker, at y 0.
    EXPECT_TRUE(has(records, "PD,80400,24000"));
    // x_merge is (1000 + 10) mm × 40 = 40400, the x offset of the new row; y_merge has gone back
    // to 0 for it.
    EXPECT_EQ(run.queue.x_merge, 40400);
    EXPECT_EQ(run.queue.y_merge, 0);
    // The record appears once per merged file, four in all.
    EXPECT_EQ(std::count(records.begin(), records.end(), "!E,0,0"), 4);

    // Turned, the rows run towards negative x.
    for (const char* name : {"a.plt", "b.plt", "c.plt", "d.plt"}) run.plot_file(name, marker(500, 500));
    run.rt.event([&] { run.viewer.Command25.click(); });
    const auto turned = stored();
    EXPECT_TRUE(has(turned, "PD,20000,20000"));
    // Turned, b goes to -510 mm: 20000 - 20400 = -400.
    EXPECT_TRUE(has(turned, "PD,-400,20000"));    // b at -510 mm
    // c goes to -1020 mm: 20000 - 40800 = -20800.
    EXPECT_TRUE(has(turned, "PD,-20800,20000"));  // c at -1020 mm
    // d would end at 1530 + 500 = 2030 mm, past 1576 mm, so it starts a new row at y 510 mm: 20000
    // + 20400 = 40400.
    EXPECT_TRUE(has(turned, "PD,20000,40400"));   // d: 1530 + 500 mm is past the limit, a new row
    EXPECT_EQ(run.queue.x_merge, 0);
    // After turning, x_merge is 0 and y_merge is 20400, the new row's offset.
    EXPECT_EQ(run.queue.y_merge, 20400);
}

// A missing b.plt is reported once and skipped, so c takes its place at 510 mm. The empty entry
// stops reading, so d.plt, which does not exist either, raises no message.
TEST(QueueView, AMissingMergedFileIsReportedOnceAndSkipped) {
    ViewerRun run([](Settings& s) { s.merge_nest = 1; });
    run.plot_file("a.plt", marker(1000, 500));
    run.plot_file("c.plt", marker(1000, 500));
    run.rt.host.expect_message("Cannot read file C:\\marlo_plot_files\\b.plt");
    run.show({"a.plt", "b.plt", "c.plt", "", "d.plt"});
    const auto records = stored();
    EXPECT_TRUE(has(records, "PD,40000,40400")) << "c takes the place after a";
    // Two records, for a and c only.
    EXPECT_EQ(std::count(records.begin(), records.end(), "!E,0,0"), 2) << "the empty entry ends the queue";
}

// A file that cannot be read leaves an empty store and no lines, rather than the 1000 mm marker
// shown before it.
TEST(QueueView, AMissingFileShowsNothingOfTheFileBefore) {
    ViewerRun run;
    run.plot_file("a.plt", marker(1000, 500));
    run.show({"a.plt"});
    run.rt.host.expect_message("Cannot read file C:\\marlo_plot_files\\gone.plt");
    run.show({"gone.plt"});
    // vector_count is 0, so nothing of a.plt remains in the store.
    EXPECT_EQ(plotfiles::vector_store().vector_count, 0);
    EXPECT_EQ(run.lines(0).size(), 0u);
}

TEST(QueueView, ReloadReadsTheFileOnShowAgain) {
    ViewerRun run;
    run.plot_file("a.plt", marker(100, 50));
    run.show({"a.plt"});
    // The file is rewritten at 200 mm after it was shown, so only a fresh read can give the values
    // below.
    run.plot_file("a.plt", marker(200, 50));
    // reload_file is the call the option dialogs use; it reads the current file again from disk.
    run.rt.event([] { plotfiles::window_links().reload_file(); });
    EXPECT_EQ(run.viewer.Text6.text(), "200");
    EXPECT_TRUE(has(stored(), "PD,8000,2000"));
}

// With plotter_model 5, the main window's Command4 shows the queue window. The viewer is loaded
// behind it but hidden, and the main window stays shown.
TEST(QueueView, VizorButtonOpensTheQueueWindowWithTheViewerBehindIt) {
    ViewerRun run([](Settings& s) { s.plotter_model = 5; });
    auto& main = forms::get<Form1>();
    run.rt.event([&] { main.Command4.click(); });
    EXPECT_TRUE(run.queue.visible());
    EXPECT_TRUE(run.viewer.loaded());
    EXPECT_FALSE(run.viewer.visible());
    EXPECT_TRUE(main.visible());
    // For this model the viewer shows "255" in Text15 and the "Knife" label, and hides the
    // move-origin arrows.
    EXPECT_EQ(run.viewer.Text15.text(), "255");
    EXPECT_TRUE(run.viewer.Label9.visible());
    EXPECT_EQ(run.viewer.Label9.caption(), "Knife");
    EXPECT_FALSE(run.viewer.Label8.visible()) << "no move-origin arrows on the cutter";
}

// With always_run_vizor at 255 the program starts on the queue window with the main window hidden.
// Leaving the viewer unloads it, and because the queue window is hidden the main window is shown,
// so some window is always on screen.
TEST(QueueView, AlwaysRunStartsWithTheQueueWindowAndLeavingTheViewerNeverLeavesNoWindow) {
    TestRuntime rt;
    // The plot folder is made before start, since the settings point the program at it.
    platform::files::make_folders(kPlotFolder);
    write_settings_file(rt, [](Settings& s) {
        s.always_run_vizor = 255;
        s.plot_folder = kPlotFolder;
    });
    start_marlo(rt);
    auto& main = forms::get<Form1>();
    auto& queue = forms::get<Form8>();
    auto& viewer = forms::get<Form13>();
    EXPECT_FALSE(main.visible());
    EXPECT_TRUE(queue.visible());
    // Command2 on the queue window shows the viewer and hides the queue window.
    rt.event([&] { queue.Command2.click(); });
    EXPECT_TRUE(viewer.visible());
    EXPECT_FALSE(queue.visible());
    rt.event([&] { viewer.Command4.click(); });
    EXPECT_FALSE(viewer.loaded());
    EXPECT_TRUE(main.visible()) << "the queue window is hidden: the main window comes back";
}

// Each of the three menu items opens its reading dialog: Form17, Form20 and Form60 in turn.
TEST(QueueView, MenusOpenTheReadingDialogsAndTheRestSaySo) {
    ViewerRun run;
    run.rt.event([&] { run.viewer.Text_height.click(); });
    EXPECT_TRUE(forms::get<Form17>().visible());
    run.rt.event([&] { run.viewer.Command28.click(); });
    EXPECT_TRUE(forms::get<Form20>().visible());
    run.rt.event([&] { run.viewer.line_type_spacing.click(); });
    EXPECT_TRUE(forms::get<Form60>().visible());
}

TEST(QueueView, MenusRefuseWhatTheModelOrMergingCannotUse) {
    struct Case {
        int16_t model;
        uint8_t merge;
        // A pointer to the menu member, so each case clicks that item on its own run's viewer
        // through .*.
        platform::MenuItem Form13::*menu;
        std::string message;
    };
    // Each case pairs a plotter model and merge flag with a menu item that must refuse with the
    // given message.
    const Case cases[] = {
        {4, 0, &Form13::tandro_options, "Only for special 'Tandro Cutter' "},
        {6, 0, &Form13::Flips_x, "Not available for this Plotter model"},
        {4, 0, &Form13::plot_order, "Not available for this Plotter"},
        {1, 1, &Form13::split_marker, "not available when 'Merge' is set"},
        {5, 0, &Form13::frame_size, "Framing not available for the Tandro Static Cutter"},
    };
    for (const Case& c : cases) {
        ViewerRun run([&](Settings& s) {
            s.plotter_model = c.model;
            s.merge_nest = c.merge;
        });
        run.rt.host.expect_message(c.message);
        run.rt.event([&] { (run.viewer.*c.menu).click(); });
        // After the refusal, only the viewer, the queue window and Form1 may be visible, which
        // shows the item opened no dialog of its own.
        for (platform::Form* f : platform::rt().forms()) {
            const bool own = f == &run.viewer || f == &run.queue || f->name() == "Form1";
            EXPECT_TRUE(own || !f->visible()) << f->name();
        }
    }
}

}  // namespace
}  // namespace viewer_test
