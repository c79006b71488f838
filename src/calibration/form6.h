// "Enter Calibration": the measured sides of the calibration square (800 mm or 32 inch) give the
// plotter's new X and Y scale factors, which are stored in the plotter.
#pragma once
#include "calibration/calibration.h"
#include "platform/controls.h"

class Form6 : public platform::Form {
public:
    platform::Label Label5{this, "Label5", "Current  X and Y Calibration Factors"};
    platform::TextBox Text4{this, "Text4"};
    platform::TextBox Text5{this, "Text5"};
    platform::Label Label1{this, "Label1", "New X measurement (down page)"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label3{this, "Label3", "mm"};
    platform::Label Label2{this, "Label2", "New Y measurement (across Page)"};
    platform::TextBox Text2{this, "Text2"};
    platform::Label Label6{this, "Label6", "mm"};
    platform::CommandButton Command1{this, "Command1", "Save/Exit"};

    Form6();
    void Form_Load() override;
    void Command1_Click();

private:
    static bool square_in_mm();
    calibration::Ratios ratios_;  // the plotter's factors when the dialog loaded
    double nominal_ = 800;        // side of the square: 800 mm or 32 inch
};
