// "Show Scan": the jet sensor's raw scan line, drawn as one ladder per head (a rung per black line
// read) and counted per head.
#pragma once
#include "platform/controls.h"
#include "platform/drawing.h"

class Form35 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Total Lines read"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label2{this, "Label2", "H1 Black Lines"};
    platform::TextBox Text2{this, "Text2"};
    platform::Label Label3{this, "Label3", "H2 Black Lines"};
    platform::TextBox Text3{this, "Text3"};
    platform::Label Label4{this, "Label4", "H3 Black Lines"};
    platform::TextBox Text4{this, "Text4"};
    platform::Label Label5{this, "Label5", "H1 Lines/mm Black"};
    platform::TextBox Text5{this, "Text5"};
    platform::Label Label6{this, "Label6", "H2 Lines/mm Black"};
    platform::TextBox Text6{this, "Text6"};
    platform::Label Label7{this, "Label7", "H3 Lines/mm Black"};
    platform::TextBox Text7{this, "Text7"};
    platform::CommandButton Command2{this, "Command2", "Scan Jets"};
    platform::CommandButton Command1{this, "Command1", "Exit"};
    platform::DrawingSurface Picture1{this, "Picture1"};  // the window's own drawing area

    Form35();
    // "Scan Jets": asks for the scan line once and draws and counts it.
    void Command2_Click();
    void Command1_Click();
};
