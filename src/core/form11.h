// The "Progress" window of the plot stream sender. The sender fills and runs it; the firmware
// reading names the block size in it.
#pragma once
#include "platform/controls.h"

class form11 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Sending File:-"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label3{this, "Label3", "File Size ="};
    platform::TextBox Text2{this, "Text2"};
    platform::Label Label4{this, "Label4", "Progress :-"};
    platform::ProgressBar ProgressBar1{this, "ProgressBar1"};
    platform::OptionButton Option1{this, "Option1", "Sending"};
    platform::OptionButton Option2{this, "Option2", "Held"};
    platform::OptionButton Option3{this, "Option3", "Error"};
    platform::Label Label6{this, "Label6", "Data Flow"};
    platform::TextBox Text4{this, "Text4", "", true};
    platform::Label Label8{this, "Label8", "Buffer over run (256max)"};
    platform::TextBox Text3{this, "Text3"};
    platform::Label Label7{this, "Label7", "Baud Rate = "};
    platform::Label Label2{this, "Label2", "B/S = 50"};
    platform::Label Label9{this, "Label9",
                           "For Faster Throughput use higher Baud, Change in Main Menu 'Plotter Controls '-  'Baud Rate'  "};
    platform::CommandButton Command3{this, "Command3", "Abort Plot"};
    platform::Label Label10{this, "Label10", ""};  // what holds the plot when the line takes nothing

    form11();
    void Form_Load() override;
    // "Abort Plot": stops the plotter and ends the plot.
    void Command3_Click();
};
