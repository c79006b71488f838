// The cutter's "Plot Options", its last stop before a plot: the gantry moved out to look at the
// work and back, the marker's boundary cut, Redundant Points Removal, the backlash dialog, and
// the full plot.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/controls.h"

class Form42 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Move Gantry to :-"};
    platform::CommandButton Command2{this, "Command2", "Fixed amount"};
    platform::TextBox Text2{this, "Text2"};
    platform::CommandButton Command3{this, "Command3", "Boundary"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label2{this, "Label2", "Plot :-"};
    platform::CommandButton Command1{this, "Command1", "Boundary"};
    platform::CommandButton Command4{this, "Command4", "Full Plot"};
    platform::CheckBox Check2{this, "Check2", "Redundant Points Removal"};
    platform::CheckBox Check1{this, "Check1", "Do Not Show these options at Plot time"};
    platform::CommandButton Command6{this, "Command6", "Hysteresis and Wiggle"};
    platform::CommandButton Command5{this, "Command5", "Apply/Exit"};

    Form42();
    void Form_Load() override;
    void Check1_Click();
    void Check2_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();

private:
    // The gantry out to x = d (plotter units) and, after the operator's OK, back to the origin.
    void move_gantry(double d);
    // The gantry amount of a box in plotter units; nothing (the operator told, the stored amount
    // put back) when it is not a number of the amounts' range.
    std::optional<double> typed_amount(platform::TextBox& box, const std::string& name, int16_t stored);
    // The marker's length and width (mm) as the viewer shows them, turned with the drawing.
    double marker_along() const;
    double marker_across() const;
    // Stores the two amounts when they changed; false (the operator told) when one is not a number.
    bool store_amounts();
    void send_on_port(const std::string& text);

    uint8_t amounts_changed_ = 0;
    uint8_t option_changed_ = 0;
};
