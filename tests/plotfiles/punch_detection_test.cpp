// Punch and cross detection: a small closed shape becomes a punch, every other shape is kept as
// drawn, the cross of a drill hole is not cut, and nothing is left waiting at the end of a file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/config_file.h"
#include "plotfiles/reader.h"
#include "reading.h"

using namespace plotfiles;
using namespace plotfiles_test;

namespace {

struct Pt {
    int x, y;
};

// A closed polygon of `sides` pen-down vectors round (cx, cy), starting and ending at its left.
std::vector<Pt> polygon(int cx, int cy, int diameter, int sides) {
    std::vector<Pt> points;
    for (int i = 1; i <= sides; ++i) {
        const double a = 3.14159265358979 * (1 - 2.0 * i / sides);
        points.push_back({static_cast<int>(std::lround(cx + diameter / 2.0 * std::cos(a))),
                          static_cast<int>(std::lround(cy + diameter / 2.0 * std::sin(a)))});
    }
    return points;
}

std::string pen_downs(const std::vector<Pt>& points) {
    std::string text;
    for (Pt p : points) text += "PD" + std::to_string(p.x) + "," + std::to_string(p.y) + ";";
    return text;
}

Records records(const char* command, const std::vector<Pt>& points) {
    Records out;
    for (Pt p : points) out.push_back(std::string(command) + "," + std::to_string(p.x) + "," + std::to_string(p.y));
    return out;
}

// The 6 mm hexagon from (1000,1000) round (1120,1000).
const std::vector<Pt> kHole = polygon(1120, 1000, 240, 6);
const Records kPunch = {"SP,2,0", "!*,1120,1000", "SP,1,0"};

void punch_holes() {
    set_new_installation_defaults(cfg());
    cfg().substitute_punch = 1;
}

}  // namespace

TEST(PunchDetection, OnlySmallClosedShapesBecomePunches) {
    auto open = kHole;
    open.back().x += 1;
    const auto triangle = polygon(1050, 1000, 100, 3), eleven = polygon(1120, 1000, 240, 11);
    const auto large = polygon(1240, 1000, 480, 6);
    expect_reads(
        {
            {"SP1;PU1000,1000;" + pen_downs(kHole) + "PU5000,5000;",
             Records{"SP,1,0", "PU,1000,1000"} + kPunch + Records{"PU,5000,5000"}, [] {}, "the 6 mm circle"},
            {"SP1;PU1000,1000;" + pen_downs(kHole) + "PU5000,5000;PD6000,5000;",
             {"SP,1,0", "PU,1000,1000", "PU,5000,5000", "PD,6000,5000"}, [] { cfg().no_punch = 1; },
             "no punch: the hole is simply dropped"},
            {"PU1000,1000;" + pen_downs(open) + "PU5000,5000;",
             Records{"PU,1000,1000"} + records("PD", open) + Records{"PU,5000,5000"}, [] {}, "not closed"},
            {"PU1000,1000;" + pen_downs(triangle) + "PU5000,5000;",
             Records{"PU,1000,1000"} + records("PD", triangle) + Records{"PU,5000,5000"}, [] {}, "three vectors"},
            {"PU1000,1000;" + pen_downs(eleven) + "PU5000,5000;",
             Records{"PU,1000,1000"} + records("PD", eleven) + Records{"PU,5000,5000"}, [] {}, "eleven vectors"},
            {"PU1000,1000;" + pen_downs(large) + "PU5000,5000;",
             Records{"PU,1000,1000"} + records("PD", large) + Records{"PU,5000,5000"}, [] {}, "12 mm"},
            {"PU1000,1000;" + pen_downs(kHole) + "PU5000,5000;",
             Records{"PU,1000,1000"} + records("PD", kHole) + Records{"PU,5000,5000"},
             [] { cfg().circle_min_vectors = 8, cfg().circle_max_vectors = 4; }, "a minimum above the maximum"},
            {"PU1000,1000;PU2000,2000;PD2100,2000;", {"PU,1000,1000", "PU,2000,2000", "PD,2100,2000"},
             [] { cfg().circle_min_vectors = 0; }, "no vectors are never a hole"},
            // Holes up to a metre across, beyond what 16 bits of the diameter times 40 hold.
            {"PU0,0;" + pen_downs(polygon(18000, 0, 36000, 6)) + "PU0,0;", {"PU,0,0", "SP,2,0", "!*,18000,0", "SP,1,0", "PU,0,0"},
             [] { cfg().circle_max_diameter = 1000; }, "a 900 mm hole"},
            // The last piece of a file is never left in the buffers.
            {"SP1;PU0,0;PD100,0,100,100,0,100;PU;SP0;", {"SP,1,0", "PU,0,0", "PD,100,0", "PD,100,100", "PD,0,100"},
             [] {}, "ends PU;SP0;"},
            {"SP1;PU0,0;PD100,0,100,100,0,100;PU;", {"SP,1,0", "PU,0,0", "PD,100,0", "PD,100,100", "PD,0,100"},
             [] {}, "ends PU;"},
            {"SP1;PU0,0;PD100,0,100,100,0,100;PU500,500;", {"SP,1,0", "PU,0,0", "PD,100,0", "PD,100,100", "PD,0,100", "PU,500,500"},
             [] { cfg().remove_cross_in_drill = 1; }, "ends on a pen-up held"},
            {"SP1;PU1000,1000;" + pen_downs(kHole) + "PU;SP0;", Records{"SP,1,0", "PU,1000,1000"} + kPunch,
             [] { cfg().remove_cross_in_drill = 1; }, "a hole at the end, with the pen-up holder"},
            {"SP1;PU1000,1000;" + pen_downs(kHole) + "PU;SP0;", Records{"SP,1,0", "PU,1000,1000"} + kPunch,
             [] { cfg().remove_cross_in_drill = 1, cfg().punch_cross_style = 1; }, "... and the PADS buffer"},
            // Shapes end where something is drawn or stored past the detector.
            {"SP1;PU0,0;PD100,0;PD200,0;SP2;PD300,0;", {"SP,1,0", "PU,0,0", "PD,100,0", "PD,200,0", "SP,2,0", "PD,300,0"},
             [] { cfg().remove_cross_in_drill = 1, cfg().punch_cross_style = 1; },
             "a tool change stays between the vectors"},
        },
        punch_holes);
}

// Files without holes read the same with detection on: what is drawn past the detector (labels,
// circles larger than a hole) and what is stored around it (tools, units) stays in its place.
TEST(PunchDetection, FilesWithoutHolesReadAsWithoutDetection) {
    const std::string files[] = {
        "SP1;PU0,0;PD100,0;LBA\x03PD200,0;PU;",
        "SP1;PU0,0;PD100,0;CI250;PD200,0;PU;",
        "SP1;PU0,0;PD100,0;IP1016;PD200,0;PU;",
        "SP1;PU0,0;PD100,0;!*5,5;PD200,0;PU;",
        ";:HAP1U0,0D100,0S)AB_D200,0U",
        "H1*M19*X10Y10*X20Y0*M43*X30Y10*M15*X0Y0*",
    };
    for (const std::string& file : files) {
        const Records plain = read_fresh(file, [] { cfg().drill_hole_size = 12; });
        for (uint8_t cross = 0; cross <= 1; ++cross) {
            EXPECT_EQ(read_fresh(file,
                                 [cross] {
                                     cfg().drill_hole_size = 12;
                                     cfg().substitute_punch = 1;
                                     cfg().remove_cross_in_drill = cross;
                                     cfg().punch_cross_style = 1;
                                 }),
                      plain)
                << file << " cross removal " << int{cross};
        }
    }
}

TEST(PunchDetection, TheCrossOfAHoleIsNotCut) {
    // StyleCad: two strokes after the circle, each starting within 500 units of the hole.
    const std::string after = "PU1060,1000;PD1180,1000;PU1120,940;PD1120,1060;PU5000,5000;PD6000,5000;";
    const Records punched = Records{"SP,1,0", "PU,1000,1000"} + kPunch;
    // PADS: the cross drawn first.
    const std::string before = "PU1060,1000;PD1180,1000;PU1120,940;PD1120,1060;";
    expect_reads(
        {
            {"SP1;PU1000,1000;" + pen_downs(kHole) + after,
             punched + Records{"PU,1060,1000", "PU,5000,5000", "PD,6000,5000"}, [] {}, "StyleCad cross dropped"},
            {"SP1;PU1000,1000;" + pen_downs(kHole) + "PU1060,1000;PD1180,1000;PU1681,1000;PD1800,1000;",
             punched + Records{"PU,1060,1000", "PU,1681,1000", "PD,1800,1000"}, [] {},
             "a stroke starting 501 units away is kept"},
            {"SP1;PU1000,1000;" + pen_downs(kHole) + "PU9000,9000;PU1060,1000;PD1180,1000;PU1120,940;PD1120,1060;",
             punched + Records{"PU,1060,1000"}, [] {}, "only the last of several pen-ups counts"},
            {"SP1;" + before + "PU1000,1000;" + pen_downs(kHole) + "PU5000,5000;SP0;",
             Records{"SP,1,0", "PU,1000,1000", "SP,2,0", "!*,1120,1000", "SP,1,0", "PU,5000,5000"},
             [] { cfg().punch_cross_style = 1; }, "PADS cross dropped"},
        },
        [] {
            punch_holes();
            cfg().remove_cross_in_drill = 1;
        });
}

// Only the strokes of a cross are left uncut: one cut each, through the hole's centre or ending
// there, no farther out than a cross reaches. Whatever else is drawn beside a hole is cut.
TEST(PunchDetection, OnlyACrossIsLeftUncut) {
    const Records punched = Records{"SP,1,0", "PU,1000,1000"} + kPunch;
    const std::string hole = "SP1;PU1000,1000;" + pen_downs(kHole);
    const std::string square = "PU0,0;PD500,0;PD500,500;PD0,500;PD0,0;";
    auto stylecad = [] {};
    auto pads = [] { cfg().punch_cross_style = 1; };
    expect_reads(
        {
            {hole + "PU1300,1000;PD1500,1200;PD1700,1000;PU5000,5000;",
             punched + Records{"PU,1300,1000", "PD,1500,1200", "PD,1700,1000", "PU,5000,5000"}, stylecad,
             "StyleCad: a dart beside a hole without a cross"},
            {hole + "PU1060,1100;PD1180,1100;PU5000,5000;",
             punched + Records{"PU,1060,1100", "PD,1180,1100", "PU,5000,5000"}, stylecad,
             "StyleCad: a stroke beside the centre"},
            {hole + "PU1060,1000;PD1800,1000;PU5000,5000;",
             punched + Records{"PU,1060,1000", "PD,1800,1000", "PU,5000,5000"}, stylecad,
             "StyleCad: a line through the centre, longer than a cross"},
            {hole + "PU1300,1000;PD1500,1200;PD1700,1000;PU1060,1000;PD1180,1000;PU5000,5000;",
             punched + Records{"PU,1300,1000", "PD,1500,1200", "PD,1700,1000", "PU,1060,1000", "PD,1180,1000",
                               "PU,5000,5000"},
             stylecad, "StyleCad: nothing after the first stroke that is no cross"},
            // Controls that came out right before.
            {hole + "PU1060,1000;PD1120,1000;PU1120,1060;PD1120,940;PU5000,5000;PD6000,5000;",
             punched + Records{"PU,1060,1000", "PU,5000,5000", "PD,6000,5000"}, stylecad,
             "StyleCad: a cross stroke to the centre, one through it"},
            {"SP1;" + square + "PU1000,1000;" + pen_downs(kHole) + "PU5000,5000;SP0;",
             Records{"SP,1,0", "PU,0,0", "PD,500,0", "PD,500,500", "PD,0,500", "PD,0,0", "PU,1000,1000"} + kPunch +
                 Records{"PU,5000,5000"},
             pads, "PADS: a square before a hole without a cross"},
            {"SP1;PU1060,1100;PD1180,1100;PU1060,900;PD1180,900;PU1000,1000;" + pen_downs(kHole) + "PU5000,5000;SP0;",
             Records{"SP,1,0", "PU,1060,1100", "PD,1180,1100", "PU,1060,900", "PD,1180,900", "PU,1000,1000"} + kPunch +
                 Records{"PU,5000,5000"},
             pads, "PADS: two strokes beside the centre"},
            {"SP1;PU1060,1000;PD1180,1000;PU1120,940;PD1120,1060;PU1000,1000;" + pen_downs(kHole) +
                 "PU5000,5000;SP0;",
             Records{"SP,1,0", "PU,1000,1000"} + kPunch + Records{"PU,5000,5000"}, pads, "PADS: the cross itself"},
        },
        [] {
            punch_holes();
            cfg().remove_cross_in_drill = 1;
        });
}

// A circle drawn with CI, a DMPL circle or a Gerber drill code is a drill hole too: it is punched
// when it is no larger than the holes found in drawn shapes.
TEST(PunchDetection, DrillCirclesArePunchedLikeDrawnHoles) {
    auto cutter = [] {
        punch_holes();
        cfg().plotter_model = 5;
        cfg().blade_type = 2;
    };
    expect_reads({
        {"SP1;PU1000,1000;CI120;PU5000,5000;PD6000,5000;",
         {"SP,1,0", "PU,1000,1000", "SP,2,0", "!*,1000,1000", "SP,1,0", "PU,5000,5000", "PD,6000,5000"}, cutter,
         "CI on a cutter"},
        {"SP1;PU1000,1000;CI120;", {"SP,1,0", "PU,1000,1000", "SP,2,0", "!*,1000,1000", "SP,1,0"},
         [] { punch_holes(); }, "CI on a pen plotter"},
        {"SP1;PU1000,1000;CI120;PU1000,940;PD1000,1060;PU5000,5000;PD6000,5000;",
         {"SP,1,0", "PU,1000,1000", "SP,2,0", "!*,1000,1000", "SP,1,0", "PU,1000,940", "PU,5000,5000", "PD,6000,5000"},
         [&] {
             cutter();
             cfg().remove_cross_in_drill = 1;
         },
         "its cross is not cut"},
        {"SP1;PU1000,1000;CI120;PU5000,5000;PD6000,5000;", {"SP,1,0", "PU,1000,1000", "PU,5000,5000", "PD,6000,5000"},
         [&] {
             cutter();
             cfg().no_punch = 1;
         },
         "no punch"},
        {";:EC5,CC100,200,C20,", {"SP,2,0", "!*,508,1016", "SP,1,0"}, cutter, "a DMPL circle"},
        {"H1*X100Y200M43*", {"SP,2,0", "!*,1016,2032", "SP,1,0", "PU,1016,2032"}, cutter, "a Gerber drill hole"},
    });
}

// A drill circle written as an arc of a full turn, too large to punch, is drawn as without the
// options: the pen-up before it (held while crosses are looked for) goes first, so it is never
// joined to the last cut. With the pen down or up before it, and as the first thing in the file.
TEST(PunchDetection, AFullTurnArcIsDrawnFromItsPenUp) {
    const std::string files[] = {
        "IN;SP1;PU1000,1000;PD2000,1000;PU8000,4000;PD;AA7000,4000,360;PU;PU9000,1000;PD12000,1000;PU0,0;SP0;",
        "IN;SP1;PU1000,1000;PD2000,1000;PU8000,4000;AA7000,4000,360;PU9000,1000;PD12000,1000;PU0,0;SP0;",
        "IN;SP1;PU8000,4000;PD;AA7000,4000,-360;PU9000,1000;PD12000,1000;PU0,0;SP0;",
        "IN;SP1;PU1000,1000;PD2000,1000;PU8000,4000;CI1000;PD9000,4000;PU0,0;SP0;",
    };
    for (const std::string& file : files) {
        for (int16_t model : {int16_t{1}, int16_t{5}, int16_t{6}}) {
            const Records plain = read_fresh(file, [model] { cfg().plotter_model = model; });
            ASSERT_GT(plain.size(), 10u) << file;
            for (int16_t style : {int16_t{0}, int16_t{1}}) {
                for (uint8_t cross : {uint8_t{0}, uint8_t{1}}) {
                    EXPECT_EQ(read_fresh(file,
                                         [=] {
                                             punch_holes();
                                             cfg().plotter_model = model;
                                             cfg().remove_cross_in_drill = cross;
                                             cfg().punch_cross_style = style;
                                         }),
                              plain)
                        << "model " << model << ", style " << style << ", cross removal " << int{cross} << ": " << file;
                }
            }
        }
    }
}

// A full-turn arc is a drill hole like a CI of its size: punched at its centre when it is no larger
// than the Max Circle Diameter, drawn when larger; its cross is left uncut like a CI hole's. The pen
// goes on from where the file leaves it.
TEST(PunchDetection, AFullTurnArcIsPunchedLikeACircleOfItsSize) {
    const Records punched = {"SP,1,0", "PU,7100,4000", "SP,2,0", "!*,7000,4000", "SP,1,0", "PU,7100,4000", "PD,9000,4000"};
    expect_reads({
        {"SP1;PU7100,4000;PD;AA7000,4000,360;PD9000,4000;", punched, [] {}, "a 5 mm hole"},
        {"SP1;PU7100,4000;AA7000,4000,-360;PD9000,4000;", punched, [] {}, "with the pen up"},
        {"SP1;PU6900,4000;PD;AA7100,4000,360,5;PD9000,4000;",
         {"SP,1,0", "PU,6900,4000", "SP,2,0", "!*,7100,4000", "SP,1,0", "PU,6900,4000", "PD,9000,4000"}, [] {},
         "a 10 mm hole, the pen on the left"},
        {"SP1;PU7100,4000;PD;AA7000,4000,360;PD9000,4000;", {"SP,1,0", "PU,7100,4000", "PD,9000,4000"},
         [] { cfg().no_punch = 1; }, "no punch"},
        {"SP1;PU7100,4000;PD;AA7000,4000,360;PU6940,4000;PD7060,4000;PU7000,3940;PD7000,4060;PU9000,4000;PD9500,4000;",
         {"SP,1,0", "PU,7100,4000", "SP,2,0", "!*,7000,4000", "SP,1,0", "PU,6940,4000", "PU,9000,4000", "PD,9500,4000"},
         [] { cfg().remove_cross_in_drill = 1; }, "its cross is not cut"},
    },
                 [] {
                     punch_holes();
                     cfg().plotter_model = 5;
                 });
    // The same hole as a CI, and one a unit larger than the Max Circle Diameter, drawn.
    EXPECT_EQ(read_fresh("SP1;PU7000,4000;CI100;", [] { punch_holes(); }),
              Records({"SP,1,0", "PU,7000,4000", "SP,2,0", "!*,7000,4000", "SP,1,0"}));
    const std::string larger = "SP1;PU7201,4000;PD;AA7000,4000,360;PD9000,4000;";
    EXPECT_EQ(read_fresh(larger, [] { punch_holes(); }), read_fresh(larger, [] {}));
}

// Controls: circles larger than a hole, and drill holes without punch substitution, are drawn.
TEST(PunchDetection, LargerCirclesAndUnpunchedDrillsAreDrawn) {
    auto drawn = [](const std::string& stream, const std::function<void()>& settings) {
        return read_fresh(stream, settings).size();
    };
    EXPECT_GT(drawn("SP1;PU1000,1000;CI201;", [] {
                  punch_holes();
                  cfg().plotter_model = 5;
                  cfg().circle_max_diameter = 10;
              }),
              10u);
    EXPECT_EQ(read_fresh("SP1;PU1000,1000;CI120;", [] { cfg().plotter_model = 5; }),
              read_fresh("SP1;PU1000,1000;CI120;", [] {
                  cfg().plotter_model = 5;
                  cfg().substitute_punch = 2;
              }));
}

TEST(PunchDetection, PunchesOfOtherKinds) {
    expect_reads(
        {
            {"H1*M43*X100Y100*", {"!*,1016,1016"},
             [] { cfg().plotter_model = 5, cfg().blade_type = 1; }, "a Gerber punch is kept"},
            {"SP1;PU1000,1000;" + pen_downs(kHole) + "PU5000,5000;",
             {"SP,1,0", "PU,11000,1000", "SP,2,0", "!*,11120,1000", "SP,1,0", "PU,15000,5000", "!E,0,0"},
             [] {
                 static const int32_t x_merge = 10000;
                 window_links().x_merge = &x_merge;
                 cfg().merge_nest = 1;
             },
             "merge offsets move the punch, not the tool"},
        },
        punch_holes);
    // Pen 3 without detection: one punch 15 units left of each pen-up, no pen-3 lines.
    expect_reads({{"SP3;PU100,100;PD200,100,200,200;PU300,300;PD400,300;",
                   {"SP,3,0", "!*,85,100", "!*,285,300"},
                   [] { cfg().substitute_punch = 2; }}});
}

// Files of the PADS kind buffer everything up to a punch: tens of thousands of vectors before one
// are kept, in order.
TEST(PunchDetection, APadsBufferLongerThan16Bits) {
    TestRuntime rt;
    punch_holes();
    cfg().remove_cross_in_drill = 1;
    cfg().punch_cross_style = 1;
    std::string file = "SP1;PU0,0;PD";
    for (int i = 1; i <= 40000; ++i) file += std::to_string(i) + "," + std::to_string(i % 2) + (i < 40000 ? "," : ";");
    file += "PU1060,1000;PD1180,1000;PU1120,940;PD1120,1060;PU1000,1000;" + pen_downs(kHole) + "PU5000,5000;SP0;";
    const Records got = read_stream(rt, file);
    ASSERT_EQ(got.size(), 2u + 40000 + 5);
    EXPECT_EQ(got[40001], "PD,40000,0");
    EXPECT_EQ(Records(got.end() - 5, got.end()), Records({"PU,1000,1000", "SP,2,0", "!*,1120,1000", "SP,1,0", "PU,5000,5000"}));
}

// A file refused part-way leaves nothing in the notch line or the punch detection for the next.
TEST(PunchDetection, ARefusedFileLeavesNothingHeldForTheNext) {
    TestRuntime rt;
    punch_holes();
    cfg().remove_line_notch = 1;
    rt.host.expect_message("File C:\\marlo_plot_files\\test.plt has coordinates out of range and cannot be plotted");
    EXPECT_TRUE(read_stream(rt, "SP1;PU0,0;PD100,0;PD100,100;PD200,100;PD9999999999,0;").empty());
    EXPECT_EQ(read_stream(rt, "SP1;PU5000,0;PD5100,0;"), Records({"SP,1,0", "PU,5000,0", "PD,5100,0"}));
}
