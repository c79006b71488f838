#include "viewer/form14.h"

#include <string>

#include "core/config_file.h"
#include "core/language.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "viewer/display.h"
#include "viewer/form13.h"

Form14::Form14() : Form("Form14", "Border Size") {
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
}

void Form14::Form_Load() {
    set_captions(14, 1, Label1, Label2, Label3, Label6, Command1);
    Text1.set_text(std::to_string(cfg().frame_width));
    Text2.set_text(std::to_string(cfg().frame_length));
}

std::optional<int32_t> Form14::size_in(const platform::TextBox& box) {
    const double mm = platform::round_half_even(platform::Val(box.text()));
    if (mm < kSmallest || mm > kLargest) return std::nullopt;
    return static_cast<int32_t>(mm);
}

// A size below 1 mm would leave the viewer nothing to fit its scale to: it is refused and the
// dialog stays open. A viewer that is not open draws the new border when it opens.
void Form14::Command1_Click() {
    const auto width = size_in(Text1), length = size_in(Text2);
    if (!width || !length) {
        platform::MsgBox("The Border Size must be from " + std::to_string(kSmallest) + " to " +
                         std::to_string(kLargest) + " mm in X and in Y");
        return;
    }
    Settings& s = cfg();
    s.frame_width = *width;
    s.frame_length = *length;
    save_config();
    if (Form13& viewer = forms::get<Form13>(); viewer.loaded()) {
        viewer.Cls();
        viewer.screen_scale();
        viewer::display_plot();
    }
    unload();
}

void Form14::Command2_Click() {
    const Form13& viewer = forms::get<Form13>();
    Settings& s = cfg();
    s.frame_width = viewer.xframe_d;
    s.frame_length = viewer.yframe_d;
    Text1.set_text(std::to_string(s.frame_width));
    Text2.set_text(std::to_string(s.frame_length));
}
