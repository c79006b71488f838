/*
 * Edits the user scale factor, a number from 0.01 to 100. Both buttons run apply. It stores the
 * factor when the entry is taken, switches the scale on or off, selects the matching viewer
 * option, then hides the dialog and calls save_and_reload.
 */
#include "plotfiles/form20.h"

#include "core/language.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/runtime.h"
#include "plotfiles/dialog_support.h"
#include "viewer/form13.h"

namespace {
constexpr double kSmallestScale = 0.01, kLargestScale = 100;
}

Form20::Form20() : Form("Form20", "Scale") {
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
}

void Form20::Form_Load() {
    set_captions(20, 1, Label2, Command1, Command2);
    Text1.set_text(platform::CStr(cfg().scale_factor));
}

void Form20::Command1_Click() { apply(true); }

// Cancel keeps the typed factor too, and turns the scale off.
void Form20::Command2_Click() { apply(false); }

void Form20::apply(bool scale_on) {
    Settings& s = cfg();
    auto factor =
        plotfiles::entered_number({Text1, "Scale", kSmallestScale, kLargestScale, platform::CStr(s.scale_factor)});
    // With 0.005 typed, the factor is refused. Use Scale returns at this point, while Cancel/Exit
    // keeps the stored factor and still switches the scale off.
    if (factor)
        s.scale_factor = *factor;
    else if (scale_on)
        return;  // "Use Scale" waits for a factor it can use
    s.scale_plot = scale_on ? 1 : 0;
    auto& viewer = forms::get<Form13>();
    (scale_on ? viewer.Option6 : viewer.Option7).set_value(true);
    hide();
    plotfiles::save_and_reload();
}
