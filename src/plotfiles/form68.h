// The "Plot Order" dialog: whether the pen's work is always plotted before the knife's.
#pragma once
#include "platform/controls.h"

class Form68 : public platform::Form {
public:
    platform::CheckBox Check1{this, "Check1", "Always Plot Pen before Knife"};
    platform::CommandButton Command1{this, "Command1", "Save Exit"};

    Form68();
    void Form_Load() override;
    void Command1_Click();
};
