// Opening the "Plotter Controls" dialog: the firmware version and the four parameter queries fill
// the controls, and the model and the firmware decide which frames are shown; for the inkjet
// plotter the firmware also names the head family. Nothing but the queries goes to the plotter,
// except the one correction of a feed speed that the firmware cannot have.
#include <array>

#include "core/config_file.h"
#include "core/firmware.h"
#include "core/form1.h"
#include "core/link.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotter_controls/device_talk.h"
#include "plotter_controls/form7.h"
#include "plotter_controls/inkjet.h"
#include "plotter_controls/visibility.h"

namespace {

const std::string& field(int n) { return link().reply_fields[static_cast<size_t>(n)]; }

// "High", "Medium" or "Low" for a code of 1, 2 or 3; any other code leaves the box as it is.
void speed_text(platform::ComboBox& box, int16_t code) {
    static const char* const kSpeeds[] = {"High", "Medium", "Low"};
    if (code >= 1 && code <= 3) box.set_text(kSpeeds[code - 1]);
}

// The plot width of a bed, in mm; empty for a bed code without one.
const char* default_plot_width(int code) {
    switch (code) {
        case 1: case 13: return "1820";
        case 2: case 14: return "2160";
        case 3: case 4: return "900";
        default: return "";
    }
}

bool usb_link() { return cfg().usb_connection != 0; }

}  // namespace

void Form7::Form_Load() {
    set_language_captions();
    try {
        dialog_reading(*this, [this] { read_parameters(); });
    } catch (const DataReadError&) {
        data_read_error();
    } catch (const platform::RuntimeError&) {
        data_read_error();
    }
}

// A reply the dialog cannot read: the operator is told and the dialog closes, nothing sent.
void Form7::data_read_error() {
    close_port();
    platform::MsgBox("Data read Error");
    unload();
}

void Form7::read_parameters() {
    controls_loaded = 0;
    margin_known = 0;
    strip_known = 0;
    cap_known = 0;
    head_variant = 0;
    feed_speed_changed = 0;
    frames_by_model_first();
    auto& main = forms::get<Form1>();
    if (main.do_once == 1) main.do_once = 0;
    main.version();
    firmware_and_config_digit();
    read_options();
    read_machine_settings();
    heads_from_offsets();
    origin_option();
    query_control_settings();
    const int32_t first_machine_code = field_int32(1);
    main.model_number = first_machine_code;
    const std::string first_take_up_power = field(3);
    model_rules(first_machine_code, first_take_up_power);
    if (ver_below(10)) {
        hide_all(Frame7, Frame10, Frame8, Frame5);
    } else {
        read_control_settings();
        read_alignment_settings();
    }
    test_strip_frame();
    clear_changed_flags();
    controls_loaded = 1;
}

void Form7::frames_by_model_first() {
    if (cfg().plotter_model == 4) {
        show_all(Frame7, Frame10);
        Frame9.set_visible(false);
        Frame8.set_visible(!usb_link());
    } else {
        hide_all(Frame7, Frame8, Frame10);
        Frame9.set_visible(true);
    }
}

// The hardware digit is the last character of the firmware reply's first field; the field is the
// one the firmware reading kept, not whatever reply came last.
void Form7::firmware_and_config_digit() {
    const auto& main = forms::get<Form1>();
    config_digit = main.version_field1.empty() ? "" : main.version_field1.substr(main.version_field1.size() - 1);
    if (config_digit.size() == 1 && config_digit[0] > '5' && config_digit[0] <= '9')
        config_digit[0] = static_cast<char>(config_digit[0] - 5);
    hide_all(Text5, Label11, Frame6, Frame4, Frame5, Frame8, Frame10);
    Label8.set_caption("Plotter Firmware = " + platform::CStr(main.ver));
    feed_speed_fixed = 0;
    const bool inkjet = cfg().plotter_model == 4;
    const bool edge_offset = inkjet && ver_above(30.9);
    set_shown(edge_offset, Text1, Label18, Label23);
    if (!edge_offset) Frame9.set_visible(false);
    Frame13.set_visible(inkjet && ver_above(49.33));
}

void Form7::read_options() {
    query_option_settings();
    origin_code = field_int16(1);
    speed_code = field_int16(2);
    head2_offset = field_int16(3);
    speed_text(Combo2, speed_code);
    speed_text(Combo1, head2_offset);
    (speed_code == 0 ? Option5 : Option6).set_value(true);
}

// Only the inkjet firmware of 49.0 to 50.0 and 54.2 to 55.0 (both bounds excluded) has the machine
// settings: the third head, the cap, the cut-off and the test strip.
void Form7::read_machine_settings() {
    const bool inkjet = cfg().plotter_model == 4;
    Frame12.set_visible(inkjet);
    head3_offset = 0;
    if (!inkjet || !(ver_between(49.0, 50.0) || ver_between(54.2, 55.0))) return;
    query_machine_settings();
    head3_offset = field_int16(2);
    if (head3_offset > 1) Option16.set_value(true);
    const double cap = field_number(3);
    Text12.set_text(field(3));
    if (cap <= 0) Check5.set_value(0);
    set_shown(cap > 0, Text12, Label36, Command3);
    Text13.set_text(field(4));
    const double feed_and_cut = field_number(5);
    Check6.set_value(feed_and_cut == 1 ? 1 : 0);
    Text7.set_text(field(5));
    Check7.set_value(feed_and_cut <= 0 ? 0 : 1);
    hide_all(Text7, Label39);
    Text14.set_text(field(6));
    margin_known = 1;
    strip_known = 1;
    cap_known = 1;
}

void Form7::heads_from_offsets() {
    const int16_t neg_offset = forms::get<Form1>().neg_offset;
    hide_all(Command9, Text15, Line8, Line9, Text11, Command6);
    Option17.set_visible(fourth_head_field());
    if (head2_offset <= 1) {
        Option7.set_value(true);
        hide_all(Text2, Line1, Line4, Text9, Command2);
        Text2.set_text(platform::CStr(neg_offset));
    } else {
        show_all(Command2, Text2, Line1, Line4);
        if (head3_offset > 1) show_all(Command6, Text11, Line5, Line7);
        Text9.set_text(platform::CStr(neg_offset));
    }
    if (ver_from(80.0, 84.9) && speed_code > 1) {
        Option13.set_value(true);
        Text10.set_text(platform::CStr(speed_code));
    } else {
        hide_all(Option13, Label31, Text10);
    }
}

void Form7::origin_option() {
    (origin_code >= 2 ? Option2 : Option1).set_value(true);
    hide_all(Label15, Label26, Check3);
}

void Form7::model_rules(int32_t first_machine_code, const std::string& first_take_up_power) {
    const int16_t model = cfg().plotter_model;
    if (model == 1 || model == 2) {
        pen_plotter_rules();
    } else if (model >= 5) {
        hide_all(Frame1, Frame3, Frame9);
        emulation_captions();
    } else if (model == 4) {
        inkjet_rules(first_machine_code, first_take_up_power);
    }
}

void Form7::emulation_captions() {
    Label5.set_caption(emulation_caption);
    Label6.set_caption("Normal");
    Label7.set_caption("AP300");
}

// The oldest pen plotters have no enables and no feed type; the very oldest choose an origin
// instead of an emulation (model 1) or nothing at all (model 2).
void Form7::pen_plotter_rules() {
    if (cfg().plotter_model == 2) {
        Frame1.set_visible(false);
        if (ver_below(10)) hide_all(Frame3, Frame9);
        if (ver_at_most(2.0)) {
            Label5.set_caption("No function");
            Label6.set_caption("");
            Label7.set_caption("");
            // Options without words for a function the firmware lacks are not offered.
            hide_all(Option1, Option2);
        } else {
            emulation_captions();
        }
        return;
    }
    if (ver_below(5)) {
        Frame1.set_visible(true);
        hide_all(Frame3, Frame9);
        Label5.set_caption("Origin type");
        Label6.set_caption("Lower left (Normal)");
        Label7.set_caption("Center");
        return;
    }
    Frame1.set_visible(false);
    if (ver_below(10)) hide_all(Frame3, Frame9);
    emulation_captions();
}

void Form7::inkjet_rules(int32_t first_machine_code, const std::string& first_take_up_power) {
    Text5.set_visible(true);
    Frame8.set_visible(!usb_link());
    Frame1.set_visible(false);
    Frame3.set_visible(true);
    emulation_captions();
    Label3.set_caption(sensor_caption);
    hide_all(Label15, Label26);
    show_all(Check3, Frame5);
    head_family(first_machine_code, first_take_up_power);
    // Some firmware families show the take-up power box but not its words: a bare "0" tells the
    // operator nothing, so the words go wherever the box goes.
    Label11.set_visible(Text5.visible());
    // Up to 30.4 the firmware has no feed-speed choice.
    feed_speed_fixed = ver_at_most(30.4) ? 1 : 0;
    Frame10.set_visible(feed_speed_fixed == 0);
}

// With the take-up sensor in use (power 1) the power itself is not asked. True when the power box
// is shown.
bool Form7::take_up_sensor_rule(const std::string& first_take_up_power) {
    const bool sensor = reply_number(first_take_up_power) == 1;
    Check4.set_value(sensor ? 1 : 0);
    Check4.set_visible(true);
    set_shown(!sensor, Text5, Label11);
    return !sensor;
}

void Form7::line_match_set() {
    Label21.set_caption("");
    Label12.set_caption(line_match_caption);
    hide_all(Text6, Label14, Label28);
}

void Form7::centre_line_set() {
    Label21.set_caption("2)  Centre Line offset");
    Label12.set_caption(line_match_caption);
}

void Form7::head_family(int32_t first_machine_code, const std::string& first_take_up_power) {
    const bool lite = first_machine_code == 10;
    if (ver_from(60, 65)) {
        head_variant = 3;
        Label27.set_caption("Inkora Pro, Twin Head");
        centre_line_set();
        show_all(Text6, Label14, Label28, Frame6, Label11);
        Frame4.set_visible(false);
    } else if (ver_from(51, 60)) {
        head_variant = 3;
        Label11.set_visible(true);
        if (ver_above(51.6)) Label14.set_visible(take_up_sensor_rule(first_take_up_power));
        centre_line_set();
        show_all(Text6, Label28, Frame6, Option7, Option8);
        Frame4.set_visible(false);
        Text2.set_text(platform::CStr(head2_offset));
        Text9.set_text(platform::CStr(forms::get<Form1>().neg_offset));
        if (config_digit == "3") {
            Label27.set_caption("Inkora Pro, Three Head");
        } else {
            Label27.set_caption(head2_offset > 0 ? "Inkora Pro, Twin Head" : "Inkora Pro, Single Head");
        }
        set_shown(config_digit == "3" || head2_offset > 0, Text2, Command2);
        Text9.set_visible(false);
    } else if (ver_from(40, 45)) {
        head_variant = 1;
        Frame4.set_visible(true);
        hide_all(Option13, Text10);
        if (config_digit == "3") {
            Label27.set_caption("Inkora, Twin Head");
        } else if (config_digit == "4") {
            Label27.set_caption("Inkora, Three Head");
        } else {
            Label27.set_caption("Inkora, Single Head");
        }
        Frame6.set_visible(config_digit == "3" || config_digit == "4");
        line_match_set();
    } else if (ver_from(80, 84.9)) {
        head_variant = 1;
        take_up_sensor_rule(first_take_up_power);
        Label27.set_caption("Inkora Pro Refillable");
        Text9.set_visible(false);
        show_all(Frame6, Option7, Option8, Option13);
        Frame4.set_visible(false);
        line_match_set();
    } else if (ver_from(33, 35)) {
        head_variant = 2;
        Label11.set_visible(true);
        Label27.set_caption(lite ? "Inkora Lite, Single Head" : "Inkora, Single Head");
        line_match_set();
        Frame6.set_visible(false);
        Frame4.set_visible(true);
    } else if (ver_from(45, 51)) {
        Label11.set_visible(true);
        if (ver_above(46.6)) take_up_sensor_rule(first_take_up_power);
        if (ver_between(49.4, 50)) Check4.set_visible(false);
        Frame4.set_visible(false);
        line_match_set();
        show_all(Frame6, Option7, Option8);
        if (head2_offset > 0) {
            Label27.set_caption("Inkora, Twin Head");
            head_variant = 1;
        } else {
            Label27.set_caption(lite ? "Inkora Lite, Single Head" : "Inkora, Single Head");
            head_variant = lite ? 2 : 1;
            set_shown(!lite, Label17, Label32, Label33, Check2, Check3, Check4);
        }
    } else if (ver_from(31, 33) || ver_from(35, 40)) {
        head_variant = 1;
        Label11.set_visible(true);
        Label27.set_caption("Inkora I, Single Head");
        line_match_set();
        Frame4.set_visible(ver_at_least(31.2));
        Frame6.set_visible(false);
    }
}

void Form7::read_control_settings() {
    const int16_t model = cfg().plotter_model;
    Frame1.set_visible(false);
    if (model == 1 || model == 2) Frame9.set_visible(true);
    query_control_settings();
    auto& main = forms::get<Form1>();
    main.model_number = field_int32(1);
    if (main.model_number != 2 && main.model_number != 3 && main.model_number != 4 && main.model_number != 10)
        main.ram = "2048K";
    // On the static cutter the reply holds the frame join, the pull speed and the plot size where
    // the plotters keep the feed encoder, the take-up and the bed: its frames stay hidden and
    // their boxes are left as they are.
    if (model >= 5) return;
    Check1.set_value(field_int16(2));
    const int16_t bed = field_int16(4);
    if (bed < 0 || bed > 255) throw DataReadError();
    bed_code = static_cast<uint8_t>(bed);
    const int32_t saved_width = cfg().plot_width_mm;
    if (saved_width != 0) {
        Text8.set_text(platform::CStr(saved_width));
    } else if (*default_plot_width(bed_code) != '\0') {
        Text8.set_text(default_plot_width(bed_code));
    }
    Text5.set_text(field(3));
    fill_line_widths(Combo3);
    show_line_width(Combo3, field_number(5));
    // Take-up code: 0 neither, 1 the first, 2 the second, anything else both.
    const double take_up = field_number(6);
    Check2.set_value(take_up != 0 && take_up != 2 ? 1 : 0);
    Check3.set_value(take_up != 0 && take_up != 1 ? 1 : 0);
}

void Form7::read_alignment_settings() {
    query_alignment_settings();
    head4_offset = fourth_head_field() ? field_int16(2) : int16_t{0};
    if (head4_offset > 1) show_all(Command9, Text15, Line8, Line9);
    if (head4_offset > 1) {
        Option17.set_value(true);
    } else if (head3_offset > 1) {
        Option16.set_value(true);
    } else if (head2_offset > 1) {
        Option8.set_value(true);
    }
    Text15.set_text(platform::CStr(head4_offset));
    Text11.set_text(platform::CStr(head3_offset));
    Text2.set_text(platform::CStr(head2_offset));
    // The edge offset is held in device steps of 0.1874 mm.
    Text1.set_text(platform::CStr(platform::Int(field_number(1) * 0.1874 + 0.5)));
    Text3.set_text(field(3));
    Text6.set_text(field(2));
    const double feed_and_keypad = field_number(4);
    if (feed_and_keypad == 0) Option3.set_value(true);
    if (feed_and_keypad == 1) Option4.set_value(true);
    (feed_and_keypad == 1 ? Option15 : Option14).set_value(true);
    (field_number(5) == 960 ? Option9 : Option10).set_value(true);
    const double feed_speed = field_number(6);
    if (feed_speed_fixed == 0) {
        (feed_speed == 3 ? Option12 : Option11).set_value(true);
    } else if (feed_speed > 0) {
        feed_speed_data_error();
    }
}

// A feed speed stored in a firmware that has no feed-speed choice: the operator is told, and the
// plotter is set back to none.
void Form7::feed_speed_data_error() {
    platform::MsgBox("Nov ROM Data Error - Click OK to correct");
    send_to_device({device_command("H", 0)});
}

void Form7::test_strip_frame() {
    Frame14.set_visible((ver_above(54.36) && head_variant == 3) || (ver_above(49.33) && head_variant == 2) ||
                        (ver_above(49.47) && head_variant == 1));
}
