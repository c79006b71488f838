// The "Split Marker" dialog: a marker wider than the paper is plotted in two halves, split at
// the width set here.
#pragma once
#include "platform/controls.h"

class Form44 : public platform::Form {
public:
    platform::Label Label2{this, "Label2", "Splits Marker into two halfs for narrow papers "};
    platform::CheckBox Check1{this, "Check1", "Split On"};
    platform::Label Label1{this, "Label1", "Split Width (mm)"};
    platform::TextBox Text1{this, "Text1"};
    platform::CommandButton Command2{this, "Command2", "Apply"};
    platform::CommandButton Command1{this, "Command1", "Save/Exit"};

    Form44();
    void Form_Load() override;
    void Check1_Click();
    void Command1_Click();
    void Command2_Click();

private:
    // Takes the width from the box; false (the operator told) when it is out of range.
    bool take_split_width();
    void show_file_again();
    bool loading_ = false;  // the box is being ticked by Form_Load, not by the operator
};
