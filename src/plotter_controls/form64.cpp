#include "plotter_controls/form64.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/config_file.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"

namespace {

struct SpeedBox {
    platform::TextBox Form64::*box;
    int16_t Settings::*value;
    const char* name;
};

const SpeedBox kSpeedBoxes[] = {
    {&Form64::Text1, &Settings::top_pen_speed, "Top Pen Speed"},
    {&Form64::Text2, &Settings::top_knife_speed, "Top Knife Speed"},
    {&Form64::Text3, &Settings::curve_speed, "Curve Speed"},
    {&Form64::Text4, &Settings::start_speed, "Start Speed"},
};

// A speed as typed: a whole number that the settings can hold, else nothing.
std::optional<int16_t> typed_speed(const std::string& text) {
    auto v = platform::whole_number_within(text, INT16_MIN, INT16_MAX);
    if (!v) return std::nullopt;
    return static_cast<int16_t>(*v);
}

}  // namespace

Form64::Form64() : Form("Form64", "Tandro Speeds") {
    Command1.on_click = [this] { Command1_Click(); };
    for (const SpeedBox& s : kSpeedBoxes) (this->*s.box).on_change = [this] { speeds_changed = 1; };
}

void Form64::Form_Load() {
    for (const SpeedBox& s : kSpeedBoxes) (this->*s.box).set_text(std::to_string(cfg().*s.value));
    speeds_changed = 0;
}

// Only whole numbers a speed can hold are kept; with one that is not, nothing is kept and the
// dialog stays open for the operator to mend it.
void Form64::Command1_Click() {
    if (speeds_changed == 1) {
        std::array<int16_t, 4> speeds{};
        for (size_t i = 0; i < speeds.size(); ++i) {
            auto v = typed_speed((this->*kSpeedBoxes[i].box).text());
            if (!v) {
                platform::MsgBox(std::string(kSpeedBoxes[i].name) +
                                 " must be a whole number from -32768 to 32767, nothing has been saved");
                return;
            }
            speeds[i] = *v;
        }
        for (size_t i = 0; i < speeds.size(); ++i) cfg().*kSpeedBoxes[i].value = speeds[i];
        save_config();
    }
    hide();
    unload();
}
