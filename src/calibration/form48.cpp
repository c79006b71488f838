#include "calibration/form48.h"

#include <string>

#include "calibration/calibration.h"
#include "calibration/form33.h"
#include "calibration/form47.h"
#include "core/form1.h"
#include "core/link.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotter_controls/device_talk.h"

using platform::Str;

Form48::Form48() : Form("Form48", "Calibrate Knife/Sensor") {
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
    Command3.on_click = [this] { Command3_Click(); };
    Command4.on_click = [this] { Command4_Click(); };
    Command5.on_click = [this] { Command5_Click(); };
    Command6.on_click = [this] { Command6_Click(); };
}

void Form48::Form_Load() { found_.reset(); }

// The cross goes where the search for mark A expects the mark: under the knife position over A.
void Form48::Command4_Click() {
    const Settings& s = cfg();
    if (!device_port_ready()) return;
    const double cx = s.marker_offset_x * 40.0, cy = s.marker_offset_y * 40.0;
    open_port();
    port_output("!Z;");
    port_output("SP1;PU0,0;");
    port_output("PU" + Str(cx - 400) + "," + Str(cy) + ";PD" + Str(cx + 400) + "," + Str(cy) + ";");
    port_output("PU" + Str(cx) + "," + Str(cy - 400) + ";PD" + Str(cx) + "," + Str(cy + 400) + ";");
    port_output("PU0,0;SP0;");
    close_port();
}

// The search for mark A finds the cross; its error is kept only when every check passed.
void Form48::Command1_Click() {
    const Settings& s = cfg();
    auto& sensor = forms::get<Form47>();
    if (!device_port_ready()) return;
    found_.reset();
    Text1.set_text("");
    Text2.set_text("");
    sensor.mark_error = 0;
    sensor.Command1_Click();
    if (sensor.mark_error != 0) return;
    found_ = Error{sensor.a_found_x - s.sensor_mark_1 * 40.0, sensor.a_found_y - s.sensor_mark_2 * 40.0};
    Text1.set_text(platform::CStr(found_->x / 40));
    Text2.set_text(platform::CStr(found_->y / 40));
}

// The knife's offset as the cutter holds it ("!O;" field 4 with its bias of 500, and field 1)
// moved against the error found, so that the sensor sees the knife's cross where it was drawn.
void Form48::Command6_Click() {
    if (!found_) {
        platform::MsgBox("Click Make Mark and then Test first, no error has been found to correct");
        return;
    }
    if (!device_port_ready()) return;
    forms::get<Form1>().version();
    query_version();
    const auto& f = link().reply_fields;
    if (link().reply_status != 0 || !platform::is_plain_number(f[4]) || !platform::is_plain_number(f[1])) {
        platform::MsgBox("The offsets read from the Plotter are not valid, nothing has been sent");
        return;
    }
    const int32_t x = calibration::plot_unit(platform::Val(f[4]) - found_->x);
    const int32_t y = calibration::plot_unit(platform::Val(f[1]) - found_->y);
    open_port();
    port_output("!X" + std::to_string(x) + "," + std::to_string(y) + ";");
    port_output("!@7269;");
    close_port();
    found_.reset();  // corrected once: a second click would correct it twice
    platform::MsgBox("Done !, Please exit window");
}

void Form48::Command2_Click() { forms::get<Form33>().show(); }

void Form48::Command5_Click() { send_to_device({"!X500,0;"}); }

void Form48::Command3_Click() { unload(); }
