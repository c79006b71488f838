// The "First Installation" page: greets the operator of a new installation beside the port,
// units and model dialogs that start-up opens with it.
#pragma once
#include "platform/controls.h"

class Form10 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Welcome to Marlo"};
    platform::Label Label2{this, "Label2", "No settings were found: this is a new installation."};
    platform::Label Label3{this, "Label3",
                           "Please choose the plotter's port, the units and the plotter model in the windows "
                           "opened beside this page."};
    platform::CommandButton Command1{this, "Command1", "OK"};

    Form10();
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Command1_Click();
};
