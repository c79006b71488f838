// The Vizor window: the drawing of the loaded file, its information boxes and the plot panel.
// The window's own handlers come with the viewer; the values and controls here are the ones
// that reading, writing and sending already use.
#pragma once
#include <cstdint>
#include <string>

#include "platform/controls.h"
#include "platform/drawing.h"

class Form13 : public platform::Form {
public:
    platform::Label Label4{this, "Label4", "File Displayed"};
    platform::TextBox Text4{this, "Text4"};
    platform::Label Label6{this, "Label6", "From Directory"};
    platform::TextBox Text5{this, "Text5"};
    platform::TextBox Text6{this, "Text6"};   // length of the drawing, mm
    platform::TextBox Text7{this, "Text7"};   // width of the drawing, mm
    platform::TextBox Text11{this, "Text11"}; // the advance, mm
    platform::TextBox Text12{this, "Text12"}; // output data estimate: pen moves x 13
    platform::Frame Frame11{this, "Frame11", "Number of points"};
    platform::TextBox Text9{Frame11, "Text9"};
    platform::Frame Frame5{this, "Frame5", "File Queue, Click to Display"};
    platform::ListBox List1{Frame5, "List1"};
    platform::Frame Frame7{this, "Frame7", "Completed or Plotting"};
    platform::ListBox List2{Frame7, "List2"};
    platform::Label Label17{this, "Label17", "None"};      // file format
    platform::Label Label5{this, "Label5", " None"};       // file resolution
    platform::Label Label19{this, "Label19", "External"};  // label font
    platform::Label Label18{this, "Label18", "External"};  // drill holes
    platform::Label Label21{this, "Label21", ""};          // framing
    platform::Label Label27{this, "Label27", "Off"};       // split marker
    platform::Frame Frame15{this, "Frame15", "Scaling"};
    platform::OptionButton Option6{Frame15, "Option6", "On"};
    platform::OptionButton Option7{Frame15, "Option7", "Off"};
    platform::Frame Frame3{this, "Frame3", "Keypad"};
    platform::Frame Frame9{this, "Frame9", "Scanner"};
    platform::CommandButton Command6{this, "Command6", "Plot"};
    platform::CommandButton Command11{this, "Command11", "Abort Plot"};
    platform::CommandButton Command17{this, "Command17", "Keypad"};
    platform::CommandButton Command18{this, "Command18", "Test"};
    platform::DrawingSurface Picture1{this, "Picture1"};

    Form13();

    // Public values of the viewer.
    int32_t start_point = 0;          // first frame written
    uint8_t frame_break = 255;        // 255 = frame breaks in force for the plot output
    uint8_t frames_made = 0;          // 1 once a pen move lay beyond the frame break
    uint8_t rotate = 0;               // non-zero = the drawing is turned a quarter
    int32_t xm = 0;                   // width (mm) that rotation and Flip X subtract from
    uint8_t plot_all = 0;             // 1 = the plot run takes all queue files
    uint8_t frame_break_internal = 0;
    int32_t xframe_d = 0, yframe_d = 0;  // plot area width and length, mm
    int32_t last_fm = 0, last_fl = 0, last_xm = 0;
    double show_scale = 1.0;          // display scale per plotter unit
    uint8_t fr = 0;                   // first-point flag of the border lines
    std::string color = "0";          // drawing colour as a decimal 24-bit value
    uint8_t no_scan = 0;
    uint8_t form15_show = 0;
    uint8_t lplot_tool = 0, scan_just_done = 0, scan_do = 0, new_timer_plot = 0, end_timing = 0;
    uint8_t start_file = 0;
    uint8_t more_than_one = 0;        // 1 while further files of the same run follow
    uint8_t last_in_queue = 0;
    uint8_t que_stop = 0;
    int32_t loopc = 0;                // entries of the queue run started so far
    uint8_t sensor_plot = 0;

private:
    void link_writer();
};
