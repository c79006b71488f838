// The whole road with the registration-mark sensor: "Plot", the sheet size, both mark searches on
// the emulated cutter's sheet, and the corrected plot stream sent to the cutter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "calibration/form47.h"
#include "calibration/form54.h"
#include "core/sender.h"
#include "viewer/plotting.h"

using plot_run_test::PlotRun;

namespace {

// A cross of 20 mm centred on (x, y) mm, as the artwork draws its registration marks.
std::string cross(int x_mm, int y_mm) {
    const int x = x_mm * 40, y = y_mm * 40;
    char text[128];
    std::snprintf(text, sizeof text, "PU%d,%d;PD%d,%d;PU%d,%d;PD%d,%d;", x - 400, y, x + 400, y, x, y - 400, x,
                  y + 400);
    return text;
}

// The centres of the crosses the stream draws: the middle of each 20 mm "PU a,b;PD c,d;" along X.
std::vector<std::pair<double, double>> crosses_in(const std::string& stream) {
    std::vector<std::pair<double, double>> out;
    size_t at = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    while ((at = stream.find("PU", at)) != std::string::npos) {
        if (std::sscanf(stream.c_str() + at, "PU%d,%d;\r\nPD%d,%d;", &x0, &y0, &x1, &y1) == 4 &&
            std::abs(std::abs(x1 - x0) - 800) < 20 && std::abs(y1 - y0) < 20)
            out.emplace_back((x0 + x1) / 2.0, (y0 + y1) / 2.0);
        at += 2;
    }
    return out;
}

}  // namespace

TEST(SensorPlot, PlotGoesThroughTheSheetSizeAndBothSearchesToAStreamThatFollowsTheSheet) {
    struct Case {
        int32_t knife_x_mm;  // the knife over mark A, from its park position
        const char *pass_a, *pass_b;
    };
    // The sheet near the park position and far along the bed: the turn must be about mark A, or
    // every cut moves across the sheet by the slope times A's distance from the park position.
    for (const Case& c : {Case{50, ";!S 1600, 4400;SP1;", ";!S 16160, 4400;SP1;"},
                          Case{500, ";!S 19600, 4400;SP1;", ";!S 34160, 4400;SP1;"}}) {
        SCOPED_TRACE(c.knife_x_mm);
        PlotRun run(5, [&](Settings& s) {
            s.plot_options_hidden = 1;
            s.frame_break_length = 400000;  // the static cutter's, as the model dialog sets it
            s.marker_offset_x = c.knife_x_mm;
            s.marker_offset_y = 120;
        });
        // The artwork, from corner C: marks A and B/C of the small sheet and a piece between them.
        run.plot_file("sheet.plt", "IN;SP1;" + cross(42, 95) + cross(406, 95) +
                                       "PU4000,4000;PD12000,4000,12000,8000,4000,8000,4000,4000;PU0,0;SP0;");
        run.show({"sheet.plt"});
        // The sheet lies 1.5 mm right, 1 mm low and turned by 0.002 about mark A.
        const double turn = 0.002, ax = c.knife_x_mm * 40 + 60, ay = 4800 - 40, span = (406 - 42) * 40;
        const double bx = ax + span * std::cos(std::asin(turn)), by = ay + span * turn;
        run.device->sheet.add_mark(ax, ay, 20);
        run.device->sheet.add_mark(bx, by, 20);
        // "Use Sensor " ticked and saved: the drawing is read again from corner C's place on the bed.
        run.event([&] { run.viewer.sensor_settings.click(); });
        auto& sensor = forms::get<Form47>();
        run.event([&] {
            sensor.Check1.click();
            sensor.Command3.click();
        });
        ASSERT_EQ(cfg().use_sensor, 1);

        run.event([&] { run.viewer.Command6.click(); });
        ASSERT_TRUE(forms::get<Form54>().visible());
        run.event([&] { forms::get<Form54>().Command2.click(); });
        ASSERT_TRUE(run.run_to_end());

        const std::string& got = run.device->received();
        const size_t pass_a = got.find(c.pass_a), pass_b = got.find(c.pass_b);
        ASSERT_NE(pass_a, std::string::npos);
        ASSERT_NE(pass_b, std::string::npos);
        EXPECT_LT(pass_a, pass_b);
        const std::string stream = run.rt.read_file("C:\\marlo\\plot.tmp");
        EXPECT_NE(got.find(stream.substr(0, 200), pass_b), std::string::npos) << "the stream goes out after the passes";
        EXPECT_EQ(got.find("SP1;PD1,1;PU0,0;SP0;"), std::string::npos) << "a plot run cuts on from the pass";

        EXPECT_EQ(sensor.a_offset_x, 60);
        EXPECT_EQ(sensor.a_offset_y, -40);
        EXPECT_NEAR(sensor.skew_slope, -turn, 0.0001);
        // Where the artwork's marks are cut now: on the printed marks, within 0.05 mm.
        const auto marks = crosses_in(stream);
        ASSERT_EQ(marks.size(), 2u) << stream;
        EXPECT_NEAR(marks[0].first, ax, 2);
        EXPECT_NEAR(marks[0].second, ay, 2);
        EXPECT_NEAR(marks[1].first, bx, 2);
        EXPECT_NEAR(marks[1].second, by, 2);
        EXPECT_EQ(sender().plot_busy, 0);
    }
}
