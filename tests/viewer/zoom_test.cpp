// Zoom, pan and measure with scripted mouse events on a canvas 15000 by 9000 window units, a frame
// of 1000 by 1600 mm (5.34375 window units per mm).
#include <gtest/gtest.h>

#include <cmath>

#include "viewer/viewer_run.h"

namespace viewer_test {
namespace {

// The pen traces a closed rectangle 4000 by 2000 plotter units, so the comment's 100 by 50 mm
// means 40 plotter units per mm.
const char* const kBox = "IN;SP1;PU0,0;PD4000,0,4000,2000,0,2000,0,0;PU0,0;";  // 100 by 50 mm
// The 1600 mm side of the frame spans 8550 window units: 8550 / 1600 = 5.34375.
constexpr double kUnitsPerMm = 8550 / 1600.0;
constexpr double kH = 9000;

// The window point of a position in mm, at the view of a fresh load (zoom 1, no pan).
double at_x(double mm) { return 1250 + mm * kUnitsPerMm; }
// Window y grows downward, so a larger mm value gives a smaller window y, measured up from 450
// units above the bottom edge.
double at_y(double mm) { return kH - 450 - mm * kUnitsPerMm; }

// Each run loads and shows the box, so every test starts at zoom 1 with no pan and mode unarmed.
struct MouseRun : ViewerRun {
    explicit MouseRun(const std::function<void(Settings&)>& change = {}) : ViewerRun(change) {
        plot_file("box.plt", kBox);
        show({"box.plt"});
    }
    void press(double x, double y, int button = 1) {
        rt.event([&] { viewer.Picture1.on_mouse_down(button, 0, x, y); });
    }
    // Button 0 is a plain hover; the drag test passes 1 to move with the left button held.
    void move(double x, double y, int button = 0) {
        rt.event([&] { viewer.Picture1.on_mouse_move(button, 0, x, y); });
    }
    void release(double x, double y, int button = 1) {
        rt.event([&] { viewer.Picture1.on_mouse_up(button, 0, x, y); });
    }
    void click(double x, double y, int button = 1) {
        press(x, y, button);
        release(x, y, button);
    }
};

// Zooming about a point moves the centre by the point itself: a zoom-in at x 5000 takes centx from
// 0 to -5000, and a right click there restores 0.
TEST(Zoom, TheFirstLeftClickOnlyArmsZoomingAndTheNextZoomsAboutThePoint) {
    MouseRun run;
    Form13& v = run.viewer;
    const auto before = run.lines();
    run.click(5000, 3000);
    EXPECT_EQ(v.zoom, 1.0);
    EXPECT_EQ(v.mode, 3);
    EXPECT_EQ(run.lines(), before) << "redrawn as it was";

    run.move(5000, 3000);
    const std::string x_mm = v.Text2.text(), y_mm = v.Text3.text();
    run.click(5000, 3000);
    EXPECT_EQ(v.zoom, 2.0);
    EXPECT_EQ(v.centx, -5000);
    EXPECT_EQ(v.centy, -3000);
    run.move(5000, 3000);
    EXPECT_EQ(v.Text2.text(), x_mm) << "the clicked point stays under the pointer";
    EXPECT_EQ(v.Text3.text(), y_mm);

    run.click(5000, 3000, 2);
    EXPECT_EQ(v.zoom, 1.0);
    EXPECT_EQ(v.centx, 0);
    EXPECT_EQ(v.centy, 0);
    EXPECT_EQ(run.lines(), before) << "zooming in and out at one point gives the old view back";
}

// A zoom-out at 5000 from centx 0 halves the sum, giving 2500, and needs no arming click.
TEST(Zoom, ARightClickZoomsOutAtOnceAndAfterTwoZoomInsLeavesTwo) {
    MouseRun run;
    run.click(5000, 3000, 2);
    EXPECT_EQ(run.viewer.zoom, 0.5);
    EXPECT_EQ(run.viewer.centx, 2500);  // (5000 + 0) / 2 keeps the point under the pointer
    MouseRun twice;
    // Three clicks give one arming and two doublings, 1 to 2 to 4, so one right click leaves 2.
    for (int i = 0; i < 3; ++i) twice.click(6000, 4000);  // the first arms
    EXPECT_EQ(twice.viewer.zoom, 4.0);
    twice.click(6000, 4000, 2);
    EXPECT_EQ(twice.viewer.zoom, 2.0);
}

// The drag runs from 5000,3000 to 5600,3300, so every line of pen 0 must shift by exactly 600 and
// 300, and mode 7 during the drag returns to 3 afterwards.
TEST(Zoom, ADragPansWithoutZoomingAndEndsReadyToZoom) {
    MouseRun run;
    Form13& v = run.viewer;
    const auto before = run.lines(0);
    run.press(5000, 3000);
    EXPECT_EQ(v.Picture1.mouse_pointer(), platform::vbSizeAll);
    run.move(5300, 3150, 1);
    EXPECT_EQ(v.mode, 7);
    run.move(5600, 3300, 1);
    run.release(5600, 3300);
    EXPECT_EQ(v.zoom, 1.0);
    EXPECT_EQ(v.centx, 600);
    EXPECT_EQ(v.centy, 300);
    EXPECT_EQ(v.mode, 3);
    const auto after = run.lines(0);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], (Drawn{before[i].x1 + 600, before[i].y1 + 300, before[i].x2 + 600, before[i].y2 + 300, 0}));
}

// One arming click and twelve doublings reach 4096 = 2^12, so the other seventeen clicks change
// nothing; forty halvings stop at 1/4096 after twenty-four.
TEST(Zoom, ZoomingStopsAt4096TimesEachWayAndTheViewStaysExact) {
    MouseRun run;
    Form13& v = run.viewer;
    const double x = at_x(62.35), y = at_y(31.45);
    run.move(x, y);
    // 62.35 shows as 62.3 because the readout is cut down, not rounded.
    EXPECT_EQ(v.Text2.text(), "62.3");
    EXPECT_EQ(v.Text3.text(), "31.4");
    for (int i = 0; i < 30; ++i) run.click(x, y);
    EXPECT_EQ(v.zoom, 4096);
    run.move(x, y);
    EXPECT_EQ(v.Text2.text(), "62.3") << "after twelve zoom-ins the point is still under the pointer";
    EXPECT_EQ(v.Text3.text(), "31.4");
    for (const auto& l : run.lines()) EXPECT_TRUE(std::isfinite(l.x1) && std::isfinite(l.y2));
    for (int i = 0; i < 40; ++i) run.click(x, y, 2);
    EXPECT_EQ(v.zoom, 1 / 4096.0);
    for (const auto& l : run.lines()) EXPECT_TRUE(std::isfinite(l.x1) && std::isfinite(l.y2));
}

// The readout rounds toward lower values: 2.37 gives 2.3, but -2.37 gives -2.4, not -2.3.
TEST(Zoom, TheCursorPositionIsCutDownToATenthOfAMillimetre) {
    MouseRun run;
    Form13& v = run.viewer;
    run.move(at_x(2.37), at_y(-2.37));
    EXPECT_EQ(v.Text2.text(), "2.3");
    EXPECT_EQ(v.Text3.text(), "-2.4");
    EXPECT_EQ(v.cursor_x_mm, 2.3);
}

// The points 10.05,20.05 and 13.05,16.05 differ by 3 across and -4 down; the readout shows 4
// without its sign, and the hypotenuse is 5.
TEST(Measure, ThreeAcrossAndFourDownGiveFive) {
    MouseRun run;
    Form13& v = run.viewer;
    run.rt.event([&] { v.Command9.click(); });
    EXPECT_TRUE(v.Frame17.visible());
    EXPECT_EQ(v.Picture1.mouse_pointer(), platform::vbCrosshair);
    run.move(at_x(10.05), at_y(20.05));
    run.click(at_x(10.05), at_y(20.05));
    run.move(at_x(13.05), at_y(16.05));
    EXPECT_EQ(v.Text1.text(), "3");
    EXPECT_EQ(v.Text17.text(), "4");
    EXPECT_EQ(v.Picture1.mouse_pointer(), platform::vbCrosshair) << "moving keeps the cross";
    // The expected message is registered before the second click, because that click raises it.
    run.rt.host.expect_message("Distance between the two points = 5mm");
    run.click(at_x(13.05), at_y(16.05));
    EXPECT_FALSE(v.Frame17.visible());
    EXPECT_EQ(v.mode, 3);
    EXPECT_EQ(v.zoom, 1.0) << "neither click of a measure zooms";
    EXPECT_EQ(v.centx, 0);
}

// The zoom pointer uses an icon read from disk; at x 1300 the pointer stays ordinary while at 1400
// it is the custom one, so the strip ends between them.
TEST(Pointer, ByRegionAndMode) {
    MouseRun run;
    const platform::DrawingSurface& canvas = run.viewer.Picture1;
    EXPECT_EQ(canvas.mouse_icon(), run.rt.read_file("C:\\marlo\\find.ico"));
    run.move(5000, 3000);
    EXPECT_EQ(canvas.mouse_pointer(), platform::vbDefault) << "nothing armed yet";
    run.click(5000, 3000);
    run.move(5000, 3000);
    EXPECT_EQ(canvas.mouse_pointer(), platform::vbCustom);
    run.move(1300, 3000);
    EXPECT_EQ(canvas.mouse_pointer(), platform::vbDefault) << "the strip along the panel";
    run.move(1400, 3000);
    EXPECT_EQ(canvas.mouse_pointer(), platform::vbCustom);
}

TEST(Pointer, WithoutItsIconTheZoomPointerIsTheOrdinaryOne) {
    // The icon is deleted in the settings hook, before the load reads it.
    MouseRun missing([](Settings&) { std::filesystem::remove(platform::files::host_path("C:\\marlo\\find.ico")); });
    EXPECT_TRUE(missing.viewer.Picture1.mouse_icon().empty());
    missing.click(5000, 3000);
    missing.move(5000, 3000);
    EXPECT_EQ(missing.viewer.Picture1.mouse_pointer(), platform::vbDefault);
    // A missing icon falls back silently, with no message.
    EXPECT_TRUE(missing.rt.host.messages().empty());
}

}  // namespace
}  // namespace viewer_test
