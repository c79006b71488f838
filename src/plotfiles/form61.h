// "Cut off width": how far across the paper the cut-off line after a plot runs.
#pragma once
#include "platform/controls.h"

class Form61 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Cut Off Width mm"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label2{this, "Label2", "0 = Use Pattern Height"};
    platform::Label Label3{this, "Label3", "Note:- If set wider than available bed size no cut will be made"};
    platform::CommandButton Command1{this, "Command1", "Save/Exit"};

    Form61();
    void Form_Load() override;
    void Command1_Click();
};
