// The processing options of a plot set as the operator sets them: each through its own dialog,
// reached from the Vizor's menus and buttons, the queue window or the calibration menu.
#pragma once
#include <optional>
#include <string>

#include "calibration/form23.h"
#include "calibration/form47.h"
#include "calibration/form51.h"
#include "calibration/form52.h"
#include "calibration/form53.h"
#include "calibration/form54.h"
#include "plotfiles/form15.h"
#include "plotfiles/form19.h"
#include "plotfiles/form20.h"
#include "plotfiles/form28.h"
#include "plotfiles/form42.h"
#include "plotfiles/form44.h"
#include "plotfiles/form46.h"
#include "plotfiles/form50.h"
#include "plotfiles/form58.h"
#include "plotfiles/form68.h"
#include "plotfiles/form69.h"
#include "plotfiles/form73.h"
#include "viewer/form18.h"
#include "viewer/form74.h"
#include "viewer/plotting.h"

namespace plot_run_test {

// Dialog F's box ticked and its button taken, two clicks of the operator's.
template <class F>
void tick_and_take(PlotRun& run, platform::CheckBox F::* box, platform::CommandButton F::* button) {
    F& dialog = forms::get<F>();
    run.event([&] { (dialog.*box).click(); });
    run.event([&] { (dialog.*button).click(); });
}

// "Tools" in the Vizor: "Substitute Punch for drill holes".
inline void substitute_punch(PlotRun& run) {
    run.event([&] { run.viewer.Command24.click(); });
    tick_and_take(run, &Form15::Check2, &Form15::Command2);
}
// "Plot Order" from the Vizor's menu: "Always Plot Pen before Knife".
inline void pen_before_knife(PlotRun& run) {
    run.event([&] { run.viewer.plot_order.click(); });
    tick_and_take(run, &Form68::Check1, &Form68::Command1);
}
// "Motion Optimize", which no menu shows: nearest first.
inline void nearest_first(PlotRun& run) {
    run.event([] { forms::get<Form50>().show(); });
    tick_and_take(run, &Form50::Check1, &Form50::Command1);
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

// The queue window's "Merge/Nest Files" ticked; the "Merge Settings" it opens takes the gap and,
// when given, the paper width (mm), and is left with `button`.
inline void merge_with(PlotRun& run, int gap_mm, std::optional<int> paper_mm, platform::CommandButton Form46::* button) {
    run.event([&] {
        run.queue.load();
        run.queue.Check4.click();
    });
    run.event([&] {
        auto& merge = forms::get<Form46>();
        if (paper_mm) merge.Text1.set_text(std::to_string(*paper_mm));
        merge.Text2.set_text(std::to_string(gap_mm));
        (merge.*button).click();
    });
}
// Merge on before the files are shown: the settings kept with the dialog's first button; the files
// shown next are merged.
inline void merge_files(PlotRun& run, int gap_mm, int paper_mm = 1600) {
    merge_with(run, gap_mm, paper_mm, &Form46::Command1);
}
// Merge on with the files already shown: "Apply" places the queue afresh and shows it merged.
inline void merge_shown_files(PlotRun& run, int gap_mm) { merge_with(run, gap_mm, std::nullopt, &Form46::Command3); }
// "Merge Settings" from the Vizor's menu, applied as it stands: the queue is placed afresh.
inline void apply_merge_settings(PlotRun& run) {
    run.event([&] { run.viewer.merge_settings.click(); });
    run.event([] { forms::get<Form46>().Command3.click(); });
}

// "Filp X" from the Vizor's menu: the box ticked, then "Save/Exit".
inline void flip_x(PlotRun& run) {
    run.event([&] { run.viewer.Flips_x.click(); });
    tick_and_take(run, &Form69::Check1, &Form69::Command1);
}
// The Vizor's "Rotate".
inline void turn(PlotRun& run) {
    run.event([&] { run.viewer.Command25.click(); });
}
// "Split Marker" from the Vizor's menu: the width typed, "Split On" ticked, "Save/Exit".
inline void split_at(PlotRun& run, int width_mm) {
    run.event([&] { run.viewer.split_marker.click(); });
    auto& split = forms::get<Form44>();
    run.event([&] { split.Text1.set_text(std::to_string(width_mm)); });
    run.event([&] { split.Check1.click(); });
    run.event([&] { split.Command1.click(); });
}
// The queue window's "Copy #" on an entry: that many copies go in before it.
inline void copies_of(PlotRun& run, int entry, int count) {
    run.choose(entry, "copy_quant");
    run.event([&] {
        Form74& copies = forms::get<Form74>();
        copies.Combo1.set_text(std::to_string(count));
        copies.Command1.click();
    });
}
// The Vizor's "Plot" with more than one file queued, "All Files in Queue" chosen; run to its end.
inline bool plot_all_files(PlotRun& run) {
    run.event([&] { run.viewer.Command6.click(); });
    run.event([] { forms::get<Form18>().Command3.click(); });
    return run.run_to_end();
}
// "Notch Modify": notch removal ticked and taken.
inline void remove_notches(PlotRun& run) {
    run.event([&] { run.viewer.Notch_delay.click(); });
    tick_and_take(run, &Form73::Check1, &Form73::Command1);
}
// "Up Date Position": the head's origin read from the cutter.
inline void update_position(PlotRun& run) {
    run.event([&] { run.viewer.Command19.click(); });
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
// The sensor settings from the Vizor's cutter menu: "Use Sensor " ticked, "Save/Exit".
inline void use_sensor(PlotRun& run) {
    run.event([&] { run.viewer.sensor_settings.click(); });
    run.event([] {
        auto& sensor = forms::get<Form47>();
        sensor.Check1.click();
        sensor.Command3.click();
    });
}
// "Plot" with the sensor in use: the small sheet chosen, both marks searched for, the plot run to
// its end.
inline bool plot_on_marks(PlotRun& run) {
    run.event([&] { run.viewer.Command6.click(); });
    run.event([] { forms::get<Form54>().Command2.click(); });
    return run.run_to_end();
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
