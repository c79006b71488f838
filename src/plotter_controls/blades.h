// What the blade and punch dialogs share: commands made from their boxes (a box that goes to the
// cutter as typed, or as a number, must hold a plain number), the delays group, the save that
// stores each changed group, and the fill from the reply fields.
#pragma once
#include <string>
#include <vector>

#include "platform/controls.h"
#include "plotter_controls/device_talk.h"

// The commands of one group, built box by box; the first box refused (the operator told which)
// stops it, and a refused group sends nothing. A box goes only when it holds a number within the
// range the cutter takes: the one its caption gives, else what its field holds on the wire.
class BladeCommands {
public:
    // "!" + letter + the box's text + ";".
    BladeCommands& typed(const char* letter, const platform::TextBox& box, const std::string& what, Range range = {});
    // "!" + letter + the box's number times scale, in its shortest form + ";".
    BladeCommands& scaled(const char* letter, const platform::TextBox& box, double scale, const std::string& what);
    // The same, to the nearest whole number.
    BladeCommands& whole(const char* letter, const platform::TextBox& box, double scale, const std::string& what);
    // The tool up ("!g") and down ("!h") delays.
    BladeCommands& delays(const platform::TextBox& up, const platform::TextBox& down, const std::string& tool);
    bool refused() const { return refused_; }
    const std::vector<std::string>& commands() const { return commands_; }

private:
    bool number_in(const platform::TextBox& box, const std::string& what, Range range);
    std::vector<std::string> commands_;
    bool refused_ = false;
};

// Sends each group that holds commands, each followed by the store command, on a port opened and
// closed for it. False, nothing sent, when a group was refused or there is no plotter to set.
bool store_groups(const std::vector<BladeCommands>& groups);
// Sends the commands at once without storing them (the test buttons). False, nothing sent, when
// they were refused or there is no plotter to set.
bool send_unstored(const BladeCommands& commands, const std::string& figure = "");

// Reply field n, as it came.
const std::string& blade_field(int n);
// Reply field n as a number divided by `divisor`, as a box shows it.
std::string blade_field_over(int n, double divisor);
// The blade dialogs give the cutter's controls back when they close.
void return_to_cutter_controls();
