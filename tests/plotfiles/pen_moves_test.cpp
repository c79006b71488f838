/*
 * Feeds HP-GL style streams through read_stream and checks the records the reader produces under
 * the point-cleaning settings: point removal, redundant point removal, very-close snapping and
 * knife-lift removal. Further tests cover relative moves, user scale, marker offset, sensor marks,
 * tool display and punch substitution, the extents the reader keeps, and coordinates too large to
 * plot. Each test sets cfg() or reader() fields on a live TestRuntime before reading, so the
 * settings hold for every stream that runtime reads. The path helper builds long runs of pairs for
 * a single PD.
 */
#include <gtest/gtest.h>

#include "plotfiles/reader.h"
#include "reading.h"

using namespace plotfiles;
using namespace plotfiles_test;

namespace {
// Pairs x,y along a path, written after one PD.
std::string path(std::initializer_list<std::pair<int, int>> corners, int step) {
    // The first corner only sets the start and is never written, so the text holds the steps after
    // it.
    std::string text;
    auto at = *corners.begin();
    for (auto corner : corners) {
        while (at != corner) {
            // Each axis moves at most step per pass, so a slanted leg goes diagonally until one
            // axis arrives, then straight; from (0,0) to (100,0) with step 10 this writes 10,0
            // through 100,0.
            at.first += std::clamp(corner.first - at.first, -step, step);
            at.second += std::clamp(corner.second - at.second, -step, step);
            text += std::to_string(at.first) + "," + std::to_string(at.second) + ",";
        }
    }
    // Overwrites the trailing comma, so the corners must give at least one step or the text is
    // empty.
    text.back() = ';';
    return text;
}
}  // namespace

// Here the same runtime reads four streams in turn, all with the settings set below.
TEST(PointRemoval, AStraightLineKeepsAPointEachRemovalDistance) {
    TestRuntime rt;
    cfg().point_removal = 1;
    cfg().point_removal_distance = 220;
    cfg().point_removal_angle_limit = 15;
    // A 1000-pair line at step 1: after the first two pairs a point is kept each 221 units (223,
    // 444, 665, 886), just over the removal distance of 220, and the end point 1000 is still
    // written before the pen-up.
    EXPECT_EQ(read_stream(rt, "IN;SP1;PU0,0;PD" + path({{0, 0}, {1000, 0}}, 1) + "PU;"),
              Records({"SP,1,0", "PU,0,0", "PD,1,0", "PD,2,0", "PD,223,0", "PD,444,0", "PD,665,0", "PD,886,0",
                       "PD,1000,0", "PU,1000,0"}));
    // Without a pen-up the point held back is plotted at the end of the file.
    EXPECT_EQ(read_stream(rt, "IN;SP1;PU0,0;PD" + path({{0, 0}, {100, 0}}, 1)).back(), "PD,100,0");
    // ... and before any other pair.
    auto got = read_stream(rt, "IN;SP1;PU0,0;PD" + path({{0, 0}, {100, 0}}, 1) + "PA200,50;");
    // Only the last two records are compared: the held point, then the PA pair drawn as a
    // pen-down.
    EXPECT_EQ(Records(got.end() - 2, got.end()), Records({"PD,100,0", "PD,200,50"}));
    // Pens 3 and above are never thinned.
    EXPECT_EQ(read_stream(rt, "IN;SP3;PU0,0;PD" + path({{0, 0}, {100, 0}}, 1)).size(), 102u);
}

TEST(PointRemoval, ASquareKeepsItsCorners) {
    TestRuntime rt;
    cfg().point_removal = 1;
    cfg().point_removal_distance = 220;
    cfg().point_removal_angle_limit = 15;
    // Steps of 10 round a 100-unit square, so each side gives ten pairs.
    auto square = path({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}, 10);
    // Kept are the first two pairs, each corner, the midpoint of the top edge and the closing
    // point.
    EXPECT_EQ(read_stream(rt, "IN;SP1;PU0,0;PD" + square + "PU;"),
              Records({"SP,1,0", "PU,0,0", "PD,10,0", "PD,20,0", "PD,100,0", "PD,100,100", "PD,50,100", "PD,0,100",
                       "PD,0,0", "PU,0,0"}));
}

TEST(RedundantRemoval, KeepsCornersDropsPointsOnALineAndLosesNoHeldPoint) {
    // Each entry is a stream and the records it must give; the lambda after the list switches on
    // redundant removal for all of them.
    expect_reads(
        {
            {"PU0,0;PD50,0,100,0,100,50,100,100,50,100,0,100,0,50,0,0;PU1000,1000;",
             {"PU,0,0", "PD,100,0", "PD,100,100", "PD,0,100", "PD,0,0", "PU,1000,1000"}},
            {"PU0,0;PD10,0,20,0,30,0,40,0;PU;", {"PU,0,0", "PD,40,0", "PU,40,0"}},
            // The point held at a pen-up, at the end of the file, before another pair.
            {"PU0,0;PD100,0;PD100,100;PU500,500;PD600,600;",
             {"PU,0,0", "PD,100,0", "PD,100,100", "PU,500,500", "PD,600,600"}},
            {"PU0,0;PD100,0;PD100,100", {"PU,0,0", "PD,100,0", "PD,100,100"}},
            {"PU0,0;PD100,0,100,100;PA200,200;", {"PU,0,0", "PD,100,0", "PD,100,100", "PD,200,200"}},
            {"PU0,0;PD50,0,100,0;PW0.35;PU;", {"PU,0,0", "PD,100,0"}},
        },
        [] { cfg().redundant_points_remove = 1; });
}

// Only the interior points of a straight run are left out: a point where the run turns back
// along its own line ends the run and is cut to.
TEST(RedundantRemoval, ARunThatTurnsBackKeepsItsTurningPoint) {
    // The trailing text of each entry names the case in failure output.
    expect_reads(
        {
            {"IN;SP1;PU0,0;PD0,1000,0,500,1000,500;PU0,0;SP0;",
             {"SP,1,0", "PU,0,0", "PD,0,1000", "PD,0,500", "PD,1000,500", "PU,0,0"}, [] {}, "out and back along x 0"},
            {"SP1;PU0,0;PD1000,0,1000,500,1000,0,2000,0;PU;",
             {"SP,1,0", "PU,0,0", "PD,1000,0", "PD,1000,500", "PD,1000,0", "PD,2000,0", "PU,2000,0"}, [] {},
             "a notch spike out of a straight edge"},
            {"PU0,0;PD100,0,200,0,100,0,0,0;PU;", {"PU,0,0", "PD,200,0", "PD,0,0", "PU,0,0"}, [] {},
             "back along y 0 over interior points"},
            {"PU0,0;PD0,100,0,100,0,0;PU;", {"PU,0,0", "PD,0,100", "PD,0,0", "PU,0,0"}, [] {},
             "back after a repeated point"},
            // Controls that came out right before.
            {"PU0,0;PD0,100,0,100,0,200;PU;", {"PU,0,0", "PD,0,200", "PU,0,200"}, [] {},
             "a repeated point inside a run"},
            {"PU0,0;PD0,500,0,1000,300,1000;PU;", {"PU,0,0", "PD,0,1000", "PD,300,1000", "PU,300,1000"}, [] {},
             "a run that goes on, then turns a corner"},
        },
        [] { cfg().redundant_points_remove = 1; });
}

// The very-close distance of 4 applies to every case; each case adds its own option.
TEST(PointCleaning, VeryCloseSnappingAndKnifeLifts) {
    // Snapping: a pair within the distance of the previous point is drawn at that point, so PD3,3
    // after PU0,0 becomes PD,0,0.
    auto snapping = [] { cfg().very_close_removal = 1; };
    expect_reads(
        {
            {"PU0,0;PD3,3;PD100,0;", {"PU,0,0", "PD,0,0", "PD,100,0"}, snapping, "3 units away snaps"},
            {"PU0,0;PD4,4;PD4,7;", {"PU,0,0", "PD,4,4"}, snapping, "4 units away does not; 3 from there does"},
            {"PU0,0;PD4,3;", {"PU,0,0", "PD,4,3"}, snapping, "4 units away in one axis does not"},
            {"SP1;PU0,0;PD100,0;PU100,0,300,300;PD400,300;",
             {"SP,1,0", "PU,0,0", "PD,100,0", "PU,300,300", "PD,400,300"},
             [] { cfg().knife_lift_remove = 1; }, "a lift where the cut ended stays down"},
            {"SP1;PU0,0;PD100,0;PU;PA300,300;PD400,300;", {"SP,1,0", "PU,0,0", "PD,100,0", "PU,300,300", "PD,400,300"},
             [] { cfg().knife_lift_remove = 1; }, "a lift without numbers stays a lift"},
        },
        [] { cfg().very_close_distance = 4; });
}

// Relative pairs are offsets from the pen: no cleaning may snap, join or drop one, or all that
// follows would be drawn out of place. Each stream draws what it draws with the cleaning off.
TEST(PointCleaning, RelativeMovesAreDrawnWhole) {
    // Each relative step is 10 units, so the pen ends at (40,30), and the expected records are the
    // running sums.
    const std::string steps = "IN;SP1;PU0,0;PR;PD10,0,10,0,10,0,10,0,0,10,0,10,0,10;PU;PA100,100;";
    const Records drawn = {"SP,1,0", "PU,0,0", "PD,10,0", "PD,20,0", "PD,30,0", "PD,40,0",
                           "PD,40,10", "PD,40,20", "PD,40,30", "PU,100,100"};
    expect_reads({
        {steps, drawn, [] { cfg().point_removal = 1; }, "point removal"},
        {steps, drawn, [] { cfg().redundant_points_remove = 1; }, "redundant point removal"},
        {"PU0,0;PR;PD10,0,8,1;", {"PU,0,0", "PD,10,0", "PD,18,1"}, [] { cfg().very_close_removal = 1; },
         "very close snapping"},
        {"SP1;PU0,0;PR;PD100,0;PU100,0;PD0,50;", {"SP,1,0", "PU,0,0", "PD,100,0", "PU,200,0", "PD,200,50"},
         [] { cfg().knife_lift_remove = 1; }, "knife lifts"},
        // What was held back before the relative moves is drawn first; absolute moves after them
        // are cleaned again.
        {"SP1;PU0,0;PD100,0,200,0,300,0;PR;PD0,50;PA;PD300,100,300,200,300,300;PU;",
         {"SP,1,0", "PU,0,0", "PD,300,0", "PD,300,50", "PD,300,100", "PD,300,300", "PU,300,300"},
         [] { cfg().redundant_points_remove = 1; }, "held point before, cleaning after"},
    },
        [] {
            // Distances and limits are shared, while each case switches on only one cleaning
            // option.
            cfg().point_removal_distance = 220;
            cfg().point_removal_angle_limit = 15;
            cfg().very_close_distance = 4;
        });
}

// Each entry carries its own settings; no shared lambda is given.
TEST(PenMoves, ScalesOffsetsAndTools) {
    expect_reads({
        {"PU100,100;PR;PD50,0;", {"PU,200,200", "PD,300,200"}, [] { cfg().scale_plot = 1, cfg().scale_factor = 2; },
         "relative moves after the user scale"},
        {"PD100,100;", {"PD,500,60"}, [] { cfg().marker_offset_x = 10, cfg().marker_offset_y = -1; }, "marker offset"},
        {"PD100,100;", {"PD,100,-3300"},
         [] {
             // The comma operator makes two assignments in one statement.
             cfg().use_sensor = 1, cfg().marker_offset_y = 10;
             cfg().sensor_mark_1 = 42, cfg().sensor_mark_2 = 95;
         },
         "sensor marks only where there is an offset"},
        {"SP1;PD1,1;SP2;PD2,2;", {"SP,1,0", "SP,2,0", "PD,2,2"}, [] { cfg().display_tool_only = 2; }, "one tool shown"},
        {"SP3;PU100,100;PD200,100,200,200;PU300,300;PD400,300;SP1;PU0,0;PD10,10;",
         {"SP,3,0", "!*,85,100", "!*,285,300", "SP,1,0", "PU,0,0", "PD,10,10"}, [] { cfg().substitute_punch = 2; },
         "punch for pen 3"},
        {"PU0,0;PD10,0,10,10,0,10,0,0,10,0,10,10,0,10,0,0;PU0,0;", {"!*,5,5"},
         [] { reader().pads_text_punch = 1; }, "PADS text becomes a punch"},
    });
}

// Shared runtime: the second stream is read after the first, so the extents checked first are from
// one stream only.
TEST(PenMoves, ExtentsOfTheDrawing) {
    TestRuntime rt;
    auto& r = reader();
    // The largest x among the pairs is 300 and the largest y is 400; those give the extents
    // checked below.
    read_stream(rt, "PD100,50;PD300,20;PD200,400;");
    EXPECT_EQ(r.file_extent_x, 300);
    EXPECT_EQ(r.advance_extent_x, 300);
    EXPECT_EQ(r.total_extent_x, 300);
    EXPECT_EQ(r.total_extent_y, 400);
    EXPECT_EQ(r.carried.display_extent_x, 300);
    // A pen command without numbers adds nothing but still sets the label anchor.
    read_stream(rt, "PU100,200;PD;");
    EXPECT_EQ(r.label_anchor_x, 100);
    EXPECT_EQ(r.label_anchor_y, 200);
}

// Each stream pushes a sum, a scaled value or an offset past the 32-bit range.
TEST(PenMoves, CoordinatesBeyond32BitsRefuseTheFile) {
    const char* streams[] = {
        ";: EC5 A D 999999989,0 ",                                  // unit scale
        "PR;PD999999989,0,999999989,0,999999989,0;",                // relative sums
        "IN;SP1;PD10,10;!A999999989;!A999999989;!A999999989;PD1,1;",  // advance offset
        "SI99999999,1;",                                            // label size
    };
    // A fresh runtime per stream keeps one refused file from affecting the next.
    for (const char* stream : streams) {
        TestRuntime rt;
        // The expected message is registered before reading, and zero pending answers afterwards
        // shows it was shown.
        rt.host.expect_message("File C:\\marlo_plot_files\\test.plt has coordinates out of range and cannot be plotted");
        EXPECT_TRUE(read_stream(rt, stream).empty()) << stream;
        EXPECT_EQ(rt.host.pending_answers(), 0u) << stream;
    }
    // A separate case, where only the settings are out of range.
    TestRuntime rt;
    // At 40 units per step, as the marker offset case above shows (10 moves x by 400), 60000000
    // becomes 2400000000, above 2147483647.
    cfg().marker_offset_x = 60000000;
    rt.host.expect_message("File C:\\marlo_plot_files\\test.plt has coordinates out of range and cannot be plotted");
    EXPECT_TRUE(read_stream(rt, "PD10,10;").empty());
}
