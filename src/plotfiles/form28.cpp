#include "plotfiles/form28.h"

#include <limits>

#include "core/config_file.h"
#include "core/form1.h"
#include "core/form3.h"
#include "core/language.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotfiles/dialog_support.h"
#include "viewer/display.h"
#include "viewer/form13.h"

namespace {
constexpr int32_t kSmallestFrame = 50;                                    // mm
constexpr double kLargestFrame = std::numeric_limits<int32_t>::max() / 40;  // mm
}  // namespace

Form28::Form28() : Form("Form28", "Frame Size") {
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
}

void Form28::Form_Load() {
    set_captions(28, 1, Label1, Label2, Command1, Command2, Check1);
    const Settings& s = cfg();
    Check2.set_value(s.frame_advance_each_file == 1 ? 1 : 0);
    Check3.set_value(s.frame_pause == 1 ? 1 : 0);
    Text1.set_text(platform::CStr(s.frame_break_length / 40.0));
    Check1.set_value(s.internal_frame_breaks == 1 ? 1 : 0);
}

// A frame size that is not a number changes nothing and leaves the dialog open. A large size is
// how framing is switched off, so any size up to what the plotter units hold is taken. A viewer
// that is not open shows the new size when it opens.
void Form28::Command1_Click() {
    Settings& s = cfg();
    auto size = plotfiles::entered_number({Text1, "Frame size (mm)", 0, kLargestFrame,
                                           platform::CStr(s.frame_break_length / 40.0)});
    if (!size) return;
    s.frame_advance_each_file = static_cast<uint8_t>(Check2.value() == 1);
    s.frame_pause = static_cast<uint8_t>(Check3.value() == 1);
    s.internal_frame_breaks = static_cast<uint8_t>(Check1.value() == 1);
    if (*size < kSmallestFrame) {
        Text1.set_text(std::to_string(kSmallestFrame));
        size = kSmallestFrame;
        platform::MsgBox("Min Frame size = 50mm");
    }
    const auto length = static_cast<int32_t>(platform::round_half_even(*size * 40));
    s.frame_break_length = length;
    viewer::display().frame_advance_length = length;
    if (auto& viewer = forms::get<Form13>(); viewer.loaded()) {
        viewer.Label35.set_caption(Text1.text());
        viewer::draw_plot_limits();
    }
    save_config();
    unload();
}

// The model's own defaults: nothing is kept until "Apply/Exit".
void Form28::Command2_Click() {
    Form3& model_dialog = forms::get<Form3>();
    model_dialog.load();  // its presets follow the model once it has loaded, as the model dialog shows them
    model_dialog.set_model_defaults();
    const Settings& s = cfg();
    if (s.plotter_model < 5)
        Text1.set_text("500");
    else if (s.plotter_model == 5)
        Text1.set_text(std::to_string(s.frame_width));
    else if (s.plotter_model == 6)
        Text1.set_text(s.autofeed_inkjet_head == 1 ? "870" : "900");
}
