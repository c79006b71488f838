/*
 * Tests the offset dialog (Form33) and the frame-to-frame dialog (Form45) against an emulated
 * plotter or cutter set up by CalibrationRun. Entries are typed in millimetres. X goes out as 500
 * plus 40 units per mm, Y on cutters as 40 units per mm with no bias, and both dialogs reopen on
 * the device's fields O4, O1 and E2. Each check shows a dialog, calls mark(), fills its boxes,
 * clicks Command1 and compares sent() with the expected commands. settle() lets the device take
 * those commands before its fields are read back.
 */
#include <gtest/gtest.h>

#include <string>

#include "calibration/form33.h"
#include "calibration/form45.h"
#include "calibration_run.h"
#include "core/form1.h"
#include "core/link.h"

using namespace calibration_test;

namespace {

// Refusal texts the host is told to expect: the offset dialog's X bound and the frame-to-frame
// bound.
const char* const kRange15 = "Entry incorrect, range +/- 15mm";
const char* const kRange10 = "Entry incorrect, range +/- 10mm";

}  // namespace

// A device field O4 of 540 reopens as X (540 - 500) / 40 = 1 mm. On a plotter model the Y box and
// its label stay hidden and Y reads 0.
TEST(OffsetAdjustment, PenPlotterOffersXOnlyFromThePlottersBiasedValue) {
    CalibrationRun run(1);
    run.device->set_field('O', 4, "540");
    auto& d = forms::get<Form33>();
    run.show(d);
    EXPECT_EQ(d.Text1.text(), "1");
    EXPECT_FALSE(d.Text2.visible() || d.Label3.visible());
    EXPECT_EQ(d.Text2.text(), "0");
    EXPECT_EQ(d.Label1.caption(), "X Adjustment in mm between -15 to +15mm in 0.1mm steps");
    EXPECT_EQ(d.Label2.caption(), "Note:-" + std::string(39, ' ') +
                                      "Only use for consistent Frame gaps/overlaps in most cases this will be set to "
                                      "Zero (0) Errors more than 3mm normally indicate a Paper/Plotter problem.");
}

TEST(OffsetAdjustment, SendsTheOffsetTwiceBelowTheCuttersAndStoresItExceptOnModelThree) {
    struct Case {
        int model;
        const char* x;
        Outputs expected;
    };
    // Each X goes out as 500 + 40 per mm: 15 gives 1100, -15 gives -100, 0.1 gives 504, and 0.0125
    // gives 500.5, which becomes 500. Models 1, 2 and 4 add "!&6595;", model 3 does not.
    const Case cases[] = {
        {1, "15", {"!X1100,0;", "!X1100,0;", "!&6595;"}},
        {4, "-15", {"!X-100,0;", "!X-100,0;", "!&6595;"}},
        {3, "0.1", {"!X504,0;", "!X504,0;"}},
        {2, "0.0125", {"!X500,0;", "!X500,0;", "!&6595;"}},  // 500.5 goes to the even neighbour
    };
    for (const Case& c : cases) {
        CalibrationRun run(c.model);
        auto& d = forms::get<Form33>();
        run.show(d);
        run.mark();
        d.Text1.set_text(c.x);
        run.click(d.Command1);
        EXPECT_EQ(run.sent(), c.expected) << c.x;
        // After every case the dialog is unloaded and the port is closed again.
        EXPECT_FALSE(d.loaded());
        EXPECT_EQ(link().port_open, 0);
    }
}

// On a cutter Y has no bias: field O1 of -80 reopens as -80 / 40 = -2 mm, and -2.5 goes out as
// -100, while X 1 still goes out as 540.
TEST(OffsetAdjustment, CuttersSetXAndYBetweenKnifeAndPen) {
    CalibrationRun run(5, 80.0);
    run.device->set_field('O', 1, "-80");
    auto& d = forms::get<Form33>();
    run.show(d);
    EXPECT_TRUE(d.Text2.visible());
    EXPECT_EQ(d.Text2.text(), "-2");
    EXPECT_EQ(d.Text1.text(), "0");
    run.mark();
    d.Text1.set_text("1");
    d.Text2.set_text("-2.5");
    run.click(d.Command1);
    EXPECT_EQ(run.sent(), (Outputs{"!X540,-100;", "!&6595;"}));
    // The device fields change only once settle() has let the emulated device take the commands.
    run.settle();
    EXPECT_EQ(run.device->field('O', 1), "-100");
    EXPECT_EQ(run.device->field('O', 4), "540");
}

// What "!X" x "," y is on each model, as the plotter keeps it and the dialog reopens on it: the
// X offset between frames on the plotters (no Y kept), the pen's or punch's offset from the knife
// in X and Y on the cutters. Model 3 gets no store command, so it keeps the offset until switched
// off.
TEST(OffsetAdjustment, EveryModelKeepsTheOffsetItWasSentAndTheDialogReopensOnIt) {
    for (int model = 1; model <= 6; ++model) {
        CalibrationRun run(model, 80.0);
        const bool cutter = model >= 5;
        const std::string first_field = run.device->field('O', 1);
        auto& d = forms::get<Form33>();
        run.show(d);
        d.Text1.set_text("2");
        if (cutter) d.Text2.set_text("-1.5");
        run.click(d.Command1);
        run.settle();
        if (model != 3) run.device->power_cycle(run.rt.clock.now_ms());
        // X 2 mm is kept as 500 + 80 = 580. On cutters Y -1.5 mm is kept as -60, and plotters
        // leave field O1 as it was before the click.
        EXPECT_EQ(run.device->field('O', 4), "580") << model;
        EXPECT_EQ(run.device->field('O', 1), cutter ? "-60" : first_field) << model;
        run.show(d);
        EXPECT_EQ(d.Text1.text(), "2") << model;
        EXPECT_EQ(d.Text2.text(), cutter ? "-1.5" : "0") << model;
    }
}

TEST(OffsetAdjustment, RefusesAnXOutOfRangeOrAnEntryThatIsNoNumber) {
    struct Case {
        const char* x;
        const char* y;
        const char* message;
    };
    // An empty or non-numeric X gets the same range message as an out-of-range one; only a bad Y
    // has its own text. In each case nothing is sent and the dialog stays open.
    for (const Case& c : {Case{"15.1", "0", kRange15}, Case{"-15.01", "0", kRange15}, Case{"", "0", kRange15},
                          Case{"abc", "0", kRange15}, Case{"1", "two", "Y Entry incorrect, enter the adjustment in mm"}}) {
        CalibrationRun run(5, 80.0);
        auto& d = forms::get<Form33>();
        run.show(d);
        run.mark();
        d.Text1.set_text(c.x);
        d.Text2.set_text(c.y);
        run.rt.host.expect_message(c.message);
        run.click(d.Command1);
        EXPECT_TRUE(run.sent().empty()) << c.x;
        EXPECT_TRUE(d.visible()) << c.x;
    }
}

TEST(FrameToFrame, ReadsTheJoinAfterAGoodStartAndSendsItWithTheStore) {
    CalibrationRun run(6, 80.0);
    // The plotter's join is read into the box only when the main form's f_load is 1. Field E2 of
    // 300 shows as (300 - 500) / 40 = -5.
    ASSERT_EQ(forms::get<Form1>().f_load, 1);
    run.device->set_field('E', 2, "300");
    auto& d = forms::get<Form45>();
    run.show(d);
    EXPECT_EQ(d.Text1.text(), "-5");
    EXPECT_EQ(d.Label1.caption(), "X Adjustment in mm between -5 to +5mm in 0.1mm steps");
    struct Case {
        const char* x;
        const char* command;
    };
    // Each entry goes out as "!x" with 500 + 40 per mm, followed by "!&6595;". The last one, 900,
    // is what the device field and the link keep.
    for (const Case& c : {Case{"0", "!x500;"}, Case{"-10", "!x100;"}, Case{"10", "!x900;"}}) {
        run.show(d);
        run.mark();
        d.Text1.set_text(c.x);
        run.click(d.Command1);
        EXPECT_EQ(run.sent(), (Outputs{c.command, "!&6595;"}));
        EXPECT_FALSE(d.loaded());
    }
    run.settle();
    EXPECT_EQ(run.device->field('E', 2), "900");
    EXPECT_EQ(link().frame_join, 900);
}

TEST(FrameToFrame, RefusesOutOfRangeAndNonNumbersKeepingTheLastJoinComputed) {
    CalibrationRun run(6, 80.0);
    auto& main = forms::get<Form1>();
    main.f_load = 0;
    auto& d = forms::get<Form45>();
    run.show(d);
    // With f_load 0 nothing is read from the plotter, so the box keeps its default text and the
    // label shows the ±10 mm form.
    EXPECT_EQ(d.Text1.text(), "Text1") << "no plotter value without a good start";
    EXPECT_EQ(d.Label1.caption(), "X Adjustment in mm between  -10 to +10mm in 0.1mm steps");
    run.mark();
    run.rt.host.expect_message(kRange10);
    run.click(d.Command1);
    EXPECT_EQ(link().frame_join, 500) << "a text that is no number computes nothing";
    // 10.5 mm is computed into the link as 500 + 420 = 920 before the range check refuses it.
    d.Text1.set_text("10.5");
    run.rt.host.expect_message(kRange10);
    run.click(d.Command1);
    EXPECT_TRUE(run.sent().empty());
    EXPECT_TRUE(d.visible());
    EXPECT_EQ(link().frame_join, 920) << "computed though not sent";
    EXPECT_EQ(link().port_open, 0);
}
