// The notice shown while a plot file is read.
#pragma once
#include <string>

#include "platform/controls.h"

class Form31 : public platform::Form {
public:
    platform::TextBox Text1{this, "Text1", "Finding File - Please Wait"};

    Form31();
    void Form_Load() override;
    // Shows the notice with a text of the reader's; and puts it away again.
    void show_notice(const std::string& text);
    void hide_notice();
};

// Points the readers' notice at this window.
void link_reading_notice();
