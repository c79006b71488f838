/*
 * The dialog reads the plotter's stored offsets when it loads and writes them back with "!X" on
 * save. Form_Load lets dialog_reading run the version query and stops early when that reports
 * failure, so the boxes keep their defaults. Command1_Click checks both boxes before it touches
 * the port and converts mm to plotter units at 40 per mm, with X carrying the bias of 500. The
 * dialog unloads only after a send; a refused entry or a missing port leaves it open.
 */
#include "calibration/form33.h"

#include <string>

#include "calibration/calibration.h"
#include "core/form1.h"
#include "core/language.h"
#include "core/link.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotter_controls/device_talk.h"

namespace {

const std::string kNoteStart = "Note:-" + std::string(39, ' ');

}  // namespace

Form33::Form33() : Form("Form33", "Offset Adjustment") {
    Command1.on_click = [this] { Command1_Click(); };
}

// The plotter holds X in plotter units with a bias of 500 (no offset), the cutter's Y without.
void Form33::Form_Load() {
    set_captions(33, 1, Label1, Label3, Label2, Command1);
    if (!dialog_reading(*this, [] {
            forms::get<Form1>().version();
            query_version();
        }))
        return;
    const auto& f = link().reply_fields;
    if (cfg().plotter_model < 5) {
        Label2.set_caption(kNoteStart +
                           "Only use for consistent Frame gaps/overlaps in most cases this will be set to Zero (0) "
                           "Errors more than 3mm normally indicate a Paper/Plotter problem.");
        Text2.set_visible(false);
        Label3.set_visible(false);
    } else {
        Text2.set_visible(true);
        Label3.set_visible(true);
        // The cutter's Y is shown as field 1 divided by 40, so 200 is shown as 5.
        Text2.set_text(platform::CStr(platform::Val(f[1]) / 40));
        Label2.set_caption(kNoteStart +
                           "Use for adjusting offsets between Knife and Pen, +X or +Y increases Pen position for "
                           "Pen, but X value works in reverse for Punch");
    }
    // Example: a field 4 of 620 shows (620 - 500) / 40 = 3 mm.
    Text1.set_text(platform::CStr((platform::Val(f[4]) - 500) / 40));
    Label1.set_caption("X Adjustment in mm between -15 to +15mm in 0.1mm steps");
}

// A box that holds no number is refused like one out of range: read as 0 it would wipe the
// plotter's offset.
void Form33::Command1_Click() {
    auto x = calibration::typed_number(Text1.text());
    auto y = calibration::typed_number(Text2.text());
    if (!x || *x < -15 || *x > 15) {
        platform::MsgBox("Entry incorrect, range +/- 15mm");
        return;
    }
    if (!y) {
        platform::MsgBox("Y Entry incorrect, enter the adjustment in mm");
        return;
    }
    // Example: -2.5 mm gives -100 + 500 = 400, so the command starts "!X400,".
    const int16_t x_value = platform::CInt(*x * 40 + 500);
    const std::string command = "!X" + std::to_string(x_value) + "," + platform::number_text(*y * 40) + ";";
    const int16_t model = cfg().plotter_model;
    // The port is checked only after the entries pass, so a refused entry never opens it.
    if (!device_port_ready()) return;
    open_port();
    port_output(command);
    if (model < 5) port_output(command);
    // The same model 3 exception as send_factors: no store command.
    if (model != 3) port_output(kStoreCommand);
    close_port();
    unload();
}
