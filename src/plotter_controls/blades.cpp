/*
 * Builds the device commands of the blade and punch dialogs from their text boxes and sends them.
 * Each builder method passes its box through number_in, and once one box is refused no later box
 * is checked or added, so the operator is told about that one box only and the group is left
 * refused. store_groups checks every group before any is sent, then sends each group that holds
 * commands with the store command after it. The last helpers read the reply fields and hand the
 * cutter's controls back.
 */
#include "plotter_controls/blades.h"

#include <optional>

#include "core/link.h"
#include "platform/convert.h"
#include "platform/runtime.h"
#include "plotter_controls/device_talk.h"
#include "plotter_controls/form39.h"

namespace {

constexpr Range kDelays{0, 32000};  // "Range 0 - 32000"

}  // namespace

bool BladeCommands::number_in(const platform::TextBox& box, const std::string& what, Range range) {
    // Once refused_ is set, typed_number is not called again, so later boxes raise no message and
    // every later call also returns false.
    if (!refused_ && !typed_number(box, what, range)) refused_ = true;
    return !refused_;
}

BladeCommands& BladeCommands::typed(const char* letter, const platform::TextBox& box, const std::string& what,
                                    Range range) {
    // The trimmed text goes as typed, not in the plain form typed_number gives: a box holding "
    // 007 " sends "!g007;".
    if (number_in(box, what, range))
        commands_.push_back(std::string("!") + letter + platform::trim(box.text()) + ";");
    return *this;
}

BladeCommands& BladeCommands::scaled(const char* letter, const platform::TextBox& box, double scale,
                                     const std::string& what) {
    // The range is divided by scale so that the value sent stays within it: with scale 10 the box
    // may hold -3276.8 to 3276.7.
    if (number_in(box, what, Range{}.before_scale(scale)))
        commands_.push_back(device_command(letter, box_number(box) * scale));
    return *this;
}

BladeCommands& BladeCommands::whole(const char* letter, const platform::TextBox& box, double scale,
                                    const std::string& what) {
    // Rounds half to even: a box of 0.25 with scale 10 gives 2.5, which is sent as 2.
    if (number_in(box, what, Range{}.before_scale(scale)))
        commands_.push_back(device_command(letter, platform::round_half_even(box_number(box) * scale)));
    return *this;
}

BladeCommands& BladeCommands::delays(const platform::TextBox& up, const platform::TextBox& down,
                                     const std::string& tool) {
    // Chained, so a refused up delay leaves the down delay unchecked and unsent.
    return typed("g", up, tool + " Up Delay", kDelays).typed("h", down, tool + " Down Delay", kDelays);
}

bool store_groups(const std::vector<BladeCommands>& groups) {
    // Every group is checked before any is sent, so a refused group keeps the groups before it
    // from being stored too.
    for (const BladeCommands& group : groups)
        if (group.refused()) return false;
    for (const BladeCommands& group : groups) {
        if (group.commands().empty()) continue;
        // When the port fails to open for a later group, the groups already sent stay stored on
        // the device.
        if (!open_device_port()) return false;
        for (const std::string& command : group.commands()) port_output(command);
        port_output(kStoreCommand);
        close_port();
    }
    return true;
}

bool send_unstored(const BladeCommands& commands, const std::string& figure) {
    if (commands.refused() || !open_device_port()) return false;
    for (const std::string& command : commands.commands()) port_output(command);
    if (!figure.empty()) port_output(figure);
    close_port();
    return true;
}

const std::string& blade_field(int n) { return link().reply_fields[static_cast<size_t>(n)]; }

std::string blade_field_over(int n, double divisor) {
    // A field of "250" with a divisor of 10 gives the text of 25.
    return platform::CStr(platform::Val(blade_field(n)) / divisor);
}

void return_to_cutter_controls() {
    auto& controls = forms::get<Form39>();
    // Only a loaded, hidden form is shown.
    if (controls.loaded() && !controls.visible()) controls.show();
}
