// The head-count options of the "Plotter Controls" dialog: each shows the boxes of the fitted
// heads, keeps a head that is not fitted by the negative of its offset (so fitting it again
// restores the size) and, once the dialog is filled, sends the offsets to the plotter at once.
#include <cmath>
#include <string>
#include <vector>

#include "core/firmware.h"
#include "core/form1.h"
#include "core/link.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/runtime.h"
#include "plotter_controls/device_talk.h"
#include "plotter_controls/form7.h"
#include "plotter_controls/visibility.h"

namespace {

void set_number(platform::TextBox& box, double v) { box.set_text(platform::CStr(v)); }

// A head that is not fitted: a positive offset turns negative, 0 or below stays.
void not_fitted(platform::TextBox& box) {
    if (holds_no_number(box)) return;
    double v = box_number(box);
    if (v > 0) set_number(box, -v);
}

void fitted(platform::TextBox& box) {
    if (!holds_no_number(box)) set_number(box, std::fabs(box_number(box)));
}


bool firmware_80_to_85() { return ver_from(80.0, 85.0); }

// The capping frame is the inkjet plotter's alone: on the pen plotters and the cutters the head
// options are ticked from reply fields that hold other values, and show it never.
bool capping_model() { return cfg().plotter_model == 4; }

}  // namespace

std::optional<std::string> Form7::head2_command() const { return typed_command("t", Text2, "Head 2 Offset"); }

// Above firmware 50.0 "!K" is the centre line offset, and the head 3 offset moved to "!k".
std::optional<std::string> Form7::head3_command() const {
    return typed_command(ver_above(50.0) ? "k" : "K", Text11, "Head 3 Offset");
}

std::optional<std::string> Form7::head4_command() const {
    if (!fourth_head_field()) return std::nullopt;
    return typed_command("@", Text15, "Head 4 Offset");
}

// The box is shown only with "Extra Wide"; left empty it holds none, sent as 0.
std::optional<std::string> Form7::extra_wide_command() const {
    if (platform::trim(Text10.text()).empty()) return device_command("D", 0);
    return typed_command("D", Text10, "Extra Wide");
}

void Form7::Option7_Click() {
    hide_all(Text2, Text11, Text15, Command2, Command6, Command9, Text10, Label35, Line1, Line4, Line5, Line7, Line8,
             Line9);
    not_fitted(Text2);
    not_fitted(Text11);
    not_fitted(Text15);
    if (controls_loaded != 1) return;
    head_offsets_changed = 1;
    send_to_device(commands_of({head3_command(), head2_command(), extra_wide_command(), head4_command()}));
}

void Form7::Option8_Click() {
    show_all(Text2, Command2, Line1, Line4);
    Frame12.set_visible(capping_model() && ver_above(49.23));
    hide_all(Text10, Text11, Text15, Command6, Command9, Label35, Line5, Line7, Line8, Line9);
    set_number(Text2, head2_offset);
    fitted(Text2);
    not_fitted(Text11);
    not_fitted(Text15);
    if (ver_from(40.0, 51.0) || ver_from(55.0, 65.0) || firmware_80_to_85())
        set_number(Text9, forms::get<Form1>().neg_offset);
    if (controls_loaded != 1) return;
    head_offsets_changed = 1;
    send_to_device(commands_of({head3_command(), head2_command(), head4_command(),
                                firmware_80_to_85() ? extra_wide_command() : std::nullopt}));
}

void Form7::Option16_Click() {
    show_all(Text2, Text11, Command2, Command6, Label35, Line1, Line4, Line5, Line7);
    Frame12.set_visible(capping_model());
    hide_all(Text15, Command9, Line8, Line9);
    set_number(Text9, forms::get<Form1>().neg_offset);
    set_number(Text2, head2_offset);
    set_number(Text11, head3_offset);
    fitted(Text2);
    fitted(Text11);
    not_fitted(Text15);
    if (controls_loaded != 1) return;
    head_offsets_changed = 1;
    send_to_device(commands_of({head2_command(), head3_command(), head4_command()}));
}

void Form7::Option17_Click() {
    show_all(Text2, Text11, Text15, Command2, Command6, Command9, Label35, Line1, Line4, Line5, Line7, Line8, Line9);
    Frame12.set_visible(capping_model());
    set_number(Text9, forms::get<Form1>().neg_offset);
    set_number(Text2, head2_offset);
    set_number(Text11, head3_offset);
    set_number(Text15, head4_offset);
    fitted(Text2);
    fitted(Text11);
    fitted(Text15);
    if (controls_loaded != 1) return;
    head_offsets_changed = 1;
    send_to_device(commands_of({head2_command(), head3_command(), head4_command()}));
}

// "Extra Wide": head 2 at its offset and the extra-wide value 10. Choosing it while the dialog is
// being filled sends nothing, as for the other head counts.
void Form7::Option13_Click() {
    hide_all(Text2, Command2, Text10);
    set_number(Text9, forms::get<Form1>().neg_offset);
    set_number(Text2, head2_offset);
    set_number(Text10, 10);
    fitted(Text2);
    fitted(Text10);
    if (controls_loaded != 1) return;
    head_offsets_changed = 1;
    extra_wide_changed = 1;
    send_to_device(commands_of({head2_command(), extra_wide_command()}));
}

// The default offsets of a cartridge for the heads chosen: a head that is not fitted gets the
// negative of its default (a fourth head only where the plotter has one). They go to the plotter
// at once; the save stores them.
void Form7::default_offsets(const HeadOffsets& offsets) {
    const int heads = head_count();
    if (heads > 0) {
        platform::TextBox* const boxes[] = {&Text2, &Text11, &Text15};
        const int fitted_boxes = fourth_head_field() ? 3 : 2;
        for (int i = 0; i < fitted_boxes; ++i) set_number(*boxes[i], i + 2 <= heads ? offsets[i] : -offsets[i]);
    }
    send_to_device(commands_of({head2_command(), device_command("X", 0), head3_command(), head4_command()}));
}

void Form7::default_line_match(int value) {
    Text3.set_text(std::to_string(value));
    send_to_device({"!j" + Text3.text() + ";"});
    line_match_changed = 1;
}
