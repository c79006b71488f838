// "Sensor read": the jet sensor of the refillable inkjet plotters. It shows how many jets of each
// of up to three heads do not fire, keeps the operator's limit, wipes the heads, calibrates the
// sensor and opens the detailed scan.
#pragma once
#include <cstdint>

#include "platform/controls.h"

class Form34 : public platform::Form {
public:
    platform::Label Label4{this, "Label4", "Jet Report"};
    platform::Label Label5{this, "Label5", "Number of Jets not working :-"};
    platform::Label Label1{this, "Label1", "Head 1"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label2{this, "Label2", "Head 2"};
    platform::TextBox Text2{this, "Text2"};
    platform::Label Label3{this, "Label3", "Head 3"};
    platform::TextBox Text3{this, "Text3"};
    platform::Label Label8{this, "Label8", "Error number of Jets not working exceeds Maximum allowed"};
    platform::Label Label9{this, "Label9", "Tests"};
    platform::CommandButton Command4{this, "Command4", "Test/Scan"};
    platform::CommandButton Command7{this, "Command7", "Show Scan"};
    platform::Label Label10{this, "Label10", "Cleaning"};
    platform::CommandButton Command2{this, "Command2", "Wipe"};
    platform::Label Label11{this, "Label11", "Settings"};
    platform::Label Label7{this, "Label7", "Maximum number of non woking jets allowed before error page shown "};
    platform::TextBox Text4{this, "Text4"};
    platform::CheckBox Check1{this, "Check1", "Make Scan before each Plot"};
    platform::CommandButton Command5{this, "Command5", "Ignore/Plot"};
    platform::CommandButton Command6{this, "Command6", "Engineers tests"};
    platform::Frame Frame1{this, "Frame1", "Engineers Tests"};
    platform::CommandButton Command9{Frame1, "Command9", "Calibrate the Jet Sensor"};
    platform::CommandButton Command8{Frame1, "Command8", "Close"};
    platform::CommandButton Command1{this, "Command1", "Exit"};

    Form34();
    void Form_Load() override;
    void Command1_Click();
    void Command2_Click();
    void Command4_Click();
    void Command5_Click();
    void Command7_Click();
    void Command9_Click();
    void Check1_Click();
    void Text4_Change();
    // The jet report, and whether a head has more jets not working than the limit allows; asked by
    // the plot run, which has made sure of its plotter.
    void make_check_scan();

    uint8_t jet_error = 0;         // set by make_check_scan when a head is over the limit
    uint8_t settings_changed = 0;

private:
    // Asks for the jet report and shows it; false when no report came.
    bool jet_report();
    bool ask_jet_report();
};
