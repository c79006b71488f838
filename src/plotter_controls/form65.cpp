/*
 * Reads the inkjet settings from the cutter's machine and blade replies into the dialog and tracks
 * the operator's changes with one flag per group. On save it sends the changed offsets, strip and
 * prime type, plus the line width, and then a store command; the card width is kept in the
 * program's own config. The head-count options send the twin offset at once, and the test buttons
 * put any changed offsets ahead of their patterns.
 */
#include "plotter_controls/form65.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/config_file.h"
#include "core/link.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotter_controls/device_talk.h"
#include "plotter_controls/form40.h"
#include "plotter_controls/inkjet.h"
#include "plotter_controls/visibility.h"

namespace {


}  // namespace

Form65::Form65() : Form("Form65", "Inkjet Settings") {
    // Each handler keeps a reference to a member flag, which lives as long as the form.
    auto mark = [](uint8_t& flag) { return [&flag] { flag = 1; }; };
    for (platform::OptionButton* o : {&Option1, &Option2, &Option3, &Option4}) o->on_click = mark(prime_changed);
    Combo3.on_change = mark(line_width_changed);
    Text1.on_change = mark(strip_changed);
    Text2.on_change = mark(head_offset_changed);
    Text3.on_change = mark(centre_offset_changed);
    Option7.on_click = [this] { Option7_Click(); };
    Option8.on_click = [this] { Option8_Click(); };
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
    Command5.on_click = [this] { Command5_Click(); };
    Command7.on_click = [] { forms::get<Form40>().show(); };
    Command8.on_click = [this] { Command8_Click(); };
}

void Form65::Form_Load() {
    loading = 1;
    prime_changed = 0;
    const int32_t width = cfg().plot_width_mm;
    Text8.set_text(width != 0 ? std::to_string(width) : "1820");
    const bool read = dialog_reading(*this, [this] {
        query_machine_settings();
        const auto& f = link().reply_fields;
        const double prime = platform::Val(f[6]);
        platform::OptionButton* const primes[] = {&Option1, &Option2, &Option3, &Option4};
        // Only a whole prime from 0 to 3 checks an option: 2 checks Option3, while 1.5 or 4 checks
        // none.
        if (prime >= 0 && prime <= 3 && prime == std::floor(prime)) primes[static_cast<size_t>(prime)]->set_value(true);
        const double offset = platform::Val(f[4]);
        Text2.set_text(platform::CStr(offset));
        (offset < 0 ? Option7 : Option8).set_value(true);
        // One head hides the offset box and its test; the sign of the offset chose the head option
        // just above.
        set_shown(offset >= 0, Text2, Command2);
        fill_line_widths(Combo3);
        if (platform::is_plain_number(f[1])) show_line_width(Combo3, platform::Val(f[1]));
        Text3.set_text(f[5]);
        query_blade_settings();
        // The test strip is read after query_blade_settings, so every machine field this lambda
        // needs from f is used before that call.
        Text1.set_text(link().reply_fields[9]);
    });
    loading = 0;
    if (!read) return;
    // A prime type that loading chose counts as changed: the save sends it again.
    head_offset_changed = line_width_changed = centre_offset_changed = strip_changed = 0;
}

void Form65::Option7_Click() { head_count_chosen(false); }
void Form65::Option8_Click() { head_count_chosen(true); }

// One head keeps the twin offset as its negative; the choice goes to the cutter at once.
void Form65::head_count_chosen(bool twin) {
    if (loading == 1) return;
    head_offset_changed = 1;
    const double offset = box_number(Text2);
    // Two heads make the offset positive and one head makes it negative: -12 becomes 12 for twin,
    // 12 becomes -12 for one head, and 0 or below stays as it is for one head.
    if (twin || offset > 0) Text2.set_text(platform::CStr(twin ? std::fabs(offset) : -offset));
    send_to_device(commands_of({typed_command("v", Text2, "Twin Head Offset")}));
    set_shown(twin, Text2, Command2);
}

// Builds the centre and twin offset commands for the flagged groups only; head_first, as
// Command8_Click passes it, puts the twin offset ahead of the centre one.
std::vector<std::string> Form65::changed_offsets(bool head_first) {
    auto centre = centre_offset_changed == 1 ? typed_command("j", Text3, "Centre Line Offset") : std::nullopt;
    auto twin = head_offset_changed == 1 ? typed_command("v", Text2, "Twin Head Offset") : std::nullopt;
    return head_first ? commands_of({twin, centre}) : commands_of({centre, twin});
}

void Form65::Command1_Click() {
    const std::string width = Text8.text();
    // The width must be a plain number that CLng can hold, or nothing is saved and the dialog
    // stays open.
    if (!platform::is_plain_number(width) || !platform::fits_CLng(platform::Val(width))) {
        platform::MsgBox("The Card Width must be a number in mm, nothing has been saved");
        return;
    }
    // The port first: when it does not open, nothing is kept either.
    if (!open_device_port()) return;
    cfg().plot_width_mm = platform::CLng(platform::Val(width));
    save_config();
    if (centre_offset_changed == 1) {
        if (auto centre = typed_command("j", Text3, "Centre Line Offset")) port_output(*centre);
    }
    if (strip_changed == 1) {
        if (auto strip = test_strip_command(Text1)) port_output(*strip);
    }
    if (head_offset_changed == 1) {
        if (auto twin = typed_command("v", Text2, "Twin Head Offset")) port_output(*twin);
    }
    if (prime_changed == 1) {
        const platform::OptionButton* const primes[] = {&Option1, &Option2, &Option3, &Option4};
        for (int type = 0; type < 4; ++type)
            if (primes[type]->value()) port_output(device_command("+", type));
    }
    // The line width goes whenever line_width_code yields a code, whether or not
    // line_width_changed is set.
    if (auto code = line_width_code(Combo3.text())) port_output(device_command("L", *code));
    save_config();
    close_port();
    open_port();
    port_output(kStoreCommand);
    close_port();
    unload();
}

// "Test Offset": both heads' strokes side by side.
void Form65::Command2_Click() {
    std::vector<std::string> commands = changed_offsets(false);
    // There are 41 rows from y = 0 to 20000 in steps of 500; each row strokes x 250 to 750 with
    // pen 2, then 1250 to 1750.
    for (long y = 0; y <= 20000; y += 500) {
        const std::string row = std::to_string(y);
        commands.push_back("SP2;PU250," + row + ";PD750," + row + ";");
        commands.push_back("PU1250," + row + ";PD1750," + row + ";");
    }
    commands.push_back("PU0,0;SP0;!G2200;SP0;");
    send_to_device(commands);
}

void Form65::Command5_Click() { send_to_device(line_width_test(Combo3.text())); }

// The line-match "Test": lines across the card.
void Form65::Command8_Click() {
    const std::string width = Text8.text();
    if (!platform::is_plain_number(width) || platform::Val(width) > 10000) {
        platform::MsgBox("The Card Width must be a number in mm, up to 10000");
        return;
    }
    std::vector<std::string> commands = changed_offsets(true);
    commands.push_back("SP2;");
    // The first argument is the card width in units less 2400: 1820 mm gives 1820 x 40 - 2400 =
    // 70400. Two heads pass 4016 as the third argument, one head 2016.
    for (const std::string& s : stroke_rows(platform::Val(width) * 40 - 2400, 0, Option8.value() ? 4016 : 2016))
        commands.push_back(s);
    commands.push_back("PU0,0;SP0;!G4800;SP0;");
    send_to_device(commands);
}
