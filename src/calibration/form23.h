// The calibration menu "Plotter Calibration ": the test plots from which the operator measures
// the plotter's errors, by model, and the dialogs into which the measurements go.
#pragma once
#include "platform/controls.h"

class Form23 : public platform::Form {
public:
    platform::Label Label6{this, "Label6", "Normal Calibration :-"};
    platform::Label Label10{this, "Label10", "Plots a 800mm x 800mm Rectangle"};
    platform::CommandButton Command1{this, "Command1", "Plot Calibration Rectangle"};
    platform::Label Label1{this, "Label1", "Do First"};
    platform::CommandButton Command2{this, "Command2", "Enter Calibration Values"};
    platform::Label Label2{this, "Label2", "Then Enter size of Rectangle Plotted by Button above"};
    platform::Line Line4{this, "Line4"};
    platform::Label Label9{this, "Label9",
                           "Precision Calibration:-  Plots 2000mm x 800mm Rectangle for more accuracy"};
    platform::CommandButton Command10{this, "Command10", "Plot Precision Calibration  Rectangle"};
    platform::Label Label11{this, "Label11", "Do First"};
    platform::CommandButton Command12{this, "Command12", "Enter Precision Calibration Values"};
    platform::Label Label12{this, "Label12", "Then Enter size of Rectangle Plotted above"};
    platform::CommandButton Command4{this, "Command4", "Reset Calibration"};
    platform::Label Label3{this, "Label3", "Use if Calibration has been Entered incorrectly"};
    platform::CommandButton Command5{this, "Command5", "Frame to Frame Gap"};
    platform::CommandButton Command6{this, "Command6", "Test Pen or Punch to Knife Offset"};
    platform::Line Line3{this, "Line3"};
    platform::CommandButton Command7{this, "Command7", "Frame to Frame Gap"};
    platform::Label Label4{this, "Label4", "For adjustment of consistant frame to frame overlaps or gaps"};
    platform::CommandButton Command8{this, "Command8", "Set Knife to Sensor offset"};
    platform::Label Label5{this, "Label5", "(if fitted)"};
    platform::CommandButton Command9{this, "Command9", "Special Calibration"};
    platform::CommandButton Command3{this, "Command3", "Exit"};

    Form23();
    void Form_Load() override;
    // The 800 mm (32 inch) calibration square; the skew dialog plots it too.
    void Command1_Click();
    // The square with the program's own distance and skew corrections on its corners, so that
    // the skew dialog's re-check shows what a plot from the viewer will get.
    void plot_corrected_square();
    void Command6_Click();
    void Command10_Click();

private:
    void set_visibility();
    void plot_square(bool corrected);
};
