// "Scale": the user scale that every point of a file is multiplied by while it is read.
#pragma once
#include "platform/controls.h"

class Form20 : public platform::Form {
public:
    platform::Label Label2{this, "Label2", "Enter Scale (1 = Default)"};
    platform::TextBox Text1{this, "Text1"};
    platform::CommandButton Command1{this, "Command1", "Use Scale"};
    platform::CommandButton Command2{this, "Command2", "Cancel/Exit"};

    Form20();
    void Form_Load() override;
    void Command1_Click();
    void Command2_Click();

private:
    void apply(bool scale_on);
};
