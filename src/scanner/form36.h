// "Measure ": the two points clicked on the scan window and the distance between them in mm.
#pragma once
#include "platform/controls.h"

class Form36 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Click on Two points to Measure Betwen"};
    platform::Label Label2{this, "Label2", "Point 1"};
    platform::TextBox Text1{this, "Text1"};
    platform::TextBox Text2{this, "Text2"};
    platform::Label Label3{this, "Label3", "Point 2"};
    platform::TextBox Text3{this, "Text3"};
    platform::TextBox Text4{this, "Text4"};
    platform::Label Label4{this, "Label4", "Distance in mm"};
    platform::TextBox Text5{this, "Text5"};
    platform::CommandButton Command1{this, "Command1", "Close"};

    Form36();
    void Command1_Click();
};
