#include "plotfiles/form44.h"

#include "core/config_file.h"
#include "core/language.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/runtime.h"
#include "plotfiles/dialog_support.h"
#include "plotfiles/window_links.h"
#include "viewer/form13.h"

Form44::Form44() : Form("Form44", "Split Marker") {
    Check1.on_click = [this] { Check1_Click(); };
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
}

void Form44::Form_Load() {
    set_captions(44, 1, Label1, Label2, Command1, Command2, Check1);
    const Settings& s = cfg();
    Text1.set_text(std::to_string(s.split_width));
    if (s.split_marker == 1) {
        Text1.set_enabled(true);
        loading_ = true;
        Check1.set_value(1);
        loading_ = false;
    } else {
        Text1.set_enabled(false);
    }
}

// Ticking the box from Form_Load only shows the setting; the operator's click reads the file
// again with the new setting.
void Form44::Check1_Click() {
    take_split_width();
    const bool on = Check1.value() == 1;
    Text1.set_enabled(on);
    Command2.set_enabled(on);
    cfg().split_marker = on ? 1 : 0;
    save_config();
    if (loading_) return;
    show_file_again();
}

void Form44::Command2_Click() {
    if (!take_split_width()) return;
    show_file_again();
}

// A viewer that is not open shows the setting when it opens.
void Form44::Command1_Click() {
    if (!take_split_width()) return;
    const Settings& s = cfg();
    if (auto& viewer = forms::get<Form13>(); viewer.loaded())
        viewer.Label27.set_caption(s.split_marker != 1 ? "Off" : "On@" + platform::Str(s.split_width));
    save_config();
    unload();
}

// The width is the leading number of the text (none counts as 0).
bool Form44::take_split_width() {
    const double width = platform::round_half_even(platform::Val(Text1.text()));
    if (!platform::fits_CLng(width)) {
        plotfiles::refuse_entry();
        return false;
    }
    cfg().split_width = static_cast<int32_t>(width);
    return true;
}

void Form44::show_file_again() {
    if (auto& reload = plotfiles::window_links().reload_file) reload();
    show();
}
