// The redraw of the vector store: pens by model, punches, frame advances, the quarter turn and
// Flip X, an empty store, and the slowed redraw of "Simulate Plotting".
#include <gtest/gtest.h>

#include <cmath>

#include "platform/clock.h"
#include "plotfiles/reader.h"
#include "plotfiles/writer.h"
#include "viewer/display.h"
#include "viewer/form67.h"
#include "viewer/viewer_run.h"

namespace viewer_test {
namespace {

// Sets the count to zero before appending, so a test's list replaces what the fitted box left in
// the store; entries past the new count stay in the array and are hidden only by the count.
void store(const std::vector<std::tuple<const char*, int32_t, int32_t>>& vectors) {
    auto& s = plotfiles::vector_store();
    s.vector_count = 0;
    for (auto [c, x, y] : vectors) s.store_vector(plotfiles::command_code(c), x, y);
}

// A run with the box shown, so that the view is fitted; the store is then the test's own.
struct Shown : ViewerRun {
    // Model 1 unless a test asks for another; the setting applies before the box is plotted and
    // shown, so the fit and the pens follow it.
    explicit Shown(int16_t model = 1) : ViewerRun([model](Settings& s) { s.plotter_model = model; }) {
        plot_file("box.plt", "IN;SP1;PU0,0;PD4000,0;PU0,0;");
        show({"box.plt"});
    }
    // Clears the picture first so that lines() holds only this redraw, and runs both steps as one
    // event of the runtime.
    void redraw() {
        rt.event([&] {
            viewer.Cls();
            viewer::display_plot();
        });
    }
    double s() const { return viewer.show_scale; }
    // Window point of a point in plotter units (no zoom, no pan).
    double wx(double x) const { return std::nearbyint(x * s() + 1250); }
    // Window y grows downwards: 9000 is the canvas height and 450 the margin, so y 0 lands on
    // 8550, the bottom of the border.
    double wy(double y) const { return std::nearbyint(9000 - (y * s() + 450)); }
};

TEST(Display, PenColoursByModelAndTool) {
    constexpr int32_t black = 0, white = 16777215, red = 255;
    struct Case {
        int16_t model;
        int32_t tool0, tool1, tool2, tool3;
    };
    // Each case gives a model and the colours wanted for tools 0 to 3: models 5 and 6 draw tools 0
    // and 3 in red, and model 4 draws every tool black. Each case gets a fresh run so that its
    // model applies.
    for (const Case& c : {Case{1, black, black, white, black}, Case{3, black, black, white, black},
                          Case{4, black, black, black, black}, Case{5, red, black, white, red},
                          Case{6, red, black, white, red}}) {
        Shown run(c.model);
        const int32_t want[] = {c.tool0, c.tool1, c.tool2, c.tool3};
        for (uint8_t tool = 0; tool <= 3; ++tool) {
            viewer::set_display_pen(tool);
            EXPECT_EQ(run.viewer.color, want[tool]) << "model " << c.model << " tool " << int(tool);
        }
    }
}

TEST(Display, ACutterDrawsEachPenInTheColourOfItsTool) {
    Shown run(5);
    // Tools 1, 2 and 3 are chosen in turn, each before one pen-down move; the PU draws nothing, so
    // three coloured lines are expected.
    store({{"SP", 1, 0}, {"PU", 0, 0}, {"PD", 4000, 0}, {"SP", 2, 0}, {"PD", 4000, 4000}, {"SP", 3, 0}, {"PD", 0, 4000}});
    run.redraw();
    std::vector<int32_t> colours;
    for (const auto& l : run.lines())
        if (l.color != Form13::kYellow && l.color != Form13::kBlue) colours.push_back(l.color);
    EXPECT_EQ(colours, (std::vector<int32_t>{0, 16777215, 255}));
    // Text9 shows the count of stored vectors, seven here, not the count of lines drawn.
    EXPECT_EQ(run.viewer.Text9.text(), "7");
}

// The cutter chooses the knife again after a punch: the cuts after it are drawn in its colour.
TEST(Display, PunchIsABlueCrossAndTheCutsAfterItKeepTheirToolsColour) {
    Shown run;
    store({{"SP", 1, 0}, {"!*", 1000, 1000}, {"PU", 0, 0}, {"PD", 4000, 0}, {"SP", 1, 0}, {"PD", 4000, 4000}});
    run.redraw();
    // A punch at 1000,1000 is two diagonals reaching 100 units each way, from 900 to 1100; the
    // moves after it keep tool 1's colour, which is 0 on model 1.
    const std::vector<Drawn> want{{run.wx(900), run.wy(900), run.wx(1100), run.wy(1100), Form13::kBlue},
                                  {run.wx(1100), run.wy(900), run.wx(900), run.wy(1100), Form13::kBlue},
                                  {run.wx(0), run.wy(0), run.wx(4000), run.wy(0), 0},
                                  {run.wx(4000), run.wy(0), run.wx(4000), run.wy(4000), 0}};
    auto lines = run.lines();
    lines.erase(lines.begin(), lines.begin() + 5);  // border and start line
    EXPECT_EQ(lines, want);
}

TEST(Display, FrameAdvancesDrawRedLinesAndShiftTheMovesAfterThem) {
    Shown run;
    store({{"PU", 0, 0}, {"PD", 0, 2000}, {"!A", 4000, 0}, {"!A", 4000, 0}, {"PU", 0, 0}, {"PD", 0, 2000}, {"!E", 0, 0},
           {"PU", 0, 0}, {"PD", 0, 2000}});
    // The red advance lines run from the border's bottom up to this extent.
    plotfiles::reader().total_extent_y = 2000;
    run.redraw();
    const double s = run.s();
    // Red lines are compared unrounded, unlike the pen lines that wx rounds.
    auto at = [&](double x) { return x * s + 1250; };
    const double top = 9000 - (2000 * s + 450);
    EXPECT_EQ(run.lines(Form13::kRed), (std::vector<Drawn>{{at(4000), 8550, at(4000), top, Form13::kRed},
                                                          {at(8000), 8550, at(8000), top, Form13::kRed}}));
    std::vector<double> pen_x;
    // Each !A shifts later moves by 4000, so the second pen line starts at 8000; !E takes the
    // shift back to 0, and the shift is 0 again once the redraw ends.
    for (const auto& l : run.lines(0)) pen_x.push_back(l.x1);
    EXPECT_EQ(pen_x, (std::vector<double>{run.wx(0), run.wx(8000), run.wx(0)}));
    EXPECT_EQ(viewer::display().frame_advance_length, 0);
}

TEST(Display, QuarterTurnAndFlipX) {
    Shown run;
    run.viewer.turn_length = 40000;
    run.viewer.turn_width = 30000;
    auto drawn_at = [&] { return viewer::display().display_x / run.s(); };
    run.viewer.rotate = 1;
    // With the quarter turn, x 100, y 200 is drawn at x 200 and at y 40000 - 100 = 39900 of the
    // turn length.
    viewer::draw_display_vector(plotfiles::cmd::PU, 100, 200);
    EXPECT_DOUBLE_EQ(drawn_at(), 200);
    EXPECT_EQ(run.viewer.last_drawn_y, std::nearbyint(9000 - ((40000 - 100) * run.s() + 450)));
    cfg().flip_x = 1;
    // Flip X then mirrors x across the turn width, 30000 - 200 = 29800, while y stays as it was.
    viewer::draw_display_vector(plotfiles::cmd::PU, 100, 200);
    EXPECT_DOUBLE_EQ(drawn_at(), 30000 - 200);
    EXPECT_EQ(run.viewer.last_drawn_y, std::nearbyint(9000 - ((40000 - 100) * run.s() + 450)));
}

TEST(Display, AnEmptyStoreDrawsOnlyTheFrame) {
    Shown run;
    store({{"PD", 4000, 4000}});
    // Only the count is cleared, so the redraw must go by the count and not by what the array
    // holds.
    plotfiles::vector_store().vector_count = 0;  // the old entry is still in the array
    run.redraw();
    EXPECT_EQ(run.lines().size(), 5u);  // border and start line
    EXPECT_EQ(run.viewer.Text9.text(), "0");
}

TEST(Display, SimulationWaitsTheSpeedBeforeEachVectorAndHoldsItToOneByte) {
    // Each text typed in the dialog and the speed it becomes: a fraction is cut to 2, 300 is held
    // to 255, and a negative or unreadable text gives 0.
    for (auto [text, speed] : {std::pair{"7", 7}, {"2.5", 2}, {"300", 255}, {"-5", 0}, {"fast", 0}}) {
        Shown run;
        store({{"PU", 0, 0}, {"PD", 4000, 0}, {"PD", 4000, 4000}});
        auto& dialog = forms::get<Form67>();
        run.rt.event([&] { run.viewer.simulate.click(); });
        EXPECT_EQ(dialog.Text1.text(), "1");
        dialog.Text1.set_text(text);
        const int64_t start = platform::now_ms();
        run.rt.event([&] { dialog.Command2.click(); });
        EXPECT_EQ(viewer::display().simulate_speed, speed) << text;
        // There are three vectors and a wait of the speed in milliseconds of the virtual clock
        // before each, so 7 gives 21.
        EXPECT_EQ(platform::now_ms() - start, 3 * speed) << text;
        // Only the two pen-down moves draw lines.
        EXPECT_EQ(run.lines(0).size(), 2u);
        // Command1 ends the simulation: simulate_on goes off and the dialog unloads.
        run.rt.event([&] { dialog.Command1.click(); });
        EXPECT_EQ(cfg().simulate_on, 0);
        EXPECT_FALSE(dialog.loaded());
    }
}

// Stands in for any window whose event starts a redraw while a simulated one waits.
struct Redrawer : platform::Form {
    // A 5 ms timer, enabled at once, so that it fires while the simulated redraw waits between
    // vectors.
    platform::Timer Timer1{this, "Timer1", 5, true};
    size_t ops_after = 0;
    Redrawer() : Form("Redrawer", "Redrawer") {
        Timer1.on_timer = [this] {
            // Turned off first so that the handler redraws only once.
            Timer1.set_timer_enabled(false);
            forms::get<Form13>().Cls();
            viewer::display_plot();
            ops_after = forms::get<Form13>().Picture1.ops().size();
        };
    }
};

TEST(Display, ARedrawStartedDuringASimulatedOneEndsTheFirst) {
    Shown run;
    std::vector<std::tuple<const char*, int32_t, int32_t>> vectors{{"PU", 0, 0}};
    // Twenty pen-down moves zigzag 200 units apart between y 2000 for odd i and 0 for even i; at
    // speed 1 the first redraw is still waiting when the timer fires.
    for (int i = 1; i <= 20; ++i) vectors.push_back({"PD", 200 * i, i % 2 * 2000});
    store(vectors);
    cfg().simulate_on = 1;
    viewer::display().simulate_speed = 1;
    auto& other = forms::get<Redrawer>();
    run.rt.event([&] {
        other.load();
        viewer::display_plot();
    });
    EXPECT_GT(other.ops_after, 0u);
    // Equal counts mean that the first redraw added no op after the nested one finished.
    EXPECT_EQ(run.viewer.Picture1.ops().size(), other.ops_after) << "the first redraw drew nothing more";
    // All twenty lines come from the nested redraw, while Text9 counts the 21 stored vectors.
    EXPECT_EQ(run.lines(0).size(), 20u);
    EXPECT_EQ(run.viewer.Text9.text(), "21");
}

}  // namespace
}  // namespace viewer_test
