#include "plotfiles/form66.h"

#include "core/config_file.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "plotfiles/dialog_support.h"

namespace {
constexpr double kLongestMm = 819;  // the longest distance whose plotter units fit 16 bits
constexpr double kWidestAngle = 180;

std::string mm_text(int16_t units) { return platform::CStr(units / 40.0); }
int16_t units_of(double mm) { return static_cast<int16_t>(platform::round_half_even(mm * 40)); }
}  // namespace

Form66::Form66() : Form("Form66", "Remove Points") {
    Check1.on_click = [this] { Check1_Click(); };
    Check2.on_click = [this] { changed_ = 1; };
    Check3.on_click = [this] { Check3_Click(); };
    // The very close distance counts as a change too: typed alone it would otherwise be lost.
    for (platform::TextBox* box : {&Text1, &Text2, &Text3}) box->on_change = [this] { changed_ = 1; };
    Command1.on_click = [this] { Command1_Click(); };
}

// What the load itself sets is no change of the operator's.
void Form66::Form_Load() {
    Settings& s = cfg();
    Check1.set_value(s.point_removal == 1 ? 1 : 0);
    Check2.set_value(s.knife_lift_remove == 1 ? 1 : 0);
    Check3.set_value(s.very_close_removal == 1 ? 1 : 0);
    Text1.set_text(mm_text(s.point_removal_distance));
    Text2.set_text(std::to_string(s.point_removal_angle_limit));
    Text3.set_text(mm_text(s.very_close_distance));
    show_point_removal();
    show_very_close();
    s.point_removal = static_cast<int16_t>(Check1.value());
    s.very_close_removal = static_cast<uint8_t>(Check3.value());
    changed_ = 0;
}

void Form66::Check1_Click() { show_point_removal(); }

void Form66::Check3_Click() {
    changed_ = 1;
    show_very_close();
}

void Form66::show_point_removal() {
    const bool on = Check1.value() == 1;
    for (platform::Control* c : std::initializer_list<platform::Control*>{&Label1, &Label2, &Text1, &Label3, &Label4, &Text2})
        c->set_visible(on);
}

void Form66::show_very_close() {
    const bool on = Check3.value() == 1;
    Label7.set_visible(on);
    Text3.set_visible(on);
}

// After a change the three numbers are read again and the file on show with them; a number
// refused is named, and then nothing is taken and the dialog stays open.
void Form66::Command1_Click() {
    Settings& s = cfg();
    std::optional<double> distance, close;
    std::optional<int32_t> angle;
    if (changed_ == 1) {
        distance = plotfiles::entered_number(
            {Text1, "Remove Points which are closer than (mm)", 0, kLongestMm, mm_text(s.point_removal_distance)});
        if (!distance) return;
        angle = plotfiles::entered_whole({Text2, "But Ignore Angles greater than (Degree)", 0, kWidestAngle,
                                          std::to_string(s.point_removal_angle_limit)});
        if (!angle) return;
        close = plotfiles::entered_number(
            {Text3, "Very Close Points Remove (mm)", 0, kLongestMm, mm_text(s.very_close_distance)});
        if (!close) return;
    }
    s.point_removal = static_cast<int16_t>(Check1.value() == 1);
    s.knife_lift_remove = static_cast<int16_t>(Check2.value() == 1);
    s.very_close_removal = static_cast<uint8_t>(Check3.value() == 1);
    if (changed_ == 1) {
        s.point_removal_distance = units_of(*distance);
        s.point_removal_angle_limit = static_cast<int16_t>(*angle);
        s.very_close_distance = units_of(*close);
        plotfiles::save_and_reload();
    } else {
        save_config();
    }
    unload();
}
