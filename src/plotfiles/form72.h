// "Cross and Circle detection": when a drawn circle counts as a drill hole to punch, and which
// cross removal follows it.
#pragma once
#include "platform/controls.h"

class Form72 : public platform::Form {
public:
    platform::Label Label3{this, "Label3", "Substitution for Circle to Punch detection settings"};
    platform::Label Label1{this, "Label1", "Min Number of Vectors in Circle"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label2{this, "Label2", "Max Number of Vectors in Circle"};
    platform::TextBox Text2{this, "Text2"};
    platform::Label Label4{this, "Label4", "Max Circle Diameter (mm)"};
    platform::TextBox Text3{this, "Text3"};
    platform::Label Label5{this, "Label5", "Cross removal detection settings "};
    platform::OptionButton Option1{this, "Option1", "Remove Cross after Circle (StyleCad)"};
    platform::OptionButton Option2{this, "Option2", "Remove Cross after Circle (Pads)"};
    platform::CommandButton Command2{this, "Command2", "Defaults"};
    platform::CommandButton Command1{this, "Command1", "Apply/Exit"};

    Form72();
    void Form_Load() override;
    void Command1_Click();
    void Command2_Click();
};
