// The "Flip X" dialog: the plot mirrored along x, for plotting on the reverse side.
#pragma once
#include "platform/controls.h"

class Form69 : public platform::Form {
public:
    platform::CheckBox Check1{this, "Check1", "Filp X - Reverse side plot"};
    platform::CommandButton Command1{this, "Command1", "Save/Exit"};

    Form69();
    void Form_Load() override;
    void Check1_Click();
    void Command1_Click();
};
