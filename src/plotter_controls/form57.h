// "Wheel Blade Settings": under cut, lift angle, toe-in, wheel offset and the up and down delays,
// with buttons that set the offset or the under cut without storing it and cut a test figure.
#pragma once
#include <cstdint>

#include "platform/controls.h"

class Form57 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Under Cut (mm)"};
    platform::TextBox Text1{this, "Text1"};
    platform::CommandButton Command4{this, "Command4", "Test Under Cut"};
    platform::Label Label2{this, "Label2", "Lift Angle"};
    platform::TextBox Text2{this, "Text2"};
    platform::Label Label3{this, "Label3", "Toe In range 0-10 (defaut = 5) "};
    platform::TextBox Text3{this, "Text3"};
    platform::Label Label4{this, "Label4", "Wheel Up Delay"};
    platform::TextBox Text4{this, "Text4"};
    platform::Label Label5{this, "Label5", "Wheel Down Delay"};
    platform::TextBox Text5{this, "Text5"};
    platform::Label Label7{this, "Label7", "Wheel offset (Degree)"};
    platform::TextBox Text6{this, "Text6"};
    platform::CommandButton Command2{this, "Command2", "Test Offset"};
    platform::CommandButton Command3{this, "Command3", "Show Offset"};
    platform::CommandButton Command1{this, "Command1", "Save/Exit"};

    Form57();
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

    // Changed flags: cut, angle, toe-in and offset (A), the delays (B).
    uint8_t wheel_changed = 0, delays_changed = 0;
};
