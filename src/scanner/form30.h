// "Save User Files": keeps the last scan in the user-files folder under a base name with a
// three-digit counter as its extension, so that successive cards get successive names.
#pragma once
#include <string>

#include "platform/controls.h"

class Form30 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "As File name"};
    platform::TextBox Text2{this, "Text2"};
    platform::Label Label2{this, "Label2", "File Count"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label3{this, "Label3",
                           "Do not use extensions as Files will be Saved with a number count starting with 000 "};
    platform::Label Label4{this, "Label4", "File will be Saved as :-"};
    platform::Label Label5{this, "Label5", "None"};
    platform::Label Label6{this, "Label6", "In Directory :-"};
    platform::Label Label7{this, "Label7", "None"};
    platform::CheckBox Check1{this, "Check1", "Increment File extension counter on each save"};
    platform::OptionButton Option1{this, "Option1", "Reset File Count back to 0"};
    platform::CommandButton Command1{this, "Command1", "Save"};
    platform::CommandButton Command2{this, "Command2", "Cancel"};

    Form30();
    void Form_Load() override;
    void make_save_name();
    void Check1_Click();
    void Option1_Click();
    void Command1_Click();
    // Copies the last scan under the save name into the user-files folder; false, with the
    // operator told why, when it is not saved.
    bool save_scanned_file();

private:
    std::string save_name_;     // base name "." counter
    std::string destination_;   // where save_scanned_file writes
    bool loading_ = false;
};
