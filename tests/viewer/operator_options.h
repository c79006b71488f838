// The processing options of a plot set as the operator sets them: each through its own dialog,
// reached from the Vizor's menus and buttons, the queue window or the calibration menu.
#pragma once
#include <string>

#include "calibration/form23.h"
#include "calibration/form51.h"
#include "calibration/form52.h"
#include "calibration/form53.h"
#include "plotfiles/form15.h"
#include "plotfiles/form19.h"
#include "plotfiles/form20.h"
#include "plotfiles/form28.h"
#include "plotfiles/form42.h"
#include "plotfiles/form46.h"
#include "plotfiles/form50.h"
#include "plotfiles/form58.h"
#include "plotfiles/form68.h"
#include "viewer/plotting.h"

namespace plot_run_test {

// "Tools": "Substitute Punch for drill holes".
inline void substitute_punch(PlotRun& run) {
    run.event([] {
        auto& tools = forms::get<Form15>();
        tools.show();
        tools.Check2.click();
        tools.Command2.click();
    });
}
// "Plot Order": "Always Plot Pen before Knife".
inline void pen_before_knife(PlotRun& run) {
    run.event([] {
        auto& order = forms::get<Form68>();
        order.show();
        order.Check1.click();
        order.Command1.click();
    });
}
// "Motion Optimize": nearest first.
inline void nearest_first(PlotRun& run) {
    run.event([] {
        auto& order = forms::get<Form50>();
        order.show();
        order.Check1.click();
        order.Command1.click();
    });
}
// "Frame Size": "Aways make internal Frame Breaks" at the frame size shown; takes effect on the
// next file shown.
inline void internal_frame_breaks(PlotRun& run) {
    run.event([] {
        auto& frames = forms::get<Form28>();
        frames.show();
        if (frames.Check1.value() != 1) frames.Check1.click();
        frames.Command1.click();
    });
}
// "Scaling": "Use Scale" with the factor typed; the file is read again.
inline void user_scale(PlotRun& run, const std::string& factor) {
    run.event([&] { run.viewer.Scaling.click(); });
    run.event([&] {
        auto& scale = forms::get<Form20>();
        scale.Text1.set_text(factor);
        scale.Command1.click();
    });
}
// "Spacing and Offset": the marker offset down (x) and across (y) the page, mm; read again.
inline void marker_offset(PlotRun& run, int x_mm, int y_mm) {
    run.event([&] { run.viewer.maker_space.click(); });
    run.event([&] {
        auto& spacing = forms::get<Form19>();
        spacing.Text2.set_text(std::to_string(x_mm));
        spacing.Text3.set_text(std::to_string(y_mm));
        spacing.Command1.click();
    });
}
// The queue window's "Merge/Nest Files" ticked, and the merge settings applied with the gap (mm):
// the queue is shown again, merged.
inline void merge_files(PlotRun& run, int gap_mm) {
    run.event([&] {
        run.queue.load();
        run.queue.Check4.click();
    });
    run.event([&] {
        auto& merge = forms::get<Form46>();
        merge.Text2.set_text(std::to_string(gap_mm));
        merge.Command3.click();
    });
}
// The cutter's "Pre-Plot" options, "Hysteresis and Wiggle": the three corrections saved.
inline void backlash(PlotRun& run, int x, int y_after_pos_x, int y_after_neg_x) {
    run.event([&] { run.viewer.tandro_options.click(); });
    run.event([] { forms::get<Form42>().Command6.click(); });
    run.event([&] {
        auto& hys = forms::get<Form58>();
        hys.Text1.set_text(std::to_string(x));
        hys.Text2.set_text(std::to_string(y_after_pos_x));
        hys.Text4.set_text(std::to_string(y_after_neg_x));
        hys.Command2.click();
        forms::get<Form42>().Command5.click();
    });
}
// The calibration menu's "Special Calibration" with its access code, leading to one of its two.
inline void special_calibration(PlotRun& run, platform::CommandButton Form52::* which) {
    run.event([] { forms::get<Form1>().cal_plotter.click(); });
    run.event([] { forms::get<Form23>().Command9.click(); });
    run.event([which] {
        auto& code = forms::get<Form52>();
        code.Text1.set_text("827");
        code.Command1.click();
        (code.*which).click();
    });
    run.event([] { forms::get<Form23>().unload(); });
}
// "Distance Calibration": the paper width and the two lengths measured (mm), "Find error" and
// "Save Exit"; the factor is X1 / X2.
inline void correction_factor(PlotRun& run, const std::string& paper_width, const std::string& x1,
                              const std::string& x2) {
    special_calibration(run, &Form52::Command6);
    run.event([&] {
        auto& distance = forms::get<Form51>();
        distance.Text1.set_text(paper_width);
        distance.Text3.set_text(x1);
        distance.Text4.set_text(x2);
        distance.Command4.click();
        distance.Command3.click();
    });
}
// "Skew Calibration": the error seen (mm), "Save/Exit".
inline void skew(PlotRun& run, const std::string& error_mm) {
    special_calibration(run, &Form52::Command5);
    run.event([&] {
        auto& skew = forms::get<Form53>();
        skew.Text1.set_text(error_mm);
        skew.Command2.click();
    });
}

}  // namespace plot_run_test
