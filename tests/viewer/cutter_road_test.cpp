// Markers cut on the emulated cutters on the operator's road: the file shown in the Vizor, the
// option or button set as the operator sets it, "Plot", and the cuts read back from the bytes the
// cutter received, each with the tool it was made with, the punches and the frame advances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/received_cuts.h"
#include "viewer/operator_options.h"

namespace plot_run_test {
namespace {

using received_cuts::Made;
using received_cuts::Point;

// A cut on the sheet with the tool in hand for it (0: none chosen yet, or put down by a punch).
struct Cut {
    Point from, to;
    int tool = 0;
    bool operator==(const Cut&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Cut& c) { return o << c.from << "-" << c.to << " tool " << c.tool; }

std::vector<Cut> cuts_of(const Made& made) {
    std::vector<Cut> cuts;
    for (const auto& c : made.cuts) cuts.push_back({c.from, c.to, c.tool});
    return cuts;
}

// Plots what is on show; what the cutter made of the bytes it received for it.
Made plot_shown(PlotRun& run) {
    const size_t before = run.device->received().size();
    run.event([&] { run.viewer.Command6.click(); });
    EXPECT_TRUE(run.run_to_end());
    return received_cuts::made_of(run.device->received().substr(before));
}

// A hexagonal hole about its centre, 120 units across, drawn with the knife.
std::string hole(int cx, int cy) {
    auto pair = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
    return "PU" + pair(cx + 120, cy) + ";PD" + pair(cx + 60, cy + 104) + "," + pair(cx - 60, cy + 104) + "," +
           pair(cx - 120, cy) + "," + pair(cx - 60, cy - 104) + "," + pair(cx + 60, cy - 104) + "," +
           pair(cx + 120, cy) + ";";
}

}  // namespace

// A punch puts the knife down: every cut after it, in every order and every frame, is made with
// the knife chosen again, and nothing is lost on the way.
TEST(CutterRoad, EveryCutAfterAPunchIsMadeWithTheKnife) {
    struct Case {
        const char* what;
        int model;
        std::string file;
        void (*order)(PlotRun&);
        std::vector<Point> punches;
        std::vector<Cut> cuts;  // in the order they are cut, all with the knife
        std::vector<int> advances;
    };
    const std::vector<Case> cases = {
        {"a punch spilled over two frame breaks",
         5,
         "IN;SP1;PU0,0;PD1000,0;" + hole(44000, 4000) + "PU45000,1000;PD49000,1000;PU61000,1000;PD62000,1000;PU0,0;SP0;",
         nullptr,
         {{44000, 4000}},
         {{{0, 0}, {1000, 0}, 1}, {{45000, 1000}, {49000, 1000}, 1}, {{61000, 1000}, {62000, 1000}, 1}},
         {20000, 20000, 20000, 2000}},
        {"autofeed cutter, a punch spilled over two frame breaks",
         6,
         "IN;SP1;PU0,0;PD1000,0;" + hole(44000, 4000) + "PU45000,1000;PD49000,1000;PU61000,1000;PD62000,1000;PU0,0;SP0;",
         nullptr,
         {{44000, 4000}},
         {{{0, 0}, {1000, 0}, 1}, {{45000, 1000}, {49000, 1000}, 1}, {{61000, 1000}, {62000, 1000}, 1}},
         {20000, 20000, 20000, 2000}},
        {"pen before knife, a hole with its cross and a cut after it",
         5,
         "IN;SP1;" + hole(2000, 2000) + "PU1900,2000;PD2100,2000;PU2000,1900;PD2000,2100;PU3000,1000;PD6000,1000;PU0,0;SP0;",
         pen_before_knife,
         {{2000, 2000}},
         {{{1900, 2000}, {2100, 2000}, 1}, {{2000, 1900}, {2000, 2100}, 1}, {{3000, 1000}, {6000, 1000}, 1}},
         {}},
        {"nearest first, the punch ordered first",
         5,
         "IN;SP1;PU3000,1000;PD6000,1000;" + hole(200, 200) + "PU400,400;PD400,2000;PU0,0;SP0;",
         nearest_first,
         {{200, 200}},
         {{{3000, 1000}, {6000, 1000}, 1}, {{400, 400}, {400, 2000}, 1}},
         {}},
    };
    for (const Case& c : cases) {
        PlotRun run(c.model);
        run.plot_file("m.plt", c.file);
        substitute_punch(run);
        if (c.order) c.order(run);
        run.show({"m.plt"});
        const Made got = plot_shown(run);
        EXPECT_EQ(got.punches, c.punches) << c.what;
        EXPECT_EQ(cuts_of(got), c.cuts) << c.what;
        EXPECT_EQ(got.advances, c.advances) << c.what;
    }
}

namespace {

// Where the Vizor drew the knife's lines, in plotter units: the canvas turned back by the window's
// own transform.
std::vector<Cut> drawn_cuts(const PlotRun& run) {
    const Form13& v = run.viewer;
    std::vector<Cut> cuts;
    auto units = [&](double x, double y) {
        const double h = v.Picture1.scale_height();
        return Point{static_cast<int>(std::lround((x / v.zoom - v.centx / v.zoom - 1250) / v.show_scale)),
                     static_cast<int>(std::lround((h - y / v.zoom + v.centy / v.zoom - 450) / v.show_scale))};
    };
    for (const auto& op : v.Picture1.ops())
        if (op.kind == platform::DrawOp::Kind::Line && op.color == 0)
            cuts.push_back({units(op.x1, op.y1), units(op.x2, op.y2), 1});
    return cuts;
}

// A cut whatever way round it is made.
bool same_line(const Cut& a, const Cut& b, int tolerance) {
    auto near = [tolerance](Point p, Point q) { return std::abs(p.x - q.x) <= tolerance && std::abs(p.y - q.y) <= tolerance; };
    return (near(a.from, b.from) && near(a.to, b.to)) || (near(a.from, b.to) && near(a.to, b.from));
}

}  // namespace

// Rotate and Flip X, alone and together: the cutter cuts what the Vizor shows, with the far edge at
// 0 and nothing below it, however the drawing's length falls between two millimetres.
TEST(CutterRoad, RotateAndFlipXCutWhatIsShownWithinTheDrawing) {
    const std::string rectangle = "IN;SP1;PU0,0;PD4000,0,4000,2000,0,2000,0,0;PU0,0;SP0;";
    const std::string odd_length = "IN;SP1;PU0,0;PD4010,0,4010,2000,0,2000,0,0;PU0,0;SP0;";
    struct Case {
        const char* what;
        std::string file;
        bool turned, flipped;
        std::vector<Cut> cuts;
    };
    const std::vector<Case> cases = {
        {"turned", rectangle, true, false,
         {{{0, 4000}, {0, 0}, 1}, {{0, 0}, {2000, 0}, 1}, {{2000, 0}, {2000, 4000}, 1}, {{2000, 4000}, {0, 4000}, 1}}},
        {"flipped", rectangle, false, true,
         {{{4000, 0}, {0, 0}, 1}, {{0, 0}, {0, 2000}, 1}, {{0, 2000}, {4000, 2000}, 1}, {{4000, 2000}, {4000, 0}, 1}}},
        {"turned and flipped", rectangle, true, true,
         {{{2000, 4000}, {2000, 0}, 1}, {{2000, 0}, {0, 0}, 1}, {{0, 0}, {0, 4000}, 1}, {{0, 4000}, {2000, 4000}, 1}}},
        {"100.25 mm turned", odd_length, true, false,
         {{{0, 4010}, {0, 0}, 1}, {{0, 0}, {2000, 0}, 1}, {{2000, 0}, {2000, 4010}, 1}, {{2000, 4010}, {0, 4010}, 1}}},
        {"100.25 mm flipped", odd_length, false, true,
         {{{4010, 0}, {0, 0}, 1}, {{0, 0}, {0, 2000}, 1}, {{0, 2000}, {4010, 2000}, 1}, {{4010, 2000}, {4010, 0}, 1}}},
        {"100.25 mm turned and flipped", odd_length, true, true,
         {{{2000, 4010}, {2000, 0}, 1}, {{2000, 0}, {0, 0}, 1}, {{0, 0}, {0, 4010}, 1}, {{0, 4010}, {2000, 4010}, 1}}},
    };
    for (const Case& c : cases) {
        for (int model : {5, 6}) {
            // "Filp X" is the static cutter's dialog: the autofeed cutter cuts flipped when the
            // setting was left on.
            const bool flipped_before = c.flipped && model != 5;
            PlotRun run(model, [&](Settings& s) { s.flip_x = flipped_before ? 1 : 0; });
            run.plot_file("m.plt", c.file);
            run.show({"m.plt"});
            if (c.flipped && !flipped_before) flip_x(run);
            if (c.turned) turn(run);
            const std::vector<Cut> shown = drawn_cuts(run);
            const Made got = plot_shown(run);
            EXPECT_EQ(cuts_of(got), c.cuts) << c.what << ", model " << model;
            ASSERT_EQ(shown.size(), c.cuts.size()) << c.what;
            for (const Cut& cut : c.cuts) {
                const bool drawn = std::any_of(shown.begin(), shown.end(),
                                               [&](const Cut& d) { return same_line(d, cut, 40); });
                EXPECT_TRUE(drawn) << c.what << ": " << cut << " is cut but not shown";
            }
        }
    }
}

// A file that ends on a label: the label counts in the marker's size, and turned or mirrored it is
// still cut on the paper, within the marker.
TEST(CutterRoad, AFileEndingOnALabelKeepsItWithinTheMarker) {
    const std::string file = "IN;SP1;PU0,0;PD3000,0;PA3000,3000;LBABC\x03SP0;";
    struct Case {
        const char* what;
        bool turned, flipped;
    };
    const Case cases[] = {{"as drawn", false, false}, {"turned", true, false}, {"flipped", false, true},
                          {"turned and flipped", true, true}};
    for (const Case& c : cases) {
        PlotRun run(5);
        run.plot_file("m.plt", file);
        run.show({"m.plt"});
        EXPECT_EQ(run.viewer.Text6.text(), "85") << c.what;
        EXPECT_EQ(run.viewer.Text7.text(), "78") << c.what;
        if (c.flipped) flip_x(run);
        if (c.turned) turn(run);
        const int length = 85 * 40, width = 79 * 40;
        const int across = c.turned ? width : length, along = c.turned ? length : width;
        const Made got = plot_shown(run);
        ASSERT_GT(got.cuts.size(), 10u) << c.what;
        for (const Cut& cut : cuts_of(got))
            for (const Point& p : {cut.from, cut.to}) {
                EXPECT_TRUE(p.x >= 0 && p.x <= across && p.y >= 0 && p.y <= along) << c.what << ": " << cut;
            }
    }
}

namespace {

const char* const kShiftIt = " mm in Y: it is cut off the paper unless Move Origin shifts it";

}  // namespace

// A marker that reaches more than 1 mm below zero, on either axis and as turned or mirrored, is
// told where the operator looks when it is shown and once before its plot is sent; it is cut
// where the file has it, and its size still counts from the origin.
// A file with an arc whose sweep a program wrote as no number: shown and cut without that arc, the
// operator told why, and the cut on from the pen where the file has it.
TEST(CutterRoad, AnArcWhoseSweepIsNoNumberIsToldAndLeftOut) {
    PlotRun run(5);
    run.plot_file("m.plt", "IN;SP1;PU0,0;PD4000,0;PU2000,1000;PD;AA1000,1000,nan;PD3000,3000;PU0,0;SP0;");
    run.rt.host.expect_message(
        "File C:\\marlo_plot_files\\m.plt has an arc whose sweep or chord angle is not a number: it is not drawn");
    run.show({"m.plt"});
    EXPECT_EQ(cuts_of(plot_shown(run)), (std::vector<Cut>{{{0, 0}, {4000, 0}, 1}, {{2000, 1000}, {3000, 3000}, 1}}));
}

TEST(CutterRoad, AMarkerBelowZeroIsToldAndNotMoved) {
    const std::string left = "IN;SP1;PU-4000,1000;PD-2000,1000,-2000,3000;PU0,0;PD4000,0;PU0,0;SP0;";
    const std::string low = "IN;SP1;PU1000,-3000;PD2000,-3000;PU0,0;PD4000,0;PU0,0;SP0;";
    struct Case {
        const char* what;
        std::string file;
        bool turned, flipped;
        std::string note;  // "" for none
        std::string length;
    };
    const std::vector<Case> cases = {
        {"100 mm left of the origin", left, false, false,
         "Marker reaches below zero by 100 mm in X and 0" + std::string(kShiftIt), "100"},
        {"75 mm below it", low, false, false, "Marker reaches below zero by 0 mm in X and 75" + std::string(kShiftIt),
         "100"},
        {"below it, turned", low, true, false, "Marker reaches below zero by 75 mm in X and 0" + std::string(kShiftIt),
         "100"},
        {"left of it, flipped onto the paper", left, false, true, "", "100"},
        {"1 mm below it", "IN;SP1;PU0,0;PD4000,0;PU0,0;PD0,-40;PU0,0;SP0;", false, false, "", "100"},
        {"a little more than 1 mm below it", "IN;SP1;PU0,0;PD4000,0;PU0,0;PD0,-41;PU0,0;SP0;", false, false,
         "Marker reaches below zero by 0 mm in X and 1.1" + std::string(kShiftIt), "100"},
    };
    for (const Case& c : cases) {
        PlotRun run(5);
        run.rt.host.allow_ok_messages(true);
        run.plot_file("m.plt", c.file);
        run.show({"m.plt"});
        if (c.flipped) flip_x(run);
        if (c.turned) turn(run);
        EXPECT_EQ(run.viewer.Label36.caption(), c.note) << c.what;
        EXPECT_EQ(run.viewer.Text6.text(), c.length) << c.what;
        const size_t before = run.rt.host.messages().size();
        const Made got = plot_shown(run);
        const std::vector<std::string> all = run.rt.host.messages();
        const std::vector<std::string> shown(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        EXPECT_EQ(shown, c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{"m.plt: " + c.note})
            << c.what;
        if (c.file == left && !c.flipped) {
            EXPECT_EQ(cuts_of(got).front(), (Cut{{-4000, 1000}, {-2000, 1000}, 1})) << c.what << ": cut unshifted";
        }
    }
}

// In the queue running on its own, the note goes to the queue window's status line and the
// plotting log: no box stops the queue.
TEST(CutterRoad, AMarkerBelowZeroInTheUnattendedQueueIsLoggedWithoutABox) {
    PlotRun run(5, unattended);
    watch_minimized(run);
    run.plot_file("m.plt", "IN;SP1;PU-4000,1000;PD-2000,1000,-2000,3000;PU0,0;PD4000,0;PU0,0;SP0;");
    ASSERT_TRUE(run.rt.run_until(
        [&] { return run.device->received().find("PD4000,0") != std::string::npos && !viewer::plot_run_busy(); },
        120000));
    EXPECT_TRUE(run.rt.host.messages().empty());
    const std::string note = "m.plt: Marker reaches below zero by 100 mm in X and 0" + std::string(kShiftIt);
    EXPECT_EQ(run.queue.Text1.text(), note);
    const auto log = run.log_lines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.ends_with("    " + note); }), 1);
}

}  // namespace plot_run_test
