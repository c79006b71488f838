// The main window: start-up, the current settings and shut-down, with the buttons and menus
// that open the rest of the program.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/serial.h"

class Form1 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Halvard Systems"};
    platform::Label Label3{this, "Label3", "Calibration and Control"};
    platform::Label Label4{this, "Label4", "Software Version"};
    platform::Label Label6{this, "Label6", "10.0.58"};
    platform::Label Label2{this, "Label2", "Current Settings are:-"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label5{this, "Label5", "File reading, Display and Plotting"};
    platform::CommandButton Command4{this, "Command4", "Vizor"};
    platform::CommandButton Command3{this, "Command3", "Tamra"};
    platform::OptionButton Option2{this, "Option2", "Always Run"};
    platform::OptionButton Option1{this, "Option1", "Always Run"};
    platform::OptionButton Option4{this, "Option4", "Always Run off"};
    platform::Label Label10{this, "Label10", "Plotter Calibration and Settings"};
    platform::CommandButton Command6{this, "Command6", "Plotter Controls"};
    platform::CommandButton Command7{this, "Command7", "Plotter Size"};
    platform::CommandButton Command9{this, "Command9", "Calibrate Plotter"};
    platform::CommandButton Command10{this, "Command10", "Ink/Sensor Control"};
    platform::CommandButton Command11{this, "Command11", "timed plot"};
    platform::CommandButton Command2{this, "Command2", ""};
    platform::CommandButton Command8{this, "Command8", "Help"};
    platform::CommandButton Command1{this, "Command1", "Help"};
    platform::CommandButton Command5{this, "Command5", "Exit "};
    platform::Timer Timer1{this, "Timer1"};
    platform::MSComm MSComm1{this, "MSComm1"};  // the plotter port
    platform::MSComm MSComm2{this, "MSComm2"};  // the second port: digitiser and scanner

    platform::MenuItem File{this, "File", "File"};
    platform::MenuItem exit{File, "exit", "Exit"};
    platform::MenuItem Port{this, "Port", "Settings"};
    platform::MenuItem Setport{Port, "Setport", "Plotter Port"};
    platform::MenuItem model{Port, "model", "Plotter Model"};
    platform::MenuItem units{Port, "units", "Language and mm/inch"};
    platform::MenuItem dot{this, "dot", "Plotter "};
    platform::MenuItem plotter_controls{dot, "plotter_controls", "Controls"};
    platform::MenuItem cal_plotter{dot, "cal_plotter", "Calibrate"};
    platform::MenuItem Plotter_w{dot, "Plotter_w", "Size"};
    platform::MenuItem dota{dot, "dota", "-"};
    platform::MenuItem reset_software{dot, "reset_software", "Reset Software settings"};
    platform::MenuItem revision{this, "revision", "Firmware"};
    platform::MenuItem read_version{revision, "read_version", "Plotter"};
    platform::MenuItem demos{this, "demos", "Demo's"};
    platform::MenuItem large_plot{demos, "large_plot", "Large Plot (1.5 Wide)"};
    platform::MenuItem small_plot{demos, "small_plot", "Small Plot (0.74 Wide)"};
    platform::MenuItem Timed_plot{demos, "Timed_plot", "Timed Plot (1.5 wide)"};
    platform::MenuItem infos{this, "infos", "Info"};
    platform::MenuItem Show_all_marlo{infos, "Show_all_marlo", "Show all Marlo settings"};
    platform::MenuItem show_all_plotter{infos, "show_all_plotter", "Show all Plotter Setting"};

    Form1();

    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Command9_Click();
    void Command10_Click();
    void Command11_Click();
    void plotter_controls_Click();
    void reset_software_Click();
    void read_version_Click();
    void large_plot_Click();
    void small_plot_Click();
    void exit_Click();
    void Option1_Click();
    void Option2_Click();
    void Option4_Click();
    void model_Click();
    void units_Click();
    void Show_all_marlo_Click();
    void show_all_plotter_Click();
    // The second port's receive event: its bytes go to the scanner or the digitiser.
    void MSComm2_OnComm();
    // Shows the port dialog preset from the settings; the scan window uses it too.
    void Setport_Click();

    // Opens the plotter controls of the pen and inkjet plotters and the static cutter.
    void show_plotter_controls();
    // Rewrites the current-settings text from the model, port, baud and link.
    void settings();
    // Opens the queue window with the viewer behind it: the "Vizor" button and "Always Run".
    void vizor_start();
    // Shows the viewer's tool legend for the model.
    void show_tool();
    // Sends the next plot of the test sequence; the end of each plot calls it again.
    void test_plots();
    // Reads the plotter's firmware version once per run and chooses the send block size.
    void version();
    // Shuts the program down: ends it, unless the queue window's folder watch is on (the program
    // then runs on and keeps watching). Refused while a plot goes out.
    void exit_all();
    // True while the shut-down unloads the windows on its way to end the program (not when the
    // folder watch keeps the program running).
    bool ending_program() const { return ending_program_; }
    // Takes the window's captions and help texts from the language table.
    void set_language_captions();
    // The captions the language dialog renews at once: all but the ink button and the help texts.
    void set_window_captions();
    // On a first installation the port, units and model dialogs hide this window and only the port
    // dialog's OK shows it again; those dialogs and the welcome page call this when they close or
    // hide any other way, and it shows the window once no other window is left on screen, so that
    // the program is never left running without a window.
    void first_installation_window_closed(const platform::Form& closing);
    // Shows this window when no window of the program is on screen (after each event, after
    // start-up and after a shut-down that leaves the program running): one click never leaves
    // the operator without a window.
    void show_if_no_window();

    // Public values other windows read and set.
    std::string current_directory;  // program folder, ending in "\"
    std::string current_drive;      // its drive letter
    std::string temp_file_name;     // program folder + "display.tmp"
    std::string scan_file_name;     // program folder + "scan.tmp"
    std::string hpgl_file_name;     // program folder + "plot.tmp": the plot stream
    std::string split_file_name;    // program folder + "split.tmp"
    std::string fig_file_name;      // the settings file
    uint8_t no_file = 0;            // 1 on a first installation
    uint8_t f_load = 0;             // 1 after a good read of the settings file
    double ver = 0;                 // plotter firmware version
    uint8_t do_once = 0;            // 0 until the version has been read in this run, then 255
    int16_t new_block = 50;         // characters sent per send-timer tick: 500 or 50
    int16_t neg_offset = 0;         // field 4 of the last version reply
    std::string version_field1;     // field 1 of the last version reply (the inkjet plotter's hardware digit)
    std::string ram;                // plotter memory text
    int32_t inkjet_frame = 1200;    // plotter units taken off the frame for a trailing knife or inkjet head
    uint8_t tamra = 0;              // 1 while the queue window runs as the plot-only window
    uint8_t now_sending = 0;        // 1 while the send timer runs
    uint8_t time_find = 0;          // 1 while a timed plot runs
    std::string time_start;         // time of day at the start of a timed plot
    int16_t sp_keep = 0;            // last tool written to the plot stream
    uint8_t test_hys = 0;           // 1 while a backlash test figure is plotted
    int16_t test_plot_step = 0;     // number of the test plot sent last
    int32_t model_number = 0;       // the plotter's machine code
    uint8_t sheet_size = 0;         // sensor sheet size: 1 small, 2 large
    uint8_t scanner = 0;
    uint8_t oncom = 0;
    uint8_t disable_oncom = 0;
    uint8_t scan_display = 0;

    // A demo or test plot file of the program folder, and what the plotter is told of it: the name
    // and the length in mm ("LD", "ML"); none for the plots that leave both as they were.
    struct DemoPlot {
        std::string file;
        std::string name;
        std::string length;
    };
    // The test plots in the order they are sent; the inkjet plotter gets the fifth too.
    static std::vector<DemoPlot> test_plot_files();
    // The end of every plot: the viewer's length box gets back what it held before a demo or test
    // plot put that plot's own length there, so the drawing on show is plotted with its own.
    void demo_plot_ended();

private:
    void set_program_paths();
    void remove_leftover_temporaries();
    void shut_down(bool forget_settings);
    bool exit_refused_while_plotting();
    void keep_watching();
    void say_still_watching();
    bool send_demo_plot(const DemoPlot& plot);
    void end_test_sequence();
    void show_help(const std::array<int, 8>& breaks_after);
    void flash_reading_notice();
    // The version read for a button that needs it; false (the operator told) when there is no
    // plotter to ask or it does not answer.
    bool version_read();
    void give_queue_window_folders();
    std::optional<std::string> length_before_demo_;  // the viewer's length box while a demo goes out
    void show_first_installation();
    void set_always_run_options();
    void store_always_run();
    void set_viewer_exit_flag();
    void show_viewer_model_controls();
    void close_plotter_port();
    void choose_block_size();

    std::array<std::string, 8> help_texts_;  // language items 15 to 22: the "Help" buttons' text
    bool shutting_down_ = false;
    bool ending_program_ = false;
    bool started_ = false;  // start-up has run: from now on the program always has a window
    bool watching_on_ = false;  // a shut-down left the program watching: this window comes back
};
