// "Simulate Plotting": the drawing redrawn slowly, a wait before each Vector, so that pen and
// knife changes can be watched in plotting order.
#pragma once
#include "platform/controls.h"

class Form67 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Speed (Fast = 1)"};
    platform::TextBox Text1{this, "Text1"};
    platform::CommandButton Command2{this, "Command2", "Simulate"};
    platform::CommandButton Command3{this, "Command3", "Stop"};
    platform::CommandButton Command1{this, "Command1", "Exit"};
    platform::Label Label2{this, "Label2",
                           "Simulates Plotting by showing the Plot Slowly on the Screen, so as Pen and Knife Changes "
                           "can be seen and any Speed issues."};

    Form67();

    void Form_Load() override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
};
