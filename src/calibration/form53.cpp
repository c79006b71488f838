#include "calibration/form53.h"

#include "calibration/calibration.h"
#include "calibration/form23.h"
#include "core/config_file.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"

Form53::Form53() : Form("Form53", "Skew") {
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
}

void Form53::Form_Load() { Text1.set_text(platform::CStr(cfg().skew_error)); }

bool Form53::take_skew_error() {
    auto error = calibration::typed_number(Text1.text());
    if (!error) {
        platform::MsgBox("The Error seen must be a number in mm");
        return false;
    }
    cfg().skew_error = *error;
    return true;
}

// The error acts at once, so the square is plotted with it: the re-check shows whether it is
// now corrected, as a plot from the viewer will be.
void Form53::Command1_Click() {
    if (take_skew_error()) forms::get<Form23>().plot_corrected_square();
}

void Form53::Command2_Click() {
    if (!take_skew_error()) return;
    save_config();
    hide();
    unload();
}
