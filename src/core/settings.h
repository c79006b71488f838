// The program's own settings: the 113 values of the settings file, by their names and in file
// order, and the run values that start-up keeps beside them. Every subsystem reads them here.
#pragma once
#include <cstdint>
#include <string>

struct Settings {
    // The settings file, value 1 to 113.
    uint8_t plotter1_port{};  // 1: COM number of the first plotter; 99 = "Write To File" (the plot stream goes to a file);...
    int16_t calibration_units{};  // 2: Units code `calibration_units` (`Form5`); 0 until chosen
    int16_t plotter_model{};  // 3: Model code `plotter_model`; 0 = no plotter chosen yet (`Form3`)
    std::string plot_folder{};  // 4: Folder whose files the queue window lists and queues (`Form8`)
    std::string last_drive{};  // 5: Last drive chosen in the queue window
    int16_t file_type_index{};  // 6: File-type filter of the queue window: 0 all files, 1 ".gbr", 2 ".plt", 3 ".p??", 4 ".hv...
    int32_t frame_width{};  // 7: Plotter working width (X size of the frame), mm; set by the model dialog's presets and ...
    int32_t frame_length{};  // 8: Frame length (Y size), mm; set with value 7
    uint8_t pen_tool_number{};  // 9: Tool number used for the pen (`Form15`)
    uint8_t knife_tool_number{};  // 10: Tool number used for the knife (`Form15`)
    uint8_t third_tool_number{};  // 11: Third tool number; stored in this file only, nothing else reads it
    uint8_t no_tool_number{};  // 12: Tool number meaning no tool (`Form15`)
    int16_t drill_hole_size{};  // 13: Gerber drill hole diameter, mm; 0 = no drill circles
    int16_t text_height{};  // 14: Text height for label fonts, mm; 0 = height from the file
    int32_t marker_space{};  // 15: Space added between markers, mm (`Form19`)
    uint8_t send_speed{};  // 16: Data send speed chosen in `form2` (`Option5` fast, `Option6` slow); the sender does not...
    int16_t second_port{};  // 17: COM number of the second serial port (digitiser and scanner), 0 = none; the "Serial Por...
    uint8_t always_run_vizor{};  // 18: 255 = start-up hides the main window and opens the `Vizor` window at once (main window ...
    std::string scan_save_name{};  // 19: Base file name for saved scans
    int16_t conversion_type{};  // 20: Scan and digitiser conversion: 0 "None", 1 "Close One Shape", 2 "Close All Shapes"
    uint8_t pen_before_knife{};  // 21: 1 = always plot pen before knife (tool-group output)
    int16_t shape_closing_distance{};  // 22: Scan conversion "Nearest Point for Shape Closing in 0.025mm units"
    uint8_t remove_points{};  // 23: Scan conversion option "Remove Points"
    int16_t reserved_setting_24{};  // 24: Stored in this file only, nothing else reads it
    uint8_t exit_after_scan{};  // 25: 255 = closing the scan window ends the program; changed only by editing this file
    uint8_t scan_end_option{};  // 26: 1 = the scanner shows the scan after a card
    uint8_t always_run_option1{};  // 27: Main window `Option1` "Always Run"; stored in this file only, nothing else reads it
    uint8_t scan_save_increment{};  // 28: 1 = the saved-scan counter (value 32) goes up by one at each save
    uint8_t remove_offset{};  // 29: Scan option "Remove Offset"
    uint8_t always_save_scan{};  // 30: Scan window option "Always Save" (`Form32` `Check3`)
    int16_t reserved_setting_31{};  // 31: Stored in this file only, nothing else reads it
    int16_t scan_save_count{};  // 32: Counter used as the three-digit extension of saved scan files
    int16_t point_removal_angle{};  // 33: Scan conversion "Angle for Point Removal" (degrees)
    int32_t marker_offset_x{};  // 34: Marker offset down the page (X), mm (`Form19`)
    int32_t frame_break_length{};  // 35: Frame break length, plotter units (entered in mm, x40); longer plots are written frame ...
    uint8_t internal_frame_breaks{};  // 36: Frame option: always make internal frame breaks
    int32_t baud_div10{};  // 37: Baud code `baud_div10`; set to 960 after every good read unless the model is 4
    uint8_t digitiser_mode{};  // 38: 2 = the digitiser sends 5-byte packets, else comma-separated text; changed only by edit...
    uint8_t reserved_setting_39{};  // 39: Stored in this file only, nothing else reads it
    int16_t reserved_setting_40{};  // 40: Stored in this file only, nothing else reads it
    double scale_factor{};  // 41: User scale factor (1 = unchanged), used when value 42 is 1
    uint8_t scale_plot{};  // 42: 1 = the user scale of value 41 is applied
    uint8_t pause_on_new_file{};  // 43: Queue option "Show this Window and Pause each time a new File is found before Plotting"...
    uint8_t auto_detect_files{};  // 44: Queue option "Auto Detect all Files in the current folder" (`Form8` `Check1`)
    uint8_t minimize_after_plot_all{};  // 45: Queue option "Minimize After 'Plot All in Queue' Button Clicked" (`Form8` `Check6`)
    uint8_t split_marker{};  // 46: 1 = split marker on
    int32_t split_width{};  // 47: Split width, mm
    std::string recall_queue{};  // 48: Queue recall string: the last queue, each entry followed by ";"; written as an empty li...
    uint8_t merge_nest{};  // 49: 1 = merge/nest of queued markers on
    int16_t merge_gap{};  // 50: Minimum gap between merged markers, mm
    uint8_t frame_advance_each_file{};  // 51: 1 = frame advance after each file: the after-plot feed of models 4 and 6
    int32_t sensor_mark_1{};  // 52: First registration-mark sensor value (`Form47` `Text1`), mm
    int32_t sensor_mark_2{};  // 53: Registration-mark sensor value (`Form47` `Text2`), mm
    int32_t sensor_mark_3{};  // 54: Registration-mark sensor value (`Form47` `Text3`), mm
    int32_t sensor_mark_4{};  // 55: Registration-mark sensor value (`Form47` `Text16`), mm; the new-installation value is 4...
    int32_t sensor_mark_5{};  // 56: Registration-mark sensor value (`Form47` `Text4`), mm
    uint8_t pause_between_markers{};  // 57: Queue option "Pause Between Markers" (`Form8` `Check8`)
    int32_t marker_offset_y{};  // 58: Marker offset across the page (Y), mm (`Form19`)
    uint8_t motion_optimize{};  // 59: 1 = motion optimisation of the plot output (`Form50`)
    double xadjust_factor{};  // 60: Distance-calibration correction factor (`Form51` "Correction factor")
    int32_t paper_width{};  // 61: Paper width entered in `Form51`, mm
    double skew_error{};  // 62: Skew error entered in `Form53`, mm (top sheet higher = positive)
    int16_t language_code{};  // 63: Language code: chooses the language file
    int32_t hys_y_correction_neg{};  // 64: Backlash: Y correction after a negative X move, plotter units (`Form58`)
    int16_t max_bad_jets{};  // 65: Jet sensor: largest number of bad jets allowed (`Form34`)
    uint8_t plot_options_hidden{};  // 66: "Do Not Show these options at Plot time" (`Form42`)
    int16_t gantry_amount_2{};  // 67: `Form42` gantry move amount (`Text2`)
    int16_t gantry_amount_1{};  // 68: `Form42` gantry move amount (`Text1`)
    uint8_t frame_pause{};  // 69: 1 = pause with a message at the end of each frame
    uint8_t show_progress_popup{};  // 70: Queue option "Show Pop up Plotting in Progress Window" (`Form8` `Check5`)
    uint8_t change_drill_tool{};  // 71: "Change Drill Hole Tool (Gerber driver Only)": 1 = a tool change before each drill hole
    int32_t hys_x_correction{};  // 72: Backlash: X correction added on positive X moves, plotter units
    int32_t hys_y_correction_pos{};  // 73: Backlash: Y correction after a positive X move, plotter units
    int32_t hys_test_spacing{};  // 74: Line spacing of the backlash tests, plotter units
    uint8_t substitute_punch{};  // 75: Punch substitution: 0 none, 1 punch for drill holes, 2 punch for pen 3
    uint8_t remove_cross_in_drill{};  // 76: Processing option "Remove cross in drill hole"
    uint8_t usb_connection{};  // 77: 1 = the plotter is on a USB-serial link (`form2` `Option1` "USB", `Option2` "Serial"); ...
    int16_t line_type_gap{};  // 78: Dashed-line gap, plotter units
    int16_t line_type_length{};  // 79: Dashed-line length, plotter units
    uint8_t cut_off_on{};  // 80: 1 = the end of a plot makes the cut-off moves; viewer `Option8` on, `Optio...
    int32_t cut_off_width{};  // 81: Cut-off width, mm (x40 at the end of a plot); 0 = the pattern height
    int32_t plot_width_mm{};  // 82: Plot width for the inkjet test patterns, mm; 0 = taken from the plotter's bed code
    uint8_t file_order_date{};  // 83: Order of the file list in the queue window: 0 "Alpha", 1 "Date"
    uint8_t very_close_removal{};  // 84: 1 = very-close point removal on
    int16_t top_pen_speed{};  // 85: Cutter top pen speed (`Form64`); 0 = the plotter's own
    int16_t top_knife_speed{};  // 86: Cutter top knife speed; 0 = the plotter's own
    int16_t curve_speed{};  // 87: Cutter top curve speed; 0 = the plotter's own
    int16_t start_speed{};  // 88: Cutter start speed; 0 = the plotter's own
    int16_t very_close_distance{};  // 89: Very-close removal distance, plotter units
    int16_t knife_lift_remove{};  // 90: 1 = removal of multiple knife lifts
    int32_t wiggle_min_length{};  // 91: Wiggle only on lines longer than this, plotter units
    uint8_t no_punch{};  // 92: 1 = punch marks are not output
    uint8_t plotter2_port{};  // 93: COM number of the second plotter of the viewer's plotter choice (`form2`); non-zero kee...
    uint8_t plotter3_port{};  // 94: COM number of the third plotter
    uint8_t plotter4_port{};  // 95: COM number of the fourth plotter
    int16_t display_tool_only{};  // 96: Only display data for this tool number; 0 = all tools
    uint8_t autofeed_inkjet_head{};  // 97: Auto-feed cutter head type (`Form3` "Type"): 0 "Trailing Knife/Pen", 1 "Trailng Knife/I...
    uint8_t delete_after_plot{};  // 98: Queue option "Delete File after Plotting but still put in the last 20 Plotted Folder" (...
    int16_t outline_less_percent{};  // 99: Viewer `Text14` "% Less" for the cutter outline plot
    int16_t point_removal{};  // 100: 1 = point removal on
    int16_t point_removal_distance{};  // 101: Point removal: remove points closer than this, plotter units
    int16_t point_removal_angle_limit{};  // 102: Point removal: ignore angles greater than this, degrees
    int16_t blade_type{};  // 103: Cutter blade type (`Form3`): 0 "Trailing Knife + Pen", 1 "Single Ply - Wheel + Punch", ...
    uint8_t pause_tools{};  // 104: Drill option: pause for tools (`Form15` `Command2`)
    uint8_t send_one_at_a_time{};  // 105: Queue option "Send One at a Time" (`Form8` `Check7`)
    uint8_t flip_x{};  // 106: 1 = flip X (reverse-side plot)
    int16_t circle_max_diameter{};  // 107: Punch detection: largest circle diameter, mm
    int16_t circle_max_vectors{};  // 108: Punch detection: most vectors in a circle
    int16_t circle_min_vectors{};  // 109: Punch detection: fewest vectors in a circle
    int16_t punch_cross_style{};  // 110: Cross removal after a circle: 0 "StyleCad" style, 1 "PADS" style
    int16_t remove_line_notch{};  // 111: 1 = remove line notches
    int32_t notch_replace_at_end{};  // 112: Replace notches: 0 after each pattern piece, 1 at the end of the file
    int16_t replace_line_notches{};  // 113: 1 = replace line notches

    // Run values, not in the file.
    int16_t com_port = 0;                 // COM number of the plotter in use; 99 = no serial port (file output)
    uint8_t not_first_run = 0;            // 1 before the file is read; 0 in the run that made the file
    uint8_t use_text_store = 0;
    uint8_t query_busy = 0;               // 1 around the jet test and jet scan exchanges
    uint8_t dxf_reading = 0;
    uint8_t simulate_on = 0;
    std::string user_files_folder;        // drive + ":\marlo_config\marlo_user_files"
    int32_t wiggle_amplitude = 0;
    int32_t wiggle_frequency = 200;
    uint8_t redundant_points_remove = 0;
    uint8_t use_sensor = 0;               // 1 while the registration-mark sensor is in use
    uint8_t scan_before_plot = 0;
    uint8_t digitiser_input = 0;

    bool operator==(const Settings&) const = default;
};

// The settings of this run.
Settings& cfg();
