// "Paused": the plot run waits before a marker until the operator goes on or leaves the run to
// amend the queue. The run shows it, waits for que_next and closes it.
#pragma once
#include "platform/controls.h"

class Form70 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", ""};
    platform::CommandButton Command1{this, "Command1", " Continue "};
    platform::CommandButton Command2{this, "Command2", "Exit Queue and Amend"};

    Form70();

    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Command1_Click();
    void Command2_Click();
};
