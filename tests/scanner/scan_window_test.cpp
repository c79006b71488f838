// The scan window: drawing the scan file, measuring, its options and its exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/form1.h"
#include "core/form2.h"
#include "core/sender.h"
#include "emulator/device.h"
#include "emulator/second_port.h"
#include "platform/convert.h"
#include "scanner/form21.h"
#include "scanner/form32.h"
#include "scanner/form36.h"
#include "scanner/form37.h"
#include "scanner/scan.h"
#include "support/fixtures.h"
#include "support/scanner_run.h"

namespace {

// At 40 units a millimetre, kA is also the side of the square in kSquare.
constexpr double kA = 4000;  // 100 mm in the scan file's units
const char* const kSquare = "1,0,0\r\n1,4000,0\r\n1,4000,4000\r\n";

class ScanWindow : public ::testing::Test {
protected:
    ScanWindow() {
        // The picture is scaled kA + 500 wide and kA + 1500 high. The tests compute drawn
        // positions from h = kA + 1500.
        run.rt.write_file("C:\\marlo\\scan.tmp", kSquare);
        run.rt.event([&] { window.Picture1.set_scale(0, 0, kA + 500, kA + 1500); });
    }
    void show() {
        run.rt.event([&] { window.show_last_scan_Click(); });
    }
    // The ends of the lines drawn in a colour.
    std::vector<std::pair<double, double>> line_ends(int32_t color) const {
        // Collects the end of each line drawn in one colour. Colour 0 gives the scan's own lines
        // and 255 the point markers.
        std::vector<std::pair<double, double>> ends;
        for (const auto& op : window.Picture1.ops())
            if (op.kind == platform::DrawOp::Kind::Line && op.color == color) ends.emplace_back(op.x2, op.y2);
        return ends;
    }
    // Counts the marker lines in colour 255.
    size_t red_lines() const { return line_ends(255).size(); }
    void move_and_click(double x, double y) {
        run.rt.event([&] {
            // Moves the pointer and presses button 1 at the same spot, in one event.
            window.Picture1.on_mouse_move(0, 0, x, y);
            window.Picture1.on_mouse_down(1, 0, x, y);
        });
    }
    ScannerRun run;
    Form32& window = forms::get<Form32>();
};

}  // namespace

TEST_F(ScanWindow, DrawsTheScanScaledIntoTheWindowWithAMarkerAtEveryPoint) {
    show();
    const double h = kA + 1500;
    using Ends = std::vector<std::pair<double, double>>;
    // Each point is drawn 50 to the right and 10 above the bottom, with y flipped, so (4000, 4000)
    // lands at (4050, h - 4010).
    EXPECT_EQ(line_ends(0), (Ends{{50, h - 10}, {kA + 50, h - 10}, {kA + 50, h - kA - 10}}));
    // Conversion None draws four marker lines for each point, 12 for three. Text3 shows the file's
    // 3 lines.
    EXPECT_EQ(red_lines(), 12u) << "conversion None: four lines a point";
    EXPECT_EQ(window.Text3.text(), "3");
    EXPECT_TRUE(window.Option4.enabled());
}

TEST_F(ScanWindow, MeasuresBetweenTwoClickedPointsInMillimetres) {
    show();
    const double h = kA + 1500;
    // Command1 starts measuring, and the two clicks land on the drawn first and third corners.
    run.rt.event([&] { window.Command1.click(); });
    move_and_click(50, h - 10);
    move_and_click(kA + 50, h - kA - 10);
    auto& m = forms::get<Form36>();
    // Readings are whole millimetres of the drawn position at 40 units each: x 50 reads 1 and 4050
    // reads 101, y 10 above the bottom reads 0 and 4010 reads 100. The distance, 100 times the
    // square root of two, reads 141.
    EXPECT_EQ(m.Text1.text(), "1");
    EXPECT_EQ(m.Text2.text(), "0");
    EXPECT_EQ(m.Text3.text(), "101");
    EXPECT_EQ(m.Text4.text(), "100");
    EXPECT_EQ(m.Text5.text(), "141");
    run.rt.event([&] { m.Command1.click(); });
    // Command1 of Form36 ends measuring and clears measure_flag.
    EXPECT_EQ(window.measure_flag, 0);
}

TEST_F(ScanWindow, PointMarkersFollowTheConversionAndShowPoints) {
    // Option5 sets conversion type 1, under which no markers are drawn. Each click of Show Points
    // turns them on or off and redraws at once.
    run.rt.event([&] { window.Option5.set_value(true); });
    EXPECT_EQ(cfg().conversion_type, 1);
    show();
    EXPECT_EQ(red_lines(), 0u);
    run.rt.event([&] { window.Command3.click(); });
    EXPECT_EQ(red_lines(), 12u) << "\"Show Points\" redraws the scan at once";
    run.rt.event([&] { window.Command3.click(); });
    EXPECT_EQ(red_lines(), 0u);
}

TEST_F(ScanWindow, TheCardsEndIsMovedToButNeitherDrawnNorMeasured) {
    // An end record far off is followed by a point back at the origin. Only four black lines are
    // drawn, the fourth ending at (50, h - 10), and Text3 still counts all five records.
    run.rt.write_file("C:\\marlo\\scan.tmp", std::string(kSquare) + "5,90000,90000\r\n1,0,0\r\n");
    show();
    const double h = kA + 1500;
    auto ends = line_ends(0);
    ASSERT_EQ(ends.size(), 4u);
    EXPECT_EQ(ends[3], (std::pair<double, double>{50, h - 10}));
    EXPECT_EQ(window.Text3.text(), "5");
    // The last black line is followed by its four markers, so it sits fifth from the end of the
    // draw list. It starts at the end record's drawn x.
    EXPECT_EQ(window.Picture1.ops()[window.Picture1.ops().size() - 5].x1, 90000 + 50) << "the last line starts there";
}

TEST_F(ScanWindow, AMissingScanFileIsReportedAndNothingIsDrawn) {
    std::filesystem::remove(run.rt.host_path("C:\\marlo\\scan.tmp"));
    run.rt.host.expect_message("No Scan to show, C:\\marlo\\scan.tmp not found");
    show();
    EXPECT_TRUE(window.Picture1.ops().empty());
}

TEST_F(ScanWindow, SoftwareOptionsAreStoredAndBadEntriesRefused) {
    auto& options = forms::get<Form37>();
    run.rt.event([&] { options.show(); });
    // The stored defaults show as an angle of 150 and a closing distance of 5.
    EXPECT_EQ(options.Text1.text(), "150");
    EXPECT_EQ(options.Text2.text(), "5");
    EXPECT_TRUE(options.Check2.visible()) << "\"Remove Offset\" only while the scan window is open";
    // Each bad angle is refused when Command2 is clicked, and the stored angle stays 150.
    for (const char* bad : {"abc", "-1", "12.5", "400"}) {
        run.rt.event([&] { options.Text1.set_text(bad); });
        run.rt.host.expect_message("Angle for Point Removal must be a whole number from 0 to 360");
        run.rt.event([&] { options.Command2.click(); });
        EXPECT_EQ(cfg().point_removal_angle, 150) << bad;
    }
    run.rt.event([&] {
        options.Text1.set_text("120");
        options.Text2.set_text("40");
        options.Command2.click();
        options.Check1.click();
    });
    EXPECT_EQ(cfg().point_removal_angle, 120);
    EXPECT_EQ(cfg().shape_closing_distance, 40);
    EXPECT_EQ(cfg().remove_points, 0);
    EXPECT_EQ(settings_line(run.rt, 33), "120");
    EXPECT_EQ(settings_line(run.rt, 23), "0");
    run.rt.event([&] {
        // After Command1 of the options and the scan window's Command2, the options shown again
        // hide Check2.
        options.Command1.click();
        window.Command2.click();
        options.show();
    });
    EXPECT_FALSE(options.Check2.visible());
}

TEST_F(ScanWindow, ExitClosesTheScanFileOnlyAndAPlotBeingSentGoesOn) {
    // An emulated plotter on port 1 and a long stream keep the plot going out while the scan
    // window exits.
    auto plotter = std::make_shared<emulator::Device>(emulator::make_profile(1, 52.1));
    emulator::connect(1, plotter);
    cfg().com_port = 1;
    forms::get<Form1>().new_block = 50;
    const std::string stream = long_plot_stream();
    run.rt.write_file("C:\\marlo\\plot.tmp", stream);
    run.devices->scanner.card = {"1,1,1", "1,2,2"};
    run.rt.event([&] { start_scan(600, 1000); });
    run.rt.run_until([] { return scan_run().scan_point_count == 2; }, 5000);
    // plot_busy is set by hand before plot_file is called. The wait for 500 bytes and the assert
    // make sure sending is still under way at exit.
    sender().plot_busy = 1;
    run.rt.event([] { plot_file("C:\\marlo\\plot.tmp"); });
    run.rt.run_until([] { return sender().bytes_sent >= 500; }, 5000);
    ASSERT_EQ(forms::get<Form1>().now_sending, 1) << "still sending";
    run.rt.event([&] {
        window.show();
        window.Command2.click();
    });
    // Exit hides the scan window and shows Form1. The scan file keeps its two points, and the plot
    // runs on until now_sending is 0 with the whole stream received.
    EXPECT_FALSE(window.visible());
    EXPECT_TRUE(forms::get<Form1>().visible());
    EXPECT_EQ(run.scan_file(), "1,8,10\r\n1,16,20\r\n");
    EXPECT_TRUE(run.rt.run_until([] { return forms::get<Form1>().now_sending == 0; }, 60000));
    EXPECT_NE(plotter->received().find(stream), std::string::npos);
}

// The emulated scanner's 100 mm card, scanned, drawn and measured corner to corner in the scan
// window: 100 mm each way.
TEST(ScanMeasure, TheEmulatedSquareCardMeasuresAHundredMillimetresEachWay) {
    ScannerRun run;
    auto& window = forms::get<Form32>();
    run.devices->scanner.card = emulator::square_card();
    run.rt.event([&] { window.Picture1.set_scale(0, 0, kA + 500, kA + 1500); });
    run.rt.event([&] { run.vizor.width_six_Click(); });
    run.rt.run_until([&] { return !forms::get<Form21>().Timer1.timer_enabled(); }, 10000);
    // The square card gives six records. The box around the black line ends is its drawn outline.
    ASSERT_EQ(window.Text3.text(), "6");
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (const auto& op : window.Picture1.ops()) {
        if (op.kind != platform::DrawOp::Kind::Line || op.color != 0) continue;
        left = std::min(left, op.x2), right = std::max(right, op.x2);
        top = std::min(top, op.y2), bottom = std::max(bottom, op.y2);
    }
    run.rt.event([&] { window.Command1.click(); });
    // Before C++20 a lambda cannot capture a structured binding, so x and y are copied into the
    // capture.
    for (auto [x, y] : {std::pair{left, bottom}, std::pair{right, top}}) {
        run.rt.event([&, x = x, y = y] {
            window.Picture1.on_mouse_move(0, 0, x, y);
            window.Picture1.on_mouse_down(1, 0, x, y);
        });
    }
    auto& m = forms::get<Form36>();
    // Clicking bottom-left and then top-right gives readings 100 apart on each axis and a distance
    // of 141.
    EXPECT_EQ(platform::Val(m.Text3.text()) - platform::Val(m.Text1.text()), 100);
    EXPECT_EQ(platform::Val(m.Text4.text()) - platform::Val(m.Text2.text()), 100);
    EXPECT_EQ(m.Text5.text(), "141");
}

// The scan window's "Serial Port" chooses the scanner's own port, and the plotter's port dialog
// keeps it.
TEST(ScanWindowPort, TheScannersPortIsChosenInTheScanWindowAndThePlottersDialogKeepsIt) {
    ScannerRun run;
    auto moved = std::make_shared<emulator::SecondPort>();
    moved->scanner.card = {"1,0,0", "5,0,0"};
    emulator::connect(3, moved);
    auto& window = forms::get<Form32>();
    run.rt.event([&] { window.show(); });
    run.rt.host.answer_next_input("x");
    run.rt.host.expect_message("The Scanner Port must be a whole number from 0 to 98, the port is not changed");
    run.rt.event([&] { window.Serial_port.click(); });
    EXPECT_EQ(cfg().second_port, 2);
    run.rt.host.answer_next_input("3");
    run.rt.event([&] { window.Serial_port.click(); });
    EXPECT_EQ(cfg().second_port, 3);
    EXPECT_EQ(settings_line(run.rt, 17), "3");
    EXPECT_TRUE(forms::get<Form1>().MSComm2.PortOpen());
    EXPECT_EQ(forms::get<Form1>().MSComm2.CommPort(), 3);
    run.rt.event([&] { window.w600.click(); });
    EXPECT_EQ(moved->received(), "!G600;");

    auto& ports = forms::get<form2>();
    run.rt.event([&] { ports.show(); });
    // Command1 of the plotter's port dialog leaves the scanner's port and its settings line at 3.
    run.rt.event([&] { ports.Command1.click(); });
    EXPECT_EQ(cfg().second_port, 3);
    EXPECT_EQ(settings_line(run.rt, 17), "3");
}

