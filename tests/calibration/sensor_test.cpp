/*
 * Tests the registration-mark search of the scan-settings dialog (Form47), the parsing of the
 * cutter's sensor reply, the correction the writer applies to plotted points, and the sheet-size
 * dialog (Form54). A search queries "!O" and then starts a pass with "!S x, y;SP1;" 10 mm before
 * the expected mark. The reply's four edges give the mark's centre and its offset from where it
 * was expected, and marks A and B/C together give the sheet's slope. A dialog search then sends
 * "!I0;" and the closing sequence, while a plot run sends only "!I0;". The writer moves every PD
 * point by A's offset and turns it by the slope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calibration/form47.h"
#include "calibration/form54.h"
#include "calibration/sensor_reply.h"
#include "core/form1.h"
#include "core/link.h"
#include "core/sender.h"
#include "plotfiles/writing.h"
#include "sensor_run.h"
#include "viewer/form13.h"

using namespace calibration_test;

namespace {

// The closing sequence a dialog search sends after "!I0;"; a plot run leaves it out. The other
// constants are refusal texts.
const char* const kEnd = "SP1;PD1,1;PU0,0;SP0;";
const char* const kNoData = "read error, byte 1 no data";
const char* const kNotFour = "read error, the sensor reply is not four numbers";
const char* const kXNotFound = "ERROR - X line not found";
const char* const kYNotFound = "ERROR - Y line not found";
const char* const kSameX = "Marks A and B/C can not be the same distance from C in X";
const char* const kNotNumbers = "The mark positions must be numbers in mm";

}  // namespace

TEST(MarkSearch, MarkAInPlaceGivesNoDeviationAndTheDialogReturnsTheHead) {
    SensorRun run;
    run.device->sheet.add_mark(2000, 4800, 20);
    run.show(run.sensor);
    run.mark();
    run.click(run.sensor.Command1);
    // The pass starts 400 units (10 mm) before mark A's expected place in both axes: 2000 - 400
    // and 4800 - 400. A 20-unit mark gives edges 10 units either side of its centre.
    EXPECT_EQ(run.queries(), (Outputs{";!O;", ";!S 1600, 4400;SP1;"}));
    EXPECT_EQ(run.sent(), (Outputs{"!I0;", kEnd}));
    EXPECT_EQ(link().reply_text, "1990,2010,4790,4810\r");
    auto& d = run.sensor;
    // The found centre shows in mm from corner C (42, 95), and each line width as 20 / 40 = 0.5
    // mm.
    EXPECT_EQ(d.Text5.text(), "42");
    EXPECT_EQ(d.Text6.text(), "95");
    EXPECT_EQ(d.Text11.text(), "0.5");
    EXPECT_EQ(d.Text12.text(), "0.5");
    EXPECT_EQ(d.a_found_x, 42 * 40);
    EXPECT_EQ(d.a_found_y, 95 * 40);
    EXPECT_EQ(d.a_offset_x, 0);
    EXPECT_EQ(d.a_offset_y, 0);
    EXPECT_EQ(d.mark_error, 0);
    EXPECT_EQ(forms::get<Form1>().do_once, 255);
}

TEST(MarkSearch, MarkBIsLookedForAtItsDistanceFromAOnTheSheetInUse) {
    struct Case {
        uint8_t sheet_size;
        const char* pass;
    };
    // Any sheet size but 2 (0 is never chosen) is the small sheet.
    for (const Case& c : {Case{0, ";!S 16160, 4400;SP1;"}, Case{1, ";!S 16160, 4400;SP1;"},
                          Case{2, ";!S 50720, 4400;SP1;"}}) {
        // The B/C pass starts 10 mm before its bed place: (406 + 8) * 40 - 400 = 16160 on the
        // small sheet, and (1270 + 8) * 40 - 400 = 50720 on the large one.
        SensorRun run;
        run.print_marks();
        run.device->sheet.add_mark(run.bed_x(1270), run.bed_y(95), 20);
        forms::get<Form1>().sheet_size = c.sheet_size;
        run.show(run.sensor);
        run.mark();
        run.click(run.sensor.Command2);
        EXPECT_EQ(run.queries().back(), c.pass);
        EXPECT_EQ(run.sensor.b_offset_x, 0);
        EXPECT_EQ(run.sensor.b_offset_y, 0);
        EXPECT_EQ(run.sensor.mark_error, 0);
        EXPECT_EQ(run.sent().back(), kEnd);
        EXPECT_EQ(run.sensor.Option2.value(), c.sheet_size == 2) << "the dialog shows the sheet it searches";
    }
}

TEST(MarkSearch, MarkBMovedInYTurnsTheSheet) {
    SensorRun run;
    // B/C 40 units high over a span of (406 - 42) * 40 = 14560 gives a slope of -40 / 14560, and
    // B/C's Y shows as 96 mm.
    run.print_marks(0, 0, 0, 40);
    run.show(run.sensor);
    run.click(run.sensor.Command1);
    run.click(run.sensor.Command2);
    const auto& d = run.sensor;
    EXPECT_EQ(d.b_offset_y, 40);
    EXPECT_EQ(d.Text8.text(), "96");
    EXPECT_DOUBLE_EQ(d.skew_slope, -40.0 / ((406 - 42) * 40));
    EXPECT_DOUBLE_EQ(d.skew_abs, 40.0 / ((406 - 42) * 40));
    EXPECT_DOUBLE_EQ(d.skew_shift_x, 120 * 40 * d.skew_abs) << "about the scan line of mark A";
    EXPECT_DOUBLE_EQ(d.skew_shift_y, 50 * 40 * d.skew_abs) << "and the knife position over it";
    EXPECT_EQ(d.mark_error, 0);
}

TEST(MarkSearch, AMarkMustLieStrictlyWithinTenMillimetres) {
    struct Case {
        double dx, dy;
        std::vector<std::string> messages;
    };
    // A mark 396 units (9.9 mm) off is found; one exactly 400 units (10 mm) off is not, in either
    // axis. The offsets hold the displacement in every case, the flagged ones included.
    const Case cases[] = {
        {396, 0, {}},
        {-396, -396, {}},
        {400, 0, {kXNotFound}},
        {-400, 0, {kXNotFound}},
        {0, 400, {kYNotFound}},
        {400, -400, {kXNotFound, kYNotFound}},
    };
    for (const Case& c : cases) {
        SensorRun run;
        run.device->sheet.add_mark(2000 + c.dx, 4800 + c.dy, 20);
        run.show(run.sensor);
        for (const auto& m : c.messages) run.rt.host.expect_message(m);
        run.click(run.sensor.Command1);
        EXPECT_EQ(run.sensor.mark_error, c.messages.empty() ? 0 : 1) << c.dx << "," << c.dy;
        EXPECT_EQ(run.sensor.a_offset_x, c.dx);
        EXPECT_EQ(run.sensor.a_offset_y, c.dy);
    }
}

TEST(MarkSearch, LinesUpToThreeMillimetresWidePass) {
    // 120 units is exactly 3 mm and passes; 121 is 3.025 mm and is refused in both lines.
    for (double width : {120.0, 121.0}) {
        SensorRun run;
        run.device->sheet.add_mark(2000, 4800, width);
        run.show(run.sensor);
        if (width > 120) {
            run.rt.host.expect_message("ERROR - X line to wide (3mm max) or extra mark found, width =  3.025");
            run.rt.host.expect_message("ERROR - Y line to wide (3mm max) or extra mark found, width =  3.025");
        }
        run.click(run.sensor.Command1);
        EXPECT_EQ(run.sensor.mark_error, width > 120 ? 1 : 0) << width;
        EXPECT_EQ(run.sensor.Text11.text(), width > 120 ? "3.025" : "3");
        EXPECT_EQ(run.sensor.a_offset_x, width > 120 ? 0.5 : 0) << "the centre, halfway between 1940 and 2061, all the same";
    }
}

TEST(MarkSearch, AStartBeforeTheParkPositionGoesOutWithItsSign) {
    SensorRun run;
    // Scan position 5, 9 mm puts the start at 5 * 40 - 400 = -200 and 9 * 40 - 400 = -40, written
    // with the minus sign and no space.
    cfg().marker_offset_x = 5;
    cfg().marker_offset_y = 9;
    run.device->sheet.add_mark(200, 360, 20);
    run.show(run.sensor);
    run.mark();
    run.click(run.sensor.Command1);
    EXPECT_EQ(run.queries().back(), ";!S-200,-40;SP1;");
    EXPECT_EQ(run.sensor.mark_error, 0);
}

TEST(MarkSearch, AMissingShortOrGarbledReplyIsAMarkErrorWithNoCentre) {
    struct Case {
        const char* what;
        bool mark_b;
        double ax, ay;  // where A is printed (a blank sheet when 0)
        bool garble;
        const char* message;
    };
    // A blank sheet gives no reply at all. A mark 700 units above the expected line crosses only
    // one scan line and gives fewer than four numbers. A reply without its CR is not taken.
    const Case cases[] = {
        {"blank sheet, mark A", false, 0, 0, false, kNoData},
        {"blank sheet, mark B/C", true, 0, 0, false, kNoData},
        {"only the X line crossed", false, 2000, 5500, false, kNotFour},
        {"no CR", false, 2000, 4800, true, kNotFour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SensorRun run;
        if (c.ax != 0) run.device->sheet.add_mark(c.ax, c.ay, 20);
        run.device->faults.no_cr = c.garble;
        if (c.garble) forms::get<Form1>().do_once = 255;  // a garbled version reply would end the program
        run.show(run.sensor);
        // Preset values show whether a failed search changed anything.
        run.sensor.a_offset_x = 7;
        run.sensor.skew_slope = 0.5;
        // Fields of an older reply must not stand in for the missing ones.
        link().reply_fields[3] = "4790", link().reply_fields[4] = "4810";
        run.mark();
        run.rt.host.expect_message(c.message);
        run.click(c.mark_b ? run.sensor.Command2 : run.sensor.Command1);
        EXPECT_EQ(run.sensor.mark_error, 1);
        EXPECT_EQ(run.sensor.a_offset_x, 7) << "nothing found, nothing changed";
        EXPECT_EQ(run.sensor.skew_slope, 0.5);
        EXPECT_EQ(run.sensor.Text5.text(), "");
        EXPECT_EQ(run.sent(), (Outputs{"!I0;", kEnd})) << "the head still goes home";
    }
}

TEST(MarkSearch, OnlyFourPositionsMakeAReply) {
    using Fault = calibration::SensorReply::Fault;
    struct Case {
        std::string text;
        bool valid;
        Fault fault;
    };
    // Leading spaces, a minus sign and a fifth number are all accepted, and an empty first field
    // counts as no data. Each of these is not four edges: fewer than four numbers, a missing CR, a
    // non-digit, an empty field, a value past 32 bits, or one too long to have a finite centre.
    const Case cases[] = {
        {"1990,2010,4790,4810\r", true, Fault::None},
        {" 1990, 2010,-4790,4810,7\r", true, Fault::None},
        {"", false, Fault::NoData},
        {",2010,4790,4810\r", true, Fault::NoData},
        {"1990,2010\r", true, Fault::NotFourEdges},
        {"1990,2010,4790,4810", false, Fault::NotFourEdges},
        {"1990,2010,4790,48x0\r", true, Fault::NotFourEdges},
        {"1990,2010,4790,\r", true, Fault::NotFourEdges},
        {"3000000000,2010,4790,4810\r", true, Fault::NotFourEdges},
        {"1" + std::string(400, '0') + ",2010,4790,4810\r", true, Fault::NotFourEdges},  // no finite centre
    };
    for (const Case& c : cases) {
        const auto r = calibration::read_sensor_reply(c.text, c.valid);
        EXPECT_EQ(r.fault, c.fault) << c.text.substr(0, 30);
        if (r.fault == Fault::None) {
            // edges[2] is the third number, so the minus sign in the second case carries through.
            EXPECT_EQ(r.edges[2], c.text[0] == ' ' ? -4790 : 4790);
        }
    }
}

TEST(MarkSearch, GeometryWithoutADistanceBetweenTheMarksSendsNothing) {
    struct Case {
        const char* box;
        const char* text;
        const char* message;
    };
    // B/C at A's X, a non-number in a mark box, or a scan Y of 200000 stops the B/C search before
    // anything is queried or sent.
    for (const Case& c : {Case{"Text16", "42", kSameX}, Case{"Text16", "x", kNotNumbers},
                          Case{"Text4", "", kNotNumbers}, Case{"Text10", "200000", kNotNumbers}}) {
        SensorRun run;
        run.print_marks();
        run.show(run.sensor);
        dynamic_cast<platform::TextBox*>(run.sensor.find_control(c.box))->set_text(c.text);
        run.mark();
        run.rt.host.expect_message(c.message);
        run.click(run.sensor.Command2);
        EXPECT_EQ(run.sensor.mark_error, 1) << c.box << " " << c.text;
        EXPECT_TRUE(run.sent().empty() && run.queries().empty()) << c.box << " " << c.text;
    }
    SensorRun run;
    run.show(run.sensor);
    run.sensor.Text1.set_text("406");
    run.rt.host.expect_message(kSameX);
    // compute_mark_skew makes the same check on its own: Text1 at 406 equals B/C's 406, so the
    // slope stays 0.
    run.sensor.compute_mark_skew();
    EXPECT_EQ(run.sensor.mark_error, 1);
    EXPECT_EQ(run.sensor.skew_slope, 0);
}

TEST(MarkSearch, ThePlotRunSearchesBothMarksAndSendsNothingMore) {
    SensorRun run;
    // Both marks are moved by (40, -40), so the sheet is shifted but not turned.
    run.print_marks(40, -40, 40, -40);
    run.show(run.sensor);
    run.sensor.Check1.set_value(1);
    forms::get<Form13>().sensor_plot = 1;
    sender().plot_busy = 1;
    run.sensor.mark_error = 1;  // left by an earlier search
    run.mark();
    bool go_on = false;
    // With Use Sensor ticked, searches_for_plot runs both passes despite the mark_error left from
    // before, returns true and keeps plot_busy. Each pass ends with "!I0;" only.
    EXPECT_FALSE(run.rt.event([&] { go_on = run.sensor.searches_for_plot(); }));
    EXPECT_TRUE(go_on);
    EXPECT_EQ(run.queries(), (Outputs{";!O;", ";!S 1600, 4400;SP1;", ";!S 16160, 4400;SP1;"}));
    EXPECT_EQ(run.sent(), (Outputs{"!I0;", "!I0;"})) << "the cut follows from where the pass ended";
    EXPECT_EQ(run.sensor.a_offset_x, 40);
    EXPECT_EQ(run.sensor.b_offset_y, -40);
    EXPECT_EQ(run.sensor.skew_slope, 0);
    EXPECT_EQ(sender().plot_busy, 1);
}

TEST(MarkSearch, AMarkErrorEndsThePlotRunAndClearsPlotBusy) {
    SensorRun run;
    // B/C printed 400 units (10 mm) high is not found in Y. That ends the run: false comes back
    // and plot_busy is cleared.
    run.print_marks(0, 0, 0, 400);
    run.show(run.sensor);
    run.sensor.Check1.set_value(1);
    forms::get<Form13>().sensor_plot = 1;
    sender().plot_busy = 1;
    run.mark();
    run.rt.host.expect_message(kYNotFound);
    bool go_on = true;
    EXPECT_FALSE(run.rt.event([&] { go_on = run.sensor.searches_for_plot(); }));
    EXPECT_FALSE(go_on);
    EXPECT_EQ(sender().plot_busy, 0);
    EXPECT_EQ(run.sent(), (Outputs{"!I0;", "!I0;"}));
    // The run is over: a search from the dialog then returns the head as any other.
    run.mark();
    run.click(run.sensor.Command1);
    EXPECT_EQ(run.sent(), (Outputs{"!I0;", kEnd}));

    // With Use Sensor unticked no pass is made and the plot run goes on.
    run.sensor.Check1.set_value(0);
    run.mark();
    EXPECT_FALSE(run.rt.event([&] { go_on = run.sensor.searches_for_plot(); }));
    EXPECT_TRUE(go_on) << "without Use Sensor no search";
    EXPECT_TRUE(run.queries().empty());
}

TEST(MarkSearch, UnloadingTheDialogDiscardsWhatWasFound) {
    SensorRun run;
    // Unloading Form47 sets the offsets, the slope and both skew shifts back to 0.
    run.print_marks(40, 0, 0, 40);
    run.show(run.sensor);
    run.click(run.sensor.Command1);
    run.click(run.sensor.Command2);
    ASSERT_NE(run.sensor.skew_slope, 0);
    run.sensor.unload();
    EXPECT_EQ(run.sensor.a_offset_x, 0);
    EXPECT_EQ(run.sensor.b_offset_y, 0);
    EXPECT_EQ(run.sensor.skew_slope, 0);
    EXPECT_EQ(run.sensor.skew_shift_x, 0);
    EXPECT_EQ(run.sensor.skew_shift_y, 0);
}

namespace {

// The moves the writer made of stored records with the sensor in use and the given results.
plotfiles_test::Lines corrected(double ax, double ay, double slope, double scan_y_mm,
                                const std::vector<std::string>& records, uint8_t use_sensor = 1,
                                double knife_x_mm = 0) {
    // Sets the Form47 results directly, deriving skew_abs and both shifts as the dialog does. It
    // then writes the records through a model 5 writer and keeps only the PD lines.
    plotfiles_test::WriterRun run(5);
    cfg().use_sensor = use_sensor;
    auto& d = forms::get<Form47>();
    d.a_offset_x = ax;
    d.a_offset_y = ay;
    d.skew_slope = slope;
    d.skew_abs = std::abs(slope);
    d.skew_shift_x = scan_y_mm * 40 * d.skew_abs;
    d.skew_shift_y = knife_x_mm * 40 * d.skew_abs;
    plotfiles_test::Lines moves;
    for (const auto& line : run.write(records))
        if (line.rfind("PD", 0) == 0) moves.push_back(line);
    return moves;
}

}  // namespace

TEST(PointCorrection, MovesByMarkAAndTurnsBySlopeRoundingOnce) {
    struct Case {
        const char* what;
        double ax, ay, slope, scan_y;
        const char* record;
        const char* written;
    };
    // Slope 0.001 at x 20000 moves Y by -20, and a point at Y 4800 on the 120 mm scan line keeps
    // its X. Halves round away from zero: 10.5 to 11 and -10.5 to -11. An offset of 0.25 plus
    // 20000 * 0.0000125 = 0.25 makes 0.5, rounded once to 1, where rounding each part separately
    // would give 0.
    const Case cases[] = {
        {"nothing found out of place", 0, 0, 0, 120, "PD,1234,-567", "PD1234,-567;"},
        {"both marks moved alike", 40, -12, 0, 120, "PD,1234,-567", "PD1274,-579;"},
        {"a slope of 0.001 at x1 = 20,000", 0, 0, 0.001, 0, "PD,20000,0", "PD20000,-20;"},
        {"the turn is about the scan line", 0, 0, 0.001, 120, "PD,20000,4800", "PD20000,4780;"},
        {"a negative slope turns the other way", 0, 0, -0.001, 120, "PD,20000,4800", "PD20000,4820;"},
        {"and in X by the slope of Y", 0, 0, 0.001, 0, "PD,0,8000", "PD8,8000;"},
        {"halves away from zero", 0.5, -0.5, 0, 0, "PD,10,10", "PD11,10;"},
        {"halves away from zero below zero", 0.5, -0.5, 0, 0, "PD,-11,-10", "PD-11,-11;"},
        {"rounded once only", 0.25, 0, 0.0000125, 0, "PD,0,20000", "PD1,20000;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(corrected(c.ax, c.ay, c.slope, c.scan_y, {"SP,1,0", c.record}), plotfiles_test::Lines{c.written})
            << c.what;
    // With use_sensor 0 the record is written as it stands, whatever the results.
    EXPECT_EQ(corrected(400, 0, 0.01, 120, {"SP,1,0", "PD,100,200"}, 0), plotfiles_test::Lines{"PD100,200;"})
        << "without the sensor in use";
    // Mark A lies at the knife position over it: it stays put in Y, and the turn grows from it.
    EXPECT_EQ(corrected(0, 0, 0.001, 0, {"SP,1,0", "PD,20000,0", "PD,40000,0"}, 1, 500),
              (plotfiles_test::Lines{"PD20000,0;", "PD40000,-20;"}));
}

TEST(SheetSize, EitherButtonSetsTheSheetAndCloses) {
    // Command1 chooses the large sheet (2) and Command2 the small one (1). Either unloads Form54
    // and leaves Form13's sensor_plot at 1.
    for (bool large : {true, false}) {
        SensorRun run;
        run.show(forms::get<Form13>());
        auto& f = forms::get<Form54>();
        run.show(f);
        EXPECT_EQ(f.caption(), "Sheet Size");
        run.click(large ? f.Command1 : f.Command2);
        EXPECT_EQ(forms::get<Form1>().sheet_size, large ? 2 : 1);
        EXPECT_FALSE(f.loaded());
        EXPECT_EQ(forms::get<Form13>().sensor_plot, 1) << "the plot run goes on";
    }
}
