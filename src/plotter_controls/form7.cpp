// The "Plotter Controls" dialog: its captions, its changed flags and the handlers that only mark a
// group as changed or show and hide what belongs together. Reading the plotter is in
// form7_reading.cpp, the head counts in form7_heads.cpp.
#include "plotter_controls/form7.h"

#include <cmath>

#include "core/form11.h"
#include "core/language.h"
#include "platform/convert.h"
#include "platform/runtime.h"
#include "plotter_controls/device_talk.h"

Form7::Form7() : Form("Form7", "Plotter Controls") {
    Text9.set_visible(false);
    Text7.set_visible(false);
    Label39.set_visible(false);
    wire_handlers();
}

void Form7::wire_handlers() {
    auto mark = [](uint8_t& flag) { return [&flag] { flag = 1; }; };
    Check1.on_click = [this] { Check1_Click(); };
    Check2.on_click = mark(enables_changed);
    Check3.on_click = mark(enables_changed);
    Check4.on_click = [this] { Check4_Click(); };
    Check5.on_click = [this] { Check5_Click(); };
    Check6.on_click = mark(after_plot_feed_changed);
    Check7.on_click = [this] { Check7_Click(); };
    Combo3.on_change = mark(line_width_changed);
    for (platform::OptionButton* o : {&Option1, &Option2}) o->on_click = mark(origin_changed);
    for (platform::OptionButton* o : {&Option3, &Option4}) o->on_click = mark(feed_type_changed);
    for (platform::OptionButton* o : {&Option5, &Option6}) o->on_click = mark(line_density_changed);
    for (platform::OptionButton* o : {&Option11, &Option12}) o->on_click = mark(feed_speed_changed);
    for (platform::OptionButton* o : {&Option14, &Option15}) o->on_click = mark(keypad_changed);
    Option9.on_click = [this] {
        baud_changed = 1;
        forms::get<form11>().Label7.set_caption("Baud Rate = 9600");
    };
    Option10.on_click = [this] {
        baud_changed = 1;
        forms::get<form11>().Label7.set_caption("Baud Rate = 38400");
    };
    Option7.on_click = [this] { Option7_Click(); };
    Option8.on_click = [this] { Option8_Click(); };
    Option16.on_click = [this] { Option16_Click(); };
    Option17.on_click = [this] { Option17_Click(); };
    Option13.on_click = [this] { Option13_Click(); };
    Text1.on_change = mark(edge_offset_changed);
    Text3.on_change = mark(line_match_changed);
    Text6.on_change = mark(line_match_changed);
    Text4.on_change = mark(feed_speed_text_changed);
    Text5.on_change = mark(take_up_power_changed);
    Text10.on_change = mark(extra_wide_changed);
    for (platform::TextBox* t : {&Text2, &Text9, &Text11, &Text15}) t->on_change = mark(head_offsets_changed);
    Text12.on_change = [this] { Text12_Change(); };
    // The cut-off margin and the test strip go to the plotter only once they hold a value of the
    // plotter's or the operator's.
    Text13.on_change = [this] {
        enables_changed = 1;
        if (controls_loaded == 1) margin_known = 1;
    };
    Text14.on_change = [this] {
        enables_changed = 1;
        if (controls_loaded == 1) strip_known = 1;
    };
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { test_head_offset(2); };
    Command6.on_click = [this] { test_head_offset(3); };
    Command9.on_click = [this] { test_head_offset(4); };
    Command3.on_click = [this] { Command3_Click(); };
    Command4.on_click = [this] { Command4_Click(); };
    Command5.on_click = [this] { Command5_Click(); };
    Command7.on_click = [this] { Command7_Click(); };
    Command8.on_click = [this] { Command8_Click(); };
    Command10.on_click = [this] { default_offsets(kHp45Offsets); };
    Command11.on_click = [this] { default_offsets(kJm6Offsets); };
    Command12.on_click = [this] { default_line_match(-1); };
    Command13.on_click = [this] { default_line_match(-22); };
}

void Form7::set_language_captions() {
    constexpr int kSection = 7;
    set_captions(kSection, 1, Label3, Label5, Label6, Label7, Label9, Label10, Label11, Label12, Label13, Label14,
                 Label15, Label17, Label21, Label23);
    set_captions(kSection, 16, Label26, Label28, Command1, Command2);
    set_captions(kSection, 19, Command6);
    set_captions(kSection, 20, Command4, Command5, Command7, Command8);
    set_captions(kSection, 25, Option5, Option6, Option11, Option12, Frame1, Frame3, Frame4, Frame5, Frame6, Frame7,
                 Frame8, Frame9, Frame10);
    emulation_caption = language_text(kSection, 2);
    line_match_caption = language_text(kSection, 8);
    sensor_caption = language_text(kSection, 38);
}

void Form7::clear_changed_flags() {
    for (uint8_t* flag : {&enables_changed, &origin_changed, &line_match_changed, &feed_speed_text_changed,
                          &feed_speed_changed, &baud_changed, &feed_type_changed, &edge_offset_changed,
                          &head_offsets_changed, &extra_wide_changed, &line_density_changed, &take_up_power_changed,
                          &line_width_changed, &keypad_changed, &after_plot_feed_changed})
        *flag = 0;
}

// The feed encoder drives the line width itself: its own width and its test are then off.
void Form7::Check1_Click() {
    enables_changed = 1;
    line_width_changed = 1;
    bool free_width = Check1.value() != 1;
    Command5.set_enabled(free_width);
    Combo3.set_enabled(free_width);
}

void Form7::Check4_Click() {
    bool sensor = Check4.value() == 1;
    Text5.set_visible(!sensor);
    Label11.set_visible(!sensor);
    Text5.set_text(sensor ? "1" : "800");
}

namespace {

// The sign of a box carries an on/off state: on is the value itself, off its negative, and an off
// value of 0 becomes -1 so that it still reads as off.
void sign_from_check(platform::TextBox& box, bool on) {
    if (holds_no_number(box)) return;
    double v = std::fabs(platform::Val(box.text()));
    if (!on && v == 0) v = 1;
    box.set_text(platform::CStr(on ? v : -v));
}

}  // namespace

// Under-bed capping lives in the sign of the cap position.
void Form7::Check5_Click() {
    head_offsets_changed = 1;
    bool on = Check5.value() == 1;
    set_cap_sign(on);
    Text12.set_visible(on);
    Label36.set_visible(on);
    Command3.set_visible(on);
}

// The paper cut width keeps its on/off state in its sign as well; the box itself is never shown.
void Form7::Check7_Click() {
    enables_changed = 1;
    sign_from_check(Text7, Check7.value() == 1);
    Text7.set_visible(false);
    Label39.set_visible(false);
}

// Turning capping on or off turns the sign of the position in the box; it does not make a position
// the plotter never gave into one to send.
void Form7::set_cap_sign(bool on) {
    setting_cap_sign_ = true;
    sign_from_check(Text12, on);
    setting_cap_sign_ = false;
}

void Form7::Text12_Change() {
    head_offsets_changed = 1;
    if (controls_loaded == 1 && !setting_cap_sign_) cap_known = 1;
    const std::string text = Text12.text();
    if (text.empty() || !platform::is_plain_number(text)) return;  // a lone "-" while typing
    Check5.set_value(platform::Val(text) < 0 ? 0 : 1);
}
