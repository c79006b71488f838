#include "plotfiles/form69.h"

#include "core/config_file.h"
#include "core/settings.h"
#include "platform/runtime.h"
#include "plotfiles/window_links.h"
#include "viewer/display.h"
#include "viewer/form13.h"

Form69::Form69() : Form("Form69", "Flip X") {
    Check1.on_click = [this] { Check1_Click(); };
    Command1.on_click = [this] { Command1_Click(); };
}

void Form69::Form_Load() { Check1.set_value(cfg().flip_x == 1 ? 1 : 0); }

void Form69::Check1_Click() { cfg().flip_x = static_cast<uint8_t>(Check1.value() == 1); }

// The queue window reads and draws the file again, flipped or not; the plot in progress is the
// sender's, and its flag is left alone. The setting is saved here.
void Form69::Command1_Click() {
    cfg().flip_x = static_cast<uint8_t>(Check1.value() == 1);
    if (auto& reload = plotfiles::window_links().reload_file) {
        reload();
    } else if (auto& viewer = forms::get<Form13>(); viewer.loaded()) {
        viewer.Cls();
        viewer::display_plot();
    }
    save_config();
    unload();
}
