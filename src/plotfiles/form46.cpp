#include "plotfiles/form46.h"

#include "core/config_file.h"
#include "core/language.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/runtime.h"
#include "plotfiles/dialog_support.h"
#include "plotfiles/window_links.h"
#include "viewer/display.h"
#include "viewer/form13.h"
#include "viewer/form8.h"

Form46::Form46() : Form("Form46", "Merge Settings") {
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
    Command3.on_click = [this] { Command3_Click(); };
}

void Form46::Form_Load() {
    set_captions(46, 1, Label1, Label2, Label3, Label4, Command1, Command2, Command3);
    const Settings& s = cfg();
    Text1.set_text(std::to_string(s.frame_length));
    Text2.set_text(std::to_string(s.merge_gap));
}

void Form46::Command2_Click() {
    Text1.set_text("1860");
    Text2.set_text("10");
}

void Form46::Command1_Click() {
    if (!store_values()) return;
    fit_viewer(true);
    unload();
}

// A fresh merge placement with the new values; a placement under way is drawn by the queue window.
void Form46::Command3_Click() {
    auto& queue = forms::get<Form8>();
    auto& viewer = forms::get<Form13>();
    queue.x_merge = queue.x_merge_last = 0;
    viewer.forget_merged_sizes();
    if (!store_values()) return;
    fit_viewer(queue.merge_set == 0);
    unload();
    if (auto& reload = plotfiles::window_links().reload_file) reload();
}

// Each value is the leading number of its box (none counts as 0).
bool Form46::store_values() {
    const double length = platform::round_half_even(platform::Val(Text1.text()));
    const double gap = platform::round_half_even(platform::Val(Text2.text()));
    if (!platform::fits_CLng(length) || !platform::fits_CInt(gap)) {
        plotfiles::refuse_entry();
        return false;
    }
    Settings& s = cfg();
    s.frame_length = static_cast<int32_t>(length);
    s.merge_gap = static_cast<int16_t>(gap);
    save_config();
    return true;
}

// A redraw at the new scale clears the drawing at the old one first, or both would stand.
void Form46::fit_viewer(bool redraw) {
    auto& viewer = forms::get<Form13>();
    if (!viewer.loaded()) return;
    if (redraw) viewer.Cls();
    viewer.screen_scale();
    if (redraw) viewer::display_plot();
}
