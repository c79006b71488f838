/*
 * Edits the line-notch settings. Any click on either box or either option marks the dialog as
 * changed. Apply/Exit always writes both ticks into the settings. The timing option is stored, the
 * tool is shown on the main form, and the file is saved and read again only after a change.
 */
#include "plotfiles/form73.h"

#include "core/config_file.h"
#include "core/form1.h"
#include "core/settings.h"
#include "platform/runtime.h"
#include "plotfiles/dialog_support.h"

Form73::Form73() : Form("Form73", "Notches") {
    for (platform::CheckBox* box : {&Check1, &Check2}) box->on_click = [this] { changed_ = 1; };
    for (platform::OptionButton* option : {&Option1, &Option2}) option->on_click = [this] { changed_ = 1; };
    Command1.on_click = [this] { Command1_Click(); };
}

// The load's own ticks do not count as changes.
void Form73::Form_Load() {
    const Settings& s = cfg();
    if (s.remove_line_notch == 1) Check1.set_value(1);
    if (s.remove_line_notch == 0) Check1.set_value(0);
    if (s.replace_line_notches == 1) Check2.set_value(1);
    if (s.replace_line_notches == 0) Check2.set_value(0);
    if (s.notch_replace_at_end == 0) Option1.set_value(true);
    if (s.notch_replace_at_end == 1) Option2.set_value(true);
    changed_ = 0;
}

// Without a change nothing is saved and the file is not read again.
void Form73::Command1_Click() {
    Settings& s = cfg();
    // This runs even without a change, so a stored value other than 0 or 1 is turned into 0 or 1
    // here, but it is not saved.
    s.remove_line_notch = static_cast<int16_t>(Check1.value() == 1);
    s.replace_line_notches = static_cast<int16_t>(Check2.value() == 1);
    if (changed_ == 1) {
        if (Option1.value()) s.notch_replace_at_end = 0;
        if (Option2.value()) s.notch_replace_at_end = 1;
        forms::get<Form1>().show_tool();
        plotfiles::save_and_reload();
    }
    unload();
}
