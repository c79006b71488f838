// What the Vizor window shows, hides and captions when it loads, by plotter model and settings;
// and the second port it opens for the digitiser and scanner.
#include <gtest/gtest.h>

#include "emulator/memory_port.h"
#include "viewer/viewer_run.h"

namespace viewer_test {
namespace {

// Every case loads with motion_optimize and cut_off_on set to 1 and outline_less_percent at 12;
// only model 5 shows the outline controls and the cut-off frame and keeps both flags, and only
// model 6 shows the advance controls.
TEST(VizorSetUp, WhatEachModelSees) {
    struct Case {
        int16_t model;
        bool outline, cut_off, advance;
        std::string plot_caption;
    };
    const Case cases[] = {
        {0, false, false, false, "Plot"}, {1, false, false, false, "Plot"}, {2, false, false, false, "Plot"},
        {3, false, false, false, "Plot"}, {4, false, false, false, "Plot"}, {5, true, true, false, "Plot/Cut"},
        {6, false, false, true, "Plot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model));
        ViewerRun run([&](Settings& s) {
            s.plotter_model = c.model;
            s.motion_optimize = 1;
            s.cut_off_on = 1;
            s.outline_less_percent = 12;
        });
        const Form13& v = run.viewer;
        EXPECT_EQ(v.Text14.visible(), c.outline);
        EXPECT_EQ(v.Label2.visible(), c.outline);
        EXPECT_EQ(v.Command31.visible(), c.outline);
        // Text14 holds the percentage even for models where it is hidden.
        EXPECT_EQ(v.Text14.text(), "12");
        EXPECT_EQ(v.Frame14.visible(), c.cut_off);
        // cfg() holds the values after loading, so for every model but 5 both flags read 0
        // although the settings file set them to 1.
        EXPECT_EQ(cfg().cut_off_on, c.cut_off ? 1 : 0);
        EXPECT_EQ(cfg().motion_optimize, c.cut_off ? 1 : 0);
        EXPECT_EQ(v.Option8.value(), c.cut_off);
        EXPECT_EQ(v.Command32.visible(), c.advance);
        EXPECT_EQ(v.Text16.visible(), c.advance);
        EXPECT_EQ(v.Command6.caption(), c.plot_caption);
        EXPECT_FALSE(v.Command7.visible());
        EXPECT_FALSE(v.Command17.visible());
        EXPECT_FALSE(v.Command11.visible());
        EXPECT_FALSE(v.Frame3.visible());
        EXPECT_TRUE(v.Frame8.visible());
        EXPECT_FALSE(v.Frame9.visible());
        EXPECT_EQ(v.Text11.text(), "1000");
        EXPECT_EQ(v.Command5.caption(), "Points");  // from the language table
    }
}

// The label shows the length divided by 40, so 20000 gives 500 and 20020 gives 500.5; 9500 times
// 40 is the largest length still shown, and one millimetre's worth more shows Off.
TEST(VizorSetUp, FrameBreakLabelShowsMillimetresUpTo9500) {
    for (auto [length, shown] : {std::pair{9500 * 40, "9500"}, {9501 * 40, "Off"}, {20000, "500"}, {20020, "500.5"}}) {
        ViewerRun run([&](Settings& s) { s.frame_break_length = length; });
        EXPECT_EQ(run.viewer.Label35.caption(), shown) << length;
    }
}

TEST(VizorSetUp, ASecondPlotterGivesTheChoiceOfPlotters) {
    struct Case {
        uint8_t p2, p3, p4;
        bool choice, p3_shown, p4_shown;
    };
    // With no second plotter port there is no choice frame, even when port 3 is set, so Option12
    // stays hidden; with port 2 set, Command6 is hidden and Option12 and Option13 follow ports 3
    // and 4.
    for (const Case& c : {Case{0, 4, 0, false, false, false}, Case{3, 0, 5, true, false, true}, Case{3, 4, 5, true, true, true}}) {
        ViewerRun run([&](Settings& s) {
            s.plotter2_port = c.p2;
            s.plotter3_port = c.p3;
            s.plotter4_port = c.p4;
        });
        const Form13& v = run.viewer;
        EXPECT_EQ(v.Frame16.visible(), c.choice);
        EXPECT_EQ(v.Command6.visible(), !c.choice);
        EXPECT_EQ(v.Option12.visible(), c.p3_shown);
        EXPECT_EQ(v.Option13.visible(), c.p4_shown);
        EXPECT_TRUE(v.Option10.visible());
    }
}

// With merge_nest on, model 1 hides the scaling frame and its load writes scale_plot back to 0,
// while model 5, the one whose plot button reads Plot/Cut, keeps both.
TEST(VizorSetUp, MergingHidesTheScalingExceptOnTheCutter) {
    for (int16_t model : {int16_t{1}, int16_t{5}}) {
        ViewerRun run([&](Settings& s) {
            s.plotter_model = model;
            s.merge_nest = 1;
            s.scale_plot = 1;
        });
        EXPECT_EQ(run.viewer.Frame15.visible(), model == 5);
        EXPECT_EQ(cfg().scale_plot, model == 5 ? 1 : 0);
        EXPECT_EQ(run.viewer.Option6.value(), model == 5);
    }
}

// Unloading and loading again with unchanged settings must leave the settings file byte for byte
// as it was and read no vectors, even though a plot file is current.
TEST(VizorSetUp, SelectingTheOptionsAsTheSettingsStandSavesAndReloadsNothing) {
    ViewerRun run([](Settings& s) {
        s.scale_plot = 1;
        s.split_marker = 1;
        s.split_width = 800;
    });
    const std::string settings_before = run.rt.read_file(kSettingsFile);
    run.plot_file("box.plt", "IN;SP1;PU0,0;PD4000,0;PU0,0;");
    run.queue.current_file = "box.plt";
    run.rt.event([&] { run.viewer.unload(); });
    run.rt.event([&] { run.viewer.load(); });
    EXPECT_TRUE(run.viewer.Option6.value());
    EXPECT_EQ(run.viewer.Label27.caption(), "On@ 800");
    EXPECT_EQ(run.rt.read_file(kSettingsFile), settings_before);
    EXPECT_EQ(plotfiles::vector_store().vector_count, 0) << "nothing read";

    // The operator's choice saves the setting and reads the file again.
    run.rt.event([&] { run.viewer.Option7.click(); });
    EXPECT_EQ(cfg().scale_plot, 0);
    EXPECT_EQ(settings_line(run.rt, 42), "0");
    EXPECT_GT(plotfiles::vector_store().vector_count, 0);
}

TEST(VizorSetUp, SecondPortOpensOnceAndAFailedOneStillOpensTheWindow) {
    {
        // The first block has nothing connected to port 3: starting reports the failed open, yet
        // the window still shows, with scan_port 0 and Frame13 hidden.
        TestRuntime rt;  // no device behind COM3
        write_settings_file(rt, [](Settings& s) { s.second_port = 3; });
        start_marlo(rt);
        rt.host.expect_message("open com  3 error (Digitizer/Scanner port)\rInvalid port number");
        Form13& v = forms::get<Form13>();
        rt.event([&] { v.show(); });
        EXPECT_TRUE(v.visible());
        EXPECT_EQ(v.scan_port, 0);
        EXPECT_FALSE(v.Frame13.visible());
    }
    {
        TestRuntime rt;
        auto line = std::make_shared<emulator::Line>();
        // An emulated device on port 3 is what lets the second port open in this block.
        emulator::connect(3, std::make_shared<emulator::Device>(emulator::make_profile(4, 52.1)), line);
        platform::files::make_folders(kPlotFolder);
        write_settings_file(rt, [](Settings& s) { s.second_port = 3; });
        start_marlo(rt);
        Form13& v = forms::get<Form13>();
        rt.event([&] { v.load(); });
        platform::MSComm& port = forms::get<Form1>().MSComm2;
        EXPECT_TRUE(port.PortOpen());
        EXPECT_EQ(port.CommPort(), 3);
        // Loading opens MSComm2 on port 3 at 9600 baud, no parity, 8 data bits and 1 stop bit,
        // with each read taking a single character.
        EXPECT_EQ(port.Settings(), "9600,n,8,1");
        EXPECT_EQ(port.InputLen(), 1);
        EXPECT_EQ(v.scan_port, 1);
        EXPECT_TRUE(v.Frame13.visible());
        EXPECT_EQ(v.Text10.text(), "0,0,0");

        // A second load in the same run must not open the line again; it hides Frame13 and leaves
        // the port open.
        rt.event([&] { v.unload(); });
        rt.event([&] { v.load(); });
        EXPECT_EQ(line->openings, 1) << "opened once in a run";
        EXPECT_FALSE(v.Frame13.visible());
        EXPECT_TRUE(port.PortOpen());
    }
}

}  // namespace
}  // namespace viewer_test
