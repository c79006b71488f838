// A run with an emulated device whose options the operator set (operator_options.h): "Plot", and
// what the device cut and the Vizor drew, in plotter units on the sheet.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/received_cuts.h"
#include "viewer/operator_options.h"

namespace options_road {

using plot_run_test::apply_merge_settings;
using plot_run_test::flip_x;
using plot_run_test::marker_offset;
using plot_run_test::merge_files;
using plot_run_test::PlotRun;
using plot_run_test::remove_notches;
using plot_run_test::split_at;
using plot_run_test::substitute_punch;
using plot_run_test::turn;
using plot_run_test::update_position;
using received_cuts::Made;
using received_cuts::Point;
using received_cuts::Stretch;

// "Plot" (the cutter's "Plot/Cut"), run to its end; what the device made of the bytes it received
// for it. The texts shown meanwhile are kept in `said`, when given.
inline Made plot(PlotRun& run, std::vector<std::string>* said = nullptr) {
    const size_t received = run.device->received().size(), shown = run.rt.host.messages().size();
    run.rt.host.allow_ok_messages(true);
    run.event([&] { run.viewer.Command6.click(); });
    EXPECT_TRUE(run.run_to_end());
    if (said != nullptr) {
        const std::vector<std::string> all = run.rt.host.messages();
        said->assign(all.begin() + static_cast<std::ptrdiff_t>(shown), all.end());
    }
    return received_cuts::made_of(run.device->received().substr(received));
}

// The Vizor's lines in one colour, turned back into plotter units on the sheet by the window's own
// transform (its origin shift taken off).
inline std::vector<Stretch> drawn_lines(const PlotRun& run, int32_t colour) {
    const Form13& v = run.viewer;
    const double h = v.Picture1.scale_height();
    auto sheet = [&](double wx, double wy) {
        const double ux = (wx - v.centx) / v.zoom - 1250, uy = h - (wy - v.centy) / v.zoom - 450;
        return Point{static_cast<int>(std::lround(ux / v.show_scale - link().origin_x)),
                     static_cast<int>(std::lround(uy / v.show_scale - link().origin_y))};
    };
    std::vector<Stretch> lines;
    for (const auto& op : v.Picture1.ops())
        if (op.kind == platform::DrawOp::Kind::Line && op.color == colour)
            lines.emplace_back(sheet(op.x1, op.y1), sheet(op.x2, op.y2));
    return lines;
}

// Every cut is drawn where it is cut, once: the Vizor's knife lines (black) and the cuts pair off,
// each within a millimetre; only a cut too short to draw apart on the screen may go undrawn.
inline void expect_shown_as_cut(const PlotRun& run, const Made& made, const std::string& what) {
    std::vector<Stretch> cuts;
    for (const auto& cut : made.cuts) cuts.push_back(cut.stretch());
    auto near = [](Point p, Point q) { return std::abs(p.x - q.x) <= 40 && std::abs(p.y - q.y) <= 40; };
    for (const Stretch& d : drawn_lines(run, 0)) {
        const auto at = std::find_if(cuts.begin(), cuts.end(), [&](const Stretch& s) {
            return (near(d.a, s.a) && near(d.b, s.b)) || (near(d.a, s.b) && near(d.b, s.a));
        });
        if (at == cuts.end()) {
            ADD_FAILURE() << what << ": " << d << " is shown but not cut";
            continue;
        }
        cuts.erase(at);
    }
    for (const Stretch& s : cuts)
        EXPECT_TRUE(near(s.a, s.b)) << what << ": " << s << " is cut but not shown";
}

// The four sides of a box, as stretches.
inline std::vector<Stretch> box_sides(int x0, int y0, int x1, int y1) {
    return {Stretch({x0, y0}, {x1, y0}), Stretch({x1, y0}, {x1, y1}), Stretch({x1, y1}, {x0, y1}),
            Stretch({x0, y1}, {x0, y0})};
}

// The stretches cut, each as often as it was cut, in a fixed order.
inline std::vector<Stretch> stretches_cut(const Made& made) {
    std::vector<Stretch> out;
    for (const auto& c : made.cuts) out.push_back(c.stretch());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace options_road
