// The Vizor's processing options set as the operator sets them (the queue window's "Merge/Nest
// Files", the Vizor's menus, dialogs and buttons) on a run with an emulated device, and what the
// device cut and the Vizor drew, in plotter units on the sheet.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "plotfiles/form15.h"
#include "plotfiles/form19.h"
#include "plotfiles/form44.h"
#include "plotfiles/form46.h"
#include "plotfiles/form69.h"
#include "plotfiles/form73.h"
#include "support/received_cuts.h"
#include "viewer/plotting.h"

namespace options_road {

using plot_run_test::PlotRun;
using received_cuts::Made;
using received_cuts::Point;
using received_cuts::Stretch;

// "Merge/Nest Files" ticked in the queue window; the "Merge Settings" it opens takes the paper
// width and the gap (mm) with its first button.
inline void merge_files(PlotRun& run, int gap_mm, int paper_mm = 1600) {
    run.event([&] {
        run.queue.load();
        run.queue.Check4.click();
    });
    Form46& merge = forms::get<Form46>();
    run.event([&] {
        merge.Text1.set_text(std::to_string(paper_mm));
        merge.Text2.set_text(std::to_string(gap_mm));
        merge.Command1.click();
    });
}

// "Merge Settings" from the Vizor's menu, applied as it stands: the queue is placed afresh.
inline void apply_merge_settings(PlotRun& run) {
    run.event([&] { run.viewer.merge_settings.click(); });
    run.event([] { forms::get<Form46>().Command3.click(); });
}

// "Filp X" from the Vizor's menu: the box ticked, then "Save/Exit".
inline void flip_x(PlotRun& run) {
    run.event([&] { run.viewer.Flips_x.click(); });
    Form69& flip = forms::get<Form69>();
    run.event([&] { flip.Check1.click(); });
    run.event([&] { flip.Command1.click(); });
}

// The Vizor's "Rotate".
inline void turn(PlotRun& run) {
    run.event([&] { run.viewer.Command25.click(); });
}

// "Split Marker" from the Vizor's menu: the width typed, "Split On" ticked, "Save/Exit".
inline void split_at(PlotRun& run, int width_mm) {
    run.event([&] { run.viewer.split_marker.click(); });
    Form44& split = forms::get<Form44>();
    run.event([&] { split.Text1.set_text(std::to_string(width_mm)); });
    run.event([&] { split.Check1.click(); });
    run.event([&] { split.Command1.click(); });
}

// "Spacing and Offset" from the Vizor's menu: the marker offset down and across the page (mm).
inline void offset_by(PlotRun& run, int x_mm, int y_mm) {
    run.event([&] { run.viewer.maker_space.click(); });
    Form19& spacing = forms::get<Form19>();
    run.event([&] {
        spacing.Text2.set_text(std::to_string(x_mm));
        spacing.Text3.set_text(std::to_string(y_mm));
        spacing.Command1.click();
    });
}

// "Notch Modify": notch removal ticked and taken.
inline void remove_notches(PlotRun& run) {
    run.event([&] { run.viewer.Notch_delay.click(); });
    Form73& notches = forms::get<Form73>();
    run.event([&] { notches.Check1.click(); });
    run.event([&] { notches.Command1.click(); });
}

// "Tools": punches for drill holes ticked and taken.
inline void punch_holes(PlotRun& run) {
    run.event([&] { run.viewer.Command24.click(); });
    Form15& tools = forms::get<Form15>();
    run.event([&] { tools.Check2.click(); });
    run.event([&] { tools.Command2.click(); });
}

// "Up Date Position": the head's origin read from the cutter.
inline void update_position(PlotRun& run) {
    run.event([&] { run.viewer.Command19.click(); });
}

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
