// The "Merge Settings" dialog: the paper width that merged markers are placed across, and the
// smallest gap between them.
#pragma once
#include "platform/controls.h"

class Form46 : public platform::Form {
public:
    platform::Label Label1{this, "Label1",
                           "To fit the Patterns correctly and to make full use of the  Paper Width, enter your Paper "
                           "width below :-"};
    platform::Label Label2{this, "Label2",
                           "A Border of 12mm each side is automatically Subtracted so Plotting is not too close to "
                           "the papers edge "};
    platform::Label Label3{this, "Label3", "Paper Width used"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label4{this, "Label4", "Minimum Gap Between Marker/Pattern files"};
    platform::TextBox Text2{this, "Text2"};
    platform::Label Label5{this, "Label5", "Recall Defaults"};
    platform::CommandButton Command2{this, "Command2", "Recall"};
    platform::CommandButton Command3{this, "Command3", "Apply"};
    platform::CommandButton Command1{this, "Command1", "Save/Exit"};

    Form46();
    void Form_Load() override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

private:
    // Takes both values from the boxes and saves them; false (the operator told) when one is
    // out of range.
    bool store_values();
    void fit_viewer(bool redraw);
};
