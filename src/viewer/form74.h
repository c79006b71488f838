// "Copies": puts a number of copies of a queue entry into the queue, in front of it.
#pragma once
#include "platform/controls.h"

class Form74 : public platform::Form {
public:
    platform::Label Label2{this, "Label2", ""};
    platform::Label Label1{this, "Label1", "How Many Copies"};
    platform::ComboBox Combo1{this, "Combo1", "1"};
    platform::CommandButton Command1{this, "Command1", "Add"};

    Form74();

    void Form_Load() override;
    void Command1_Click();

    // The most copies one "Add" puts in.
    static constexpr int kMostCopies = 999;
};
