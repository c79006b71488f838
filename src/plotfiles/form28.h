// The "Frame Size" dialog: the frame break length, and whether frames are made internally,
// advanced after each file and paused after.
#pragma once
#include "platform/controls.h"

class Form28 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Set Frame Break Size in  mm"};
    // The frame length in mm. Form_Load shows the stored length divided by 40, and Apply/Exit
    // raises anything under 50 mm up to 50.
    platform::TextBox Text1{this, "Text1"};
    platform::CheckBox Check1{this, "Check1", "Aways make internal Frame Breaks "};
    platform::Label Label2{this, "Label2",
                           "Best checked, un-checked shows and uses  frame breaks if any set in original file"};
    // Stored by Apply/Exit as frame_advance_each_file. Form_Load ticks it only when that setting
    // is 1.
    platform::CheckBox Check2{this, "Check2", "Make Frame Advance after each file"};
    platform::CheckBox Check3{this, "Check3", "Pause after each Frame"};
    platform::Label Label3{this, "Label3",
                           "Note:- If your file already has Frame breaks then changing the above value will not "
                           "change the frame Length you must switch off your Sofwares framing to allow the above "
                           "frame size to take effect  "};
    platform::CommandButton Command1{this, "Command1", "Apply/Exit"};
    // Fills the box with the model's default size, for example 500 below model 5, but saves
    // nothing.
    platform::CommandButton Command2{this, "Command2", "Call Default"};

    Form28();
    void Form_Load() override;
    void Command1_Click();
    void Command2_Click();
};
