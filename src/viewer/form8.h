// The queue window: the files waiting to be plotted. Its own handlers come with the queue; the
// values and controls here are the ones that reading and sending already use.
#pragma once
#include <cstdint>
#include <string>

#include "platform/controls.h"

class Form8 : public platform::Form {
public:
    platform::Label Label7{this, "Label7", "Status :-"};
    platform::TextBox Text1{this, "Text1"};
    platform::TextBox Text2{this, "Text2"};         // the file being sent
    platform::FileListBox File1{this, "File1"};     // the plot folder's files
    platform::ListBox List1{this, "List1"};         // the queue
    platform::ProgressBar ProgressBar1{this, "ProgressBar1"};
    platform::CommandButton Command2{this, "Command2", "Show File's"};
    platform::CommandButton Command3{this, "Command3", "Plot all in Queue"};
    platform::CommandButton Command6{this, "Command6", "Exit"};
    platform::Timer Timer1{this, "Timer1", 1000, false};  // the folder watch

    Form8();

    // Public values of the queue window.
    std::string current_file;         // the entry being loaded or plotted
    int32_t number_files = 0;         // entries counted when the queue was last shown
    int32_t x_merge = 0, y_merge = 0; // merge offsets, plotter units
    uint8_t plot_all_in = 0;
    uint8_t plot_direct = 0;
    uint8_t que_next = 0;
    int16_t ln = 0;                   // the next entry that the direct sending sends
    std::string paste_file;
    int32_t paste_position = 0;
    std::string save_plotter_log;     // folder of the plotting log
    std::string notepad_directory;    // folder of Notepad
    uint8_t no_progress_window = 0;   // the queue asked the sender for no progress window
};
