// "Offset Adjustment": the X (and on the cutters Y) offset the plotter keeps with "!X". On the
// pen and inkjet plotters X corrects consistent gaps or overlaps between frames; on the cutters X
// and Y set the offset between the knife and the pen or punch.
#pragma once
#include "platform/controls.h"

class Form33 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "X Adjustment in mm between  -15 to +15mm in 0.1mm steps"};
    platform::TextBox Text1{this, "Text1", "0"};
    platform::Label Label3{this, "Label3", "Y Adjustment in mm between -15 to + 15mm in 0.1mm steps"};
    platform::TextBox Text2{this, "Text2", "0"};
    platform::Label Label2{this, "Label2", "Note:-"};
    platform::CommandButton Command1{this, "Command1", "Save/Exit"};

    Form33();
    void Form_Load() override;
    void Command1_Click();
};
