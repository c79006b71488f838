// "OK/Save" of the "Plotter Controls" dialog: every group whose changed flag is set goes to the
// plotter in a fixed order, then the store command; the dialog closes and the main window shows.
// Typed values that go to the plotter as typed go only when they are plain numbers, and a command
// whose choice gives no value is not sent.
#include <cmath>
#include <initializer_list>
#include <utility>

#include "core/config_file.h"
#include "core/firmware.h"
#include "core/form1.h"
#include "core/link.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotter_controls/device_talk.h"
#include "plotter_controls/form7.h"
#include "plotter_controls/inkjet.h"

namespace {

using platform::OptionButton;

// The code of the chosen option of a group; nothing when none is chosen.
std::optional<int> option_code(std::initializer_list<std::pair<const OptionButton*, int>> options) {
    for (auto [option, code] : options)
        if (option->value()) return code;
    return std::nullopt;
}

// "High" 1, "Medium" 2, "Low" 3, in any letter case.
std::optional<int> speed_code_of(const std::string& text) {
    const std::string t = platform::to_lower_ascii(text);
    if (t == "high") return 1;
    if (t == "medium") return 2;
    if (t == "low") return 3;
    return std::nullopt;
}

void send_if(const std::optional<std::string>& command) {
    if (command) port_output(*command);
}

std::optional<std::string> command_of(const char* letter, std::optional<int> code) {
    if (!code) return std::nullopt;
    return device_command(letter, *code);
}

}  // namespace

std::vector<std::string> Form7::line_match_commands() {
    std::vector<std::string> out;
    if (auto typed = typed_number(Text3, "Line Match")) out.push_back("!j" + *typed + ";");
    if (ver_above(50.0)) {
        if (auto centre = typed_command("K", Text6, "Centre Line Offset")) out.push_back(*centre);
    }
    return out;
}

// The cap position from 1 to 99, negative while capping is off.
std::optional<std::string> Form7::cap_command() const {
    return typed_command("q", Text12, "Cap Position", {-99, 99});
}

// The edge offset in mm, held between `smallest` and 45 (the operator told when it was not), in
// the plotter's steps of 0.1874 mm.
std::optional<std::string> Form7::edge_offset_command(int smallest) {
    if (!platform::is_plain_number(Text1.text())) {
        platform::MsgBox("Edge Lines Offset must be a number, value entered not sent");
        return std::nullopt;
    }
    if (box_number(Text1) > 45) {
        platform::MsgBox("Edge Value to large, Max 45");
        Text1.set_text("45");
    } else if (box_number(Text1) < smallest) {
        platform::MsgBox("Edge Value to small, Min " + std::to_string(smallest));
        Text1.set_text(std::to_string(smallest));
    }
    return device_command("i", platform::Int(box_number(Text1) / 0.1874 + 0.5));
}

std::optional<std::string> Form7::feed_speed_command() const {
    return command_of("H", option_code({{&Option11, 2}, {&Option12, 3}}));
}

int Form7::head_count() const {
    if (Option7.value()) return 1;
    if (Option8.value()) return 2;
    if (Option16.value()) return 3;
    if (Option17.value()) return 4;
    return 0;
}

// What is checked before anything is sent or kept: a plotter to talk to and a plot width, where the
// box holds one (it stays empty on plotters without the line-match frame).
bool Form7::entries_can_be_saved() {
    const std::string width = Text8.text();
    if (!width.empty() && (!platform::is_plain_number(width) || !platform::fits_CLng(platform::Val(width)))) {
        platform::MsgBox("The Plot Width must be a number in mm, nothing has been saved");
        return false;
    }
    return device_port_ready();
}

void Form7::Command1_Click() {
    // The port first: when it does not open, nothing is kept either.
    if (!entries_can_be_saved() || !open_device_port()) return;
    if (!Text8.text().empty()) cfg().plot_width_mm = platform::CLng(platform::Val(Text8.text()));
    save_config();
    send_groups();
    if (ver_at_least(10.0) && cfg().plotter_model != 5) {
        if (enables_changed == 1) send_enables();
        if (Check1.value() != 1) send_if(command_of("L", line_width_code(Combo3.text())));
        if (baud_changed == 1) change_baud();
        store_and_wait();
    }
    close_port();
    unload();
    forms::get<Form1>().show();
}

void Form7::send_groups() {
    if (after_plot_feed_changed == 1) {
        port_output(device_command("l", Check6.value() == 1 ? 1 : 0));
        after_plot_feed_changed = 0;
    }
    if (line_match_changed == 1)
        for (const std::string& c : line_match_commands()) port_output(c);
    if (take_up_power_changed == 1) {
        // 1 is the take-up sensor's own setting, and 0 is sent as 1.
        if (auto power = typed_value(Text5, "Take-up Power", {0, 1000}))
            port_output(device_command("s", *power == 0 ? 1 : *power));
    }
    if (edge_offset_changed == 1) send_if(edge_offset_command(3));
    if (feed_speed_changed == 1) send_if(feed_speed_command());
    if (keypad_changed == 1) send_if(command_of("$", option_code({{&Option14, 0}, {&Option15, 1}})));
    if (head_offsets_changed == 1) {
        // The cap position goes only when the plotter gave it or the operator typed one.
        const std::vector<std::string> heads =
            commands_of({head2_command(), device_command("X", 0), head_count() >= 3 ? head3_command() : std::nullopt,
                         head_count() == 4 ? head4_command() : std::nullopt,
                         cap_known == 1 ? cap_command() : std::nullopt});
        for (const std::string& c : heads) port_output(c);
    }
    if (extra_wide_changed == 1) send_if(extra_wide_command());
    if (line_density_changed == 1) send_if(command_of("D", option_code({{&Option5, 0}, {&Option6, 1}})));
    if (feed_type_changed == 1) {
        if (auto feed_type = command_of("F", option_code({{&Option3, 0}, {&Option4, 1}}))) {
            port_output(*feed_type);
            port_output(kStoreCommand);
        }
    }
    // The oldest pen plotters take their speed and acceleration from the dialog on every save.
    const int16_t model = cfg().plotter_model;
    if (ver_below(5.0) && model != 2 && model != 4 && model != 5) {
        send_if(command_of("a", speed_code_of(Combo2.text())));
        send_if(command_of("v", speed_code_of(Combo1.text())));
    }
    if (origin_changed == 1) send_if(command_of("p", option_code({{&Option1, 1}, {&Option2, 2}})));
}

void Form7::send_enables() {
    if (margin_known == 1) {
        if (auto margin = typed_number(Text13, "Paper Cut off Margin")) port_output("!r" + *margin + ";");
    }
    if (strip_known == 1) send_if(test_strip_command(Text14));
    port_output(device_command("S", Check1.value()));
    const bool take_up = Check2.value() == 1, paper_out = Check3.value() == 1;
    port_output(device_command("T", take_up && paper_out ? 3 : paper_out ? 2 : take_up ? 1 : 0));
}

// The plotter moves to the new rate at once: the port follows it before the store goes out.
void Form7::change_baud() {
    const int32_t code = Option10.value() ? 3840 : 960;
    port_output(device_command("b", code));
    platform::MsgBox("Baud Rate Changed");
    cfg().baud_div10 = code;
    save_config();
    close_port();
    open_port();
}
