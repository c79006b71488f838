// The inkjet head that an autofeed cutter can carry beside its trailing knife: prime type, line
// width, one or two heads with the twin-head offset, centre line offset, test strip and the card
// width; its changes are sent and stored, and three test patterns check them.
#pragma once
#include <cstdint>

#include "platform/controls.h"

class Form65 : public platform::Form {
public:
    platform::Label Label13{this, "Label13", "Set the Card Width You use in mm"};
    platform::TextBox Text8{this, "Text8"};
    platform::Frame Frame1{this, "Frame1", "Inkjet Prime Type"};
    platform::OptionButton Option1{Frame1, "Option1", "None"};
    platform::OptionButton Option2{Frame1, "Option2", "Mark"};
    platform::OptionButton Option3{Frame1, "Option3", "Spit"};
    platform::OptionButton Option4{Frame1, "Option4", "Mark and Spit"};
    platform::Frame Frame5{this, "Frame5", "Inkjet Line Width"};
    platform::ComboBox Combo3{Frame5, "Combo3", "Fine"};
    platform::CommandButton Command5{Frame5, "Command5", "Test"};
    platform::Frame Frame6{this, "Frame6", "Number of Heads and  Offsets"};
    platform::OptionButton Option7{Frame6, "Option7", "1"};
    platform::OptionButton Option8{Frame6, "Option8", "2"};
    platform::TextBox Text2{Frame6, "Text2"};  // twin-head offset; negative: one head
    platform::CommandButton Command2{Frame6, "Command2", "Test Offset"};
    platform::Frame Frame7{this, "Frame7", "Inkjet Line Match"};
    platform::Label Label1{Frame7, "Label1", "Centre Line Offset"};
    platform::TextBox Text3{Frame7, "Text3"};
    platform::Label Label10{Frame7, "Label10", "Negative Values can be used"};
    platform::Label Label9{Frame7, "Label9", "Line offset Adjustment Test"};
    platform::CommandButton Command8{Frame7, "Command8", "Test"};
    platform::CommandButton Command7{Frame7, "Command7", "Help"};
    platform::Frame Frame2{this, "Frame2", "'Test' Strip Length'"};
    platform::TextBox Text1{Frame2, "Text1"};
    platform::Label Label2{Frame2, "Label2", "cm (Range 1 to 30cm"};
    platform::CommandButton Command1{this, "Command1", "Save/Exit"};

    Form65();
    void Form_Load() override;
    void Command1_Click();
    void Command2_Click();
    void Command5_Click();
    void Command8_Click();
    void Option7_Click();
    void Option8_Click();

    // 1 while the dialog is being filled: the head count then sends nothing.
    uint8_t loading = 0;
    uint8_t prime_changed = 0, line_width_changed = 0, head_offset_changed = 0, centre_offset_changed = 0,
            strip_changed = 0;

private:
    void head_count_chosen(bool twin);
    std::vector<std::string> changed_offsets(bool head_first);
};
