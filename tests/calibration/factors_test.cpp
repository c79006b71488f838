/*
 * Tests the dialogs that turn measured sides into calibration factors on an emulated plotter: the
 * entry dialog Form6, the precision dialog Form71 and the reset dialog Form4. EntryRun shows the
 * entry dialog, sets the mark and enters two sides, so sent() then holds only what the accept
 * click wrote. Cases check the exact factor and store commands, the simulated clock's waits,
 * refusals of out-of-range or garbled input, and a full round in which a plotter that draws off is
 * brought within a unit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "calibration/form23.h"
#include "calibration/form4.h"
#include "calibration/form6.h"
#include "calibration/form71.h"
#include "calibration_run.h"
#include "core/form1.h"
#include "core/form12.h"
#include "platform/convert.h"

using namespace calibration_test;

namespace {

struct EntryRun : CalibrationRun {
    explicit EntryRun(int model = 1, int units = 1) : CalibrationRun(model) {
        // Units code 1 asks in mm, 2 in inch, and 0 (never chosen) falls back to mm, as the tests
        // below show.
        cfg().calibration_units = static_cast<int16_t>(units);
    }
    explicit EntryRun(const emulator::Profile& p) : CalibrationRun(p) { cfg().calibration_units = 1; }
    Form6& dialog = forms::get<Form6>();
    void enter(const std::string& x, const std::string& y) {
        show(dialog);
        // The mark follows the show so that anything the show wrote is left out and sent() holds
        // only what the accept click sends.
        mark();
        dialog.Text1.set_text(x);
        dialog.Text2.set_text(y);
        click(dialog.Command1);
    }
};

// The sides of what the emulated plotter drew, in plotter units.
std::pair<double, double> drawn_size(const emulator::Device& d) {
    // Extents start at 0 because the square is drawn from the origin, so the largest coordinate is
    // its side.
    double x = 0, y = 0;
    for (const auto& s : d.drawn()) {
        x = std::max({x, s.x0, s.x1});
        y = std::max({y, s.y0, s.y1});
    }
    return {x, y};
}

}  // namespace

// The plotter holds factors as ten-thousandths: the "!O;" answer "9980,10030" shows as 0.998 and
// 1.003. The nominal side is 800 mm, or 32 inch in the inch case.
TEST(CalibrationEntry, ShowsTheCurrentFactorsAndTheNominalSide) {
    EntryRun run;
    run.device->set_field('O', 2, "9980,10030");
    run.show(run.dialog);
    EXPECT_EQ(run.dialog.Text4.text(), "0.998");
    EXPECT_EQ(run.dialog.Text5.text(), "1.003");
    EXPECT_EQ(run.dialog.Text1.text(), "800");
    EXPECT_EQ(run.dialog.Label3.caption(), "mm");
    EXPECT_EQ(run.device->received(), ";!O;;!O;") << "the version once per run, then the factors";

    EntryRun inch(1, 2);
    inch.show(inch.dialog);
    EXPECT_EQ(inch.dialog.Text1.text(), "32");
    EXPECT_EQ(inch.dialog.Text2.text(), "32");
    EXPECT_EQ(inch.dialog.Label6.caption(), "Inch");
}

TEST(CalibrationEntry, MeasuredSidesGiveTheFactorsStoredWithAWait) {
    struct Case {
        const char* x;
        const char* y;
        const char* command;
    };
    // The factor falls as the measured length grows.
    for (const Case& c : {Case{"801", "799", "!M9987,10012;"}, Case{"800", "800", "!M10000,10000;"},
                          Case{"780", "820", "!M10256,9756;"}}) {
        // The factor is 10000 times nominal over measured, truncated: 800/801 gives 9987.5, sent
        // as 9987; 800/799 gives 10012.5, sent as 10012; 780 and 820 give 10256.4 and 9756.1, sent
        // as 10256 and 9756.
        EntryRun run;
        const int64_t start = run.rt.clock.now_ms();
        run.enter(c.x, c.y);
        EXPECT_EQ(run.sent(), (Outputs{c.command, "!&6595;"}));
        EXPECT_EQ(run.rt.clock.now_ms() - start, 800 * 2 + 4000) << "two queries and the store's wait";
        // Form12 is the wait window: it was shown during the store and is unloaded again, along
        // with the entry dialog.
        EXPECT_TRUE(std::count(run.rt.host.shown_forms().begin(), run.rt.host.shown_forms().end(), "Form12"));
        EXPECT_FALSE(forms::get<Form12>().loaded());
        EXPECT_FALSE(run.dialog.loaded());
    }
}

TEST(CalibrationEntry, FactorsAreWorkedFromTheCurrentOnes) {
    EntryRun run;
    // Only X starts off 1.0, so the truncation shows on X alone while Y stays at 10000.
    run.device->set_field('O', 2, "9980,10000");
    run.enter("800", "800");
    // A true square at 0.998 would be 801.603 mm at 1.0: the factor stays at 0.998, less the
    // last unit that Int takes off 9979.999999999998.
    EXPECT_EQ(run.sent(), (Outputs{"!M9979,10000;", "!&6595;"}));
}

TEST(CalibrationEntry, MeasurementsOutOfRangeAreRefusedXFirstAndTheDialogStays) {
    struct Case {
        int units;
        const char* x;
        const char* y;
        std::vector<std::string> messages;
    };
    // The accepted range is 780 to 820 mm around the 800 mm side, and 31 to 33 inch around 32
    // inch.
    const std::string mmX = "X measurement incorrect, range 780 to 820mm";
    const std::string mmY = "Y measurement incorrect, range 780 to 820mm";
    const Case cases[] = {
        {1, "779.9", "800", {mmX}},
        {1, "800", "820.1", {mmY}},
        {1, "900", "abc", {mmX, mmY}},
        {1, "800 ;IN;", "800", {mmX}},
        {2, "30.9", "33.1", {"X measurement incorrect, range 31 to 33 inch", "Y measurement incorrect, range 31 to 33 inch"}},
    };
    for (const Case& c : cases) {
        // X is checked before Y, and each failing side gets its own message in that order. Text
        // that is not a plain number, such as "800 ;IN;", is refused the same way, so it never
        // reaches the line.
        EntryRun run(1, c.units);
        for (const auto& m : c.messages) run.rt.host.expect_message(m);
        const int64_t start = run.rt.clock.now_ms();
        run.enter(c.x, c.y);
        EXPECT_EQ(run.rt.host.messages(), c.messages);
        EXPECT_TRUE(run.sent().empty()) << c.x;
        EXPECT_TRUE(run.dialog.visible()) << "left open with the entries for correction";
        EXPECT_EQ(run.dialog.Text1.text(), c.x);
        EXPECT_EQ(run.rt.clock.now_ms() - start, 800 * 2 + 4000) << "the wait window shows all the same";
    }
    EntryRun inch(1, 2);
    inch.enter("31", "33");
    // Both bounds pass: 32/31 gives 10322.58, sent as 10322, and 32/33 gives 9696.97, sent as
    // 9696.
    EXPECT_EQ(inch.sent(), (Outputs{"!M10322,9696;", "!&6595;"})) << "the bounds themselves are accepted";
}

// Units never chosen (code 0) plot the 800 mm square: its sides are asked in mm, and the true
// sides keep the factors the plotter holds.
TEST(CalibrationEntry, UnitsNeverChosenAskInTheMillimetresTheSquareWasPlottedIn) {
    EntryRun run(1, 0);
    auto& menu = forms::get<Form23>();
    run.show(menu);
    run.click(menu.Command1);
    run.settle();
    // 32000 plotter units is the 800 mm side at 40 units per mm.
    EXPECT_EQ(drawn_size(*run.device), std::make_pair(32000.0, 32000.0));
    run.enter("800", "800");
    EXPECT_EQ(run.dialog.Label3.caption(), "mm");
    EXPECT_EQ(run.sent(), (Outputs{"!M10000,10000;", "!&6595;"}));
    run.settle();
    // Index 1 is the second field, the one set_field('O', 2) writes, so the stored factor is
    // 10000.
    EXPECT_EQ(run.device->stored().fields.at('O')[1], "10000");
    run.show(run.dialog);
    // A factor of 10000 shows as "1".
    EXPECT_EQ(run.dialog.Text4.text(), "1");
    EXPECT_EQ(run.dialog.Text1.text(), "800");
}

TEST(CalibrationEntry, ModelThreeGetsNoStoreCommand) {
    EntryRun run(3);
    run.enter("801", "800");
    // Model 3 gets the factors (800/801 gives 9987) but no "!&6595;" store command.
    EXPECT_EQ(run.sent(), (Outputs{"!M9987,10000;"}));
}

TEST(CalibrationEntry, AGarbledFactorOrAMeasurementGivingNoFactorSendsNothing) {
    struct Case {
        const char* factors;  // "!O;" fields 2 and 3
        const char* message;
    };
    const char* const invalid = "The Calibration Factors read from the Plotter are not valid, nothing has been sent";
    const char* const no_factor =
        "No Calibration Factor can be worked out from these measurements, nothing has been sent";
    // A zero, a negative or a non-numeric current factor is refused as invalid. A factor of
    // 100000000 scaled by 800/780 comes to about 102564102, which gives no factor.
    for (const Case& c : {Case{"0,10000", invalid}, Case{"10000,-5", invalid}, Case{"abc,10000", invalid},
                          Case{"100000000,10000", no_factor}}) {
        EntryRun run;
        run.device->set_field('O', 2, c.factors);
        run.rt.host.expect_message(c.message);
        run.enter("780", "800");
        EXPECT_TRUE(run.sent().empty()) << c.factors;
        EXPECT_TRUE(run.dialog.visible()) << c.factors;
    }
}

TEST(CalibrationEntry, OneRoundCalibratesAPlotterThatDrawsOffToWithinAUnit) {
    auto profile = emulator::make_profile(1, 52.1);
    profile.draw_error_x = 1.002;  // 0.2 % long
    profile.draw_error_y = 0.997;
    EntryRun run(profile);
    auto& menu = forms::get<Form23>();
    run.show(menu);
    run.click(menu.Command1);
    run.settle();
    auto [x, y] = drawn_size(*run.device);
    // 32000 times the 1.002 draw error is 32064. Entered at 40 units per mm, that is 801.6 mm on
    // X, and 31904 gives 797.6 mm on Y.
    EXPECT_NEAR(x, 32064, 1e-6);
    run.enter(platform::number_text(x / 40), platform::number_text(y / 40));
    run.device->clear_drawn();
    run.click(menu.Command1);
    run.settle();
    std::tie(x, y) = drawn_size(*run.device);
    EXPECT_LE(std::abs(x - 32000), 1) << x;
    EXPECT_LE(std::abs(y - 32000), 1) << y;
    // The factor read back from the plotter's field 2 matches what the store command put into its
    // stored fields.
    EXPECT_EQ(run.device->stored().fields.at('O')[1], run.device->field('O', 2)) << "the new factors were stored";
}

TEST(PrecisionCalibration, MeasuredFigureGivesTheFactors) {
    EntryRun run(4);
    auto& d = forms::get<Form71>();
    run.show(d);
    // Model 4's precision figure has nominal sides of 2000 and 800 mm.
    EXPECT_EQ(d.Text1.text(), "2000");
    EXPECT_EQ(d.Text2.text(), "800");
    EXPECT_EQ(d.Text3.text(), "1");
    d.Text1.set_text("2002");
    d.Text2.set_text("799");
    run.mark();
    const int64_t start = run.rt.clock.now_ms();
    run.click(d.Command2);
    // 2000/2002 gives 9990.01, sent as 9990, and 800/799 gives 10012. Only the 4000 ms store wait
    // passes, with no queries timed on this click.
    EXPECT_EQ(run.sent(), (Outputs{"!M9990,10012;", "!&6595;"}));
    EXPECT_EQ(run.rt.clock.now_ms() - start, 4000);
    EXPECT_FALSE(d.loaded());

    EntryRun model3(3);
    auto& d3 = forms::get<Form71>();
    model3.show(d3);
    model3.mark();
    model3.click(d3.Command2);
    // The untouched defaults measure exactly nominal, so model 3 gets 10000,10000 and no store
    // command.
    EXPECT_EQ(model3.sent(), (Outputs{"!M10000,10000;"}));
}

TEST(PrecisionCalibration, OutOfRangeAsksRetryOrCancel) {
    // X allows 1940 to 2060 mm around 2000, and Y allows 780 to 820 mm around 800.
    const char* const x_text = "X measurement incorrect, range  1940 to  2060mm for a  2000 x  800 rectangle";
    const char* const y_text = "Y measurement incorrect, range  780 to  820mm for a  2000 x  800 rectangle";
    EntryRun run(4);
    auto& d = forms::get<Form71>();
    run.show(d);
    run.mark();
    for (const char* x : {"1939.9", "2000;IN;"}) {
        d.Text1.set_text(x);
        run.rt.host.expect_message(x_text, platform::vbRetry);
        run.click(d.Command2);
        EXPECT_EQ(run.rt.host.shown().back().buttons, platform::vbRetryCancel);
        EXPECT_TRUE(d.visible()) << "Retry leaves the entries for correction";
    }
    // 2060 is within range, so only the Y message comes up.
    d.Text1.set_text("2060");
    d.Text2.set_text("821");
    run.rt.host.expect_message(y_text, platform::vbCancel);
    run.click(d.Command2);
    EXPECT_FALSE(d.loaded()) << "Cancel closes";
    EXPECT_TRUE(run.sent().empty());
}

TEST(CalibrationReset, YesSetsBothFactorsToOneNoSendsNothing) {
    for (int model : {1, 3}) {
        CalibrationRun run(model);
        auto& d = forms::get<Form4>();
        run.show(d);
        // Option1 is preselected and sends nothing. Option2 is the reset, answered by the
        // "Calibration Reset !" message.
        EXPECT_TRUE(d.Option1.value());
        d.Option2.click();
        run.rt.host.expect_message("Calibration Reset !");
        const int64_t start = run.rt.clock.now_ms();
        run.click(d.Command1);
        const Outputs expected = model == 3 ? Outputs{"!M10000,10000;"} : Outputs{"!M10000,10000;", "!&6595;"};
        EXPECT_EQ(run.sent(), expected);
        EXPECT_EQ(run.rt.clock.now_ms() - start, 4000);
        EXPECT_FALSE(d.loaded());
    }
    CalibrationRun run(1);
    auto& d = forms::get<Form4>();
    // With no reset chosen, the click clears Form1's scanner flag, sends nothing and closes the
    // dialog.
    forms::get<Form1>().scanner = 1;
    run.show(d);
    run.click(d.Command1);
    EXPECT_TRUE(run.sent().empty());
    EXPECT_TRUE(run.rt.host.messages().empty());
    EXPECT_EQ(forms::get<Form1>().scanner, 0);
    EXPECT_FALSE(d.loaded());
}
