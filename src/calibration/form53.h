// "Skew": the error seen between the folded halves of the calibration square, which the program
// takes off every point of a plot from the viewer as a shear of X in proportion to Y.
#pragma once
#include "platform/controls.h"

class Form53 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Please do in order"};
    platform::CommandButton Command1{this, "Command1", "Plot Calibration Rectangle"};
    platform::Label Label2{this, "Label2", "Fold paper in half with ink lines facing  and aline right edge and top right corner "};
    platform::Label Label3{this, "Label3", "Always fold printed sides together"};
    platform::Label Label4{this, "Label4", "Look for error here"};
    platform::Label Label5{this, "Label5", "Important always ensure the test strip is in this postion"};
    platform::Label Label6{this, "Label6", "Error seen in mm"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label7{this, "Label7", "If top sheet is higher then bottom enter  error amount as positive "};
    platform::Label Label8{this, "Label8", "If top sheet is lower then botom enter error amount as negative"};
    platform::Label Label9{this, "Label9", "Plot Retangle again and re-check error is now corrected"};
    platform::Label Label10{this, "Label10",
                            "The Calibation value set will only be used when Vizor is used, The value is not stored "
                            "in the Plotters memory"};
    platform::CommandButton Command2{this, "Command2", "Save/Exit"};

    Form53();
    void Form_Load() override;
    void Command1_Click();
    void Command2_Click();

private:
    // Takes the typed error into the settings value; false (and the operator told) when it is
    // not a number.
    bool take_skew_error();
};
