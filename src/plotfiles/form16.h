// "Gerber Drill hole Size": the diameter of Gerber drill holes and of the drill tool's circles.
#pragma once
#include "platform/controls.h"

class Form16 : public platform::Form {
public:
    platform::Label Label2{this, "Label2", "Drill Hole Diameter (mm)"};
    platform::TextBox Text1{this, "Text1", "6.0"};
    platform::Label Label1{this, "Label1", "Set to 0 to disable "};
    platform::Label Label3{this, "Label3", "Note:- Only effects Gerber files "};
    platform::CommandButton Command1{this, "Command1", "OK"};

    Form16();
    void Form_Load() override;
    void Command1_Click();
};
