// "Calibrate Knife/Sensor": a pen in the knife holder plots a cross where the sensor looks for mark
// A, the sensor finds it, and the offset between knife and sensor ("!X") is corrected by the error
// it found, or by hand in the offset dialog.
#pragma once
#include <optional>

#include "platform/controls.h"

class Form48 : public platform::Form {
public:
    platform::Label Label1{this, "Label1",
                           "Place Pen in Knife Holder and load clean Paper, click Buttons in order shown below :-"};
    platform::Label Label2{this, "Label2",
                           "Set the Knife presure to minimum while using a Pen in the Knife holder (on contol box)"};
    platform::Label Label3{this, "Label3", "Do First"};
    platform::CommandButton Command4{this, "Command4", "Make Mark"};
    platform::CommandButton Command1{this, "Command1", "Test"};
    platform::Label Label4{this, "Label4", "Error found"};
    platform::TextBox Text1{this, "Text1"};
    platform::TextBox Text2{this, "Text2"};
    platform::CommandButton Command6{this, "Command6", "Auto Correct Error"};
    platform::CommandButton Command2{this, "Command2", "Manual Correct Error"};
    platform::CommandButton Command5{this, "Command5", "Reset "};
    platform::CommandButton Command3{this, "Command3", "Exit"};

    Form48();
    void Form_Load() override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();

private:
    struct Error {
        double x, y;  // plotter units: where the sensor saw the cross less where it was drawn
    };
    // The error of this dialog's last successful "Test": the only correction it sends.
    std::optional<Error> found_;
};
