// The "Plotter Controls" dialog of the pen plotters, the inkjet plotter and the static cutter: it
// reads the parameters stored in the plotter when it opens, shows the frames that the model and
// the firmware support, and sends the operator's changes back and stores them.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls.h"

class Form7 : public platform::Form {
public:
    platform::Frame Frame1{this, "Frame1", "Versions with out Keypad adjustment"};
    platform::ComboBox Combo2{Frame1, "Combo2"};  // speed
    platform::ComboBox Combo1{Frame1, "Combo1"};  // acceleration
    platform::Label Label4{Frame1, "Label4", "Note:- Models with Kepad Speed adjustment over ride these settings"};

    platform::Frame Frame2{this, "Frame2", ""};
    platform::Label Label5{Frame2, "Label5", "Emulation Type"};
    platform::OptionButton Option1{Frame2, "Option1", ""};
    platform::Label Label6{Frame2, "Label6", "Lower left"};
    platform::OptionButton Option2{Frame2, "Option2", ""};
    platform::Label Label7{Frame2, "Label7", "Centre"};

    platform::Frame Frame3{this, "Frame3", "Enables"};
    platform::Label Label32{Frame3, "Label32", "Feed Encoder Fitted"};
    platform::CheckBox Check1{Frame3, "Check1", ""};
    platform::Label Label33{Frame3, "Label33", "(Also enables paper out)"};
    platform::Label Label3{Frame3, "Label3", "Pen/Paper out Sensor"};
    platform::Label Label15{Frame3, "Label15", "Paper out"};
    platform::CheckBox Check3{Frame3, "Check3", ""};
    platform::Label Label26{Frame3, "Label26", "Warning:- Paper out only works with the Take-up Sensor"};
    platform::Label Label17{Frame3, "Label17", "Paper Take-up"};
    platform::CheckBox Check2{Frame3, "Check2", ""};
    platform::CheckBox Check4{Frame3, "Check4", "Use Paper Take-up Sensor (If fitted)"};
    platform::Label Label11{Frame3, "Label11", "Take-up Power         (Range  =  5 - 1000)"};
    platform::TextBox Text5{Frame3, "Text5"};

    platform::Frame Frame4{this, "Frame4", "Line Density"};
    platform::OptionButton Option5{Frame4, "Option5", "Normal - Full Speed"};
    platform::OptionButton Option6{Frame4, "Option6", "High - Half Speed"};

    platform::Frame Frame5{this, "Frame5", "Inkjet Line Width"};
    platform::ComboBox Combo3{Frame5, "Combo3", "Fine"};
    platform::CommandButton Command5{Frame5, "Command5", "Test"};

    platform::Frame Frame6{this, "Frame6", "Number of Heads and  Offsets"};
    platform::OptionButton Option7{Frame6, "Option7", "1"};
    platform::OptionButton Option8{Frame6, "Option8", "2"};
    platform::OptionButton Option16{Frame6, "Option16", "3"};
    platform::OptionButton Option17{Frame6, "Option17", "4"};
    platform::OptionButton Option13{Frame6, "Option13", ""};
    platform::Label Label31{Frame6, "Label31", "Extra Wide"};
    platform::TextBox Text10{Frame6, "Text10"};
    platform::Line Line1{Frame6, "Line1"};
    platform::Line Line4{Frame6, "Line4"};
    platform::TextBox Text2{Frame6, "Text2"};  // head 2 offset
    platform::CommandButton Command2{Frame6, "Command2", "Test Offset"};
    platform::Line Line5{Frame6, "Line5"};
    platform::Line Line7{Frame6, "Line7"};
    platform::TextBox Text11{Frame6, "Text11"};  // head 3 offset
    platform::CommandButton Command6{Frame6, "Command6", "Test Offset"};
    platform::Line Line8{Frame6, "Line8"};
    platform::Line Line9{Frame6, "Line9"};
    platform::TextBox Text15{Frame6, "Text15"};  // head 4 offset
    platform::CommandButton Command9{Frame6, "Command9", "Test Offset"};
    platform::TextBox Text9{Frame6, "Text9"};    // the offset of a head that is not fitted; never shown
    platform::CommandButton Command10{Frame6, "Command10", "Default Offsets for HP45"};
    platform::CommandButton Command11{Frame6, "Command11", "Default Offsets for JM6"};
    platform::Label Label35{Frame6, "Label35", "Important : Set Head 2 offset then 3 then 4"};

    platform::Frame Frame7{this, "Frame7", "Inkjet Line Match"};
    platform::Label Label23{Frame7, "Label23", "Edge Lines Offset (mm)"};
    platform::TextBox Text1{Frame7, "Text1"};
    platform::Label Label18{Frame7, "Label18", "1)"};
    platform::Label Label12{Frame7, "Label12", "Normal Speed"};
    platform::TextBox Text3{Frame7, "Text3"};
    platform::Label Label21{Frame7, "Label21", "2)     Centre Line offset"};
    platform::Label Label28{Frame7, "Label28", "High Speed"};
    platform::Label Label14{Frame7, "Label14", "Low Speed"};
    platform::TextBox Text6{Frame7, "Text6"};
    platform::Label Label10{Frame7, "Label10", "Negative Values can be used"};
    platform::Label Label13{Frame7, "Label13", "Important set the Plot Width YOU use in mm"};
    platform::TextBox Text8{Frame7, "Text8"};
    platform::CommandButton Command4{Frame7, "Command4", "Test Single"};
    platform::Label Label9{Frame7, "Label9", "Line offset Adjustment Test"};
    platform::CommandButton Command8{Frame7, "Command8", "Test"};
    platform::CommandButton Command7{Frame7, "Command7", "Help"};
    platform::CommandButton Command12{Frame7, "Command12", "Default for HP45"};
    platform::CommandButton Command13{Frame7, "Command13", "Default for JM6"};

    platform::Frame Frame8{this, "Frame8", "Baud Rate Select"};
    platform::OptionButton Option9{Frame8, "Option9", ""};
    platform::Label Label20{Frame8, "Label20", "9600 Baud"};
    platform::OptionButton Option10{Frame8, "Option10", ""};
    platform::Label Label22{Frame8, "Label22", "38400 Baud"};

    platform::Frame Frame9{this, "Frame9", "Paper Feed Type"};
    platform::OptionButton Option3{Frame9, "Option3", "Passive"};
    platform::OptionButton Option4{Frame9, "Option4", "Active (Rear Bar Sensor Fitted)"};

    platform::Frame Frame10{this, "Frame10", "Paper Feed Speed/Paper Type"};
    platform::OptionButton Option11{Frame10, "Option11", "Normal (Standard Paper)"};
    platform::OptionButton Option12{Frame10, "Option12", "Slow (Heat Seal Paper)"};
    platform::TextBox Text4{Frame10, "Text4"};
    platform::Label Label25{Frame10, "Label25", "M/H"};

    platform::Frame Frame11{this, "Frame11", ""};
    platform::Label Label34{Frame11, "Label34", "Keypad Type"};
    platform::OptionButton Option14{Frame11, "Option14", "LED"};
    platform::OptionButton Option15{Frame11, "Option15", "LCD Display"};

    platform::Frame Frame12{this, "Frame12", ""};
    platform::CheckBox Check6{Frame12, "Check6", "Enable After Plot Paper Feed"};
    platform::CheckBox Check5{Frame12, "Check5", "Enable Under Bed Capping"};
    platform::Label Label36{Frame12, "Label36", "Align Cap Position (Range = 1-99)"};
    platform::TextBox Text12{Frame12, "Text12"};
    platform::CommandButton Command3{Frame12, "Command3", "Test"};

    platform::Frame Frame13{this, "Frame13", "Paper Cut off"};
    platform::Label Label38{Frame13, "Label38", "Enable Paper Edge Sensor"};
    platform::CheckBox Check7{Frame13, "Check7", ""};
    platform::Label Label39{Frame13, "Label39", "Margin (10mm Min)"};
    platform::TextBox Text13{Frame13, "Text13"};  // margin
    platform::Label Label40{Frame13, "Label40", "Paper Cut Width in mm     (0 or 1 = off)"};
    platform::TextBox Text7{Frame13, "Text7"};    // cut width; never shown

    platform::Frame Frame14{this, "Frame14", "'Test' Strip Length"};
    platform::TextBox Text14{Frame14, "Text14"};
    platform::Label Label24{Frame14, "Label24", "cm (Range 1-30cm)"};

    platform::Label Label8{this, "Label8", ""};   // firmware
    platform::Label Label27{this, "Label27", ""}; // the inkjet plotter's head family
    platform::CommandButton Command1{this, "Command1", "OK/Save"};

    Form7();
    void Form_Load() override;

    // Check boxes and the line-width list.
    void Check1_Click();
    void Check4_Click();
    void Check5_Click();
    void Check7_Click();
    // The head count: shows the boxes of the fitted heads, marks the others by a negative offset
    // and, once the dialog is filled, sends the offsets at once.
    void Option7_Click();
    void Option8_Click();
    void Option16_Click();
    void Option17_Click();
    void Option13_Click();
    void Text12_Change();

    // "OK/Save": sends the changed groups in their fixed order, stores them and closes.
    void Command1_Click();
    // The test patterns: each first pushes the changed values it depends on, then plots.
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command7_Click();
    void Command8_Click();
    void test_head_offset(int head);  // "Test Offset" of heads 2, 3 and 4 (Command2, 6, 9)

    // Default head offsets, heads 2, 3 and 4 when fitted.
    using HeadOffsets = std::array<int, 3>;
    static constexpr HeadOffsets kHp45Offsets{140, 280, 420};
    static constexpr HeadOffsets kJm6Offsets{155, 310, 465};
    void default_offsets(const HeadOffsets& offsets);  // Command10, Command11
    void default_line_match(int value);                // Command12 (-1), Command13 (-22)

    // The captions that the model and head family put back (language items 2, 8 and 38).
    std::string emulation_caption, line_match_caption, sensor_caption;

    // Changed flags, one per parameter group: filling clears them, edits set them.
    uint8_t enables_changed = 0, origin_changed = 0, line_match_changed = 0, feed_speed_text_changed = 0,
            feed_speed_changed = 0, baud_changed = 0, feed_type_changed = 0, edge_offset_changed = 0,
            head_offsets_changed = 0, extra_wide_changed = 0, line_density_changed = 0, take_up_power_changed = 0,
            line_width_changed = 0, keypad_changed = 0, after_plot_feed_changed = 0;
    // 0 while the dialog is being filled: nothing goes to the plotter from a handler then.
    uint8_t controls_loaded = 0;

    // Values taken from the plotter's replies.
    int16_t origin_code = 0, speed_code = 0, head2_offset = 0, head3_offset = 0, head4_offset = 0;
    std::string config_digit;   // the inkjet plotter's hardware configuration digit
    int16_t head_variant = 0;   // head family: 0 none, 1, 2 or 3
    uint8_t feed_speed_fixed = 0;
    uint8_t bed_code = 0;
    // 1 once the cut-off margin, the test strip or the cap position holds the plotter's value or
    // the operator's: only then does it go to the plotter.
    uint8_t margin_known = 0, strip_known = 0, cap_known = 0;

private:
    bool setting_cap_sign_ = false;  // Check5 turning the cap position's sign: no edit of its own
    void wire_handlers();
    void set_language_captions();
    void clear_changed_flags();
    void data_read_error();
    // The steps of opening, in their order; the first control-settings reply's machine code and
    // take-up power decide the inkjet plotter's layout.
    void read_parameters();
    void frames_by_model_first();
    void firmware_and_config_digit();
    void read_options();
    void read_machine_settings();
    void heads_from_offsets();
    void origin_option();
    void model_rules(int32_t first_machine_code, const std::string& first_take_up_power);
    void pen_plotter_rules();
    void emulation_captions();
    void inkjet_rules(int32_t first_machine_code, const std::string& first_take_up_power);
    void head_family(int32_t first_machine_code, const std::string& first_take_up_power);
    bool take_up_sensor_rule(const std::string& first_take_up_power);
    void line_match_set();
    void centre_line_set();
    void read_control_settings();
    void read_alignment_settings();
    void test_strip_frame();
    void feed_speed_data_error();
    // The offsets as they go to the plotter, each only when its box holds a number the plotter
    // takes (the operator told otherwise). The head 3 offset is "!k" above firmware 50.0, "!K" up
    // to it; above 50.0 there is no fourth head, as the centre line offset has its field.
    std::optional<std::string> head2_command() const;
    std::optional<std::string> head3_command() const;
    std::optional<std::string> head4_command() const;
    std::optional<std::string> extra_wide_command() const;
    std::optional<std::string> cap_command() const;
    int head_count() const;  // 1 to 4 by the head option chosen; 0 for none or "Extra Wide"
    void set_cap_sign(bool on);

    // Saving, group by group.
    bool entries_can_be_saved();
    void send_groups();
    void send_enables();
    void change_baud();
    // The commands of a group, as the save and the tests push them.
    std::vector<std::string> line_match_commands();
    std::optional<std::string> edge_offset_command(int smallest);
    std::optional<std::string> feed_speed_command() const;
    // A test: the pushed commands, then the strokes, then the pen parked; the port closed.
    void plot_test(std::vector<std::string> pushed, const std::vector<std::string>& strokes);
    std::vector<std::string> line_match_push(const std::vector<std::string>& head_offsets, int smallest_edge);
};
