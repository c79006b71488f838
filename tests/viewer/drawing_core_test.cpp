// The fit of the frame to the window, the border, the start and cut-off lines and the move
// primitive, in window units of a canvas 15000 wide and 9000 high.
#include <gtest/gtest.h>

#include "viewer/viewer_run.h"

namespace viewer_test {
namespace {

const char* const kBox = "IN;SP1;PU0,0;PD4000,0,4000,2000,0,2000,0,0;PU0,0;";  // 100 by 50 mm

// The canvas colour: a start line is erased by drawing it over in this colour.
constexpr int32_t kCanvas = platform::RGB(150, 150, 150);

TEST(DrawingCore, AFrameOf1000By1600FitsTheWindowByItsLength) {
    ViewerRun run;
    run.plot_file("box.plt", kBox);
    run.show({"box.plt"});
    const Form13& v = run.viewer;
    // The frame's 1600 mm are 64000 units, at 40 to the millimetre as the box's 4000 units are 100
    // mm, fitted to the 8550 window units from the top down to the bottom margin.
    EXPECT_DOUBLE_EQ(v.show_scale, 8550 / 64000.0);
    // show_res is the inverse, in millimetres per window unit.
    EXPECT_DOUBLE_EQ(v.show_res, 1600 / 8550.0);
    // The 1000 mm width is 40000 units; times 8550/64000 that is 5343.75, rounded to 5344, so the
    // border's right side is at 1250 + 5344 = 6594.
    EXPECT_EQ(v.border_width, 5344);
    EXPECT_EQ(v.border_height, 8550);
    EXPECT_EQ(run.lines(Form13::kYellow), (std::vector<Drawn>{{1250, 8550, 6594, 8550, Form13::kYellow},
                                                               {6594, 8550, 6594, 0, Form13::kYellow},
                                                               {6594, 0, 1250, 0, Form13::kYellow},
                                                               {1250, 0, 1250, 8550, Form13::kYellow}}));
    // The start line sits at the left margin, across the whole height.
    EXPECT_EQ(run.lines(Form13::kBlue), (std::vector<Drawn>{{1250, 8550, 1250, 0, Form13::kBlue}}));
    const auto pen = run.lines(0);
    ASSERT_GE(pen.size(), 2u);
    EXPECT_EQ(pen[0], (Drawn{1250, 8550, 1784, 8550, 0}));  // 4000 units: 534.375 from the margin
    // 2000 units up is 2000 × 8550/64000 = 267.19, so 8550 - 267.19 rounds to 8283.
    EXPECT_EQ(pen[1], (Drawn{1784, 8550, 1784, 8283, 0}));
    EXPECT_EQ(v.Text6.text(), "100");
    EXPECT_EQ(v.Text7.text(), "50");
    EXPECT_EQ(v.Text8.text(), "100");
    EXPECT_EQ(v.Label21.caption(), "Internal");
    EXPECT_EQ(v.frame_break, 255);
}

TEST(DrawingCore, AWindowRelativelyTallerThanTheFrameFitsItsWidth) {
    ViewerRun run([](Settings& s) { s.frame_length = 500; });
    run.plot_file("box.plt", kBox);
    run.show({"box.plt"});
    // A 500 mm length is 20000 units, so here the width limits the fit: 13700 window units across
    // for 40000 units, and 20000 × 0.3425 = 6850 high.
    EXPECT_DOUBLE_EQ(run.viewer.show_scale, 13700 / 40000.0);
    EXPECT_EQ(run.viewer.border_width, 13700);
    EXPECT_EQ(run.viewer.border_height, 6850);
}

TEST(DrawingCore, PlusAndMinusMoveTheStartLineByOneFrameAndEraseTheOldOne) {
    ViewerRun run;
    run.plot_file("box.plt", kBox);
    run.show({"box.plt"});
    Form13& v = run.viewer;
    auto new_lines = [&](size_t before) {
        auto all = run.lines();
        return std::vector<Drawn>(all.begin() + static_cast<long>(before), all.end());
    };
    size_t before = run.lines().size();
    run.rt.event([&] { v.Command26.click(); });
    // The frame break of 20000 units times 8550/64000 is 2671.875, rounded to 2672, so the new
    // line is at 1250 + 2672 = 3922.
    EXPECT_EQ(v.start_point, 2672);  // a frame break of 20000 units
    EXPECT_EQ(v.starting_point, 1);
    // The old line is drawn again in the canvas colour before the new one is drawn in blue.
    EXPECT_EQ(new_lines(before), (std::vector<Drawn>{{1250, 8550, 1250, 0, kCanvas}, {3922, 8550, 3922, 0, Form13::kBlue}}));

    before = run.lines().size();
    run.rt.event([&] { v.Command27.click(); });
    EXPECT_EQ(v.start_point, 0);
    EXPECT_EQ(v.starting_point, 0);
    EXPECT_EQ(new_lines(before), (std::vector<Drawn>{{3922, 8550, 3922, 0, kCanvas}, {1250, 8550, 1250, 0, Form13::kBlue}}));

    before = run.lines().size();
    run.rt.event([&] { v.Command27.click(); });
    // At start point 0 a minus click draws no line at all.
    EXPECT_EQ(run.lines().size(), before) << "at 0 the line stays";
    EXPECT_EQ(v.starting_point, 0);

    // A file with frames of its own steps by the length of one of them.
    v.frame_break = 0;
    run.rt.event([&] { v.Command26.click(); });
    // With frame_break 0 the step is the file's 4000-unit extent: 534.375, rounded to 534.
    EXPECT_EQ(v.start_point, 534);
}

TEST(DrawingCore, CutOffLineRunsAcrossTheMarkerInGreen) {
    struct Case {
        int32_t cut_off_width;
        double to_y;
        std::string text13;
    };
    // With a width of 0 the green line runs up to the file's 2000-unit extent, 8550 - 267.1875;
    // with 300 it runs 12000 units, 8550 - 1603.125. Text13 shows 5 and 30 for the two.
    for (const Case& c : {Case{0, 8282.8125, "5"}, Case{300, 6946.875, "30"}}) {
        ViewerRun run([&](Settings& s) {
            s.plotter_model = 5;
            s.cut_off_on = 1;
            s.cut_off_width = c.cut_off_width;
        });
        run.plot_file("box.plt", kBox);
        run.show({"box.plt"});
        // The cut-off line is compared unrounded.
        EXPECT_EQ(run.lines(Form13::kGreen), (std::vector<Drawn>{{1844.375, 8550, 1844.375, c.to_y, Form13::kGreen}}));
        EXPECT_EQ(run.viewer.Text13.text(), c.text13);
    }
}

TEST(DrawingCore, PenDownToThePointDrawnLastDrawsNothingAndPointsAreMarked) {
    ViewerRun run;
    run.plot_file("box.plt", kBox);
    run.show({"box.plt"});
    Form13& v = run.viewer;
    run.rt.event([&] {
        v.Cls();
        // Setting points to 255 marks each point with a box 100 window units across: blue where
        // the pen is lifted to, red where a pen-down move ends.
        v.points = 255;
        v.color = Form13::kGreen;
        // screen takes its coordinates without the show scale: x 100 lands 100 window units right
        // of the 1250 margin, and y 100 lands at 8550 - 100 = 8450.
        v.screen("PU", 100, 100);
        v.screen("PD", 200, 100);
        // A pen-down move to the point drawn last adds no op, not even a box.
        v.screen("PD", 200, 100);
        v.screen("PU", 0, 0);
        v.screen("PD", 200, 100);
    });
    std::vector<std::pair<platform::DrawOp::Kind, Drawn>> ops;
    for (const auto& op : v.Picture1.ops()) ops.push_back({op.kind, {op.x1, op.y1, op.x2, op.y2, op.color}});
    using K = platform::DrawOp::Kind;
    const std::vector<std::pair<K, Drawn>> want{
        {K::Box, {1300, 8400, 1400, 8500, Form13::kBlue}}, {K::Line, {1350, 8450, 1450, 8450, Form13::kGreen}},
        {K::Box, {1400, 8400, 1500, 8500, Form13::kRed}},  {K::Box, {1200, 8500, 1300, 8600, Form13::kBlue}},
        {K::Line, {1250, 8550, 1450, 8450, Form13::kGreen}}, {K::Box, {1400, 8400, 1500, 8500, Form13::kRed}}};
    EXPECT_EQ(ops, want);
}

TEST(DrawingCore, AFrameOrAnAreaWithoutSizeKeepsTheScaleAndDrawsNothing) {
    // A frame of width 0 gives no fit: nothing is drawn and show_scale stays at 1.0.
    ViewerRun run([](Settings& s) { s.frame_width = 0; });
    run.plot_file("box.plt", kBox);
    run.show({"box.plt"});
    EXPECT_TRUE(run.viewer.Picture1.ops().empty());
    EXPECT_DOUBLE_EQ(run.viewer.show_scale, 1.0);

    cfg().frame_width = 1000;
    run.show({"box.plt"});
    const double fitted = run.viewer.show_scale;
    EXPECT_FALSE(run.lines(Form13::kYellow).empty());

    // On a canvas this small nothing is drawn and the fitted scale is kept, and Command12 draws
    // nothing on it either.
    run.set_canvas(920, 20);  // minimised to a strip
    EXPECT_TRUE(run.viewer.Picture1.ops().empty());
    EXPECT_DOUBLE_EQ(run.viewer.show_scale, fitted);
    run.rt.event([&] { run.viewer.Command12.click(); });
    EXPECT_TRUE(run.viewer.Picture1.ops().empty());

    // Growing the canvas again redraws the four border lines at the same scale.
    run.set_canvas(920, 600);  // and back: the drawing follows
    EXPECT_EQ(run.lines(Form13::kYellow).size(), 4u);
    EXPECT_DOUBLE_EQ(run.viewer.show_scale, fitted);
}

TEST(DrawingCore, RestorePointsAndRotateRedrawTheView) {
    ViewerRun run;
    run.plot_file("box.plt", kBox);
    run.show({"box.plt"});
    Form13& v = run.viewer;
    v.zoom = 4;
    v.centx = v.centy = v.last_centx = 300;
    // Command12 puts zoom back to 1 and both centres to 0, then clears and draws the view once.
    run.rt.event([&] { v.Command12.click(); });
    EXPECT_EQ(v.zoom, 1.0);
    EXPECT_EQ(v.centx, 0);
    EXPECT_EQ(v.last_centx, 0);
    EXPECT_EQ(run.lines(Form13::kYellow).size(), 4u) << "cleared and drawn once";

    // Command5 turns the point marks on (255) and redraws, so boxes appear; a second click turns
    // them off.
    run.rt.event([&] { v.Command5.click(); });
    EXPECT_EQ(v.points, 255);
    EXPECT_EQ(run.lines(Form13::kYellow).size(), 4u);
    size_t boxes = 0;
    for (const auto& op : v.Picture1.ops()) boxes += op.kind == platform::DrawOp::Kind::Box;
    EXPECT_GT(boxes, 0u);
    run.rt.event([&] { v.Command5.click(); });
    EXPECT_EQ(v.points, 0);

    // Command25 turns the quarter turn on, and a second click turns it off.
    run.rt.event([&] { v.Command25.click(); });
    EXPECT_EQ(v.rotate, 1);
    run.rt.event([&] { v.Command25.click(); });
    EXPECT_EQ(v.rotate, 0);
}

}  // namespace
}  // namespace viewer_test
