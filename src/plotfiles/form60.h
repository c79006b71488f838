// "Line type spacing": the lengths of the dashes with which lines of an HP-GL line type are drawn.
#pragma once
#include "platform/controls.h"

class Form60 : public platform::Form {
public:
    platform::Label Label3{this, "Label3", "Line length set (only effects files which use the line type command)"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label1{this, "Label1", "mm Gap"};
    platform::TextBox Text2{this, "Text2"};
    platform::Label Label2{this, "Label2", "mm Length"};
    platform::CommandButton Command1{this, "Command1", "Apply/Save"};

    Form60();
    void Form_Load() override;
    void Command1_Click();
};
