// The tools dialog and the dialogs of the punch detection, the notches, the point removal, the
// file details and the cut-off width: what they show, what they keep, what they refuse, and when
// the file on show is read again.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/form1.h"
#include "dialog_run.h"
#include "plotfiles/form15.h"
#include "plotfiles/form49.h"
#include "plotfiles/form61.h"
#include "plotfiles/form66.h"
#include "plotfiles/form72.h"
#include "plotfiles/form73.h"
#include "plotfiles/reader.h"
#include "plotfiles/window_links.h"
#include "plotfiles/writer.h"
#include "support/start_up.h"
#include "viewer/form13.h"
#include "viewer/viewer_run.h"

namespace {


// The tool selections of a plot stream, in order.
std::vector<std::string> tool_lines(const std::string& stream) {
    // Keeps the lines that start with "SP", each cut just after its first ";"; a line with no ";"
    // gives an empty entry, since npos + 1 wraps to 0.
    std::vector<std::string> out;
    std::istringstream in(stream);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("SP", 0) == 0) out.push_back(line.substr(0, line.find(';') + 1));
    return out;
}

}  // namespace

// Model 5 names the first tool Pen and the second Knife and shows the None box. The boxes read pen
// tool 2, knife tool 1, none 0 and display tool 0, with ten display choices.
TEST(ToolsDialog, PensReachTheirToolsAndTheDisplayShowsOneTool) {
    viewer_test::ViewerRun run([](Settings& s) { s.plotter_model = 5; });
    run.plot_file("tools.plt", "IN;SP1;PU0,0;PD1000,0;SP2;PU0,0;PD0,1000;SP0;");
    run.show({"tools.plt"});
    auto& d = forms::get<Form15>();
    run.rt.event([&] { d.fill_tools_dialog(); });
    ASSERT_TRUE(d.visible());
    EXPECT_EQ(run.viewer.form15_show, 1);
    EXPECT_EQ(d.Combo1.ListCount(), 3);
    EXPECT_EQ(d.Combo3.ListCount(), 10);
    EXPECT_EQ(std::vector<std::string>({d.Combo1.text(), d.Combo2.text(), d.Combo4.text(), d.Combo3.text()}),
              std::vector<std::string>({"2", "1", "0", "0"}));
    EXPECT_EQ(d.Label1.caption(), "Pen");
    EXPECT_EQ(d.Label5.caption(), "Knife");
    EXPECT_TRUE(d.Combo4.visible());

    // The knife (pen 1 of the file) to tool 2, the pen (pen 2) to tool 1: in force at once, saved
    // only by OK.
    run.rt.event([&] {
        d.Combo1.set_ListIndex(1);
        d.Combo2.set_ListIndex(2);
    });
    EXPECT_EQ(cfg().pen_tool_number, 1);
    EXPECT_EQ(cfg().knife_tool_number, 2);
    EXPECT_EQ(settings_line(run.rt, 9), "2");
    EXPECT_TRUE(d.visible());
    auto& main_window = forms::get<Form1>();
    main_window.sp_keep = 100;
    // Writing the plot with the new numbers swaps the file's pens: the knife's SP1 goes out as
    // SP2, the pen's SP2 goes out as SP1, and SP0 stays.
    plotfiles::writer().reset_for_plot();
    ASSERT_TRUE(plotfiles::write_plot_output(main_window.hpgl_file_name));
    EXPECT_EQ(tool_lines(run.rt.read_file(main_window.hpgl_file_name)), std::vector<std::string>({"SP2;", "SP1;", "SP0;"}));

    // Only the data of pen 2 is shown.
    run.viewer.last_fm = 7;
    // last_fm starts at 7 so that its reset to 0 by the display choice can be seen. With tool 2
    // chosen, the store keeps both tool selections but only the moves drawn after SP2.
    run.rt.event([&] { d.Combo3.set_ListIndex(2); });
    EXPECT_EQ(cfg().display_tool_only, 2);
    EXPECT_EQ(run.viewer.last_fm, 0);
    EXPECT_EQ(plotfiles_test::stored(), plotfiles_test::Records({"SP,1,0", "SP,2,0", "PU,0,0", "PD,0,1000"}));

    run.rt.event([&] { d.Command2.click(); });
    EXPECT_FALSE(d.loaded());
    EXPECT_EQ(std::vector<std::string>({settings_line(run.rt, 9), settings_line(run.rt, 10), settings_line(run.rt, 96)}),
              std::vector<std::string>({"1", "2", "2"}));
}

// Options on when the dialog loads tick their boxes through the boxes' handlers: the dialog counts
// as changed and OK reads the file again.
TEST(ToolsDialog, TicksSetWhileLoadingRunTheirHandlers) {
    // pads goes into the reader's pads_text_punch before the dialog shows. reloads is how many
    // times OK reads the file again, and punch_after is substitute_punch once OK is done.
    struct Case {
        const char* what;
        std::function<void(Settings&)> settings;
        uint8_t pads;
        int reloads;
        uint8_t punch_after;
    };
    for (const Case& c : std::vector<Case>{
             {"all off", [](Settings&) {}, 0, 0, 0},
             {"no punch", [](Settings& s) { s.no_punch = 1; }, 0, 1, 0},
             {"drill tool", [](Settings& s) { s.change_drill_tool = 1; }, 0, 1, 0},
             {"punch for pen 3", [](Settings& s) { s.substitute_punch = 2; }, 0, 1, 2},
             {"PADS text", [](Settings& s) { s.substitute_punch = 1, s.remove_cross_in_drill = 1; }, 1, 1, 0},
         }) {
        DialogRun run([&](Settings& s) {
            s.plotter_model = 5;
            c.settings(s);
        });
        plotfiles::reader().pads_text_punch = c.pads;
        auto& d = forms::get<Form15>();
        run.show(d);
        // A PADS text file with punch substitution ticks Check4 and hides the two other punch
        // boxes; OK then leaves substitute_punch at 0.
        if (c.pads == 1) {
            EXPECT_EQ(d.Check4.value(), 1);
            EXPECT_EQ(d.Check2.value() + d.Check3.value(), 0);
            EXPECT_FALSE(d.Check2.visible() || d.Check3.visible());
        }
        run.click(d.Command2);
        EXPECT_EQ(run.reloads, c.reloads) << c.what;
        EXPECT_EQ(cfg().substitute_punch, c.punch_after) << c.what;
        // remove_cross_in_drill ends at 0 in every case, even where it started at 1.
        EXPECT_EQ(cfg().remove_cross_in_drill, 0) << c.what;
    }
}

TEST(ToolsDialog, PunchBoxesExcludeEachOther) {
    DialogRun run([](Settings& s) {
        s.plotter_model = 5;
        s.substitute_punch = 2;
    });
    auto& d = forms::get<Form15>();
    auto& viewer = forms::get<Form13>();
    run.show(d);
    EXPECT_EQ(d.Check7.value(), 1);
    EXPECT_EQ(d.Check2.value(), 0);
    run.click(d.Check2);
    EXPECT_EQ(d.Check7.value(), 0);
    EXPECT_EQ(d.Check2.value(), 1);
    run.click(d.Command2);
    EXPECT_EQ(run.line(75), "1");
    EXPECT_TRUE(viewer.Label28.visible());  // the tool legend shows the punch

    run.show(d);
    run.click(d.Check7);
    EXPECT_EQ(d.Check2.value(), 0);
    plotfiles::reader().circle_vector_count = 2;
    run.click(d.Check3);
    EXPECT_EQ(plotfiles::reader().circle_vector_count, -1);
    run.click(d.Command2);
    EXPECT_EQ(run.line(75), "2");
    EXPECT_EQ(run.line(76), "1");
    EXPECT_FALSE(viewer.Label28.visible());
}

// Model 3 calls its tools InkJet and Pen and hides the None box and its label.
TEST(ToolsDialog, PlottersLabelTheirToolsAndRefusedNumbersKeepTheOldOnes) {
    DialogRun run([](Settings& s) { s.plotter_model = 3; });
    auto& d = forms::get<Form15>();
    run.show(d);
    EXPECT_EQ(d.Label1.caption(), "InkJet");
    EXPECT_EQ(d.Label5.caption(), "Pen");
    EXPECT_FALSE(d.Combo4.visible() || d.Label6.visible());
    EXPECT_EQ(d.Label4.caption(), "Change Tool numbers for Outline/Text etc");

    struct Refused {
        platform::ComboBox& box;
        const char* typed;
        const char* message;
    };
    for (const Refused& r : {Refused{d.Combo1, "x", "InkJet tool number must be a number from 0 to 255; 'x' was not taken"},
                             Refused{d.Combo2, "256", "Pen tool number must be a number from 0 to 255; '256' was not taken"},
                             Refused{d.Combo3, "-1",
                                     "Display Data for Tool Number must be a number from 0 to 32767; '-1' was not taken"}}) {
        // Each refused text is put back to what the box held, and the dialog stays open. The
        // message names the box and its range: 0 to 255 for a tool, 0 to 32767 for the display
        // choice.
        const std::string old = r.box.text();
        r.box.set_text(r.typed);
        run.rt.host.expect_message(r.message);
        run.click(d.Command2);
        EXPECT_EQ(r.box.text(), old) << r.typed;
        EXPECT_TRUE(d.visible()) << r.typed;
    }
    EXPECT_EQ(cfg().pen_tool_number, 2);

    // The hidden "None" box is still read.
    d.Combo4.set_text("7");
    // Though hidden, the None box is still read on OK, and a changed tool number alone does not
    // read the file again.
    run.click(d.Command2);
    EXPECT_EQ(cfg().no_tool_number, 7);
    EXPECT_EQ(run.reloads, 0);

    // "Defaults" saves 2, 1, 0 and shows the file with them at once.
    cfg().pen_tool_number = 5;
    run.show(d);
    // Command1 is Defaults: it saves 2, 1 and 0 over the 5 set in cfg(), refills the pen box,
    // reads the file once and keeps the dialog open.
    run.click(d.Command1);
    EXPECT_EQ(std::vector<std::string>({run.line(9), run.line(10), run.line(12)}),
              std::vector<std::string>({"2", "1", "0"}));
    EXPECT_EQ(d.Combo1.text(), "2");
    EXPECT_EQ(run.reloads, 1);
    EXPECT_TRUE(d.visible());
}

TEST(CrossAndCircleDialog, DefaultsApplyAndRefusals) {
    DialogRun run([](Settings& s) {
        s.circle_min_vectors = 6, s.circle_max_vectors = 20, s.circle_max_diameter = 15;
        s.punch_cross_style = 1;
    });
    // The three boxes show the minimum and maximum vectors and the maximum diameter;
    // punch_cross_style 1 selects Option2.
    auto& d = forms::get<Form72>();
    run.show(d);
    EXPECT_EQ(std::vector<std::string>({d.Text1.text(), d.Text2.text(), d.Text3.text()}),
              std::vector<std::string>({"6", "20", "15"}));
    EXPECT_TRUE(d.Option2.value());

    // A refused box: nothing is taken, the dialog stays open.
    d.Text2.set_text("8");
    d.Text3.set_text("ten");
    run.rt.host.expect_message("Max Circle Diameter (mm) must be a number from 1 to 1000; 'ten' was not taken");
    // One refused box stops the whole OK: the valid 8 typed into Text2 is not taken either, and
    // Text3 returns to 15.
    run.click(d.Command1);
    EXPECT_EQ(cfg().circle_max_vectors, 20);
    EXPECT_EQ(d.Text3.text(), "15");
    EXPECT_TRUE(d.visible());

    run.click(d.Command2);
    run.click(d.Command1);
    EXPECT_EQ(std::vector<std::string>({run.line(109), run.line(108), run.line(107), run.line(110)}),
              std::vector<std::string>({"4", "10", "10", "0"}));
    EXPECT_FALSE(d.loaded());
    EXPECT_EQ(run.reloads, 0);

    // A minimum above the maximum is taken as typed.
    run.show(d);
    d.Text1.set_text("12");
    run.click(d.Command1);
    EXPECT_EQ(cfg().circle_min_vectors, 12);
}

TEST(NotchesDialog, OnlyAChangeSavesAndReadsTheFileAgain) {
    DialogRun run([](Settings& s) { s.remove_line_notch = 1; });
    auto& d = forms::get<Form73>();
    run.show(d);
    EXPECT_EQ(d.Check1.value(), 1);
    EXPECT_EQ(d.Check2.value(), 0);
    EXPECT_TRUE(d.Option1.value());

    cfg().marker_space = 99;  // a value changed elsewhere, not yet saved
    run.click(d.Command1);
    EXPECT_EQ(run.line(15), "0");
    EXPECT_EQ(run.reloads, 0);
    EXPECT_EQ(cfg().notch_replace_at_end, 0);

    run.show(d);
    run.click(d.Check2);
    run.click(d.Option2);
    run.click(d.Command1);
    EXPECT_EQ(std::vector<std::string>({run.line(111), run.line(112), run.line(113)}),
              std::vector<std::string>({"1", "1", "1"}));
    EXPECT_EQ(run.reloads, 1);
    EXPECT_FALSE(d.loaded());
}

TEST(PointRemovalDialog, ShowsMillimetresTakesChangesAndRefusesWhatIsNoNumber) {
    DialogRun run([](Settings& s) {
        s.point_removal = 1, s.point_removal_distance = 240, s.point_removal_angle_limit = 15;
        s.very_close_removal = 1, s.very_close_distance = 8;
    });
    auto& d = forms::get<Form66>();
    // Distances are shown in millimetres at 40 units to the millimetre: 240 shows as 6 and the
    // very close 8 as 0.2, while the angle 15 is shown as it is.
    run.show(d);
    EXPECT_EQ(std::vector<std::string>({d.Text1.text(), d.Text2.text(), d.Text3.text()}),
              std::vector<std::string>({"6", "15", "0.2"}));
    EXPECT_TRUE(d.Text1.visible() && d.Label4.visible() && d.Text3.visible());

    // Ticking a box only: kept, the file not read again. Un-ticking hides the fields.
    run.click(d.Check1);
    EXPECT_FALSE(d.Text1.visible() || d.Label1.visible() || d.Text2.visible());
    run.click(d.Command1);
    EXPECT_EQ(run.line(100), "0");
    EXPECT_EQ(run.line(101), "240");
    EXPECT_EQ(run.reloads, 0);

    run.show(d);
    // Taken the other way, 5.5 mm becomes 220 and 0.1 mm becomes 4, but the refused angle holds
    // all of them back until Text2 reads 20.
    d.Text1.set_text("5.5");
    d.Text3.set_text("0.1");
    d.Text2.set_text("twenty");
    run.rt.host.expect_message("But Ignore Angles greater than (Degree) must be a number from 0 to 180; 'twenty' was not taken");
    run.click(d.Command1);
    EXPECT_EQ(cfg().point_removal_distance, 240);
    EXPECT_TRUE(d.visible());
    d.Text2.set_text("20");
    run.click(d.Command1);
    EXPECT_EQ(std::vector<std::string>({run.line(101), run.line(102), run.line(89)}),
              std::vector<std::string>({"220", "20", "4"}));
    EXPECT_EQ(run.reloads, 1);

    // The very close distance typed alone is taken too.
    run.show(d);
    // 0.3 mm is 12 units; this change alone is enough for a second reload.
    d.Text3.set_text("0.3");
    run.click(d.Command1);
    EXPECT_EQ(run.line(89), "12");
    EXPECT_EQ(run.reloads, 2);
}

TEST(FileDetailsDialog, ShowsTheFileAndTheSettingsThatShapeIt) {
    DialogRun run([](Settings& s) {
        s.scale_factor = 1.5;
        s.marker_space = 20;
        s.frame_break_length = 20000;
    });
    // Part of the details comes from the viewer's own controls: the folder from Text5, the format
    // from Label17, the font from Label21, and the scale from Option7 or Option6.
    auto& viewer = forms::get<Form13>();
    viewer.Text5.set_text("C:\\marlo_plot_files");
    viewer.Label17.set_caption("HPGL");
    viewer.Label21.set_caption("Internal");
    viewer.Option7.set_value(true);
    cfg().motion_optimize = 1;  // the viewer's set-up leaves it off on loading
    auto& d = forms::get<Form49>();
    run.show(d);
    EXPECT_EQ(d.Label1.caption(), "Installed in Folder =");
    EXPECT_EQ(d.Label2.caption(), forms::get<Form1>().current_directory);
    EXPECT_EQ(d.Label14.caption(), "C:\\marlo_plot_files");
    EXPECT_EQ(d.Label18.caption(), "HPGL");
    EXPECT_EQ(d.Label22.caption(), "Internal at  500mm");
    EXPECT_EQ(d.Label16.caption(), "Scale off");
    EXPECT_EQ(d.Label20.caption(), " 0, 0mm");
    EXPECT_EQ(d.Label24.caption(), " 20mm");
    EXPECT_EQ(d.Label8.caption(), "On");
    EXPECT_EQ(d.Label26.caption(), "Off");
    run.click(d.Command1);
    EXPECT_FALSE(d.loaded());

    // Option6 turns the scale on, shown with scale_factor 1.5, and a marker_offset_x of -3 heads
    // the offset caption.
    viewer.Option6.set_value(true);
    cfg().marker_offset_x = -3;
    run.show(d);
    EXPECT_EQ(d.Label16.caption(), "Scale on @  1.5");
    EXPECT_EQ(d.Label20.caption(), "-3, 0mm");
}

TEST(CutOffWidthDialog, KeepsAWholeNumberOfMillimetres) {
    DialogRun run;
    auto& d = forms::get<Form61>();
    run.show(d);
    EXPECT_EQ(d.Text1.text(), "0");
    d.Text1.set_text("-5");
    run.rt.host.expect_message("Cut Off Width mm must be a number from 0 to 100000; '-5' was not taken");
    run.click(d.Command1);
    EXPECT_EQ(d.Text1.text(), "0");
    EXPECT_EQ(run.reloads, 0);
    d.Text1.set_text("2500");
    run.click(d.Command1);
    EXPECT_EQ(run.line(81), "2500");
    EXPECT_EQ(run.reloads, 1);
    EXPECT_FALSE(d.loaded());
}

TEST(VizorMenus, OpenTheToolsNotchPointRemovalDetailsAndCutOffDialogs) {
    viewer_test::ViewerRun run;
    auto& v = run.viewer;
    // The viewer's Command24 and Command29 buttons and its three menu items each open their
    // dialog. Opening the tools dialog this way also fills its ten display choices, and no message
    // is shown.
    run.rt.event([&] { v.show(); });
    run.rt.event([&] { v.Command24.on_click(); });
    EXPECT_TRUE(forms::get<Form15>().visible());
    EXPECT_EQ(forms::get<Form15>().Combo3.ListCount(), 10);
    run.rt.event([&] { v.Notch_delay.click(); });
    EXPECT_TRUE(forms::get<Form73>().visible());
    run.rt.event([&] { v.point_remove_set.click(); });
    EXPECT_TRUE(forms::get<Form66>().visible());
    run.rt.event([&] { v.file_details.click(); });
    EXPECT_TRUE(forms::get<Form49>().visible());
    run.rt.event([&] { v.Command29.on_click(); });
    EXPECT_TRUE(forms::get<Form61>().visible());
    EXPECT_TRUE(run.rt.host.messages().empty());
}
