// The "Model type" dialog: the plotter model the whole program tests, the cutter's blade and the
// autofeed cutter's head, and the presets of each model: its plot area and its settings defaults.
#pragma once
#include <cstdint>

#include "platform/controls.h"

class Form3 : public platform::Form {
public:
    platform::OptionButton Option1{this, "Option1", "Arden II and Arden2000 -  Pen Plotter"};
    platform::OptionButton Option2{this, "Option2", "Borvex - Pen Plotter"};
    platform::OptionButton Option3{this, "Option3", "QZ and Arden I - Pen Plotter"};
    platform::OptionButton Option4{this, "Option4", "Inkora - Ink Jet Plotter Range"};
    platform::OptionButton Option5{this, "Option5", "Tandro Cutter"};
    platform::OptionButton Option6{this, "Option6", "Tandro Cutter  with Auto Feed"};
    platform::Frame Frame1{this, "Frame1", "Blade Type"};
    platform::OptionButton Option7{Frame1, "Option7", "Trailing Knife + Pen"};
    platform::OptionButton Option8{Frame1, "Option8", "Single Ply - Wheel + Punch"};
    platform::OptionButton Option11{Frame1, "Option11", "Oscillating"};
    platform::OptionButton Option12{Frame1, "Option12", "Single Ply - Wheel + Pen"};
    platform::Frame Frame2{this, "Frame2", "Type"};
    platform::OptionButton Option9{Frame2, "Option9", "Trailing Knife/Pen"};
    platform::OptionButton Option10{Frame2, "Option10", "Trailng Knife/Ink Jet "};
    platform::Label Label1{Frame2, "Label1", "(Reduces X by 30mm and Y by 60mm)"};
    platform::CommandButton Command1{this, "Command1", "OK"};

    Form3();
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Command1_Click();

    // Computes the chosen model's plot area and gives it to the viewer.
    void set_frame_size();
    // Puts the model's baud code and plot area into the settings and saves them.
    void set_model_defaults();
    // The option of a model code 1 to 6; none for any other code.
    platform::OptionButton* model_option(int model);

private:
    void model_chosen(int model);

    // The presets survive between calls: the dialog is hidden, not unloaded, by OK.
    int32_t preset_width_ = 0;         // mm
    int32_t preset_length_ = 0;        // mm
    int32_t preset_frame_break_ = 0;   // plotter units
};
