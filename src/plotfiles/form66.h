// "Remove Points": Point Removal with its distance and angle, multiple knife lifts, and the snapping
// of very close points.
#pragma once
#include <cstdint>

#include "platform/controls.h"

// Apply/Exit always stores the three check boxes, but reads and stores the three numbers only when
// changed_ is 1.
class Form66 : public platform::Form {
public:
    platform::Label Label5{this, "Label5", "(Remove Digitising errors)"};
    platform::CheckBox Check1{this, "Check1", "Point Remove (for Curve speed/quality)"};
    platform::Label Label1{this, "Label1", "Remove Points which are closer than"};
    // Shown in millimetres and stored in plotter units, 40 to the millimetre; entries from 0 to
    // 819 are taken.
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label2{this, "Label2", "mm (default = 6)"};
    platform::Label Label3{this, "Label3", "But Ignore Angles greater than"};
    // Takes a whole number of degrees from 0 to 180.
    platform::TextBox Text2{this, "Text2"};
    platform::Label Label4{this, "Label4", "Degree (default = 15)"};
    platform::CheckBox Check2{this, "Check2", "Multiple Knife Lifts Remove"};
    platform::CheckBox Check3{this, "Check3", "Very Close Points Remove"};
    platform::TextBox Text3{this, "Text3"};
    platform::Label Label7{this, "Label7", "mm (default = 0.1)"};
    platform::Label Label6{this, "Label6",
                           "Point Remove - Reduces the number of Vectors, which Increases the Plotting Speed of "
                           "Curves, Recommended to be Enabled for full control of Single Ply Cutter Wheel "};
    platform::CommandButton Command1{this, "Command1", "Apply/Exit"};

    Form66();
    void Form_Load() override;
    void Check1_Click();
    void Check3_Click();
    void Command1_Click();

private:
    // Hides the six distance and angle controls unless Check1 is ticked.
    void show_point_removal();
    void show_very_close();
    // Set by an edit in any of the three boxes and by a click on Check2 or Check3, but not Check1;
    // Form_Load clears it as its last step.
    uint8_t changed_ = 0;
};
