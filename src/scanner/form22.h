// "Scan Progress": the points of a scan as they come, and its "Stop".
#pragma once
#include "platform/controls.h"

class Form22 : public platform::Form {
public:
    platform::TextBox Text1{this, "Text1", "Waiting for Data"};
    platform::CommandButton Command1{this, "Command1", "Stop"};

    Form22();
    void Command1_Click();
};
