/*
 * Edits the scan conversion settings held in cfg(). Form_Load copies them into the boxes; a check
 * box change or Apply writes the setting, redraws an open scan window and then saves the
 * configuration file. loading_ keeps the check box handlers from writing the values back while
 * Form_Load fills the boxes.
 */
#include "scanner/form37.h"

#include <optional>
#include <string>

#include "core/config_file.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "scanner/form32.h"

namespace {

// A typed whole number within its range; nothing, with the operator told, for anything else.
std::optional<int16_t> typed_value(const std::string& text, int low, int high, const std::string& what) {
    // A text that is not a whole number in [low, high] gets a message naming the field and its
    // range, e.g. "Angle for Point Removal must be a whole number from 0 to 360".
    if (auto v = platform::whole_number_within(text, low, high)) return static_cast<int16_t>(*v);
    platform::MsgBox(what + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    return std::nullopt;
}

// The scan window redraws with a changed option while it is open.
void redraw_open_scan() {
    auto& window = forms::get<Form32>();
    if (window.open_flag == 1) window.re_draw();
}

}  // namespace

Form37::Form37() : Form("Form37", "Software Options") {
    Check1.on_click = [this] { Check1_Click(); };
    Check2.on_click = [this] { Check2_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
    Command1.on_click = [this] { unload(); };
}

void Form37::Form_Load() {
    const Settings& s = cfg();
    loading_ = true;
    // Remove Offset is offered only while the scan window is open.
    Check2.set_visible(forms::get<Form32>().open_flag == 1);
    Text1.set_text(std::to_string(s.point_removal_angle));
    Text2.set_text(std::to_string(s.shape_closing_distance));
    Check1.set_value(s.remove_points);
    Check2.set_value(s.remove_offset);
    loading_ = false;
}

void Form37::Check1_Click() {
    if (loading_) return;
    cfg().remove_points = static_cast<uint8_t>(Check1.value());
    redraw_open_scan();
    save_config();
}

void Form37::Check2_Click() {
    if (loading_) return;
    cfg().remove_offset = static_cast<uint8_t>(Check2.value());
    redraw_open_scan();
    save_config();
}

void Form37::Command2_Click() {
    auto angle = typed_value(Text1.text(), 0, 360, "Angle for Point Removal");
    if (!angle) return;
    auto distance = typed_value(Text2.text(), 0, 32767, "Nearest Point for Shape Closing");
    if (!distance) return;
    // Neither value is stored until both pass, so a bad distance leaves the angle unchanged as
    // well.
    cfg().point_removal_angle = *angle;
    cfg().shape_closing_distance = *distance;
    redraw_open_scan();
    save_config();
}
