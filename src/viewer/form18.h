// "Plot ": asked at "Plot" when the queue holds two or more files: the file on show only, or every
// file of the queue. The plot run goes on from its buttons.
#pragma once
#include <cstdint>

#include "platform/controls.h"

class Form18 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Plot Options"};
    platform::CommandButton Command2{this, "Command2", "Displayed File Only"};
    platform::CommandButton Command3{this, "Command3", "All Files in Queue"};
    platform::CommandButton Command1{this, "Command1", "All Files in Queue"};
    platform::CommandButton Command4{this, "Command4", "Cancel"};

    Form18();

    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

private:
    // Hides and unloads the dialog, then plots what was chosen.
    void return_plot_choice();

    int16_t choice_ = 0;     // 1 the file on show, 2 every queued file
    bool answered_ = false;  // a button closed the dialog
};
