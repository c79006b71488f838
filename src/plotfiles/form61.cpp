/*
 * Edits the cut-off width as a whole number of millimetres. Save/Exit checks the entry, clears the
 * viewer when it is loaded, then saves and reloads before closing.
 */
#include "plotfiles/form61.h"

#include <string>

#include "core/settings.h"
#include "platform/runtime.h"
#include "plotfiles/dialog_support.h"
#include "viewer/form13.h"

namespace {
constexpr double kWidestCut = 100000;  // mm; a width wider than the bed is kept as typed
}

Form61::Form61() : Form("Form61", "Cut off width") {
    Command1.on_click = [this] { Command1_Click(); };
}

void Form61::Form_Load() { Text1.set_text(std::to_string(cfg().cut_off_width)); }

void Form61::Command1_Click() {
    Settings& s = cfg();
    const auto width =
        plotfiles::entered_whole({Text1, "Cut Off Width mm", 0, kWidestCut, std::to_string(s.cut_off_width)});
    // When the entry is refused, nothing is stored and the dialog stays open.
    if (!width) return;
    s.cut_off_width = *width;
    auto& viewer = forms::get<Form13>();
    if (viewer.loaded()) viewer.Cls();
    plotfiles::save_and_reload();
    hide();
    unload();
}
