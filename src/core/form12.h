// The "Wait" window: shown while a store command settles in the plotter.
#pragma once
#include "platform/controls.h"

class Form12 : public platform::Form {
public:
    platform::TextBox Text1{this, "Text1"};

    Form12();
    void Form_Load() override;
};
