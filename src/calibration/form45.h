// "Frame to Frame Adjust": the X frame join of the autofeed cutter, "!x" n ";".
#pragma once
#include "platform/controls.h"

class Form45 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "X Adjustment in mm between  -10 to +10mm in 0.1mm steps"};
    platform::TextBox Text1{this, "Text1", "Text1"};
    platform::Label Label2{this, "Label2", "For Auto Feed units only"};
    platform::CommandButton Command1{this, "Command1", "Exit/Save"};

    Form45();
    void Form_Load() override;
    void Command1_Click();
};
