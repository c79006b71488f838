// "Drag Blade Settings": the trailing knife's offset and its up and down delays.
#pragma once
#include <cstdint>

#include "platform/controls.h"

class Form55 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Knife Offset"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label2{this, "Label2", "Normal Offset = 0.75mm"};
    platform::Label Label3{this, "Label3", "Note:- If set to 0 can be used for a Pen"};
    platform::Label Label4{this, "Label4", "Knife Up Delay"};
    platform::TextBox Text2{this, "Text2"};
    platform::Label Label5{this, "Label5", "Knife Down Delay"};
    platform::TextBox Text3{this, "Text3"};
    platform::Label Label6{this, "Label6", "Range 0 - 32000"};
    platform::CommandButton Command1{this, "Command1", "Save/Exit"};

    Form55();
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Command1_Click();

    // Changed flags: the offset (A) and the delays (B).
    uint8_t offset_changed = 0, delays_changed = 0;
};
