// "Scan Calibration": new X and Y scale factors from a scanned 500 x 500 mm card.
#pragma once
#include "platform/controls.h"

class Form25 : public platform::Form {
public:
    platform::Label Label1{this, "Label1",
                           "Scan 500 x 500 card then enter the size you see on sreeen so as correction can be made, "
                           "enter values in mm only"};
    platform::Label Label2{this, "Label2", "Current X and Y Calibration Factors"};
    platform::TextBox Text4{this, "Text4"};
    platform::TextBox Text5{this, "Text5"};
    platform::Label Label3{this, "Label3", "New X measurement"};
    platform::Label Label4{this, "Label4", "(Across page)"};
    platform::TextBox Text1{this, "Text1", "500"};
    platform::Label Label5{this, "Label5", "New Y measurement"};
    platform::Label Label6{this, "Label6", "(down page)"};
    platform::TextBox Text2{this, "Text2", "500"};
    platform::CommandButton Command1{this, "Command1", "OK/Save"};

    Form25();
    void Form_Load() override;
    void Command1_Click();

private:
    double rx_ = 0, ry_ = 0;  // what a 500 mm card measures at the current factors, mm
};
