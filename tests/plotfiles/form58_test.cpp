/*
 * Tests the writer's backlash correction and wiggle, and the test-figure and Save/Exit buttons of
 * the Hysteresis dialog. BacklashRun writes a store with frame breaks on and returns only the pen
 * moves. Its wiggle sets an amplitude with a frequency of 200 and a minimum length of 2000.
 * TestFigureRun shows the dialog on the cutter and returns what a button sent, without the
 * firmware query. Corrections and speeds are set through cfg() before the write or click that uses
 * them.
 */
#include "plotfiles/form58.h"

#include <gtest/gtest.h>

#include "core/form1.h"
#include "core/link.h"
#include "support/plotter_run.h"
#include "writing.h"

using namespace plotfiles;
using namespace plotfiles_test;

namespace {

// A pen plotter run with frame breaks in force, where the writer hands pen moves to the
// backlash correction once a correction or the wiggle is set.
struct BacklashRun : WriterRun {
    BacklashRun() {
        viewer.frame_break = 255;
        // Firmware 80.0 accepts the wiggle. The old-firmware test lowers it to 70 to get the
        // warning.
        main_window.ver = 80.0;
    }
    void wiggle(int32_t amplitude) {
        cfg().wiggle_amplitude = amplitude;
        cfg().wiggle_frequency = 200;
        cfg().wiggle_min_length = 2000;
    }
    // The pen moves written between the set-up and the closing lines.
    Lines moves(const std::vector<std::string>& store) {
        // Each call resets the writer for a new plot first, so repeated calls are separate plots.
        press_plot();
        Lines all = write(store);
        // Drops the two set-up lines at the start and the two closing lines at the end.
        return Lines(all.begin() + 2, all.end() - 2);
    }
};

// The cutter on COM1 with the "Hysteresis" dialog open and its boxes filled.
struct TestFigureRun : PlotterRun {
    Form58& dialog = forms::get<Form58>();
    explicit TestFigureRun(double firmware = 80.0) : PlotterRun(5, firmware) {
        rt.event([&] { dialog.show(); });
    }
    // Clicks a test button; returns what went onto the line after the firmware query.
    std::vector<std::string> click(platform::CommandButton& button) {
        auto out = outputs_of([&] { button.click(); });
        // Removes every firmware query write, so the counts cover only the figure.
        std::erase(out, ";!O;");
        return out;
    }
    static std::string joined(const std::vector<std::string>& writes) {
        std::string all;
        for (const auto& w : writes) all += w;
        return all;
    }
};

}  // namespace

TEST(Backlash, EachDirectionOfTravelGetsItsCorrection) {
    BacklashRun run;
    // +x moves get 8 added to x (1000 becomes 1008). A y move after a +x move gets 5 (500 becomes
    // 505), and one after a -x move gets 3 (1000 becomes 1003). The -x move itself ends at x 0
    // with no correction.
    cfg().hys_x_correction = 8;
    cfg().hys_y_correction_pos = 5;
    cfg().hys_y_correction_neg = 3;
    // Out along +x, up (after a +x move), back along -x, up again (after a -x move).
    EXPECT_EQ(run.moves({"PU,0,0", "PD,1000,0", "PD,1000,500", "PD,0,500", "PD,0,1000"}),
              Lines({"PU0,0;", "PD1008,0;", "PD1008,505;", "PD0,505;", "PD0,1003;"}));
}

TEST(Backlash, LongCutsAlongXAreWiggled) {
    BacklashRun run;
    run.wiggle(20);
    // 2400 is not longer than 2 x 200 + 2000: it is cut straight.
    EXPECT_EQ(run.moves({"PU,0,0", "PD,2400,0"}), Lines({"PU0,0;", "PD2400,0;"}));
    // 2401 goes straight to 200, then zig-zags at every 200 between -20 and +20 up to 2000. It
    // returns to y 0 at 2200 and then runs straight to the end.
    const Lines out = run.moves({"PU,0,0", "PD,2401,0"});
    EXPECT_EQ(out, Lines({"PU0,0;", "PD200,0;", "PD400,-20;", "PD600,20;", "PD800,-20;", "PD1000,20;", "PD1200,-20;",
                          "PD1400,20;", "PD1600,-20;", "PD1800,20;", "PD2000,-20;", "PD2200,0;", "PD2401,0;"}));
    // Coming back, the zig-zag points fall on the same multiples on the same sides.
    const Lines back = run.moves({"PU,2401,0", "PD,0,0"});
    ASSERT_EQ(back.size(), 13u);
    // The first two and last two lines are skipped: the pen-up, and the straight pieces near each
    // end, whose x differs going back.
    for (size_t i = 2; i + 2 < back.size(); ++i)
        EXPECT_NE(std::find(out.begin(), out.end(), back[i]), out.end()) << back[i];
    // Pen-up moves, moves with a y component and a frequency of 0 are not wiggled.
    EXPECT_EQ(run.moves({"PU,0,0", "PU,5000,0", "PD,0,10"}), Lines({"PU0,0;", "PU5000,0;", "PD0,10;"}));
    cfg().wiggle_frequency = 0;
    // A frequency of 0 turns the wiggle off, even for 5000 units.
    EXPECT_EQ(run.moves({"PU,0,0", "PD,5000,0"}), Lines({"PU0,0;", "PD5000,0;"}));
}

TEST(Backlash, AnOldFirmwareIsToldOncePerPlotAndStillWiggled) {
    BacklashRun run;
    run.wiggle(20);
    run.main_window.ver = 70.0;
    // The warning is expected once in each of the two plots. Both 3000-unit cuts are still
    // wiggled: 15 lines each (200 to 2800 in steps of 200, then 3000) plus the pen-up make 31.
    for (int plot = 0; plot < 2; ++plot) {
        run.rt.host.expect_message("Plotter Firmware version too old to run with Wiggle added");
        EXPECT_EQ(run.moves({"PU,0,0", "PD,3000,0", "PD,0,0"}).size(), 31u);
    }
}

TEST(BacklashTestFigures, TestRHPlotsThreeNestedFiguresStraightToThePort) {
    TestFigureRun run;
    run.dialog.Text3.set_text("16");
    // Spacing 16 from Text3 moves each of the three 10-point figures 16 units inward from the one
    // before: y 300, 316, 332 at the start.
    const auto writes = run.click(run.dialog.Command1);
    const std::string want =
        "PD0,300PD1700,300PD1700,4300PD5700,4300PD5700,6000PD5684,6000PD5684,4316PD1684,4316PD1684,316PD0,316"
        "PD0,332PD1668,332PD1668,4332PD5668,4332PD5668,6000PD5652,6000PD5652,4348PD1652,4348PD1652,348PD0,348"
        "PD0,364PD1636,364PD1636,4364PD5636,4364PD5636,6000PD5620,6000PD5620,4380PD1620,4380PD1620,380PD0,380"
        "PU0,0;SP0;";
    // 3 figures of 10 points plus the closing write.
    EXPECT_EQ(writes.size(), 31u) << "one output for each point";
    EXPECT_EQ(TestFigureRun::joined(writes), want);
    // The device gets the firmware query first, then the figure with nothing between.
    EXPECT_EQ(run.device->received(), ";!O;" + want);
    EXPECT_EQ(forms::get<Form1>().test_hys, 0);
    EXPECT_EQ(link().port_open, 0);
    EXPECT_EQ(settings_line(run.rt, 74), "16") << "the typed values are not saved";
}

TEST(BacklashTestFigures, TestLHWithSpeedsAndCorrections) {
    TestFigureRun run;
    // The two speeds go out first, as !V20,2; and !V5,10;.
    cfg().top_pen_speed = 20;
    cfg().curve_speed = 5;
    run.dialog.Text1.set_text("8");
    const auto writes = run.click(run.dialog.Command3);
    ASSERT_EQ(writes.size(), 36u);
    // Spacing 16: a = 396, b = 380; the x correction is added on every move in +x.
    EXPECT_EQ(std::vector<std::string>(writes.begin(), writes.begin() + 8),
              (std::vector<std::string>{"!V20,2;", "!V5,10;", "PU0,0;", "PD6008,0", "PD6008,396", "PD4396,396",
                                        "PD4396,4396", "PD396,4396"}));
    EXPECT_EQ(std::vector<std::string>(writes.end() - 3, writes.end()),
              (std::vector<std::string>{"PD6008,316", "PD6000,0;", "PU0,0;SP0;"}));
    EXPECT_EQ(cfg().hys_x_correction, 8) << "the test uses the typed values for this run";
}

TEST(BacklashTestFigures, SimulateConnectorPlotsTwoPhasesOfThreePasses) {
    TestFigureRun run;
    const auto writes = run.click(run.dialog.Command4);
    // 2 phases, each of 3 passes of 14 points plus one closing write, make 86 writes.
    ASSERT_EQ(writes.size(), 2u * (3 * 14 + 1));
    EXPECT_EQ(TestFigureRun::joined({writes.begin(), writes.begin() + 14}),
              "PD0,3000PD1000,3000PD1000,2000PD3000,2000PD3000,6000PD8000,6000PD8000,2000"
              "PD7984,1984PD7984,5984PD3016,5984PD3016,1984PD984,1984PD984,2984PD0,2984");
    // Write 42 closes the first phase. The second phase starts at 43.
    EXPECT_EQ(writes[42], "PU0,0;SP0;");
    EXPECT_EQ(TestFigureRun::joined({writes.begin() + 43, writes.begin() + 57}),
              "PD0,500PD1000,500PD1000,1500PD3500,1500PD3500,5000PD7500,5000PD7500,1500"
              "PD7484,1484PD7484,4984PD3516,4984PD3516,1484PD1016,1484PD1016,484PD0,484");
    EXPECT_EQ(writes.back(), "PU0,0;SP0;");
}

TEST(BacklashTestFigures, WhatStopsATestBeforeAnythingIsSent) {
    {
        // A wiggle on a firmware that cannot take it: no speed, no point.
        TestFigureRun run(70.0);
        cfg().top_pen_speed = 20;
        // An amplitude of 20 with firmware 70 stops the test before any speed is sent.
        run.dialog.Text6.set_text("20");
        run.rt.host.expect_message(
            "Plotter Firmware version too old to run with Wiggle added, set wiggle amplitude back to 0");
        EXPECT_TRUE(run.click(run.dialog.Command1).empty());
    }
    {
        TestFigureRun run;
        // A number followed by commands is refused: nothing is written and the box shows 16 again.
        run.dialog.Text3.set_text("16;PU");
        run.rt.host.expect_message(
            "Line Spacing in Plotter units for Tests must be a number from -2147483648 to 2147483647; '16;PU' was "
            "not taken");
        EXPECT_TRUE(run.click(run.dialog.Command1).empty());
        EXPECT_EQ(run.line->writes.size(), 0u);
        EXPECT_EQ(run.dialog.Text3.text(), "16");
    }
    {
        TestFigureRun run;
        forms::get<Form1>().now_sending = 1;
        run.rt.host.expect_message("Please wait until current plot has been sent");
        EXPECT_TRUE(run.click(run.dialog.Command4).empty());
        forms::get<Form1>().now_sending = 0;
    }
}

TEST(BacklashDialog, SaveExitStoresTheValuesOnlyWhenABoxChanged) {
    TestFigureRun run;
    auto& d = run.dialog;
    EXPECT_EQ(d.Text3.text(), "16");
    EXPECT_EQ(d.Text5.text(), "200");
    // With no box changed, Save/Exit just closes the dialog.
    run.rt.event([&] { d.Command2.click(); });
    EXPECT_FALSE(d.loaded());

    run.rt.event([&] { d.show(); });
    d.Text1.set_text("8");
    d.Text2.set_text("5");
    d.Text4.set_text("3");
    d.Text6.set_text("20");
    d.Text7.set_text("2500");
    // One box that is not a number stops the whole save. The dialog stays open and no value
    // reaches cfg().
    d.Text5.set_text("abc");
    run.rt.host.expect_message("Frequency must be a number from -2147483648 to 2147483647; 'abc' was not taken");
    run.rt.event([&] { d.Command2.click(); });
    EXPECT_TRUE(d.visible()) << "nothing stored, the dialog stays";
    EXPECT_EQ(cfg().hys_x_correction, 0);

    d.Text5.set_text("150");
    run.rt.event([&] { d.Command2.click(); });
    EXPECT_FALSE(d.loaded());
    EXPECT_EQ(run.settings_line(72), "8");
    EXPECT_EQ(run.settings_line(73), "5");
    EXPECT_EQ(run.settings_line(64), "3");
    EXPECT_EQ(run.settings_line(91), "2500");
    EXPECT_EQ(cfg().wiggle_amplitude, 20);
    EXPECT_EQ(cfg().wiggle_frequency, 150);
}
