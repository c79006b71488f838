// "Punch Settings": how far the punch turns.
#pragma once
#include <cstdint>

#include "platform/controls.h"

class Form59 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Punch Rotation amount 0 - 360 degrees"};
    platform::TextBox Text1{this, "Text1"};
    platform::CommandButton Command1{this, "Command1", "Save Exit"};

    Form59();
    void Form_Load() override;
    void Command1_Click();

    // Set when Text1 changes and cleared after Form_Load fills it, so only the operator's edits
    // make Command1_Click send the rotation.
    uint8_t rotation_changed = 0;
};
