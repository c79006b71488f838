/*
 * Tests the two text reports the program writes: the settings report from the Show_all_marlo menu
 * item, and the plotter report from show_all_plotter, which queries an emulated device. Each test
 * builds a fresh TestRuntime, writes a settings file, calls start_marlo and then raises the click
 * through rt.event, so the report file is complete when it is read. Reports are split into CR LF
 * lines and then either compared whole against hand-written fixture files or searched for single
 * expected lines. The last tests cover the report folder: it is created when missing, a failed
 * write gives exactly one message, and a missing viewer is reported.
 */
#include "core/reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/form1.h"
#include "core/form12.h"
#include "core/settings.h"
#include "platform/files.h"
#include "support/fixtures.h"
#include "support/plotter_run.h"
#include "support/start_up.h"

namespace {

// Splits only on CR LF, so a lone LF stays inside its line. A trailing piece with no CR LF gets
// "<no CR LF>" appended, so a missing final line ending fails the comparison. Examples: "a\r\nb"
// gives {"a", "b<no CR LF>"}, "a\r\n" gives {"a"}, and empty text gives no lines at all.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Each pass takes the text from start up to the next CR LF, then moves start past the two
    // terminator bytes.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start) + "<no CR LF>");
    return lines;
}

// Matches one whole line exactly, not a substring, so leading and trailing spaces in expected
// lines such as " None set" are significant.
bool has_line(const std::string& text, const std::string& line) {
    auto lines = lines_of(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// One setting of the program with most switches turned from their defaults.
void golden_settings(Settings& s) {
    // These values must stay in step with the fixture core/marlo_config.doc, because the first
    // test compares the whole report against it line by line.
    s.plotter1_port = 3;
    s.calibration_units = 1;
    s.language_code = 2;
    s.plotter_model = 5;
    s.blade_type = 1;
    s.plot_folder = "C:\\marlo_plot_files";
    s.file_type_index = 2;
    s.auto_detect_files = 1;
    s.pause_on_new_file = 1;
    s.merge_nest = 1;
    s.send_one_at_a_time = 1;
    s.frame_width = 2100;
    s.frame_length = 1800;
    s.line_type_length = 100;
    s.marker_offset_x = 12;
    s.marker_offset_y = -3;
    s.scale_plot = 1;
    s.frame_break_length = 400000;
    s.pen_before_knife = 1;
    s.remove_line_notch = 1;
    s.notch_replace_at_end = 1;
    s.point_removal = 1;
    s.knife_lift_remove = 1;
    s.top_knife_speed = 250;
    s.start_speed = 30;
    s.substitute_punch = 1;
    s.punch_cross_style = 1;
}

// Applies change to a fresh settings file, starts the program and clicks the menu item. It checks
// that exactly one text file was opened and that it is the report, then returns the report text.
// The check is an EXPECT, not an ASSERT, so the text is still returned and compared when the
// viewer check fails.
std::string settings_report_of(const std::function<void(Settings&)>& change) {
    TestRuntime rt;
    // The settings file must exist before start_marlo, because the program reads its values at
    // start-up.
    write_settings_file(rt, change);
    start_marlo(rt);
    rt.event([] { forms::get<Form1>().Show_all_marlo.click(); });
    // rt.host_path turns the program's Windows path into the path on the host file system, which
    // is what the host records when the file is opened.
    EXPECT_EQ(rt.host.opened_text_files(), std::vector<std::string>{rt.host_path(kSettingsReportFile).string()});
    return rt.read_file(kSettingsReportFile);
}

TEST(SettingsReport, MatchesTheReportWrittenByHand) {
    // Comparing line lists rather than whole strings makes a failure point at the differing line
    // while still catching missing line endings.
    EXPECT_EQ(lines_of(settings_report_of(golden_settings)), lines_of(fixture("core/marlo_config.doc")));
}

// Uses values the golden setting never uses: port 99, units 2, model 6 with the inkjet head, merge
// off, substitute_punch 2 and a split marker of width 800.
TEST(SettingsReport, PortsModelsAndSwitchesThatTheGoldenSettingLeavesOut) {
    std::string report = settings_report_of([](Settings& s) {
        s.plotter1_port = 99;
        s.calibration_units = 2;
        s.plotter_model = 6;
        s.autofeed_inkjet_head = 1;
        s.merge_nest = 0;
        s.substitute_punch = 2;
        s.split_marker = 1;
        s.split_width = 800;
    });
    // With substitute_punch = 2, the expected lines show the drill-hole punch line as OFF and the
    // SP3 line as ON. Port 99 is worded as "Write To File".
    for (const char* line : {"Port = Write To File", "Units = Inch", "Language = English",
                             "Plotter Model Selected = Tandro Autofeed Cutter ", "With Trailing Knife and Inkjet Head",
                             " None set", "Split Marker = ON,Split Width =  800",
                             "Subsitute Punch for Drill Holes = OFF", "Subsitute Punch for SP3 (FK driver) = ON"})
        EXPECT_TRUE(has_line(report, line)) << line;
    // These find checks prove that whole sections are left out for this setting, such as the merge
    // values once merge_nest is cleared.
    EXPECT_EQ(report.find("Merge Gap"), std::string::npos);
    EXPECT_EQ(report.find("Merge Y Limit"), std::string::npos);
    EXPECT_EQ(report.find("---Punch Settings"), std::string::npos);
    EXPECT_EQ(report.find("Show this Window Each Time"), std::string::npos);
}

// The plotter report of an emulated device, as the Info menu makes it.
std::string plotter_report(PlotterRun& run) {
    // The click runs inside rt.event, which includes the queries sent to the emulated device, so
    // the report file is finished when it is read.
    run.rt.event([] { forms::get<Form1>().show_all_plotter.click(); });
    return run.rt.read_file(kPlotterReportFile);
}

TEST(PlotterReport, PenPlotterMatchesTheReportWrittenByHand) {
    // PlotterRun(1, 52.1) passes the model and firmware values, as the SendRun constructor shows.
    PlotterRun run(1, 52.1);
    // These calls shape what the device returns to the O and E queries, so the report's values
    // match the pen-plotter fixture.
    run.device->set_field('O', 2, "10050,9950");
    run.device->set_reply('E', {"2", "1", "0", "13", "4", "3"});
    EXPECT_EQ(lines_of(plotter_report(run)), lines_of(fixture("core/plotter_config_pen_plotter.doc")));
    // The exact query order for a pen plotter: O twice, then E, o and e, each framed as ";!x;".
    // Any change in which queries are made, or in their order, fails here.
    EXPECT_EQ(run.device->received(), ";!O;;!O;;!E;;!o;;!e;");
    // Form12 is shown while the report is made but is not left loaded afterwards.
    EXPECT_FALSE(forms::get<Form12>().loaded());
    const auto& shown = run.rt.host.shown_forms();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Form12"), shown.end());
}

// For a cutter (model 5) the query order changes: e comes before E, and m and n are added at the
// end.
TEST(PlotterReport, CutterMatchesTheReportWrittenByHand) {
    PlotterRun run(5, 80.2);
    run.device->set_field('O', 1, "80");
    run.device->set_field('O', 4, "520");
    run.device->set_field('E', 4, "4");
    run.device->set_field('e', 3, "30");
    run.device->set_field('e', 5, "2");
    run.device->set_field('n', 2, "10");
    run.device->set_field('n', 8, "25");
    EXPECT_EQ(lines_of(plotter_report(run)), lines_of(fixture("core/plotter_config_cutter.doc")));
    EXPECT_EQ(run.device->received(), ";!O;;!O;;!e;;!E;;!o;;!m;;!n;");
}

// autofeed_inkjet_head is set through cfg() after the run is built, and that alone adds the inkjet
// section to the report of model 6.
TEST(PlotterReport, AutofeedCutterWithAnInkjetHeadAddsItsInkjetSettings) {
    PlotterRun run(6, 80.2);
    cfg().autofeed_inkjet_head = 1;
    run.device->set_field('e', 5, "3");
    run.device->set_reply('m', {"4", "0", "0", "-155", "12", "2"});
    std::string report = plotter_report(run);
    for (const char* line : {"Model = Autofeed Cutter - InkJet and Trailing Knife:- All these settings below are "
                             "Stored in the Plotters Memory",
                             "X Blade to Ink Alignment =  0", "Set For Drag Knife and Inkjet", "---Inkjet Settings :-",
                             "'Test' clean Strip Length =  10cm", "Number Of Heads = 1", "Twin Head Offset = -155",
                             "Center Line Offset =  12", "Inkjet Line Width =  4",
                             "Inkjet Prime Type = Spit - moves to top left and Spits Ink on to spare area of Bed",
                             "Plotter Size set to :- 900mm x 1860mm - AutoFeed"})
        EXPECT_TRUE(has_line(report, line)) << line;
}

// Worked example of field mapping: the m reply gives "Gap between Head 2 and 3 = 150" from its
// second field, "Align Cap Postion = 35mm" from its third and "'Test' Strip Length = 15cm" from
// its last. The o field 3 value 120 gives "Gap between Head 1 and 2 = 120".
TEST(PlotterReport, InkjetPlotterWithMachineSettingsShowsThem) {
    PlotterRun run(4, 54.3);
    run.device->set_reply('m', {"0", "150", "35", "40", "1", "15"});
    run.device->set_field('o', 3, "120");
    std::string report = plotter_report(run);
    for (const char* line : {"Model = Inkora  All these settings below are Stored in the Plotters Memory",
                             "'Test' Strip Length =  15cm", "Enable under Bed Capping = ON, Align Cap Postion =  35mm",
                             "Enable After Plot Paper Feed = ON", "Number of Inkjet Heads =  3",
                             "Gap between Head 1 and 2 =  120", "Gap between Head 2 and 3 =  150"})
        EXPECT_TRUE(has_line(report, line)) << line;
    // Confirms that the m query is actually made for model 4.
    EXPECT_NE(run.device->received().find(";!m;"), std::string::npos);
}

TEST(PlotterReport, WithoutAPlotterToAskSaysSoInsteadOfShowingValues) {
    PlotterRun run(1, 52.1);
    // Port 99 is the file port. The report becomes a single line and the device is never asked.
    cfg().com_port = 99;
    EXPECT_EQ(lines_of(plotter_report(run)),
              std::vector<std::string>{"No Plotter was asked: the Port is set to Write To File, so no values stored in "
                                       "a Plotter are shown"});
    // With no port chosen the command is refused before any report is made.
    std::filesystem::remove(run.rt.host_path(kPlotterReportFile));
    cfg().com_port = 0;
    // The expected message is registered before the event that should raise it.
    run.rt.host.expect_message("No Com Port Set");
    run.rt.event([] { forms::get<Form1>().show_all_plotter.click(); });
    EXPECT_FALSE(std::filesystem::exists(run.rt.host_path(kPlotterReportFile)));
    EXPECT_EQ(run.device->received(), "");
}

// Replies shorter than the fields the report reads: what an earlier reply left is not shown as
// stored in the plotter.
TEST(PlotterReport, AFieldTheReplyDidNotCarryIsReportedAsNotRead) {
    PlotterRun run(1, 52.1);
    run.device->set_reply('E', {"2", "1", "0", "13", "4", "3"});
    run.device->set_reply('e', {"100", "0", "-1", "1", "960", "3"});
    // ASSERT, so the later absence checks are meaningful: the 1800mm value really did appear in
    // the first report.
    ASSERT_TRUE(has_line(plotter_report(run), "Plotter Size set to :- 1800mm Wide"));
    run.device->set_reply('E', {"2", "1"});
    run.device->set_reply('e', {"100"});
    const std::string report = plotter_report(run);
    // Fields that the short replies still carry keep their values, as "Width set =  1" shows next
    // to "not read" on the same line.
    for (const char* line : {"Plotter Key Pad sets Line width = not read, Width set =  1", "Paper Take-up = not read",
                             "Feed Encoder Fitted = not read", "Use Paper Take-up Senosor (If Fitted) = not read",
                             "Keypad Type = not read",
                             "Gap between Head 3 and 4 = not read", "Centre line Offset = not read",
                             "Edge Offset =  18.74", "Paper Type = not read", "Plotter Size set to :- not read"})
        EXPECT_TRUE(has_line(report, line)) << line << "\n" << report;
    // Values that only the first, full replies produced must not leak into the second report.
    for (const char* earlier : {"1800mm Wide", "Keypad Type = LCD", "Heat Seal"})
        EXPECT_EQ(report.find(earlier), std::string::npos) << earlier;
}

TEST(PlotterReport, ZeroOrMissingCalibrationFactorShowsZero) {
    PlotterRun run(2, 52.1);
    // A zero first value and an empty second value after the comma must both print as 0 in both
    // calibration lines.
    run.device->set_field('O', 2, "0,");
    std::string report = plotter_report(run);
    EXPECT_TRUE(has_line(report, "X Calbration Factor =  0 (X value entered for 800mm rectangle =  0)"));
    EXPECT_TRUE(has_line(report, "Y Calibration Factor =  0 (Y value entered for 800mm rectangle =  0)"));
}

TEST(ReportFolder, IsMadeWhenMissing) {
    TestRuntime rt;
    write_settings_file(rt);
    start_marlo(rt);
    // The config folder is removed after start-up, so the report writer itself has to create it.
    std::filesystem::remove_all(rt.host_path("C:\\marlo_config"));
    rt.event([] { forms::get<Form1>().Show_all_marlo.click(); });
    EXPECT_FALSE(rt.read_file(kSettingsReportFile).empty());
}

TEST(ReportFolder, AFailedWriteIsReportedAsOneAndOpensNothing) {
    TestRuntime rt;
    write_settings_file(rt);
    start_marlo(rt);
    // A folder where the report should be: the file cannot be written.
    std::filesystem::create_directories(rt.host_path(kSettingsReportFile) / "in_the_way");
    rt.host.allow_ok_messages(true);
    rt.event([] { forms::get<Form1>().Show_all_marlo.click(); });
    ASSERT_EQ(rt.host.messages().size(), 1u);
    // rfind with position 0 is a prefix test: only the start of the message, with its lowercase
    // path, is fixed.
    EXPECT_EQ(rt.host.last_message().rfind("The report 'c:\\marlo_config\\marlo_config.doc' could not be written", 0), 0u)
        << rt.host.last_message();
    EXPECT_TRUE(rt.host.opened_text_files().empty());
}

TEST(ReportFolder, NoViewerIsReportedWithTheNotepadFolder) {
    TestRuntime rt;
    write_settings_file(rt);
    start_marlo(rt);
    // set_open_text_result(false) makes opening the viewer fail. The message names the folder that
    // was searched, and the report is still written.
    rt.host.set_open_text_result(false);
    rt.host.expect_message("can not find Notepad in:- C:\\windows");
    rt.event([] { forms::get<Form1>().Show_all_marlo.click(); });
    EXPECT_FALSE(rt.read_file(kSettingsReportFile).empty());
}

}  // namespace
