// The "Baud Rate change" window: tells the operator which rate the link tries next.
#pragma once
#include "platform/controls.h"

class Form38 : public platform::Form {
public:
    platform::TextBox Text1{this, "Text1"};

    Form38();
    void Form_Load() override;
};
