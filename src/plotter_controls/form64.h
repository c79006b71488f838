// "Tandro Speeds": four motion speeds of the cutters that the program keeps in its own settings
// and puts at the head of every plot stream it writes; the cutter does not store them.
#pragma once
#include <cstdint>

#include "platform/controls.h"

// The four text boxes are tied to Settings fields by the kSpeedBoxes table in form64.cpp, in the
// order Text1 to Text4. Command1_Click saves all four or none, and only if speeds_changed is 1,
// then hides and unloads.
class Form64 : public platform::Form {
public:
    platform::Label Label1{this, "Label1",
                           "Any changes below are stored by this program and issued to the Plotter when a plot is "
                           "made by this Program only, the changes are"};
    platform::Label Label2{this, "Label2",
                           "not Stored in the Plotters memory, all changes should be made with care as Motor stall "
                           "may occur if speeds are increased above "};
    platform::Label Label3{this, "Label3", "the defaults"};
    platform::Label Label4{this, "Label4", "Top Pen Speed"};
    // Saving checks only that each value is a whole number from -32768 to 32767; the ranges on the
    // labels beside these boxes are not checked.
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label5{this, "Label5", "1 to 40 cm/s"};
    platform::Label Label12{this, "Label12", "H = 23"};
    platform::Label Label6{this, "Label6", "Top Knife Speed"};
    platform::TextBox Text2{this, "Text2"};
    platform::Label Label7{this, "Label7", "1 to 40 cm/s"};
    platform::Label Label13{this, "Label13", "N = 23"};
    platform::Label Label8{this, "Label8", "Curve Speed"};
    platform::TextBox Text3{this, "Text3"};
    platform::Label Label9{this, "Label9", "1 to 40 cm/s"};
    platform::Label Label14{this, "Label14", "L = 5"};
    platform::Label Label10{this, "Label10", "Start Speed"};
    platform::TextBox Text4{this, "Text4"};
    platform::Label Label11{this, "Label11", "0 - 150"};
    // A 0 passes the save check like any other number and is stored as typed.
    platform::Label Label15{this, "Label15", "Setting the value to 0 in any box will use the Plotters internal default values"};
    platform::Label Label16{this, "Label16",
                            "Note:- Above changes will only have effect with Stepper Plotter Firmware versions greater "
                            "than V77.3"};
    platform::CommandButton Command1{this, "Command1", "Exit"};

    Form64();
    void Form_Load() override;
    void Command1_Click();

    // Any of the four boxes sets it. Form_Load clears it after writing the stored speeds into
    // them, so Exit without edits saves nothing.
    uint8_t speeds_changed = 0;
};
