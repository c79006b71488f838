// "Notches": line-notch removal on or off, and whether and when the removed notches are plotted
// again.
#pragma once
#include <cstdint>

#include "platform/controls.h"

class Form73 : public platform::Form {
public:
    platform::CheckBox Check1{this, "Check1", "Remove Line Notches"};
    platform::CheckBox Check2{this, "Check2", "Replace Modified Line Notches After Cutting Outline"};
    platform::Label Label3{this, "Label3", "Removes Line notches and plots them after the outline cut is complete"};
    platform::Label Label1{this, "Label1", " When to Replace Modified Notches"};
    platform::OptionButton Option1{this, "Option1", "After each Patern Piece"};
    // Option1 stores notch_replace_at_end as 0, and Option2 stores it as 1.
    platform::OptionButton Option2{this, "Option2", "End of Marker"};
    platform::CommandButton Command1{this, "Command1", "Apply/Exit"};

    Form73();
    void Form_Load() override;
    void Command1_Click();

private:
    // Any click on a box or option sets this to 1, and Form_Load resets it to 0. Command1_Click
    // saves and reads the file again only when it is 1.
    uint8_t changed_ = 0;
};
