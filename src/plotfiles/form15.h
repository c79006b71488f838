// "Define Tools": which tool numbers the pen, the knife and no tool have, which pen's data alone the
// viewer shows, and the drill-hole and punch options of reading.
#pragma once
#include <cstdint>

#include "platform/controls.h"

class Form15 : public platform::Form {
public:
    platform::Label Label4{this, "Label4", "Change Tool numbers for Outline/Text etc"};
    platform::Label Label1{this, "Label1", "Pen"};
    platform::ComboBox Combo1{this, "Combo1"};
    platform::Label Label5{this, "Label5", "Knife"};
    platform::ComboBox Combo2{this, "Combo2"};
    platform::Label Label6{this, "Label6", "None"};
    platform::ComboBox Combo4{this, "Combo4"};
    platform::Label Label3{this, "Label3", "Only Display Data forTool Number:-"};
    platform::ComboBox Combo3{this, "Combo3"};
    platform::Label Label7{this, "Label7", "0 = All Tool Data Shown"};
    platform::CheckBox Check1{this, "Check1", "Change Drill Hole Tool (Gerber driver Only)"};
    platform::Label Label2{this, "Label2", "Single Ply Cutter Only"};
    platform::CheckBox Check2{this, "Check2", "Substitute Punch for drill holes"};
    platform::CheckBox Check7{this, "Check7", "Subsitute Punch for SP3 (FK Driver)"};
    platform::CheckBox Check3{this, "Check3", "Remove cross in drill hole"};
    platform::CheckBox Check4{this, "Check4", "PADS Remove Text and add Punch"};
    platform::CheckBox Check5{this, "Check5", "Pause when changing Tools  SPARE NOT USED"};
    platform::CheckBox Check6{this, "Check6", "No Punch"};
    platform::CommandButton Command3{this, "Command3", "Settings for above"};
    platform::CommandButton Command1{this, "Command1", "Defaults"};
    platform::CommandButton Command2{this, "Command2", "OK"};

    Form15();
    void Form_Load() override;

    // The tool numbers and the display filter from the combos; false, with the operator told and
    // nothing changed, when one of them is not a number they can be.
    bool read_combo();
    // The tool numbers and the display filter into the combos (loads the dialog when needed).
    void set_combo();
    // Pen 2, knife 1, no tool 0.
    static void tool_defaults();
    // The viewer's "Tools": the lists filled and the dialog shown.
    void fill_tools_dialog();

    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void Check4_Click();
    void Check6_Click();
    void Check7_Click();
    void Combo1_Click();
    void Combo3_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

private:
    void apply_tools();
    uint8_t changed_ = 0;
};
