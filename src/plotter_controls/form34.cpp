/*
 * Shows the plotter's jet report (the count of jets not working on each of three heads) and keeps
 * two settings: the limit on non-working jets and whether to scan before each plot. Form_Load
 * fills the controls from the config. Check1_Click and Text4_Change write edits straight into the
 * config and set settings_changed. Command1_Click saves the config only when that flag is set.
 * make_check_scan reuses the same report query for the plot run and sets jet_error from the config
 * limit.
 */
#include "plotter_controls/form34.h"

#include "core/config_file.h"
#include "core/link.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotter_controls/device_talk.h"
#include "plotter_controls/form35.h"
#include "viewer/form13.h"

namespace {

// The limit as typed: a number that the setting can hold, taken to the nearest whole number.
std::optional<int16_t> typed_limit(const std::string& text) {
    // Text such as "12abc" is refused because is_plain_number is tested first. A number outside
    // the int16 range gives nullopt rather than overflowing.
    if (!platform::is_plain_number(text) || !platform::fits_CInt(platform::Val(text))) return std::nullopt;
    return platform::CInt(platform::Val(text));
}

}  // namespace

Form34::Form34() : Form("Form34", "Sensor read") {
    Frame1.set_visible(false);
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
    Command4.on_click = [this] { Command4_Click(); };
    Command5.on_click = [this] { Command5_Click(); };
    Command6.on_click = [this] { Frame1.set_visible(true); };
    Command7.on_click = [this] { Command7_Click(); };
    Command8.on_click = [this] { Frame1.set_visible(false); };
    Command9.on_click = [this] { Command9_Click(); };
    Check1.on_click = [this] { Check1_Click(); };
    Text4.on_change = [this] { Text4_Change(); };
}

void Form34::Form_Load() {
    const Settings& s = cfg();
    Text4.set_text(std::to_string(s.max_bad_jets));
    Check1.set_value(s.scan_before_plot != 0 ? 1 : 0);
    // This is cleared last, so a change event fired while the boxes are filled does not count as
    // an operator edit.
    settings_changed = 0;
}

// The && short-circuits, so no query is sent when the port is not ready.
bool Form34::jet_report() { return device_port_ready() && ask_jet_report(); }

bool Form34::ask_jet_report() {
    query_jet_test();
    const auto& l = link();
    // A nonzero status means no report came, and all three boxes are blanked so old counts are not
    // shown.
    if (l.reply_status != 0) {
        for (platform::TextBox* t : {&Text1, &Text2, &Text3}) t->set_text("");
        platform::MsgBox("No Jet Report from Plotter, Check Connections");
        return false;
    }
    Text1.set_text(l.reply_fields[2]);
    Text2.set_text(l.reply_fields[3]);
    Text3.set_text(l.reply_fields[4]);
    // A low ink flag in field 5 only warns. The counts stay shown and the result is still true.
    if (platform::Val(l.reply_fields[5]) == 1) platform::MsgBox("Can not test while Ink level is low");
    return true;
}

void Form34::Command4_Click() { jet_report(); }

void Form34::make_check_scan() {
    jet_error = 0;
    // jet_error is reset first, so a failed report leaves it at 0. Example: with a limit of 3 and
    // head counts 0, 5, 1, head 2's 5 is greater than 3, which sets jet_error to 1.
    if (!ask_jet_report()) return;
    for (size_t head = 2; head <= 4; ++head)
        if (platform::Val(link().reply_fields[head]) > cfg().max_bad_jets) jet_error = 1;
}

void Form34::Command2_Click() { send_to_device({"!I3;SP0;"}); }

// The carriage waits over the sensor while the engineer turns its potentiometer.
void Form34::Command9_Click() {
    if (!open_device_port()) return;
    port_output("!g1;");
    // The port is closed before the modal box, and the carriage stays put until OK is clicked and
    // SP0 goes out.
    close_port();
    platform::MsgBox(std::string("The Carriage is now in a Sensor adjust position, adjust the sensor Pot while using the "
                                 "up/down keys to pass over the ink mark") +
                     "\r" + "When test is complete click OK");
    send_to_device({"SP0;"});
}

void Form34::Command7_Click() {
    auto& scan = forms::get<Form35>();
    scan.show();
    // Runs the scan at once, so the window opens already filled.
    scan.Command2_Click();
}

// "Ignore/Plot": the plot that the jet report held goes on.
void Form34::Command5_Click() {
    hide();
    unload();
    forms::get<Form13>().plot_form13();
}

void Form34::Command1_Click() {
    // Nothing is undone here: Text4_Change never stored the bad text, so the config still holds
    // the limit named in the message.
    if (!typed_limit(Text4.text()))
        platform::MsgBox("The Maximum number of non working jets must be a number, " +
                         std::to_string(cfg().max_bad_jets) + " is kept");
    if (settings_changed == 1) save_config();
    hide();
    unload();
}

void Form34::Check1_Click() {
    // Any check value other than 1 stores 0.
    cfg().scan_before_plot = static_cast<uint8_t>(Check1.value() == 1);
    settings_changed = 1;
}

// Typing changes the limit only while the box holds a number.
void Form34::Text4_Change() {
    auto limit = typed_limit(Text4.text());
    if (!limit) return;
    cfg().max_bad_jets = *limit;
    settings_changed = 1;
}
