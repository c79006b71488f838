// "Exit/Save" of the cutters' "Controls" dialog: each changed group goes to the cutter in a fixed
// order, each closed by the store command; the autofeed cutter's framing sizes are the program's
// own. The pull speed, the vacuum rise time and the decay time go without a closing ";", as the
// cutter has always been sent them.
#include <string>

#include "core/config_file.h"
#include "core/form1.h"
#include "core/link.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotter_controls/device_talk.h"
#include "plotter_controls/form39.h"
#include "viewer/display.h"
#include "viewer/form13.h"

namespace {

constexpr double kJoinLimit = 5;  // mm either way
const char* const kJoinRefused = "X Frame Join entry incorrect, range +/- 5mm";

// What the cutter takes, as the dialog's captions give it; the tag sizes are plotter units on the
// wire.
constexpr Range kTagMm = Range{}.before_scale(40);
constexpr Range kPullSpeed{50, 300};
constexpr Range kVacuumSeconds{0, 60};
constexpr Range kCurveAngle{-1, 30};

}  // namespace

void Form39::Command1_Click() {
    entry_error = 0;
    stored = 0;
    not_sent_ = 0;
    const bool anything = join_changed == 1 || vacuum_changed == 1 || curve_changed == 1 || blade_code > -1 ||
                          tags_changed == 1 || framing_changed == 1;
    if (anything && !device_port_ready()) return;
    if (join_changed == 1) send_frame_join();
    if (vacuum_changed == 1) send_vacuum_sync();
    if (curve_changed == 1) send_curve_angle();
    if (blade_code > -1) send_blade_code();
    int sensor_code = 0;
    if (tags_changed == 1 || framing_changed == 1) sensor_code = send_tags_and_speeds();
    if (cfg().autofeed_inkjet_head == 1 && sensor_code > 2) correct_sensor_code();
    close_port();
    if (stored == 1) wait_while_storing();
    if (entry_error == 0 && not_sent_ == 0) unload();
    forms::get<Form1>().show();
}

bool Form39::open_for_group() {
    open_port();
    if (link().port_open == 1) return true;
    not_sent_ = 1;
    return false;
}

void Form39::store() {
    port_output(kStoreCommand);
    stored = 1;
}

// A join that is no number is refused like one out of range: read as 0 it would send "!x500;"
// and wipe the cutter's join. The value is kept for the knife/sensor calibration whenever it is
// a number, sent or not, as the frame-to-frame dialog keeps it.
void Form39::send_frame_join() {
    if (!platform::is_plain_number(Text8.text())) {
        platform::MsgBox(kJoinRefused);
        entry_error = 1;
        return;
    }
    x_join = box_number(Text8);
    const double value = x_join * 40 + 500;
    if (platform::fits_CLng(value)) link().frame_join = platform::CLng(value);
    if (x_join < -kJoinLimit || x_join > kJoinLimit) {
        platform::MsgBox(kJoinRefused);
        entry_error = 1;
        return;
    }
    if (!open_for_group()) return;
    port_output(device_command("x", link().frame_join));
    store();
    close_port();
    join_changed = 0;
}

// The port stays open for the groups that follow.
void Form39::send_vacuum_sync() {
    const int code = Option10.value() ? 1 : Option11.value() ? 2 : 0;
    if (code == 0 || !open_for_group()) return;
    port_output(device_command("+", code));
    store();
    vacuum_changed = 0;
}

void Form39::send_curve_angle() {
    auto angle = typed_command("c", Text6, "Maximum Curve Angle", kCurveAngle);
    if (!angle) {
        entry_error = 1;
        return;
    }
    if (!open_for_group()) return;
    port_output(*angle);
    store();
    close_port();
    curve_changed = 0;
}

void Form39::send_blade_code() {
    if (!open_for_group()) return;
    port_output(device_command("T", blade_code));
    store();
    close_port();
    blade_code = -1;
}

// A value that is no number the cutter takes keeps the whole group back, and the dialog open for
// the operator to mend it.
int Form39::send_tags_and_speeds() {
    auto gap = typed_value(Text2, "Tag Gap", kTagMm);
    auto line = gap ? typed_value(Text3, "Tag Line", kTagMm) : std::nullopt;
    auto pull = line ? typed_value(Text4, "Pull Speed", kPullSpeed) : std::nullopt;
    auto rise = pull ? typed_value(Text5, "Vacuum Rise Time", kVacuumSeconds) : std::nullopt;
    // Firmware up to 75.8 has no decay time: its box is hidden, and left empty it goes as 0.
    const bool no_decay = !Text7.visible() && platform::trim(Text7.text()).empty();
    auto decay = !rise ? std::nullopt
                 : no_decay ? std::optional<double>(0)
                            : typed_value(Text7, "Vacuum Decay Time", kVacuumSeconds);
    if (!decay) {
        entry_error = 1;
        return 0;
    }
    if (!open_for_group()) return 0;
    port_output("!C" + platform::number_text(*gap * 40) + "," + platform::number_text(*line * 40) + ";");
    port_output(device_command("K", Check1.value()));
    port_output("!a" + platform::number_text(*pull));
    port_output("!D" + platform::number_text(*rise));
    int sensor_code = 0;
    const int16_t model = cfg().plotter_model;
    if (model == 6) {
        const bool distance = Check2.value() == 1, vacuum = Check3.value() == 1;
        sensor_code = distance && vacuum ? 30 : distance ? 10 : vacuum ? 20 : 0;
        set_framing(sensor_code);
    } else if (model == 5) {
        port_output("!N0;");
    }
    port_output("!d" + platform::number_text(*decay));
    store();
    close_port();
    tags_changed = 0;
    framing_changed = 0;
    return sensor_code;
}

// The inkjet head leaves no room for the double vacuum's settling.
void Form39::correct_sensor_code() {
    if (!open_for_group()) return;
    port_output("!N0;");
    store();
    close_port();
    platform::MsgBox("Error Corrected");
}

void Form39::set_framing(int sensor_code) {
    struct Sizes {
        int32_t width, break_length, advance_length;
    };
    const Sizes k600{600, 24000, 24000}, k700{700, 28000, 28000}, k850{850, 34000, 36000}, k900{900, 36000, 36000};
    Sizes sizes{};
    if (sensor_code == 30 || sensor_code == 10) {
        sizes = Option1.value() || size_code == 10 ? k600 : k700;
    } else if (sensor_code == 20 || cfg().autofeed_inkjet_head != 1) {
        if (Option3.value())
            sizes = size_code == 10 ? k600 : k700;
        else
            sizes = size_code == 9 ? k850 : k900;
    } else {
        return;  // the inkjet head's framing stays as the plot size set it
    }
    Settings& s = cfg();
    s.frame_width = sizes.width;
    s.frame_break_length = sizes.break_length;
    viewer::display().frame_advance_length = sizes.advance_length;
    if (forms::get<Form13>().loaded()) viewer::draw_plot_limits();
    save_config();
}
