// "Calibration reset": both scale factors back to 1.0 after the operator confirms.
#pragma once
#include <cstdint>

#include "platform/controls.h"

class Form4 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Are you sure you wish to reset the Calibration ?"};
    platform::OptionButton Option1{this, "Option1", "No"};
    platform::OptionButton Option2{this, "Option2", "Yes"};
    platform::CommandButton Command1{this, "Command1", "OK"};

    Form4();
    void Form_Load() override;
    void Command1_Click();

    uint8_t answer = 0;  // 1 once "Yes" is chosen
};
