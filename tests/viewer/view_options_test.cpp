// The viewer's options on the operator's road: shown from the queue window, changed in the Vizor
// window, plotted with "Plot" to the emulated plotter. What is plotted is what is drawn, and the
// options change nothing else.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "emulator/second_port.h"
#include "plotfiles/form69.h"
#include "viewer/plotting.h"

namespace plot_run_test {
namespace {

// The pen moves of a plot stream, in order.
std::vector<std::string> pen_moves(const std::string& stream) {
    std::vector<std::string> moves;
    for (size_t at = 0; at < stream.size();) {
        size_t end = stream.find("\r\n", at);
        if (end == std::string::npos) end = stream.size();
        const std::string line = stream.substr(at, end - at);
        if (line.rfind("PU", 0) == 0 || line.rfind("PD", 0) == 0) moves.push_back(line);
        at = end + 2;
    }
    return moves;
}

// Plots what is on show; what the plotter received for it (after the firmware query of a first plot).
std::string plot_shown(PlotRun& run) {
    const size_t before = run.device->received().size();
    run.event([&] { run.viewer.Command6.click(); });
    EXPECT_TRUE(run.run_to_end());
    std::string got = run.device->received().substr(before);
    if (got.rfind(";!O;", 0) == 0) got.erase(0, 4);
    return got;
}

// Every line of the drawing (all but the border, start and cut-off lines) inside the border.
void expect_drawn_inside_the_border(const PlotRun& run, const char* what) {
    const Form13& v = run.viewer;
    const double h = v.Picture1.scale_height();
    size_t drawn = 0;
    for (const auto& op : v.Picture1.ops()) {
        if (op.kind != platform::DrawOp::Kind::Line || op.color == Form13::kYellow || op.color == Form13::kBlue ||
            op.color == Form13::kGreen)
            continue;
        ++drawn;
        for (auto [x, y] : {std::pair{op.x1, op.y1}, std::pair{op.x2, op.y2}}) {
            EXPECT_GE(x, 1250 - 1) << what;
            EXPECT_LE(x, 1250 + v.border_width + 1) << what;
            EXPECT_GE(y, h - 450 - v.border_height - 1) << what;
            EXPECT_LE(y, h - 450 + 1) << what;
        }
    }
    EXPECT_GT(drawn, 0u) << what;
}

}  // namespace

// Rotate and Flip X turn the drawing within the marker's own length (100 mm here): the plotter gets
// it where the screen shows it, and "Plot Outline" goes round what is cut.
TEST(ViewOptions, RotateAndFlipXTurnTheMarkerWithinItsLength) {
    const std::vector<std::string> upright = {"PU0,0;", "PD4000,0;", "PD4000,2000;", "PD0,2000;", "PD0,0;",
                                              "PU0,0;", "PU0,0;"};
    {
        PlotRun run;
        run.plot_file("a.plt", marker(100, 50));
        run.show({"a.plt"});
        EXPECT_EQ(pen_moves(plot_shown(run)), upright) << "as the file has it";
    }
    {
        PlotRun run(5);
        run.plot_file("a.plt", marker(100, 50));
        run.show({"a.plt"});
        run.event([&] { run.viewer.Command25.click(); });  // "Rotate"
        expect_drawn_inside_the_border(run, "rotated");
        EXPECT_EQ(pen_moves(plot_shown(run)),
                  (std::vector<std::string>{"PU0,4000;", "PD0,0;", "PD2000,0;", "PD2000,4000;", "PD0,4000;", "PU0,0;"}));
        const auto outline = run.outputs_of([&] { run.viewer.Command31.click(); });  // "Plot Outline"
        std::string sent;
        for (const auto& o : outline) sent += o;
        EXPECT_NE(sent.find("PD0,4000,2000,4000,2000,0,0,0;"), std::string::npos) << sent;
    }
    {
        PlotRun run;
        run.plot_file("a.plt", marker(100, 50));
        run.show({"a.plt"});
        run.event([&] {
            auto& flip = forms::get<Form69>();
            flip.show();
            flip.Check1.click();
            flip.Command1.click();
        });
        expect_drawn_inside_the_border(run, "flipped");
        EXPECT_EQ(pen_moves(plot_shown(run)), (std::vector<std::string>{"PU4000,0;", "PD0,0;", "PD0,2000;",
                                                                          "PD4000,2000;", "PD4000,0;", "PU4000,0;",
                                                                          "PU0,0;"}));
    }
}

// "Cut Off" On or Off while merging places the queue again, as "Scalling" does: the plot holds
// each marker once, however often the option is clicked.
TEST(ViewOptions, CutOffWhileMergingPlotsEachMarkerOnce) {
    auto merging = [](uint8_t cut_off) {
        return [cut_off](Settings& s) {
            s.merge_nest = 1;
            s.cut_off_on = cut_off;
        };
    };
    std::string plain;
    {
        PlotRun run(5, merging(1));
        run.plot_file("a.plt", marker(100, 50));
        run.plot_file("b.plt", marker(200, 60));
        run.show({"a.plt", "b.plt"});
        plain = plot_shown(run);
    }
    PlotRun run(5, merging(0));
    run.plot_file("a.plt", marker(100, 50));
    run.plot_file("b.plt", marker(200, 60));
    run.show({"a.plt", "b.plt"});
    const int32_t stored = plotfiles::vector_store().vector_count;
    run.event([&] { run.viewer.Option8.click(); });  // On
    run.event([&] { run.viewer.Option9.click(); });  // Off
    run.event([&] { run.viewer.Option8.click(); });  // On
    EXPECT_EQ(plotfiles::vector_store().vector_count, stored);
    EXPECT_EQ(cfg().cut_off_on, 1);
    EXPECT_EQ(plot_shown(run), plain);
}

// A scan keeps its size to itself: the plot frame (which places merged markers in rows) and the file
// on show are as before, whether the scan ran or was refused for want of a scanner port.
TEST(ViewOptions, AScanLeavesThePlotFrameAsItWas) {
    auto frame = [](int16_t second_port) {
        return [second_port](Settings& s) {
            s.merge_nest = 1;
            s.frame_width = 2100;
            s.frame_length = 1800;
            s.second_port = second_port;
        };
    };
    auto queue_two = [](PlotRun& run) {
        run.plot_file("a.plt", marker(300, 500));
        run.plot_file("b.plt", marker(300, 500));
        run.show({"a.plt", "b.plt"});
    };
    std::string plain;
    {
        PlotRun run(1, frame(0));
        queue_two(run);
        run.show({"a.plt", "b.plt"});
        plain = plot_shown(run);
        EXPECT_NE(plain.find("PD12000,40400;"), std::string::npos) << "b beside a in one row";
    }
    {
        PlotRun run(1, frame(0));
        queue_two(run);
        run.rt.host.expect_message("No Scanner Port Set");
        run.event([&] { run.viewer.width_six_Click(); });
        EXPECT_EQ(run.viewer.Text4.text(), "a.plt") << "a refused scan changes nothing";
        EXPECT_EQ(cfg().frame_width, 2100);
        EXPECT_EQ(cfg().frame_length, 1800);
        run.show({"a.plt", "b.plt"});
        EXPECT_EQ(plot_shown(run), plain);
    }
    {
        PlotRun run(1, frame(0));
        auto scanner = std::make_shared<emulator::SecondPort>();
        emulator::connect(2, scanner, std::make_shared<emulator::Line>());
        scanner->scanner.card = {"1,10,20", "1,110,20", "5,11,21"};
        run.event([&] {
            cfg().second_port = 2;  // the scanner plugged in while the program runs
            run.viewer.open_second_port();
        });
        queue_two(run);
        run.event([&] { run.viewer.width_six_Click(); });
        run.rt.run_for(5000);
        EXPECT_EQ(run.rt.read_file("C:\\marlo\\scan.tmp"), "1,80,200\r\n1,880,200\r\n5,88,210\r\n");
        EXPECT_EQ(cfg().frame_width, 2100);
        EXPECT_EQ(cfg().frame_length, 1800);
        run.show({"a.plt", "b.plt"});
        EXPECT_EQ(plot_shown(run), plain);
    }
}

}  // namespace plot_run_test
