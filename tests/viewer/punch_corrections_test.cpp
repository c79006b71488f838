// A file's own punches and the corrections of the plot, on the operator's road: the file shown in
// the Vizor, the options set in their dialogs, "Plot" to the emulated cutter, and what it made of
// the bytes read back: every cut with its tool, every punch, every frame advance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "support/received_cuts.h"
#include "viewer/form18.h"
#include "viewer/operator_options.h"

namespace plot_run_test {
namespace {

using received_cuts::Made;
using received_cuts::Point;

// The cuts made, each as its tool and its ends ("SP1 (0,0)-(1000,0)"; "SP0" for a cut made with no
// tool in hand).
std::vector<std::string> cuts_with_tools(const Made& made) {
    std::vector<std::string> cuts;
    for (const auto& c : made.cuts) cuts.push_back(::testing::PrintToString(c));
    return cuts;
}

// The bytes the cutter received for one "Plot" of what is shown.
std::string plot_bytes(PlotRun& run) {
    const size_t before = run.device->received().size();
    run.event([&] { run.viewer.Command6.click(); });
    EXPECT_TRUE(run.run_to_end());
    return run.device->received().substr(before);
}
Made plot_shown(PlotRun& run) { return received_cuts::made_of(plot_bytes(run)); }

// The plot streams of a run's bytes, each from its "!Z".
std::vector<std::string> streams_in(const std::string& bytes) {
    std::vector<std::string> out;
    for (size_t at = bytes.find("!Z"); at != std::string::npos;) {
        const size_t next = bytes.find("!Z", at + 2);
        out.push_back(bytes.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return out;
}

// A line the Vizor drew, in plotter units (the canvas turned back by the window's own transform),
// with its colour.
struct Shown {
    Point from, to;
    int32_t colour;
};
std::vector<Shown> shown_lines(const PlotRun& run) {
    const Form13& v = run.viewer;
    auto units = [&](double x, double y) {
        const double h = v.Picture1.scale_height();
        return Point{static_cast<int>(std::lround((x / v.zoom - v.centx / v.zoom - 1250) / v.show_scale)),
                     static_cast<int>(std::lround((h - y / v.zoom + v.centy / v.zoom - 450) / v.show_scale))};
    };
    std::vector<Shown> lines;
    for (const auto& op : v.Picture1.ops())
        if (op.kind == platform::DrawOp::Kind::Line)
            lines.push_back({units(op.x1, op.y1), units(op.x2, op.y2), op.color});
    return lines;
}

bool near(Point p, Point q, int tolerance) {
    return std::abs(p.x - q.x) <= tolerance && std::abs(p.y - q.y) <= tolerance;
}

// Where the Vizor drew its punch crosses: the middle of each pair of blue strokes.
std::vector<Point> shown_punches(const PlotRun& run) {
    std::vector<Point> centres;
    const auto lines = shown_lines(run);
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].colour == Form13::kBlue && lines[i + 1].colour == Form13::kBlue) {
            centres.push_back({(lines[i].from.x + lines[i].to.x) / 2, (lines[i].from.y + lines[i].to.y) / 2});
            ++i;
        }
    return centres;
}

// The middle of the box of the cuts that lie beyond x = `after`.
Point middle_of_cuts(const Made& made, int after = -1) {
    int lo_x = INT32_MAX, lo_y = INT32_MAX, hi_x = INT32_MIN, hi_y = INT32_MIN;
    for (const auto& c : made.cuts)
        for (Point p : {c.from, c.to}) {
            if (p.x <= after) continue;
            lo_x = std::min(lo_x, p.x), hi_x = std::max(hi_x, p.x);
            lo_y = std::min(lo_y, p.y), hi_y = std::max(hi_y, p.y);
        }
    return {(lo_x + hi_x) / 2, (lo_y + hi_y) / 2};
}

const std::string kOwnPunch = "IN;SP1;PU0,0;PD1000,0;PU2000,2000;!*2000,2000;PU3000,0;PD4000,0;PU0,0;SP0;";
const std::string kOwnPunchInFrame2 =
    "IN;SP1;PU0,0;PD1000,0;PU22000,2000;!*22000,2000;PU23000,0;PD24000,0;PU0,0;SP0;";
// A 100 mm square with its own punch at its centre.
const std::string kPunchedSquare =
    "IN;SP1;PU38000,58000;PD42000,58000,42000,62000,38000,62000,38000,58000;PU40000,60000;!*40000,60000;SP1;PU0,0;SP0;";

}  // namespace

// A punch puts the knife down, the file's own punch as much as a substituted one: the next cut
// chooses the knife again in every order and frame, and the Vizor draws it in the knife's colour.
TEST(PunchRoad, AfterAFilesOwnPunchTheKnifeIsChosenAgain) {
    struct Case {
        const char* what;
        int model;
        const std::string& file;
        void (*option)(PlotRun&);
        std::vector<Point> punches;
        std::vector<std::string> cuts;
        Point last_from, last_to;  // the cut after the punch
    };
    const std::vector<std::string> cuts = {"SP1 (0,0)-(1000,0)", "SP1 (3000,0)-(4000,0)"};
    const std::vector<std::string> cuts_in_frame2 = {"SP1 (0,0)-(1000,0)", "SP1 (23000,0)-(24000,0)"};
    const std::vector<Case> cases = {
        {"static cutter", 5, kOwnPunch, nullptr, {{2000, 2000}}, cuts, {3000, 0}, {4000, 0}},
        {"autofeed cutter", 6, kOwnPunch, nullptr, {{2000, 2000}}, cuts, {3000, 0}, {4000, 0}},
        {"pen before knife", 5, kOwnPunch, pen_before_knife, {{2000, 2000}}, cuts, {3000, 0}, {4000, 0}},
        {"nearest first", 5, kOwnPunch, nearest_first, {{2000, 2000}}, cuts, {3000, 0}, {4000, 0}},
        {"frames, the punch in the second", 5, kOwnPunchInFrame2, internal_frame_breaks, {{22000, 2000}},
         cuts_in_frame2, {23000, 0}, {24000, 0}},
        {"autofeed cutter, frames", 6, kOwnPunchInFrame2, internal_frame_breaks, {{22000, 2000}}, cuts_in_frame2,
         {23000, 0}, {24000, 0}},
    };
    for (const Case& c : cases) {
        PlotRun run(c.model);
        run.plot_file("m.plt", c.file);
        if (c.option) c.option(run);
        run.show({"m.plt"});
        const auto lines = shown_lines(run);
        const bool in_knife_colour = std::any_of(lines.begin(), lines.end(), [&](const Shown& l) {
            return l.colour == 0 && near(l.from, c.last_from, 40) && near(l.to, c.last_to, 40);
        });
        EXPECT_TRUE(in_knife_colour) << c.what << ": the cut after the punch is not drawn in the knife's colour";
        const Made got = plot_shown(run);
        EXPECT_EQ(got.punches, c.punches) << c.what;
        EXPECT_EQ(cuts_with_tools(got), c.cuts) << c.what;
    }
}

// A file's own punch is part of its piece: scaled, offset and merged with it, on the sheet and in
// the Vizor.
TEST(PunchRoad, AFilesOwnPunchMovesWithItsPiece) {
    struct Case {
        const char* what;
        std::function<void(PlotRun&)> option;
        std::optional<Point> punch;  // none: the middle of the square as cut
        bool merged = false;
    };
    const std::vector<Case> cases = {
        {"plain", nullptr, Point{40000, 60000}},
        {"scale 1.5", [](PlotRun& run) { user_scale(run, "1.5"); }, Point{60000, 90000}},
        {"offset 10 mm down the page", [](PlotRun& run) { marker_offset(run, 10, 0); }, Point{40400, 60000}},
        {"offset 10 mm across it", [](PlotRun& run) { marker_offset(run, 0, 10); }, Point{40000, 60400}},
        {"merged after another marker", [](PlotRun& run) { merge_shown_files(run, 10); }, std::nullopt, true},
    };
    for (const Case& c : cases) {
        PlotRun run(5);
        run.plot_file("a.plt", marker(50, 50));
        run.plot_file("square.plt", kPunchedSquare);
        run.show(c.merged ? std::vector<std::string>{"a.plt", "square.plt"} : std::vector<std::string>{"square.plt"});
        if (c.option) c.option(run);  // the file is shown again with it
        const std::vector<Point> shown = shown_punches(run);
        const Made got = plot_shown(run);
        const Point square = middle_of_cuts(got, c.merged ? 2000 : -1);
        const Point punch = c.punch.value_or(square);
        EXPECT_EQ(got.punches, std::vector<Point>{punch}) << c.what;
        EXPECT_EQ(square, punch) << c.what << ": the square is cut elsewhere";
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_TRUE(near(shown[0], punch, 40)) << c.what << ": the Vizor draws the punch at " << shown[0];
    }
}

// The corrections of the plot move a punch with the cuts around it: the distance calibration, the
// skew and the backlash, on both cutters with frame breaks.
TEST(PunchRoad, APunchIsCorrectedWithTheCutsAroundIt) {
    struct Case {
        const char* what;
        int model;
        std::function<void(PlotRun&)> correction;
        Point punch;
    };
    const std::vector<Case> cases = {
        {"correction factor 1.02", 5, [](PlotRun& run) { correction_factor(run, "1600", "816", "800"); },
         {39250, 60000}},
        {"correction factor 1.02, autofeed", 6, [](PlotRun& run) { correction_factor(run, "1600", "816", "800"); },
         {39250, 60000}},
        {"skew 4 mm", 5, [](PlotRun& run) { skew(run, "4"); }, {40150, 60000}},
        {"backlash 40/40/40", 5, [](PlotRun& run) { backlash(run, 40, 40, 40); }, {40040, 60040}},
    };
    for (const Case& c : cases) {
        PlotRun run(c.model);
        run.plot_file("square.plt", kPunchedSquare);
        internal_frame_breaks(run);
        c.correction(run);
        run.show({"square.plt"});
        const Made got = plot_shown(run);
        EXPECT_EQ(got.punches, std::vector<Point>{c.punch}) << c.what;
        EXPECT_TRUE(near(middle_of_cuts(got), c.punch, 40)) << c.what << ": the square is cut about "
                                                            << middle_of_cuts(got);
    }
}


// Every plot starts afresh, from the origin with no backlash offset and no tool group left from the
// plot before: the same file plotted twice, or twice in one queue, is sent as the same bytes.
TEST(CorrectionRoad, TheSamePlotSentAgainIsTheSameBytes) {
    struct Case {
        const char* what;
        std::string file;
        std::function<void(PlotRun&)> options;
        std::string starts;  // the first moves of every plot
    };
    const std::vector<Case> cases = {
        {"backlash 40/40/40", "IN;SP1;PU1000,0;PD3000,0,3000,2000,2000,2000;PU0,0;SP0;",
         [](PlotRun& run) {
             internal_frame_breaks(run);
             backlash(run, 40, 40, 40);
         },
         "SP1;\r\nPU1040,0;\r\nPD3040,0;"},
        {"pen before knife, a line before the first tool",
         "IN;PU0,0;PD1000,0;SP2;PU0,500;PD1000,500;SP1;PU0,1000;PD1000,1000;PU0,0;SP0;", pen_before_knife,
         "!Z0;\r\nPU0,0;\r\nPD1000,0;\r\nSP2;"},
    };
    for (const Case& c : cases) {
        PlotRun run(5);
        run.plot_file("m.plt", c.file);
        c.options(run);
        run.show({"m.plt"});
        const std::string first = streams_in(plot_bytes(run)).at(0), second = streams_in(plot_bytes(run)).at(0);
        EXPECT_NE(first.find(c.starts), std::string::npos) << c.what << "\n" << first;
        EXPECT_EQ(second, first) << c.what;

        run.show({"m.plt", "m.plt"});
        const size_t before = run.device->received().size();
        run.event([&] { run.viewer.Command6.click(); });
        run.event([] { forms::get<Form18>().Command3.click(); });  // "All Files in Queue"
        ASSERT_TRUE(run.run_to_end());
        const std::vector<std::string> copies = streams_in(run.device->received().substr(before));
        ASSERT_EQ(copies.size(), 2u) << c.what;
        EXPECT_EQ(copies[0], first) << c.what;
        EXPECT_EQ(copies[1], first) << c.what;
    }
}

// With the pen before the knife or nearest first, the backlash follows the moves in the order they
// are sent: a line reached travelling +x gets the x correction, whatever came before it in the file.
TEST(CorrectionRoad, BacklashFollowsTheOrderTheMovesAreSent) {
    struct Case {
        const char* what;
        std::string file;
        void (*order)(PlotRun&);
        std::vector<std::string> sent;  // the lines between the set-up and the close
    };
    const std::vector<Case> cases = {
        {"pen before knife", "IN;SP1;PU0,0;PD4000,0;SP2;PU2000,1000;PD3000,1000;PU0,0;SP0;", pen_before_knife,
         {"SP2;", "PU2040,1000", "PD3040,1000", "PU0,0", "PU0,0;SP0;", "SP1;", "PU0,0;", "PU0,0", "PD4040,0",
          "PU0,0;SP0;"}},
        {"nearest first", "IN;SP1;PU4000,0;PD5000,0;PU1000,500;PD1500,500;PU0,0;SP0;", nearest_first,
         {"SP1;", "PU0,0", "PU1040,500", "PD1540,500", "PU4040,0", "PD5040,0"}},
    };
    for (const Case& c : cases) {
        PlotRun run(5);
        run.plot_file("m.plt", c.file);
        internal_frame_breaks(run);
        backlash(run, 40, 0, 0);
        c.order(run);
        run.show({"m.plt"});
        const std::string bytes = streams_in(plot_bytes(run)).at(0);
        std::vector<std::string> lines;
        for (size_t at = 0; at < bytes.size();) {
            const size_t end = bytes.find("\r\n", at);
            lines.push_back(bytes.substr(at, end - at));
            at = end == std::string::npos ? bytes.size() : end + 2;
        }
        const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l[0] != '!'; });
        const auto count = std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(c.sent.size()), lines.end() - first);
        const std::vector<std::string> sent(first, first + count);
        EXPECT_EQ(sent, c.sent) << c.what << "\n" << bytes;
    }
}

}  // namespace plot_run_test
