// The "Motion Optimize" dialog: Motion Optimization on or off. No menu shows it; the setting
// otherwise keeps the value of the settings file.
#pragma once
#include "platform/controls.h"

class Form50 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Reduces movement of the Pen/Knife "};
    platform::CheckBox Check1{this, "Check1", "Motion Optimization"};
    platform::CommandButton Command1{this, "Command1", "Exit"};

    Form50();
    void Form_Load() override;
    void Command1_Click();
};
