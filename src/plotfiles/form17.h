// The text height dialog: labels drawn at a height of the operator's, or as the file says.
#pragma once
#include "platform/controls.h"

class Form17 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Text height (mm)"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label2{this, "Label2", "Height Defined by :-"};
    platform::OptionButton Option1{this, "Option1", "User "};
    platform::OptionButton Option2{this, "Option2", " File"};
    platform::Label Label3{this, "Label3", "Note:- Only effects files which use the                 'Vizor' Fonts"};
    platform::CommandButton Command1{this, "Command1", "Apply/Exit"};

    Form17();
    void Form_Load() override;
    void Option1_Click();
    void Option2_Click();
    void Command1_Click();
};
