// The "Controls" dialog of the cutters: it reads the cutter's tags, speeds, vacuum, curve angle,
// sensors and blade type when it opens, and on "Exit/Save" sends each changed group with the store
// command; the autofeed cutter's framing sizes are kept by the program. Its buttons open the blade,
// punch and inkjet-head dialogs.
#pragma once
#include <cstdint>

#include "platform/controls.h"

class Form39 : public platform::Form {
public:
    platform::Label Label9{this, "Label9", "Tag Settings"};
    platform::CheckBox Check1{this, "Check1", "Enable tags"};
    platform::Frame Frame1{this, "Frame1", ""};
    platform::Label Label3{Frame1, "Label3", "Gap (mm), Length of tag"};
    platform::TextBox Text2{Frame1, "Text2"};
    platform::Label Label6{Frame1, "Label6", "Line (mm), How often a tag"};
    platform::TextBox Text3{Frame1, "Text3"};
    platform::Label Label4{this, "Label4", "Auto Roll feed, pull speed range 50 - 300 "};
    platform::TextBox Text4{this, "Text4"};
    platform::Label Label5{this, "Label5", " Vacuum rise time (0-60 Seconds) "};
    platform::TextBox Text5{this, "Text5"};
    platform::Label Label7{this, "Label7", "Maximum Curve Angle for speed up     (30 max, -1 = off)"};
    platform::TextBox Text6{this, "Text6"};
    platform::Label Label11{
        this, "Label11", "Vacuum decay time (0-60 Seconds ) Must allow full decay before Advance occurs"};
    platform::TextBox Text7{this, "Text7"};
    platform::Label Label8{this, "Label8", "X Frame Join Adjust (mm) "};
    platform::TextBox Text8{this, "Text8"};

    platform::Frame Frame5{this, "Frame5", "Vacuum Sync (for Cutters greater than 2.2M long"};
    platform::OptionButton Option10{Frame5, "Option10", "Off"};
    platform::OptionButton Option11{Frame5, "Option11", "On (switches multiple vac pumps in sync with cutting)"};

    platform::Label Label14{this, "Label14", "Blade type used:-"};
    platform::OptionButton Option5{this, "Option5", "Trailing + Pen"};
    platform::OptionButton Option6{this, "Option6", "Oscillating"};
    platform::OptionButton Option7{this, "Option7", "Wheel + Punch"};
    platform::OptionButton Option8{this, "Option8", "Trailing + Inkjet"};
    platform::OptionButton Option9{this, "Option9", "Oscillating + Pen"};
    platform::OptionButton Option12{this, "Option12", "Driven Wheel + Punch"};
    platform::OptionButton Option13{this, "Option13", "Wheel + Pen"};
    platform::CommandButton Command2{this, "Command2", "Blade Settings"};
    platform::CommandButton Command3{this, "Command3", "Punch Settings"};
    platform::CommandButton Command4{this, "Command4", "Inkjet Settings"};

    platform::CheckBox Check2{this, "Check2",
                              "Use distance sensor and align pull fingers with with Knife (reduces 900mm frame size "
                              "see below)    "};
    platform::CheckBox Check3{this, "Check3",
                              "Double ON/OFF vacuum, Improves Frame join using non-coated card by allowing card to "
                              "settle before cutting "};
    platform::Label Label13{this, "Label13", "Framing Options (Auto feed only)"};
    platform::Frame Frame2{this, "Frame2", "Frame size - Distance Sensor on"};
    platform::OptionButton Option1{Frame2, "Option1", "Use 600mm Framing, best for thinner card 200gsm or less"};
    platform::OptionButton Option2{Frame2, "Option2", "Use 700mm Framing"};
    platform::Frame Frame3{this, "Frame3", "Frame size - Distance Sensor off"};
    platform::OptionButton Option3{Frame3, "Option3", "Use 700mm - Best for thinner Card 200gsm or less"};
    platform::OptionButton Option4{Frame3, "Option4", "Use 900mm Framing"};

    platform::Label Label1{this, "Label1",
                           "Always switch the Plotter Off and back On after making Blade type changed do AFTER "
                           "Save/Exit has been clicked"};
    platform::CommandButton Command1{this, "Command1", "Exit/Save"};

    Form39();
    void Form_Load() override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Check1_Click();
    void Check2_Click();
    // A blade option: its code, and which of the punch and inkjet buttons it offers.
    void blade_click(int16_t code);

    // What the cutter held when the dialog opened.
    int16_t size_code = 0;     // the cutter's plot-size index
    double x_join = 0;         // mm

    // Changed flags, one per group that "Exit/Save" sends: loading clears them, edits set them.
    uint8_t tags_changed = 0, framing_changed = 0, curve_changed = 0, join_changed = 0, vacuum_changed = 0;
    uint8_t entry_error = 0;   // the X join was refused: the dialog stays open
    uint8_t stored = 0;        // a store command went out in this save
    int16_t blade_code = -1;   // -1 = unchanged

private:
    void set_language_captions();
    void clear_changed_flags();
    void read_control_settings();
    void read_option_settings();
    void read_later_firmware_settings();
    void select_blade(double code);
    void sensor_checks(double code);
    void firmware_visibility();

    // The groups of "Exit/Save", in their order.
    void send_frame_join();
    void send_vacuum_sync();
    void send_curve_angle();
    void send_blade_code();
    // The tags, speeds and vacuum times; the sensor code of the autofeed cutter's framing (0 on
    // the static cutter).
    int send_tags_and_speeds();
    void correct_sensor_code();
    // The store command after a group; the stored flag says a wait is due.
    void store();
    // The program's own frame sizes of the autofeed cutter by sensor, framing choice and size.
    void set_framing(int sensor_code);
    // Opens the port for a group; false, the operator told and the dialog kept open, when it did not.
    bool open_for_group();
    uint8_t not_sent_ = 0;
};
