// "Scan Test": the service engineer's window for the lens and the lamp on the carriage.
#pragma once
#include "platform/controls.h"

class Form29 : public platform::Form {
public:
    platform::Label Label1{this, "Label1",
                           " This is used for Setting the Lense and Lamp on the Carriage, and should only be used by a "
                           "Service Engineer"};
    platform::CommandButton Command1{this, "Command1", "Start one pass Scan"};
    platform::CommandButton Command3{this, "Command3", "Lamp ON"};
    platform::CommandButton Command4{this, "Command4", "Lamp OFF"};
    platform::CommandButton Command5{this, "Command5", "Bed CleanTests"};
    platform::CommandButton Command2{this, "Command2", "Exit"};

    Form29();
    void Command1_Click();
    void Command3_Click();
    void Command4_Click();
};
