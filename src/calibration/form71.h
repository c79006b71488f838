// "Precision Calibration": the measured 2000 mm x 800 mm figure of the inkjet plotter gives its
// new X and Y scale factors, which are stored in the plotter.
#pragma once
#include "calibration/calibration.h"
#include "platform/controls.h"

class Form71 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Current X and Y Calibration Factors"};
    platform::TextBox Text3{this, "Text3"};
    platform::TextBox Text4{this, "Text4"};
    platform::Label Label10{this, "Label10", "New X measurement (Down Page)"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label11{this, "Label11", "New Y measurement (Across Page)"};
    platform::TextBox Text2{this, "Text2"};
    platform::Label Label2{this, "Label2",
                           "The longer the length used the more precise, but good stable rulers must be used and the "
                           "plot measured imediatley not allowing it to change size with moisture content"};
    platform::CommandButton Command2{this, "Command2", "Save/Exit"};

    Form71();
    void Form_Load() override;
    void Command2_Click();

private:
    // Shows the range message with Retry and Cancel; the operator's answer.
    static int out_of_range(const std::string& axis, double low, double high);
    calibration::Ratios ratios_;  // the plotter's factors when the dialog loaded
};
