#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "core/settings.h"
#include "plotfiles/reader.h"
#include "reading.h"

using namespace plotfiles;
using namespace plotfiles_test;

namespace {

struct Point {
    int32_t x, y;
};

// The pen-down points of the stored records.
std::vector<Point> pen_down_points(const Records& records) {
    std::vector<Point> points;
    for (const auto& r : records) {
        int x = 0, y = 0;
        if (std::sscanf(r.c_str(), "PD,%d,%d", &x, &y) == 2) points.push_back({x, y});
    }
    return points;
}

// A chord polygon: count points, all on the circle within a unit, the first at the angle after 90.
// At 10 degrees a step reaches 360 and the next one 0, the same point, which the store keeps once.
void expect_chords(const Records& records, Point centre, int radius, int count, const char* what) {
    auto points = pen_down_points(records);
    const size_t stored = size_t(count) + 1 - (count == 36 ? 1 : 0);  // and the closing stroke
    ASSERT_EQ(points.size(), stored) << what;
    for (const auto& p : points) EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), radius, 1.0) << what;
    const double first = (90 + 360.0 / count) * 3.141593 / 180;
    EXPECT_EQ(points[0].x, centre.x + std::lround(std::sin(first) * radius)) << what;
    EXPECT_EQ(points.back().x, centre.x + radius) << what;
    EXPECT_EQ(points.back().y, centre.y) << what;
}

TEST(Drill, CircleOnAPenPlotterIsADiamondWithACrossAtThePen) {
    const Records diamond = {"PU,1400,1000", "PD,1000,1400", "PD,600,1000", "PD,1000,600",  "PD,1400,1000",
                             "PU,1800,1000", "PD,200,1000",  "PU,1000,1800", "PD,1000,200", "PU,1000,200"};
    auto after = [&](Records first) {
        first.insert(first.end(), diamond.begin(), diamond.end());
        return first;
    };
    expect_reads({
        {"PU1000,1000;CI400;", after({"PU,1000,1000"})},
        // The pen-up to the centre is still held back when the circle starts: the centre is the pen.
        {"PU0,0;PU1000,1000;CI400;", after({"PU,0,0"})},
        {"PD1000,1000;CI400;", after({"PD,1000,1000"})},
        // Without a radius nothing is drawn: the numbers of the command before are none.
        {"PU1000,1000;CI;", {"PU,1000,1000"}},
    },
                 [] { cfg().plotter_model = 1; });
}

// The mark keeps its shape and the pen goes back to the centre, raised, before the next command:
// what follows starts where the file leaves the pen, as on the cutters.
TEST(Drill, ThePenPlotterDrawsOnFromTheCircleCentre) {
    const Records mark = {"PU,4400,2000", "PD,4200,2200", "PD,4000,2000", "PD,4200,1800", "PD,4400,2000",
                          "PU,4600,2000", "PD,3800,2000", "PU,4200,2400", "PD,4200,1600", "PU,4200,1600"};
    expect_reads({
        {"PU4200,2000;CI200;PD4500,1600;", Records{"PU,4200,2000"} + mark + Records{"PU,4200,2000", "PD,4500,1600"}},
        {"PU4200,2000;CI200;PR;PD300,-400;", Records{"PU,4200,2000"} + mark + Records{"PU,4200,2000", "PD,4500,1600"}},
        // Raised moves after it go straight on.
        {"PU4200,2000;CI200;PU5000,5000;PD6000,5000;", Records{"PU,4200,2000"} + mark + Records{"PU,5000,5000", "PD,6000,5000"}},
    },
                 [] { cfg().plotter_model = 1; });
    // An arc after a circle starts at the pen.
    TestRuntime rt;
    cfg().plotter_model = 1;
    const Records got = read_stream(rt, "PU2000,1000;CI300;PD;AA1000,1000,90;");
    ASSERT_GE(got.size(), 13u);
    EXPECT_EQ(got[11], "PU,2000,1000");
    EXPECT_EQ(got[12], "PD,1985,1174");
}

TEST(Drill, CutterCutsChordsStepTwentyOrTenDegreesByTheHoleSize) {
    struct Case {
        std::string stream;
        int16_t hole_size;
        Point centre;
        int radius, chords;
    } cases[] = {
        {"PU1000,1000;CI400;", 6, {1000, 1000}, 400, 18},
        {"PU1000,1000;CI400;", 12, {1000, 1000}, 400, 36},
        // Gerber M43: the hole of the set size at the block's point (10.16 units per 0.01 inch).
        {"H1*X100Y200M43*", 6, {1016, 2032}, 120, 18},
        {"H1*X100Y200M43*", 12, {1016, 2032}, 240, 36},
    };
    for (int16_t model : {int16_t{5}, int16_t{6}}) {
        for (const auto& c : cases) {
            TestRuntime rt;
            cfg().plotter_model = model;
            cfg().drill_hole_size = c.hole_size;
            Records got = read_stream(rt, c.stream);
            expect_chords(got, c.centre, c.radius, c.chords, c.stream.c_str());
            EXPECT_EQ(got.back(), "PU," + std::to_string(c.centre.x) + "," + std::to_string(c.centre.y));
        }
    }
}

TEST(Drill, HoleSizeZeroBecomesThreeAtTheFirstHole) {
    TestRuntime rt;
    cfg().plotter_model = 5;
    cfg().drill_hole_size = 0;
    std::map<InfoLabel, std::string> shown;
    window_links().show_info = [&](InfoLabel which, const std::string& text) { shown[which] = text; };
    Records got = read_stream(rt, "H1*X100Y200M43*");
    EXPECT_EQ(cfg().drill_hole_size, 3);
    expect_chords(got, {1016, 2032}, 60, 18, "M43");
    EXPECT_EQ(shown[InfoLabel::Drill], "Internal");
}

TEST(Drill, GerberAndDmplCentresTakeTheUserScaleAndTheMarkerOffsets) {
    struct Case {
        std::string stream;
        Point centre;
        int radius;
    } cases[] = {
        // 100,200 at 5.08 units is 508,1016; halved 254,508; 10 mm further down the page.
        {";:EC5,CC100,200,C40,", {654, 508}, 203},  // the circle keeps its own radius, 40 x 5.08
        {"H1*X100Y200M43*", {908, 1016}, 60},      // 1016,2032 halved, the hole keeps its size
    };
    for (const auto& c : cases) {
        TestRuntime rt;
        cfg().plotter_model = 1;
        cfg().drill_hole_size = 3;
        cfg().scale_plot = 1;
        cfg().scale_factor = 0.5;
        cfg().marker_offset_x = 10;
        Records got = read_stream(rt, c.stream);
        const std::string first = "PU," + std::to_string(c.centre.x + c.radius) + "," + std::to_string(c.centre.y);
        const std::string top = "PD," + std::to_string(c.centre.x) + "," + std::to_string(c.centre.y + c.radius);
        auto at = std::find(got.begin(), got.end(), first);
        ASSERT_NE(at, got.end()) << c.stream;
        ASSERT_NE(at + 1, got.end()) << c.stream;
        EXPECT_EQ(*(at + 1), top) << c.stream;
    }
}

// A drill hole written as an arc of a full turn: a full circle about its centre through the pen.
TEST(Drill, FullTurnArcIsACircleAboutItsCentreThroughThePen) {
    TestRuntime rt;
    // No drill tool: the pen position is kept all the same.
    Records got = read_stream(rt, "PU1000,1000;AA1400,1000,360;");
    auto points = pen_down_points(got);
    ASSERT_EQ(points.size(), 37u);  // to the start, 36 points at 10 degrees (360 and 0 alike), back
    EXPECT_EQ(got.at(1), "PD,1000,1000");
    for (size_t i = 1; i + 1 < points.size(); ++i)
        EXPECT_NEAR(std::hypot(points[i].x - 1400, points[i].y - 1000), 400, 1.0) << i;
    EXPECT_EQ(got.at(2), "PD,1006,1069");  // 280 degrees: the first step past the start at 270
    EXPECT_EQ(got.back(), "PD,1000,1000");
    // The start right of the centre starts at 90 degrees.
    points = pen_down_points(read_stream(rt, "PU1800,1000;AA1400,1000,-360;"));
    EXPECT_EQ(points.at(1).x, 1400 + std::lround(std::sin(100 * 3.141593 / 180) * 400));
    // Without a centre nothing is drawn.
    EXPECT_EQ(read_stream(rt, "PD1000,1000;AA;"), Records({"PD,1000,1000"}));
    EXPECT_EQ(read_stream(rt, "PD1000,1000;AA1400;"), Records({"PD,1000,1000"}));
}

// Wherever its centre lies, as a partial arc is: on the x axis and below it too.
TEST(Drill, AFullTurnArcIsDrawnAboutACentreOnOrBelowTheXAxis) {
    TestRuntime rt;
    for (const int cy : {0, -500, -40000}) {
        const std::string y = std::to_string(cy);
        const Records got = read_stream(rt, "PU1000," + y + ";PD;AA0," + y + ",360;PD3000,3000;");
        const auto points = pen_down_points(got);
        ASSERT_EQ(points.size(), 38u) << cy;  // to the start, 36 points, back, then the line
        for (size_t i = 1; i + 2 < points.size(); ++i)
            EXPECT_NEAR(std::hypot(points[i].x, points[i].y - cy), 1000, 1.0) << cy << " " << i;
        EXPECT_EQ(got.at(got.size() - 2), "PD,1000," + y) << cy;
        EXPECT_EQ(got.back(), "PD,3000,3000") << cy;
    }
}

TEST(Drill, DrillToolCircleAboutTheLastPoint) {
    TestRuntime rt;
    cfg().drill_hole_size = 6;
    auto& r = reader();
    r.carried.drill_centre_x = 1000;
    r.carried.drill_centre_y = 2000;
    r.make_drill_sp();
    Records got = stored();
    EXPECT_EQ(got.front(), "SP,2,0");
    EXPECT_EQ(got.at(1), "PU,1120,2000");
    got.erase(got.begin());
    expect_chords(got, {1000, 2000}, 120, 18, "drill tool");
    // Then up to the last chord point, at 80 degrees.
    EXPECT_EQ(got.back(), "PU," + std::to_string(1000 + std::lround(std::sin(80 * 3.141593 / 180) * 120)) + "," +
                              std::to_string(2000 + std::lround(std::cos(80 * 3.141593 / 180) * 120)));
}

}  // namespace
