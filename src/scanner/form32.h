// "Marlo Scan": the last scanned card drawn from the scan file, its points counted, measuring
// between two points in mm, and the scanner's menus.
#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "platform/drawing.h"

// The scan window that end_scan_card fills with the last card; the Measure and Software Options
// windows reach it through forms::get<Form32>() and read or reset its public flags.
class Form32 : public platform::Form {
public:
    platform::MenuItem File{this, "File", "File"};
    platform::MenuItem last_scan{File, "last_scan", "Open last Scan"};
    platform::MenuItem p{File, "p", "Open"};
    platform::MenuItem a{File, "a", "Save as..."};
    platform::MenuItem b{File, "b", "Exit"};
    platform::MenuItem Setup{this, "Setup", "Settings"};
    platform::MenuItem user_directory{Setup, "user_directory", "User Directory"};
    platform::MenuItem Serial_port{Setup, "Serial_port", "Serial Port"};
    platform::MenuItem software{Setup, "software", "Software"};
    platform::MenuItem hw{Setup, "hw", "Hardware"};
    platform::MenuItem CCd_adjustments{Setup, "CCd_adjustments", "CCD set-up "};
    platform::MenuItem Calibrate{Setup, "Calibrate", "Calibrate"};
    platform::MenuItem Scan{this, "Scan", "Scan"};
    platform::MenuItem start_scan{Scan, "start_scan", "Start Scan"};
    // The three width entries hang under Start Scan, and the two wider captions are padded with
    // leading spaces to line up with "Width:- 300mm".
    platform::MenuItem w1000{start_scan, "w1000", "            1000mm"};
    platform::MenuItem w600{start_scan, "w600", "             600mm"};
    platform::MenuItem w300{start_scan, "w300", "Width:- 300mm"};
    platform::MenuItem show_last_scan{Scan, "show_last_scan", "Show Last Scan"};
    platform::MenuItem Main{this, "Main", "Main"};
    platform::MenuItem r{Main, "r", "Run Main Menu"};

    platform::CommandButton Command1{this, "Command1", "Measure"};
    platform::CommandButton Command3{this, "Command3", "Show Points"};
    platform::CommandButton Command2{this, "Command2", "Exit"};
    platform::CheckBox Check3{this, "Check3", "Always Save"};
    platform::Frame Frame1{this, "Frame1", "Conversion"};
    platform::OptionButton Option4{Frame1, "Option4", "None"};
    platform::OptionButton Option5{Frame1, "Option5", "Close One Shape"};
    platform::OptionButton Option6{Frame1, "Option6", "Close All Shapes"};
    platform::Label Label2{this, "Label2", "Number of Points in File"};
    platform::TextBox Text3{this, "Text3"};
    platform::Frame Frame2{this, "Frame2", "Auto Save Next Scan as :-"};
    platform::Label Label1{Frame2, "Label1", "No File"};
    platform::OptionButton Option7{Frame2, "Option7", "Reset Store Counter"};
    platform::DrawingSurface Picture1{this, "Picture1"};  // the window's drawing area, in twips

    Form32();
    void Form_Load() override;

    // When scan_display is 1, end_scan_card calls get_size, then this, then show, so the size is
    // taken before the last scan is drawn.
    void show_last_scan_Click();
    void get_size();
    void show_scan();
    void draw_scan();  // the scan file at the window's size
    // The Software Options window calls this after each change of a conversion setting, but only
    // while open_flag is 1.
    void re_draw();
    void draw_point_marker(double x, double y);
    void enable_conversion_options();
    void Form_MouseMove(double x, double y);
    void Form_MouseDown();
    void leave();  // "Exit" of the menu and of the button
    void Serial_port_Click();
    void conversion_option_Click(int16_t type);
    void Check3_Click();
    void Command3_Click();

    // The Software Options window shows its Remove Offset box only when this is 1, and only then
    // redraws this window on a change.
    uint8_t open_flag = 0;     // 1 from loading until "Exit"
    // The Measure window's Close button sets this back to 0 and then hides that window.
    uint8_t measure_flag = 0;  // 1 while measuring

private:
    uint8_t second_point_ = 0;
    uint8_t show_points_ = 0;
    bool loading_ = false;
    bool scan_shown_ = false;
    int32_t largest_x_ = 0, largest_y_ = 0, smallest_x_ = 100000, smallest_y_ = 100000;
    double x_scale_ = 0, y_scale_ = 0, scale_ = 1.0;
    int32_t records_drawn_ = 0;
};
