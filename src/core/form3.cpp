/*
 * Lets the operator pick one of six plotter models and, for models 5 and 6, a blade or head type,
 * then turns that choice into settings. Each model option calls model_chosen, which shows the
 * matching frame, stores the model and calls set_frame_size. set_frame_size computes the plot area
 * in mm, keeps it in preset_width_ and preset_length_, and hands it to the viewer. OK reads the
 * options again and derives blade, point removal and head. It then has set_model_defaults copy the
 * presets into the settings and save, and sets the frame break before saving again.
 */
#include "core/form3.h"

#include "core/config_file.h"
#include "core/form1.h"
#include "core/settings.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "viewer/form13.h"

Form3::Form3() : Form("Form3", "Model type") {
    // Each lambda captures its own loop value, so option n passes model code n.
    for (int model = 1; model <= 6; ++model) model_option(model)->on_click = [this, model] { model_chosen(model); };
    Option9.on_click = [this] { set_frame_size(); };
    Option10.on_click = [this] { set_frame_size(); };
    Command1.on_click = [this] { Command1_Click(); };
}

platform::OptionButton* Form3::model_option(int model) {
    switch (model) {
        case 1: return &Option1;
        case 2: return &Option2;
        case 3: return &Option3;
        case 4: return &Option4;
        case 5: return &Option5;
        case 6: return &Option6;
        default: return nullptr;
    }
}

void Form3::Form_Load() {
    const Settings& s = cfg();
    Frame1.set_visible(false);
    Frame2.set_visible(false);
    if (forms::get<Form1>().no_file == 1) forms::get<Form1>().hide();
    if (s.plotter_model == 5) Frame1.set_visible(true);
    if (s.plotter_model == 6) Frame2.set_visible(true);
    // Codes 0, 1 and 3 have their own options; code 2 or any other code checks Option11.
    switch (s.blade_type) {
        case 0: Option7.set_value(true); break;
        case 1: Option8.set_value(true); break;
        case 3: Option12.set_value(true); break;
        default: Option11.set_value(true); break;
    }
    // Any nonzero head value checks the ink jet head option.
    if (s.autofeed_inkjet_head != 0) {
        Option10.set_value(true);
    } else {
        Option9.set_value(true);
    }
}

void Form3::Form_Unload(int& cancel) {
    (void)cancel;
    forms::get<Form1>().first_installation_window_closed(*this);
}

// Only the cutters have blades (the static one) or head types (the autofeed one).
void Form3::model_chosen(int model) {
    Frame1.set_visible(model == 5);
    Frame2.set_visible(model == 6);
    cfg().plotter_model = static_cast<int16_t>(model);
    set_frame_size();
}

void Form3::set_frame_size() {
    Settings& s = cfg();
    // Models 1 to 4 get 6000 by 1800, and model 5 narrows to 2100. Model 6 is 900 by 1820, less
    // inkjet_frame/40 in width and 60 in length with the ink jet head: inkjet_frame 1200 gives 870
    // by 1760.
    int32_t width = 6000;
    int32_t length = 1800;
    if (s.plotter_model == 5) width = 2100;
    if (s.plotter_model == 6) {
        width = 900;
        length = 1820;
        if (Option10.value()) {
            width -= forms::get<Form1>().inkjet_frame / 40;
            length -= 60;
        }
    }
    preset_width_ = width;
    preset_length_ = length;
    s.flip_x = 0;
    auto& viewer = forms::get<Form13>();
    viewer.xframe_d = width;
    viewer.yframe_d = length;
}

void Form3::set_model_defaults() {
    Settings& s = cfg();
    // Model 4 keeps its own baud code; every other model gets 960.
    if (s.plotter_model != 4) s.baud_div10 = 960;
    s.frame_width = preset_width_;
    s.frame_length = preset_length_;
    save_config();
}

void Form3::Command1_Click() {
    Settings& s = cfg();
    // The last checked option wins. With none checked, the model keeps its earlier value, and only
    // a 0 there stops OK below.
    for (int model = 1; model <= 6; ++model)
        if (model_option(model)->value()) s.plotter_model = static_cast<int16_t>(model);
    s.point_removal = 0;
    // The wheel blades of the static cutter need point removal.
    if (Option7.value()) {
        s.blade_type = 0;
    } else if (Option8.value() && s.plotter_model == 5) {
        s.blade_type = 1;
        s.point_removal = 1;
    } else if (Option12.value() && s.plotter_model == 5) {
        s.blade_type = 3;
        s.point_removal = 1;
    } else if (Option11.value()) {
        s.blade_type = 2;
    }
    // The head flag is 1 only when model 6 is checked and the knife/pen head is not.
    s.autofeed_inkjet_head = Option6.value() && !Option9.value() ? 1 : 0;
    if (s.plotter_model == 0) {
        platform::MsgBox("please select a model");
        return;
    }
    // set_model_defaults saves once before the model-specific values below are set; the final
    // save_config stores those values.
    set_model_defaults();
    // The frame break is 20000 for models 1 to 4 and 400000 for model 5. For model 6 it is 36000,
    // less inkjet_frame with the ink jet head (36000 - 1200 = 34800). Models 1 to 4 also clear the
    // drill and punch options.
    if (s.plotter_model < 5) {
        s.change_drill_tool = 0;
        s.substitute_punch = 0;
        s.remove_cross_in_drill = 0;
        preset_frame_break_ = 20000;
    } else if (s.plotter_model == 5) {
        preset_frame_break_ = 400000;
    } else if (s.plotter_model == 6) {
        preset_frame_break_ = 36000;
        if (s.autofeed_inkjet_head == 1) preset_frame_break_ -= forms::get<Form1>().inkjet_frame;
    }
    s.frame_break_length = preset_frame_break_;
    if (s.plotter_model <= 4) s.pen_before_knife = 0;
    save_config();
    hide();
    // OK only hides the dialog, so it reports the close itself, as Form_Unload does on an unload.
    forms::get<Form1>().first_installation_window_closed(*this);
}
