// "Match Scans": the join between the scanner's passes (X mis-match), its CCD threshold and its
// Y mis-match.
#pragma once
#include <string>

#include "platform/controls.h"

class Form26 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "X mis-match adjustment"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label2{this, "Label2", "Range = +/- 5mm"};
    platform::Label Label3{this, "Label3", "(Default = 0)"};
    platform::Label Label4{this, "Label4", "CCD  Treshold level Adjustment"};
    platform::TextBox Text2{this, "Text2"};
    platform::Label Label5{this, "Label5", "0 = None, 127 = Max"};
    platform::Label Label6{this, "Label6", "Y mis-match adjustment"};
    platform::TextBox Text3{this, "Text3"};
    platform::Label Label7{this, "Label7", "Range +/- 127 units"};
    platform::Label Label8{this, "Label8", "Before adjusting above write down original setting"};
    platform::CommandButton Command1{this, "Command1", "OK/Save"};

    Form26();
    void Form_Load() override;
    void Command1_Click();

private:
    // Sends a changed value ("!L", "!Y") when it is a whole number within range; false after a
    // refusal.
    bool send_when_changed(const std::string& letter, const platform::TextBox& box, double read, double low,
                           double high, const std::string& refusal);

    double threshold_read_ = 0;  // "!o;" fields 2 and 3 as the dialog read them
    double mismatch_read_ = 0;
};
