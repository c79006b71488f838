// "Oscillating Blade Settings": over cut, lift angle, blade offset and the up and down delays, with
// two buttons that set the offset without storing it.
#pragma once
#include <cstdint>

#include "platform/controls.h"

class Form56 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Over Cut (mm)"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label2{this, "Label2", "Lift Angle"};
    platform::TextBox Text2{this, "Text2"};
    platform::Label Label3{this, "Label3", "Blade Up Delay"};
    platform::TextBox Text3{this, "Text3"};
    platform::Label Label4{this, "Label4", "Blade Down Delay"};
    platform::TextBox Text4{this, "Text4"};
    platform::Label Label6{this, "Label6", "Blade offset (Degree)"};
    platform::TextBox Text5{this, "Text5"};
    platform::CommandButton Command2{this, "Command2", "Test Offset"};
    platform::CommandButton Command3{this, "Command3", "Show Offset"};
    platform::CommandButton Command1{this, "Command1", "Save/Exit"};

    Form56();
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    // Changed flags: cut, angle and offset (A), the delays (B).
    uint8_t blade_changed = 0, delays_changed = 0;
};
