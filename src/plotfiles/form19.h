// "Marker Spacing": the space added between markers and the offset of the whole marker.
#pragma once
#include "platform/controls.h"

class Form19 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Space between Makers (mm)"};
    // The space in whole millimetres, from 0 to 10000. Form_Load fills it from the settings and
    // Command1_Click reads it back.
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label2{
        this, "Label2", "Note:- If Your orignal File has a Space already  set this will add to the original space"};
    platform::Label Label3{this, "Label3", "Offset Marker down page X (mm)"};
    // The X offset in whole millimetres, from -10000 to 10000.
    platform::TextBox Text2{this, "Text2"};
    platform::Label Label4{this, "Label4", "Offset Marker across page Y(mm)"};
    // The Y offset, with the same range as the X offset.
    platform::TextBox Text3{this, "Text3"};
    platform::CommandButton Command1{this, "Command1", "OK"};

    Form19();
    void Form_Load() override;
    void Command1_Click();
};
