// The cutters' "Controls" dialog: its captions, the handlers that mark a group as changed or show
// what belongs together, and the opening, which reads the cutter by firmware. Saving is in
// form39_saving.cpp.
#include "plotter_controls/form39.h"

#include "core/firmware.h"
#include "core/language.h"
#include "core/link.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotter_controls/device_talk.h"
#include "plotter_controls/form55.h"
#include "plotter_controls/form56.h"
#include "plotter_controls/form57.h"
#include "plotter_controls/form59.h"
#include "plotter_controls/form65.h"
#include "plotter_controls/visibility.h"

namespace {

double field_value(int n) { return platform::Val(link().reply_fields[static_cast<size_t>(n)]); }

void show_number(platform::TextBox& box, double value) { box.set_text(platform::CStr(value)); }

}  // namespace

Form39::Form39() : Form("Form39", "Controls") {
    auto mark = [](uint8_t& flag) { return [&flag] { flag = 1; }; };
    Check1.on_click = [this] { Check1_Click(); };
    Check2.on_click = [this] { Check2_Click(); };
    for (platform::TextBox* t : {&Text2, &Text3, &Text4, &Text5, &Text7}) t->on_change = mark(tags_changed);
    Text6.on_change = mark(curve_changed);
    Text8.on_change = mark(join_changed);
    for (platform::OptionButton* o : {&Option1, &Option2, &Option3, &Option4}) o->on_click = mark(framing_changed);
    for (platform::OptionButton* o : {&Option10, &Option11}) o->on_click = mark(vacuum_changed);
    const std::pair<platform::OptionButton*, int16_t> blades[] = {{&Option5, 0}, {&Option6, 1},  {&Option7, 2},
                                                                  {&Option8, 3}, {&Option9, 4},  {&Option12, 5},
                                                                  {&Option13, 6}};
    for (auto [option, code] : blades) option->on_click = [this, code = code] { blade_click(code); };
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
    Command3.on_click = [this] { Command3_Click(); };
    Command4.on_click = [this] { Command4_Click(); };
}

void Form39::set_language_captions() {
    constexpr int kSection = 39;
    set_captions(kSection, 3, Label9, Label3, Label6, Label4);
    set_captions(kSection, 8, Command1, Check1);
}

void Form39::clear_changed_flags() {
    for (uint8_t* flag : {&tags_changed, &framing_changed, &curve_changed, &join_changed, &vacuum_changed, &entry_error})
        *flag = 0;
    blade_code = -1;
}

void Form39::Check1_Click() {
    tags_changed = 1;
    Frame1.set_visible(Check1.value() == 1);
}

void Form39::Check2_Click() {
    tags_changed = 1;
    const bool sensor_on = Check2.value() == 1;
    Frame2.set_visible(sensor_on);
    Frame3.set_visible(!sensor_on);
}

void Form39::blade_click(int16_t code) {
    blade_code = code;
    Command3.set_visible(code == 2 || code == 5);
    Command4.set_visible(code == 3);
}

// The trailing knife's dialog opens on any firmware; the oscillating and wheel blades' need a
// firmware above 76.2.
void Form39::Command2_Click() {
    platform::Form* dialog = nullptr;
    if (Option5.value() || Option8.value()) {
        dialog = &forms::get<Form55>();
    } else if (ver_at_most(76.2)) {
        platform::MsgBox("This option is not available for your model");
        return;
    } else if (Option6.value() || Option9.value()) {
        dialog = &forms::get<Form56>();
    } else if (Option7.value() || Option12.value() || Option13.value()) {
        dialog = &forms::get<Form57>();
    }
    if (!dialog) return;
    hide();
    dialog->show();
}

void Form39::Command3_Click() { forms::get<Form59>().show(); }

void Form39::Command4_Click() { forms::get<Form65>().show(); }

void Form39::Form_Load() {
    set_language_captions();
    set_shown(cfg().plotter_model == 6, Label13, Label8, Text8);
    const int32_t width = cfg().frame_width;
    (width == 600 ? Option1 : Option2).set_value(true);
    (width == 900 || width == 850 ? Option4 : Option3).set_value(true);
    clear_changed_flags();
    const bool read = dialog_reading(*this, [this] {
        read_control_settings();
        read_option_settings();
        if (ver_at_least(75.0)) read_later_firmware_settings();
    });
    if (!read) return;
    if (cfg().autofeed_inkjet_head == 1) hide_all(Frame3, Check2);
    // Every flag, the framing choice's and the vacuum sync's too: only the operator's changes are
    // sent, so a save never puts back what the cutter or the settings already hold.
    clear_changed_flags();
}

void Form39::read_control_settings() {
    query_control_settings();
    const double size = field_value(4);
    size_code = platform::fits_CInt(size) ? platform::CInt(size) : 0;
    if (size_code == 9) Option4.set_caption("Use 850 Framing feed encoder fitted");
    x_join = (field_value(2) - 500) / 40;
    show_number(Text8, x_join);
    show_number(Text4, field_value(3));
    show_number(Text5, field_value(1));
    Check1.set_value(field_value(6) == 1 ? 1 : 0);
    Frame1.set_visible(Check1.value() == 1);
}

void Form39::read_option_settings() {
    query_option_settings();
    show_number(Text2, field_value(2) / 40);
    show_number(Text3, field_value(3) / 40);
}

void Form39::read_later_firmware_settings() {
    if (ver_above(77.81)) {
        query_machine_settings();
        const double sync = field_value(6);
        if (sync == 1) Option10.set_value(true);
        if (sync == 2) Option11.set_value(true);
    }
    query_alignment_settings();
    show_number(Text6, field_value(2));
    select_blade(field_value(5));
    Frame5.set_visible(!Option8.value());
    sensor_checks(field_value(3));
    show_number(Text7, field_value(4));
    firmware_visibility();
}

// Any code outside the blade table is taken as the wheel with its punch.
void Form39::select_blade(double code) {
    platform::OptionButton* const by_code[] = {&Option5, &Option6, &Option7, &Option8, &Option9, &Option12, &Option13};
    int chosen = 2;
    for (int c = 0; c < 7; ++c)
        if (code == c) chosen = c;
    by_code[chosen]->set_value(true);
    Command3.set_visible(chosen == 2 || chosen == 5);
}

// 10 the distance sensor, 20 the double vacuum, 30 both. The autofeed cutter without the distance
// sensor offers its sensor-off framing sizes at once: the sensor's check box, the only other way to
// them, is not on show for every size.
void Form39::sensor_checks(double code) {
    const bool distance = code == 10 || code == 30;
    Check2.set_value(distance ? 1 : 0);
    Check3.set_value(code == 20 || code == 30 ? 1 : 0);
    Frame2.set_visible(distance);
    Frame3.set_visible(!distance && cfg().plotter_model == 6);
}

void Form39::firmware_visibility() {
    if (ver_at_most(75.8)) {
        hide_all(Check2, Label11, Text7);
        return;
    }
    Check2.set_visible(size_code == 5 || size_code == 9);
    show_all(Label11, Text7);
}
