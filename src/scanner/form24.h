// "Scanner Calibration": the steps of the scanner's calibration, and the reset of its factors.
#pragma once
#include "platform/controls.h"

// Lays out the calibration steps in the order its labels give: Match Scanned Joins first, then
// Enter Calibration Values, with Auto Cal CCD beside them, each opening its own dialog. Reset
// Calibration asks for confirmation before sending factors of 10000, and Exit clears Form1's
// disable_oncom, which loading set.
class Form24 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Only use if Calibration has been corrupted "};
    platform::CommandButton Command1{this, "Command1", "Reset Calibration"};
    platform::Label Label2{this, "Label2", "Do first"};
    platform::CommandButton Command4{this, "Command4", "Match Scanned Joins"};
    platform::Label Label3{this, "Label3", "Only do after the match between scans has been set correclly above"};
    platform::CommandButton Command2{this, "Command2", "Enter Calibration Values"};
    platform::CommandButton Command5{this, "Command5", "Auto Cal CCD"};
    platform::CommandButton Command3{this, "Command3", "Exit"};

    Form24();
    void Form_Load() override;
    void Command1_Click();
    void Command3_Click();
    void reset_calibration();
};
