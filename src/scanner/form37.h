// "Software Options": the scan conversion's point removal angle, shape closing distance and the
// "Remove Points" and "Remove Offset" choices.
#pragma once
#include "platform/controls.h"

class Form37 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Angle for Point Removal"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label2{this, "Label2", "Nearest Point for Shape Closing in 0.025mm units"};
    platform::TextBox Text2{this, "Text2"};
    platform::CheckBox Check1{this, "Check1", "Remove Points"};
    platform::CheckBox Check2{this, "Check2", "Remove Offset"};
    platform::CommandButton Command2{this, "Command2", "Apply"};
    platform::CommandButton Command1{this, "Command1", "Close"};

    Form37();
    void Form_Load() override;
    void Check1_Click();
    void Check2_Click();
    void Command2_Click();

private:
    bool loading_ = false;
};
