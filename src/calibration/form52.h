// "Code enable": the service code that leads to the distance and skew calibrations.
#pragma once
#include "platform/controls.h"

// Holds no state of its own: an accepted code shows only as Frame1's visibility, which Form_Load
// resets on each load.
class Form52 : public platform::Form {
public:
    platform::Label Label1{this, "Label1",
                           "Please enter code to use special Calibration then click Continue or Exit"};
    platform::TextBox Text1{this, "Text1"};
    platform::CommandButton Command1{this, "Command1", "Continue"};
    platform::CommandButton Command3{this, "Command3", "Exit"};
    // Both buttons in this frame show their calibration dialog and then close this one; they can
    // be reached only after Continue has made the frame visible.
    platform::Frame Frame1{this, "Frame1", "Please select which Calibration you require"};
    platform::CommandButton Command5{Frame1, "Command5", "Skew Calibration"};
    platform::CommandButton Command6{Frame1, "Command6", "Distance Calibration"};

    Form52();
    void Form_Load() override;
    void Command1_Click();
    void Command3_Click();
    void Command5_Click();
    void Command6_Click();
};
