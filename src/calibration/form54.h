// "Sheet Size": asked when a plot with the registration-mark sensor starts; the choice says which
// distance to mark B/C the searches use, and the plot run goes on.
#pragma once
#include "platform/controls.h"

class Form54 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Which Size sheet :-"};
    platform::CommandButton Command1{this, "Command1", "Large Sheet"};
    platform::CommandButton Command2{this, "Command2", "Small Sheet"};

    Form54();
    void Command1_Click();
    void Command2_Click();

private:
    void plot_sheet(uint8_t size);
};
