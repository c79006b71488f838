#include "calibration/form45.h"

#include <string>

#include "calibration/calibration.h"
#include "core/form1.h"
#include "core/language.h"
#include "core/link.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotter_controls/device_talk.h"

Form45::Form45() : Form("Form45", "Frame to Frame Adjust") {
    Command1.on_click = [this] { Command1_Click(); };
}

// The plotter's value is read only after a good start-up read of the settings file.
void Form45::Form_Load() {
    set_captions(45, 1, Label1, Label2, Command1);
    auto& main = forms::get<Form1>();
    const bool read = dialog_reading(*this, [&main] {
        if (main.f_load != 1) return;
        main.version();
        query_control_settings();
    });
    if (!read || main.f_load != 1) return;
    Text1.set_text(platform::CStr((platform::Val(link().reply_fields[2]) - 500) / 40));
    Label1.set_caption("X Adjustment in mm between -5 to +5mm in 0.1mm steps");
}

// A box that holds no number is refused: read as 0 it would wipe the plotter's frame join.
void Form45::Command1_Click() {
    auto x = calibration::typed_number(Text1.text());
    if (!x || !platform::fits_CLng(*x * 40 + 500)) {
        platform::MsgBox("Entry incorrect, range +/- 10mm");
        return;
    }
    const int32_t n = platform::CLng(*x * 40 + 500);
    link().frame_join = n;  // kept whether or not it is sent, for the knife/sensor calibration
    const bool accepted = *x >= -10 && *x <= 10;
    if (!accepted) {
        platform::MsgBox("Entry incorrect, range +/- 10mm");
    } else {
        if (!device_port_ready()) return;
        open_port();
        port_output("!x" + std::to_string(n) + ";");
        port_output(kStoreCommand);
    }
    close_port();
    if (accepted) unload();
}
