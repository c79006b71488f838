/*
 * Exercises the X-scale and skew calibration: the writer's per-move correction, the access-code
 * form Form52 that leads on to Form51 or Form53, and the Form51 and Form53 buttons that compute,
 * plot and save the correction. Each test builds a CalibrationRun, shows a form, types into its
 * boxes and clicks buttons. It then checks cfg(), the plotter text sent since run.mark(), and
 * numbered lines of the settings file. Corrections reach cfg() at once, but the file changes only
 * on a save button.
 */
#include <gtest/gtest.h>

#include <string>

#include "calibration/form23.h"
#include "calibration/form51.h"
#include "calibration/form52.h"
#include "calibration/form53.h"
#include "calibration_run.h"
#include "plotfiles/writing.h"

using namespace calibration_test;
using plotfiles_test::Lines;

namespace {

// The pen move that the writer made of one stored move under frame breaks.
std::string written_move(double factor, double skew, int32_t paper_width, const std::string& record) {
    // Frame breaks are on, with a frame length far above every stored y, so each record yields a
    // single PD line. The function returns the first line starting with PD, or an empty string if
    // none is written.
    plotfiles_test::WriterRun run;
    run.viewer.frame_break = 255;
    cfg().frame_break_length = 400000;  // one frame holds it all
    cfg().xadjust_factor = factor;
    cfg().skew_error = skew;
    cfg().paper_width = paper_width;
    run.press_plot();
    for (const auto& line : run.write({record}))
        if (line.rfind("PD", 0) == 0) return line;
    return "";
}

}  // namespace

// Traced with the rectangle test's formula: factor 1.00125 at y = 32000 and width 1600 gives 40000
// x (1 - .00125 x 32000 / 64000) = 39975. A skew of 2 adds 2 x 32000 / 1600 = 40, and the last
// case rounds only the sum, 40015. A negative skew adds |e| x 96000 / width, then takes away |e| x
// y / width.
TEST(SpecialCalibration, TheWriterCorrectsEveryPenMoveAndRoundsOnce) {
    struct Case {
        double factor, skew;
        int32_t width;
        const char* record;
        const char* written;
    };
    const Case cases[] = {
        {1.00125, 0, 1600, "PD,40000,32000", "PD39975,32000;"},
        {-1.00125, 0, 1600, "PD,40000,32000", "PD40024,32000;"},  // 40,024.99999... rounded down
        {1.00125, 0, 1600, "PD,40000,0", "PD40000,0;"},           // nothing at y = 0
        {-1.0, 0, 1600, "PD,40000,32000", "PD40000,32000;"},      // not 1.0, but changes nothing
        {1.00125, 0, 0, "PD,40000,32000", "PD40000,32000;"},      // no width: no distance step
        {1.00125, 0, -5, "PD,40000,32000", "PD40000,32000;"},
        {1.0, 2, 1600, "PD,40000,32000", "PD40040,32000;"},
        {1.0, -2, 1600, "PD,40000,32000", "PD40080,32000;"},  // 120 first, then 40 less
        {1.0, -2, 1600, "PD,40000,96000", "PD40000,96000;"},  // a negative error nets nothing at 2400 mm
        {1.0, 1, 1600, "PD,40000,800", "PD40001,800;"},       // 40000.5: halves away from zero
        {1.0, 1, 1600, "PD,-40000,800", "PD-40000,800;"},     // -39999.5 ...
        {1.0, -1, 1600, "PD,-40000,800", "PD-39941,800;"},    // -40000 + 60 - 0.5
        {1.0, 1, 1600, "PD,40000,799", "PD40000,799;"},       // 40000.499...
        {1.00125, 2, 1600, "PD,40000,32000", "PD40015,32000;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written_move(c.factor, c.skew, c.width, c.record), c.written)
            << c.factor << " " << c.skew << " " << c.width << " " << c.record;
}

// Only the exact code text opens Frame1. Blanks around it, another number or an empty box raise
// the message and unload the form, so the form is shown again before each try.
TEST(SpecialCalibration, AccessCodeMustMatchExactly) {
    CalibrationRun run(1);
    auto& d = forms::get<Form52>();
    run.show(d);
    EXPECT_FALSE(d.Frame1.visible());
    EXPECT_EQ(d.Command1.caption(), "Continue");
    for (const char* wrong : {"827 ", " 827", "828", ""}) {
        run.show(d);
        d.Text1.set_text(wrong);
        run.rt.host.expect_message("wrong code");
        run.click(d.Command1);
        EXPECT_FALSE(d.loaded()) << "'" << wrong << "'";
    }
    run.show(d);
    d.Text1.set_text("827");
    run.click(d.Command1);
    EXPECT_TRUE(d.Frame1.visible());
    run.click(d.Command6);
    EXPECT_TRUE(forms::get<Form51>().visible());
    EXPECT_FALSE(d.loaded());
    run.show(d);
    d.Text1.set_text("827");
    run.click(d.Command1);
    run.click(d.Command5);
    EXPECT_TRUE(forms::get<Form53>().visible());
    EXPECT_FALSE(d.loaded());
}

// Command4 takes the width typed in Text1 and the two measurements, shows the error in Text5 and
// the factor in Text2, and puts both factor and width into cfg() at once. The factor's sign
// follows the error's, and equal measurements give exactly 1.
TEST(SpecialCalibration, FindErrorWorksTheFactorOutAndItActsAtOnce) {
    struct Case {
        const char* x1;
        const char* x2;
        const char* error;
        const char* factor;
        double value;
    };
    for (const Case& c : {Case{"801", "800", "1", "1.00125", 1.00125}, Case{"800", "801", "-1", "-1.00125", -1.00125},
                          Case{"800", "800", "0", "1", 1.0}}) {
        CalibrationRun run(1);
        auto& d = forms::get<Form51>();
        run.show(d);
        EXPECT_EQ(d.Text1.text(), "1600");
        EXPECT_EQ(d.Text2.text(), "1");
        d.Text1.set_text("1200");
        d.Text3.set_text(c.x1);
        d.Text4.set_text(c.x2);
        run.click(d.Command4);
        EXPECT_EQ(d.Text5.text(), c.error);
        EXPECT_EQ(d.Text2.text(), c.factor);
        EXPECT_EQ(cfg().xadjust_factor, c.value);
        EXPECT_EQ(cfg().paper_width, 1200);
        EXPECT_EQ(run.settings_line(60), "1") << "the settings file is written only on Save Exit";
    }
}

TEST(SpecialCalibration, DoAgainTurnsTheCorrectionOffAndSaveExitKeepsIt) {
    CalibrationRun run(1);
    cfg().xadjust_factor = 1.002;
    auto& d = forms::get<Form51>();
    run.show(d);
    EXPECT_EQ(d.Text2.text(), "1.002");
    d.Text3.set_text("805");
    run.click(d.Command2);
    EXPECT_EQ(d.Text3.text(), "800");
    EXPECT_EQ(cfg().xadjust_factor, 1.0);
    d.Text2.set_text("-1.0005");
    d.Text1.set_text("1500");
    run.click(d.Command3);
    EXPECT_FALSE(d.loaded());
    EXPECT_EQ(cfg().xadjust_factor, -1.0005);
    EXPECT_EQ(run.settings_line(60), "-1.0005");
    EXPECT_EQ(run.settings_line(61), "1500");
}

// Only the corner at full x and full y moves, since the correction leaves x = 0 and y = 0 alone.
// The two models differ only in the preamble.
TEST(SpecialCalibration, PlotsTheTestRectangleThroughTheCorrection) {
    struct Case {
        int model;
        double factor;
        Outputs expected;
    };
    const Case cases[] = {
        {1, 1.0, {"!Z;", "!B32000;PA0,0;", "PD32000,0;", "PD32000,62000;", "PD0,62000;", "PD0,0;", "PU0,0;SP0;"}},
        // 32000 x (1 - .00125 x 62000 / 64000) = 31961.25, rounded down
        {5, 1.00125, {"!Z;", "SP2;PU0,0;", "PD32000,0;", "PD31961,62000;", "PD0,62000;", "PD0,0;", "PU0,0;SP0;"}},
    };
    for (const Case& c : cases) {
        CalibrationRun run(c.model, 80.0);
        cfg().xadjust_factor = c.factor;
        auto& d = forms::get<Form51>();
        run.show(d);
        run.mark();
        run.click(d.Command1);
        EXPECT_EQ(run.sent(), c.expected) << c.model;
    }
}

// Each of the three buttons checks the width first, so nothing is sent and the width in cfg()
// stays 1600. The value 50.5 is above 50, which lets the measurement and factor checks be reached.
TEST(SpecialCalibration, APaperWidthOfFiftyOrLessOrMeasurementsOfNoLengthAreRefused) {
    CalibrationRun run(1);
    auto& d = forms::get<Form51>();
    run.show(d);
    run.mark();
    for (const char* width : {"50", "0", "-1600", "wide", "1e9"}) {
        d.Text1.set_text(width);
        for (auto* b : {&d.Command1, &d.Command4, &d.Command3}) {
            run.rt.host.expect_message("you must enter the paper width above");
            run.click(*b);
        }
    }
    EXPECT_TRUE(run.sent().empty());
    EXPECT_EQ(cfg().paper_width, 1600);
    EXPECT_TRUE(d.visible());
    d.Text1.set_text("50.5");
    for (auto [x1, x2] : {std::pair{"0", "800"}, {"800", ""}, {"800", "-800"}, {"x", "800"}}) {
        d.Text3.set_text(x1);
        d.Text4.set_text(x2);
        run.rt.host.expect_message("Enter the measurements of X1 and X2 in mm, both above 0");
        run.click(d.Command4);
    }
    EXPECT_EQ(cfg().xadjust_factor, 1.0);
    d.Text2.set_text("one");
    run.rt.host.expect_message("The Correction factor must be a number");
    run.click(d.Command3);
    EXPECT_EQ(cfg().xadjust_factor, 1.0);
    EXPECT_TRUE(d.visible());
}

TEST(SkewCalibration, TheErrorActsAtOnceOnTheRecheckSquareAndSaveKeepsIt) {
    CalibrationRun run(1);
    auto& d = forms::get<Form53>();
    run.show(d);
    EXPECT_EQ(d.Text1.text(), "0");
    d.Text1.set_text("2");
    run.mark();
    run.click(d.Command1);
    EXPECT_EQ(cfg().skew_error, 2.0);
    EXPECT_EQ(run.sent(), (Outputs{"!Z;", "!B32000;PA0,0;", "PD32000,0;", "PD32040,32000;", "PD40,32000;", "PD0,0;",
                                   "PU0,0;SP0;"}));
    EXPECT_DOUBLE_EQ(forms::get<Form51>().skew_slope, 0.00125);
    d.Text1.set_text("-1.5");
    run.click(d.Command2);
    EXPECT_FALSE(d.loaded());
    EXPECT_EQ(run.settings_line(62), "-1.5");

    run.show(d);
    EXPECT_EQ(d.Text1.text(), "-1.5");
    // A value with a unit fails both buttons, sends nothing and leaves the stored error as it was.
    d.Text1.set_text("1.5mm");
    run.mark();
    for (auto* b : {&d.Command1, &d.Command2}) {
        run.rt.host.expect_message("The Error seen must be a number in mm");
        run.click(*b);
    }
    EXPECT_TRUE(run.sent().empty());
    EXPECT_EQ(cfg().skew_error, -1.5);
}
