// The Vizor window: the drawing of the loaded file on its canvas, its information boxes, the plot
// panel and the menus of the processing dialogs. The window's drawing core (the fit of the frame
// to the window, the one transform every drawn point passes, border, start and cut-off lines) is
// here; the walk over the vector store that feeds it is in viewer/display.h.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/drawing.h"
#include "viewer/plot_run.h"

class Form13 : public platform::Form {
public:
    // ---- Menus ---------------------------------------------------------------------------------
    platform::MenuItem File{this, "File", "File"};
    platform::MenuItem Open{File, "Open", "Open"};
    platform::MenuItem exit{File, "exit", "Exit"};
    platform::MenuItem Options{this, "Options", "Options"};
    platform::MenuItem size{Options, "size", "Border Size"};
    platform::MenuItem Text_height{Options, "Text_height", "Text Height"};
    platform::MenuItem set_drill{Options, "set_drill", "Drill Hole Size"};
    platform::MenuItem Scaling{Options, "Scaling", "Scaling"};
    platform::MenuItem frame_size{Options, "frame_size", "Framing"};
    platform::MenuItem split_marker{Options, "split_marker", "Split Marker"};
    platform::MenuItem plot_order{Options, "plot_order", "Plot Order"};
    platform::MenuItem simulate{Options, "simulate", "Simulate Plotting"};
    platform::MenuItem point_remove_set{Options, "point_remove_set", "Point Removal"};
    platform::MenuItem line_type_spacing{Options, "line_type_spacing", "Line type spacing"};
    platform::MenuItem maker_space{Options, "maker_space", "Spacing and Offset"};
    platform::MenuItem merge_settings{Options, "merge_settings", "Merge Settings"};
    platform::MenuItem Flips_x{Options, "Flips_x", "Filp X"};
    platform::MenuItem Notch_delay{Options, "Notch_delay", "Notch Modify"};
    platform::MenuItem tandro{this, "tandro", "Special Tandro Plot Options"};
    platform::MenuItem tandro_options{tandro, "tandro_options", "Pre-Plot"};
    platform::MenuItem Tandro_Speed{tandro, "Tandro_Speed", "Speed Control"};
    platform::MenuItem sensor_settings{tandro, "sensor_settings", "Sensor Settings"};
    platform::MenuItem knife_sensor{tandro, "knife_sensor", "Calibrate Knife/Sensor"};
    platform::MenuItem file_details{this, "file_details", "File Details"};
    platform::MenuItem Scan{this, "Scan", "Scan"};
    platform::MenuItem width_one{Scan, "width_one", "            1000mm"};
    platform::MenuItem width_six{Scan, "width_six", "             600mm"};
    platform::MenuItem width_three{Scan, "width_three", "Width:- 300mm"};
    platform::MenuItem scan_window{Scan, "scan_window", "Scan Window"};
    platform::MenuItem Main{this, "Main", "Main"};
    platform::MenuItem start_menu{Main, "start_menu", "Return to Main Menu"};

    // ---- The file on show and the queue --------------------------------------------------------
    platform::Frame Frame6{this, "Frame6", "File Displayed"};
    platform::TextBox Text4{Frame6, "Text4"};
    platform::Frame Frame4{this, "Frame4", "From Directory"};
    platform::TextBox Text5{Frame4, "Text5"};
    platform::Frame Frame5{this, "Frame5", "File Queue, Click to Display"};
    platform::ListBox List1{Frame5, "List1"};
    platform::Frame Frame7{this, "Frame7", "Completed or Plotting"};
    platform::ListBox List2{Frame7, "List2"};

    // ---- Plot panel ----------------------------------------------------------------------------
    platform::CommandButton Command6{this, "Command6", "Plot"};
    platform::Frame Frame16{this, "Frame16", "Select Plotter"};
    platform::OptionButton Option10{Frame16, "Option10", "P1"};
    platform::OptionButton Option11{Frame16, "Option11", "P2"};
    platform::OptionButton Option12{Frame16, "Option12", "P3"};
    platform::OptionButton Option13{Frame16, "Option13", "P4"};
    platform::CommandButton Command30{Frame16, "Command30", "Plot"};
    platform::CommandButton Command11{this, "Command11", "Abort Plot"};
    platform::CommandButton Command20{this, "Command20", "Pause"};
    platform::CommandButton Command18{this, "Command18", "Test"};
    platform::CommandButton Command21{this, "Command21", "Pen"};
    platform::CommandButton Command22{this, "Command22", "Knife"};
    platform::CommandButton Command19{this, "Command19", "Up Date Position"};
    platform::CommandButton Command23{this, "Command23", "Advance"};
    platform::TextBox Text11{this, "Text11"};  // the advance, mm
    platform::CommandButton Command32{this, "Command32", "Adv"};
    platform::TextBox Text16{this, "Text16", "435"};  // advance length of "Adv", mm
    platform::Label Label2{this, "Label2", "% Less"};
    platform::TextBox Text14{this, "Text14"};
    platform::CommandButton Command31{this, "Command31", "Plot Outline"};
    platform::CommandButton Command16{this, "Command16", "Open File"};
    platform::CommandButton Command24{this, "Command24", "Tools"};
    platform::CommandButton Command4{this, "Command4", "Exit"};
    // Move origin: the pen plotters' jog arrows and the keypad.
    platform::Label Label8{this, "Label8", "Move Origin"};
    platform::Line Line15{this, "Line15"};
    platform::CommandButton Command7{this, "Command7", "<"};
    platform::CommandButton Command8{this, "Command8", ">"};
    platform::Line Line16{this, "Line16"};
    platform::CommandButton Command3{this, "Command3", "Keypad"};
    platform::CommandButton Command17{this, "Command17", "Keypad"};
    platform::Frame Frame3{this, "Frame3", "Keypad"};
    platform::CommandButton Command15{Frame3, "Command15", "^"};
    platform::CommandButton Command14{Frame3, "Command14", "v"};
    platform::CommandButton Command10{Frame3, "Command10", "Hide"};
    platform::TextBox Text12{this, "Text12", "0"};  // output data estimate: pen moves x 13
    platform::TextBox Text15{this, "Text15", "0"};  // the cutter value: "255" for the cutters

    // ---- View ------------------------------------------------------------------------------------
    platform::Frame Frame8{this, "Frame8", "Marker Size in mm from Origin "};
    platform::TextBox Text6{Frame8, "Text6"};  // length of the drawing, mm
    platform::TextBox Text7{Frame8, "Text7"};  // width of the drawing, mm
    platform::TextBox Text8{Frame8, "Text8"};  // length of one frame of the file, mm
    platform::Label Label36{this, "Label36", ""};  // how far the marker reaches below zero, if it does
    platform::Frame Frame2{this, "Frame2", "Cursor Position in mm"};
    platform::TextBox Text2{Frame2, "Text2"};
    platform::TextBox Text3{Frame2, "Text3"};
    platform::Frame Frame17{this, "Frame17", "Measure"};
    platform::Label Label1{Frame17, "Label1", "Measure Mode - Click two points to measure between"};
    platform::TextBox Text1{Frame17, "Text1"};
    platform::TextBox Text17{Frame17, "Text17"};
    platform::CommandButton Command9{this, "Command9", "Measure"};
    platform::CommandButton Command12{this, "Command12", "Restore"};
    platform::CommandButton Command5{this, "Command5", "Points"};
    platform::CommandButton Command25{this, "Command25", "Rotate"};
    platform::Label Label3{this, "Label3", "Start Plot After"};
    platform::CommandButton Command26{this, "Command26", "+"};
    platform::CommandButton Command27{this, "Command27", "-"};

    // ---- Information labels ------------------------------------------------------------------------
    platform::Label Label16{this, "Label16", "Format="};
    platform::Label Label17{this, "Label17", "None"};      // file format
    platform::Label Label4{this, "Label4", "Resolution="};
    platform::Label Label5{this, "Label5", " None"};       // file resolution
    platform::Label Label20{this, "Label20", "Frame="};
    platform::Label Label21{this, "Label21", "External"};  // framing
    platform::Label Label22{this, "Label22", "Font="};
    platform::Label Label19{this, "Label19", "External"};  // label font
    platform::Label Label23{this, "Label23", "Drill="};
    platform::Label Label18{this, "Label18", "External"};  // drill holes
    platform::Label Label12{this, "Label12", "Split Marker"};
    platform::Label Label27{this, "Label27", "Off"};       // split marker
    platform::Label Label32{this, "Label32", "Frame Break @"};
    platform::Label Label35{this, "Label35", ""};          // frame break length, mm

    // ---- Processing options -------------------------------------------------------------------------
    platform::Frame Frame15{this, "Frame15", "Scalling"};
    platform::OptionButton Option6{Frame15, "Option6", "On"};
    platform::OptionButton Option7{Frame15, "Option7", "Off"};
    platform::CommandButton Command28{Frame15, "Command28", "%"};
    platform::Frame Frame14{this, "Frame14", "Cut Off    mm"};
    platform::OptionButton Option8{Frame14, "Option8", "On"};
    platform::OptionButton Option9{Frame14, "Option9", "Off"};
    platform::TextBox Text13{Frame14, "Text13"};
    platform::CommandButton Command29{Frame14, "Command29", "Set"};

    // ---- Tool legend ------------------------------------------------------------------------------------
    platform::Label Label7{this, "Label7", "Pen"};
    platform::Line Line11{this, "Line11"};
    platform::Label Label9{this, "Label9", "Knife"};
    platform::Line Line12{this, "Line12"};
    platform::Label Label15{this, "Label15", "None"};
    platform::Line Line13{this, "Line13"};
    platform::Label Label28{this, "Label28", "Punch"};
    platform::Line Line14{this, "Line14"};

    // ---- Scanner and digitiser ------------------------------------------------------------------------
    platform::Frame Frame13{this, "Frame13", "Digitizer Input"};
    platform::TextBox Text10{Frame13, "Text10"};
    platform::Frame Frame12{this, "Frame12", "Digitizer"};
    platform::OptionButton Option1{Frame12, "Option1", "Software"};
    platform::OptionButton Option2{Frame12, "Option2", "Hardware"};
    platform::Frame Frame9{this, "Frame9", "Scanner "};
    platform::OptionButton Option3{Frame9, "Option3", "None"};
    platform::OptionButton Option4{Frame9, "Option4", "Close one Shape"};
    platform::OptionButton Option5{Frame9, "Option5", "Close all Shape's"};
    platform::Frame Frame11{this, "Frame11", "Number of points"};
    platform::TextBox Text9{Frame11, "Text9"};

    // The window's client area, to the right of the panel.
    platform::DrawingSurface Picture1{this, "Picture1"};

    Form13();

    void Form_Load() override;
    void Form_Unload(int& cancel) override;

    // ---- Drawing core ------------------------------------------------------------------------------
    // The move primitive: x, y in window units before the margins; "PU" moves, "PD" draws.
    void screen(const std::string& cmd, double x, double y);
    void screen(uint8_t cmd, double x, double y);
    // Where a point in window units before the margins falls on the canvas, at the zoom and pan.
    double canvas_x(double x) const;
    double canvas_y(double y) const;
    // The line primitive of marks: the first call after fr := 0 moves, later calls draw.
    void make_border(double x, double y, int32_t colour);
    void border();
    // Fits the scale to the drawing just read and the frame, fills the size boxes, decides
    // "Internal" or "External".
    void screen_scale();
    // Zoom 1, no pan, drawing area cleared; callers redraw.
    void restore();
    void refresh_start();
    void refresh_cut_off();
    // The form's own clear of its drawing area.
    void Cls();
    // The client area in window units: the width counted from the window's left edge, under the
    // panel, and the height; and whether it has room to draw in.
    double client_width() const;
    double client_height() const;
    bool drawing_area_ready() const;

    // ---- Handlers ------------------------------------------------------------------------------------
    void Command5_Click();
    void Command12_Click();
    void Command16_Click();
    void Command25_Click();
    void Command26_Click();
    void Command27_Click();
    void Option6_Click();
    void Option7_Click();
    void Option8_Click();
    void Option9_Click();
    void List1_Click();
    void simulate_Click();
    void frame_size_Click();
    void start_menu_Click();
    void Command4_Click();
    void exit_Click();
    // The registration-mark sensor's settings and the knife/sensor calibration (static cutter only).
    void sensor_settings_Click();
    void knife_sensor_Click();
    void Text14_Change();
    void size_Click();
    void Tandro_Speed_Click();

    // ---- Zoom, pan and measure (form13_zoom.cpp) --------------------------------------------------------
    // Mouse events of the canvas in window units: button 1 left, 2 right, 4 middle.
    void Form_MouseDown(int button, int shift, double x, double y);
    void Form_MouseMove(int button, int shift, double x, double y);
    void Form_MouseUp(int button, int shift, double x, double y);
    void Command9_Click();
    // Resets the window for a new selection of files and shows the queue window; public, as the
    // option dialogs call it after a change that needs the queued files read again.
    void Open_Click();

    // ---- The plot run ----------------------------------------------------------------------------
    // "Plot" and the "Plot" of "Select Plotter" (which first takes the chosen plotter's port).
    void Command6_Click();
    void Command30_Click();
    // Starts the plot of the file on show; the sheet-size and the cutter's plot options dialogs go
    // on with it. The registration-mark search runs here first when the sensor is in use.
    void main_plot();
    // "Make Scan before each Plot" on the refillable inkjet plotters: with more jets not firing than
    // the limit allows, the plot waits in the jet sensor window, whose "Ignore/Plot" goes on with it.
    bool jet_check_holds_plot();
    // Prunes the last-plotted folder, reads the firmware version once per program run and starts
    // the run over the file on show or the whole queue (asking which when the queue holds more).
    void plot_form13();
    // Starts a run: 1 = the file on show, once; 2 = every entry of the queue, in order.
    void muti_files(int16_t run_mode);
    // One step of the run: the next entry, its waits and pauses, loaded and plotted. The end of each
    // stream calls it again while the run goes on.
    void next_convert();
    // Waits until the plotter reports idle; false when the run was stopped meanwhile.
    bool wait_plotter_idle();
    // Shows "Paused" and waits until the operator goes on (true) or leaves the queue there, or an
    // abort comes (false).
    bool pause_before_marker();
    // Writes the plot stream of the drawing and starts sending it; false when nothing went out.
    bool send_option();
    // Plots the loaded drawing of the queue entry (read from source), then logs it, copies it into
    // the last-plotted folder and takes it off the queue; false when nothing went out.
    bool plot_one(const std::string& entry, const std::string& source);
    // The end of the stream plot_one started: with auto delete the source goes once it went out
    // whole; an entry that did not finish waits in the queue for the operator.
    void run_plot_ended(bool whole);
    // True while the run waits between two of its files (the idle wait, a pause).
    bool waiting() const { return waiting_ > 0; }
    // The queued file whose plot has started and not yet ended; inactive when none.
    const viewer::StartedPlot& plot_started() const { return started_; }
    // True once the run has nothing more to start: the end of its stream ends the run. A run over
    // the queue asks the queue as it stands now (what the operator or the folder watch put in
    // meanwhile joins it); a run of the file on show has its one entry.
    bool run_entries_started() const;
    // True while a run over the queue goes on: each step takes the entry at the queue window's
    // run_at as the list holds it then.
    bool walking_queue() const;

    // ---- The panel's device commands ----------------------------------------------------------
    void Command11_Click();
    void Command20_Click();
    void Command18_Click();
    void Command21_Click();
    void Command22_Click();
    void Command23_Click();
    void Command19_Click();
    void Command17_Click();
    void Command10_Click();
    void Command3_Click();
    void Command31_Click();
    void Command32_Click();
    // The jog arrows: a press starts a move, the release stops it.
    void jog_down(const std::string& command);
    void jog_up();

    // ---- Scanner and digitiser entries (form13_scanner.cpp) --------------------------------------------
    // A scan of the width, with the length as the border (mm).
    void Start_scan(int32_t width, int32_t length);
    // A scan whose shapes the scanner closes itself.
    void scan_command(int16_t n);
    void width_one_Click();
    void width_six_Click();
    void width_three_Click();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Option5_Click();
    // Opens the digitiser and scanner port once in a run; the scanner link asks for it too.
    void open_second_port();

    // ---- Public values of the viewer ------------------------------------------------------------------
    int32_t start_point = 0;          // X of the start line, window units
    int32_t starting_point = 0;       // frames the start line was moved: the first frame written
    uint8_t frame_break = 255;        // 255 = frame breaks in force for the plot output
    uint8_t frames_made = 0;          // 1 once a pen move lay beyond the frame break
    uint8_t rotate = 0;               // 1 = the drawing is turned a quarter
    // The drawing's own length and width (plotter units), with the markers merged before it: what
    // Rotate and Flip X turn and mirror it within; and the marker offset its points carry, which
    // stays down and across the page.
    int64_t turn_length = 0, turn_width = 0;
    int64_t last_turn_length = 0, last_turn_width = 0;
    int64_t turn_offset_x = 0, turn_offset_y = 0;
    // The marker's length along the paper and its width across it, mm, as the operator reads them:
    // turned, the drawing's width runs along the paper.
    std::string length_along_paper() const;
    std::string width_across_paper() const;
    uint8_t plot_all = 0;             // 1 = the plot run takes all queue files
    uint8_t frame_break_internal = 0;
    int32_t xframe_d = 0, yframe_d = 0;  // plot area width and length, mm
    int32_t last_fm = 0, last_fl = 0, last_xm = 0;  // sizes (mm) of the previous file of a merge
    // A new merge starts: no marker before it.
    void forget_merged_sizes();
    // The sizes of the markers merged so far, kept over a load that only measures the next one.
    struct MergedSizes {
        int32_t fm, fl, xm;
        int64_t turn_length, turn_width;
    };
    MergedSizes merged_sizes() const { return {last_fm, last_fl, last_xm, last_turn_length, last_turn_width}; }
    void keep_merged_sizes(const MergedSizes& sizes);
    int32_t last_adv = 0;             // the drawing's X extent, mm
    double show_scale = 1.0;          // window units per plotter unit
    double show_res = 1.0;            // millimetres per window unit
    double zoom = 1.0;
    // Pan offsets, window units, added after the zoom: whole numbers, held in double so that no zoom
    // or pan can overflow them.
    double centx = 0, centy = 0;
    double last_centx = 0, last_centy = 0;
    int16_t zoom_scale = 2;
    int32_t view_margin_x = 1250, view_margin_y = 450;
    double xyratio = 1.0, window_ratio = 1.0;
    int32_t border_width = 0, border_height = 0;
    uint8_t fr = 0;                   // 0: the next make_border only moves
    double last_drawn_x = 0, last_drawn_y = 0;
    int32_t color = 0;                // colour of "PD" lines drawn by screen (0x00BBGGRR)
    uint8_t points = 0;               // 255 = mark every drawn point
    uint8_t no_scan = 0;
    uint8_t form15_show = 0;
    uint8_t lplot_tool = 0, scan_just_done = 0, scan_do = 0, new_timer_plot = 0, end_timing = 0;
    uint8_t start_file = 0;
    uint8_t more_than_one = 0;        // 1 while further files of the same run follow
    uint8_t last_in_queue = 0;        // 1 while the last entry of the run is plotted
    uint8_t que_stop = 0;             // 1: the operator left the run at a pause
    int32_t loopc = 0;                // entries of the queue run started so far
    std::vector<std::string> run_entries;  // the entry of a run of one file
    uint8_t skip_it = 0;
    uint8_t abort_wait = 0;           // 1 ends the run's waits ("Abort All")
    uint8_t b_free = 0;
    uint8_t new_plot = 0;             // 1 while send_option prepares and starts a stream
    uint8_t last = 0;                 // 1 while the panel holds the plot paused
    uint8_t sensor_plot = 0;
    uint8_t scan_port = 0;            // 1 once the second port was opened; never cleared
    uint8_t exit_flag = 0;            // 1 while the program shuts down

    // Zoom, pan and measure.
    int16_t mode = 0;                 // 0 after load, 3 zoom/pan, 5 measure, 7 while a drag pans
    uint8_t mouse_down = 0;           // 1 between a press and its release outside measure mode
    uint8_t moving = 0;               // 1 once the mouse moved with the button down
    int32_t press_x = 0, press_y = 0;
    double cursor_x_mm = 0, cursor_y_mm = 0;
    double measure_x_mm = 0, measure_y_mm = 0;
    uint8_t measure_started = 0;
    // Zooming stops at 4096 times in and out, where the drawing is far beyond any detail a plotter
    // draws and the view transform still counts exactly.
    static constexpr double kMaxZoom = 4096;
    static constexpr double kMinZoom = 1 / kMaxZoom;
    // The zoom pointer, in the program folder.
    static constexpr const char* kZoomIcon = "find.ico";

    // Window units per pixel of the canvas, and where the canvas begins: the panel stands to its
    // left, so the drawing's left margin falls just inside the canvas.
    static constexpr double kUnitsPerPixel = 15;
    static constexpr double kCanvasLeft = 1200;

    // Colours of the marks.
    static constexpr int32_t kYellow = 65535;
    static constexpr int32_t kBlue = 16711680;
    static constexpr int32_t kGreen = 65280;
    static constexpr int32_t kRed = 255;

private:
    void wire_handlers();
    void link_writer();
    void link_reading();
    void follow_canvas_size();
    void show_by_model();
    void show_plotter_choice();
    void show_options();
    void set_digitiser_options();
    void wire_scanner_entries();
    void conversion_chosen(int16_t type, int16_t scanner_type);
    void set_language_captions();
    bool fit_scale();
    void draw_start_line(int32_t colour);
    void step_start_line(int sign);
    void scale_option_chosen(uint8_t value);
    void cut_off_option_chosen(uint8_t value);
    void read_again_with_option();
    void load_zoom_icon();
    void show_zoom_pointer();
    // Over the canvas's strip along the panel the pointer stays the ordinary one.
    bool over_panel_edge(double x) const;
    void zoom_about(int button, double x, double y);
    void show_cursor_position(double x, double y);

    // The plot run.
    bool press_refused();
    bool stale_press() const;
    void plot_displayed();
    bool stopped_while_waiting() const;
    void end_run();
    void after_plot_started(const std::string& name);
    void keep_copy_only_as_read(const std::string& name);
    void settle_plot(bool whole);
    void take_off_queue(const std::string& entry);
    bool queued_again(const std::string& name) const;
    std::string entry_to_take() const;
    int32_t place_to_take(int32_t from) const;
    bool more_to_take(int32_t from) const;
    void done_with(const std::string& entry);
    // The panel.
    bool panel_refused() const;
    void send_to_plotter(const std::vector<std::string>& commands);
    void show_test_caption(const char* caption, const char* command);

    int waiting_ = 0;                       // waits of the run in progress (they may nest)
    std::string first_at_press_;            // the queue's first entry when "Plot" was pressed
    bool walks_queue_ = false;              // the run takes its entries from the queue as it stands
    bool passes_held_ = false;              // the run passes over the entries held for the operator
    bool takes_off_queue_ = false;          // the run takes each entry off the queue as it plots it
    int outputs_in_run_ = 0;                // plots of the run started so far
    viewer::StartedPlot started_;           // the plot going out, until its end settles it
    platform::Form* press_dialog_ = nullptr;  // the dialog a "Plot" press waits on, if any
    uint8_t keypad_shown_ = 0;              // 1 while the keypad frame is shown
    bool jogging_ = false;                  // a jog press started a move that its release stops

    uint8_t option_echo_guard_ = 0;   // 1 while set-up selects the options
    uint8_t scanner_panel_ = 0;       // which of the scanner and marker-size panels is shown
    bool scale_fitted_ = false;       // the last fit found a frame and an area with a size
    bool drawing_fitted_ = false;     // a drawing was fitted since the window loaded
    bool leaving_ = false;            // exit_Click runs once
    bool zoom_icon_tried_ = false;    // the zoom pointer's icon is read once in a run
};
