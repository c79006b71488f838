// The "units" dialog: the language of the user interface and whether calibration entries are in
// millimetres or inches.
#pragma once
#include <array>

#include "platform/controls.h"

class Form5 : public platform::Form {
public:
    platform::Frame Frame1{this, "Frame1", "Language"};
    platform::OptionButton Option3{Frame1, "Option3", "English"};
    platform::OptionButton Option4{Frame1, "Option4", "Italian"};
    platform::OptionButton Option5{Frame1, "Option5", "French"};
    platform::OptionButton Option6{Frame1, "Option6", "Portuguese"};
    platform::OptionButton Option7{Frame1, "Option7", "Spanish"};
    platform::OptionButton Option8{Frame1, "Option8", "Cryillic"};
    platform::OptionButton Option1{this, "Option1", "mm"};
    platform::OptionButton Option2{this, "Option2", "Inch"};
    platform::Label Label1{this, "Label1",
                           "Note:- Inch setting only effects the Calibration, all other measurements are in mm"};
    platform::CommandButton Command1{this, "Command1", "OK"};

    Form5();
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Option1_Click();
    void Option2_Click();
    void Command1_Click();

private:
    void set_language_captions();
    // The language options in the order of their codes 1 to 6.
    std::array<platform::OptionButton*, 6> language_options_{&Option3, &Option4, &Option5, &Option6, &Option7, &Option8};
};
