/*
 * Tests the scan-settings dialog (Form47), the knife/sensor dialog (Form48) and the viewer menu
 * that opens them, on a SensorRun cutter. The knife sits over mark A at 50, 120 mm, and A is
 * expected at 42, 95 mm from corner C. The tests cover loading and saving the settings lines,
 * Apply and Read of the scan position, and the sensitivity round trip. They also cover the cross
 * drawn and tested for the knife offset and its one-time correction. The last two tests check that
 * no button reaches the line when there is no port, or while a plot is still going out.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "calibration/form33.h"
#include "calibration/form47.h"
#include "calibration/form48.h"
#include "core/form1.h"
#include "core/link.h"
#include "core/sender.h"
#include "core/settings.h"
#include "sensor_run.h"
#include "support/fixtures.h"
#include "viewer/viewer_run.h"

using namespace calibration_test;

namespace {

// Refusal texts of the Save & Exit checks on the scan-settings dialog.
const char* const kNotNumbers = "The mark positions must be numbers in mm";
const char* const kSameX = "Marks A and B/C can not be the same distance from C in X";
const char* const kScanNotNumbers = "Enter the scan position in mm as numbers";

}  // namespace

// The boxes show SensorRun's mark geometry (A at 42, 95 mm; B/C at 406 or 1270 mm) and the scan
// position 50, 120 mm. Form1's sheet changes only on a click: Option2 chooses 2 and Option1
// chooses 1.
TEST(SensorSettings, LoadsTheSettingsAndTheSheetOptionActsOnlyOnAClick) {
    SensorRun run;
    cfg().use_sensor = 1;
    auto& d = run.sensor;
    run.show(d);
    EXPECT_EQ(d.caption(), "Scan settings");
    const std::pair<platform::TextBox*, const char*> boxes[] = {
        {&d.Text1, "42"}, {&d.Text2, "95"}, {&d.Text3, "1270"}, {&d.Text16, "406"},
        {&d.Text4, "95"}, {&d.Text9, "50"}, {&d.Text10, "120"},
    };
    for (auto [box, text] : boxes) EXPECT_EQ(box->text(), text) << box->name();
    EXPECT_EQ(d.Check1.value(), 1);
    EXPECT_TRUE(d.Option1.value());
    EXPECT_EQ(forms::get<Form1>().sheet_size, 0) << "loading chooses no sheet";
    // Until Show (Command7) is clicked, the sensitivity button, label and box stay hidden.
    EXPECT_FALSE(d.Command4.visible() || d.Label27.visible() || d.Text15.visible());
    EXPECT_TRUE(d.Command7.visible());
    d.Option2.click();
    EXPECT_EQ(forms::get<Form1>().sheet_size, 2);
    d.Option1.click();
    EXPECT_EQ(forms::get<Form1>().sheet_size, 1);
}

TEST(SensorSettings, SaveExitStoresOnlyWhatChanged) {
    SensorRun run;
    auto& d = run.sensor;
    const std::string before = run.rt.read_file("C:\\marlo_config\\marloc.cfg");
    run.show(d);
    // Save & Exit with nothing edited leaves the settings file byte for byte as it was.
    run.click(d.Command3);
    EXPECT_FALSE(d.loaded());
    EXPECT_EQ(run.rt.read_file("C:\\marlo_config\\marloc.cfg"), before) << "nothing changed, nothing written";

    run.show(d);
    d.Text1.set_text("40.4");
    d.Text3.set_text("1300");
    d.Check1.set_value(1);
    run.click(d.Command3);
    EXPECT_EQ(run.settings_line(52), "40");
    EXPECT_EQ(run.settings_line(54), "1300");
    EXPECT_EQ(cfg().use_sensor, 1);
    EXPECT_FALSE(d.loaded());
}

TEST(SensorSettings, SaveExitRefusesBoxesThatAreNoNumbersAndMarksAtOneX) {
    struct Case {
        const char* box;
        const char* text;
        const char* message;
    };
    // B/C at 42.2 counts as the same X as A's 42, and a scan Y of 200000 gets the same text as a
    // non-number. After each refusal the dialog stays open and the stored geometry and scan X keep
    // their values.
    for (const Case& c : {Case{"Text2", "9 5", kNotNumbers}, Case{"Text3", "", kNotNumbers},
                          Case{"Text16", "42.2", kSameX}, Case{"Text3", "42", kSameX},
                          Case{"Text9", "fifty", kScanNotNumbers}, Case{"Text10", "200000", kScanNotNumbers}}) {
        SensorRun run;
        auto& d = run.sensor;
        run.show(d);
        dynamic_cast<platform::TextBox*>(d.find_control(c.box))->set_text(c.text);
        run.rt.host.expect_message(c.message);
        run.click(d.Command3);
        EXPECT_TRUE(d.visible()) << c.box << " " << c.text;
        EXPECT_EQ(cfg().sensor_mark_4, 406);
        EXPECT_EQ(cfg().marker_offset_x, 50);
    }
}

TEST(SensorSettings, ApplyWarnsOfAScanPositionNearTheBoundaryAndStoresIt) {
    struct Case {
        const char* x;
        const char* y;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"52", "105", {}},
        {"51", "105", {"X Scan postion to close to boundary, please move artwork  1mm to the Right"}},
        {"5", "100", {"X Scan postion to close to boundary, please move artwork  47mm to the Right",
                      "Y Scan postion to close to boundary, please move artwork  5mm up"}},
    };
    for (const Case& c : cases) {
        SensorRun run;
        auto& d = run.sensor;
        run.show(d);
        d.Text9.set_text(c.x);
        d.Text10.set_text(c.y);
        run.mark();
        for (const auto& m : c.messages) run.rt.host.expect_message(m);
        run.click(d.Command5);
        EXPECT_EQ(run.sent(), Outputs{"!I0;"}) << c.x;
        EXPECT_EQ(run.settings_line(34), c.x);
        EXPECT_EQ(run.settings_line(58), c.y);
    }
    SensorRun run;
    run.show(run.sensor);
    // A command typed into the X box is refused as no number. Nothing is sent and the stored X
    // stays 50.
    run.sensor.Text9.set_text("1;!X0");
    run.mark();
    run.rt.host.expect_message(kScanNotNumbers);
    run.click(run.sensor.Command5);
    EXPECT_TRUE(run.sent().empty());
    EXPECT_EQ(cfg().marker_offset_x, 50);
}

TEST(SensorSettings, ReadTakesTheHeadPositionInWholeMillimetresAndAFailedReadChangesNothing) {
    SensorRun run;
    auto& d = run.sensor;
    run.device->set_field('H', 1, "40079,-3");  // beyond 16-bit units along a long bed
    run.show(d);
    run.mark();
    run.rt.host.expect_message("Y Scan postion to close to boundary, please move artwork  106mm up");  // Apply's
    // Read queries "!H" and turns units into millimetres rounding down: 40079 / 40 = 1001.975
    // gives 1001, and -3 / 40 gives -1. It then runs Apply, whose Y warning is 105 - (-1) = 106
    // mm.
    run.click(d.Command6);
    EXPECT_EQ(d.Text9.text(), "1001");
    EXPECT_EQ(d.Text10.text(), "-1");
    EXPECT_EQ(cfg().marker_offset_x, 1001);
    EXPECT_EQ(run.queries(), Outputs{";!H;"});
    EXPECT_EQ(run.sent(), Outputs{"!I0;"});

    // With the reply's CR missing the read fails, so the box and the stored X keep 1001.
    run.device->faults.no_cr = true;
    run.mark();
    run.rt.host.expect_message("Can not read position from Plotter");
    run.click(d.Command6);
    EXPECT_EQ(d.Text9.text(), "1001");
    EXPECT_EQ(cfg().marker_offset_x, 1001);
    EXPECT_TRUE(run.sent().empty()) << "no Apply after a failed read";
}

TEST(SensorSettings, SensitivityIsShownFromTheCutterAndOnlyAWholeNumberUpToTenGoesBack) {
    SensorRun run;
    auto& d = run.sensor;
    run.show(d);
    // Show reads the sensitivity from the cutter and swaps itself for the set button, label and
    // box.
    run.click(d.Command7);
    EXPECT_EQ(d.Text15.text(), "50");
    EXPECT_TRUE(d.Command4.visible() && d.Label27.visible() && d.Text15.visible());
    EXPECT_FALSE(d.Command7.visible());
    // Empty, above 10, fractional, negative, command-carrying and non-numeric entries are each
    // refused, with nothing sent.
    for (const char* bad : {"", "11", "2.5", "-1", "5;!X0", "abc"}) {
        d.Text15.set_text(bad);
        run.mark();
        run.rt.host.expect_message("Enter the Sensor Sensitivity as a whole number from 0 to 10");
        run.click(d.Command4);
        EXPECT_TRUE(run.sent().empty()) << bad;
    }
    d.Text15.set_text("10");
    run.mark();
    run.click(d.Command4);
    // 10 goes out as "!L10;" with "!&6595;", and after settle the device's field e1 holds it.
    EXPECT_EQ(run.sent(), (Outputs{"!L10;", "!&6595;"}));
    run.settle();
    EXPECT_EQ(run.device->field('e', 1), "10");
}

TEST(KnifeSensorCalibration, TheCrossIsFoundAndTheKnifeOffsetCorrectedByItsError) {
    auto profile = emulator::make_profile(5, 80.0);
    profile.sensor_error_x = 12;
    profile.sensor_error_y = -20;
    SensorRun run(profile);
    auto& f = forms::get<Form48>();
    run.show(f);
    EXPECT_EQ(f.caption(), "Calibrate Knife/Sensor");
    // Make Mark draws a 20 mm cross centred on (2000, 4800), the knife's place over mark A at 50,
    // 120 mm. Its horizontal line runs from 1600 to 2400 and its vertical line from 4400 to 5200.
    run.click(f.Command4);
    EXPECT_EQ(run.sent(), (Outputs{"!Z;", "SP1;PU0,0;", "PU 1600, 4800;PD 2400, 4800;",
                                   "PU 2000, 4400;PD 2000, 5200;", "PU0,0;SP0;"}));
    run.settle();
    run.mark();
    run.click(f.Command1);
    // Test shows the sensor error in mm, 12 / 40 = 0.3 and -20 / 40 = -0.5, and returns the head
    // with the closing pen sequence.
    EXPECT_EQ(f.Text1.text(), "0.3");
    EXPECT_EQ(f.Text2.text(), "-0.5");
    EXPECT_EQ(run.sent().back(), "SP1;PD1,1;PU0,0;SP0;");
    run.mark();
    run.rt.host.expect_message("Done !, Please exit window");
    run.click(f.Command6);
    // Auto Correct sends the knife offset as 500 - 12 = 488 in X and 0 - (-20) = 20 in Y, followed
    // by "!@7269;".
    EXPECT_EQ(run.sent(), (Outputs{"!X488,20;", "!@7269;"}));
    run.settle();
    run.click(f.Command1);
    EXPECT_EQ(f.Text1.text(), "0") << "the sensor now sees the cross where the knife drew it";
    EXPECT_EQ(f.Text2.text(), "0");
}

TEST(KnifeSensorCalibration, AutoCorrectSendsNothingWithoutASuccessfulTest) {
    SensorRun run;
    auto& f = forms::get<Form48>();
    link().frame_join = 740;  // a frame join computed elsewhere is no knife offset
    run.show(f);
    const char* first = "Click Make Mark and then Test first, no error has been found to correct";
    run.rt.host.expect_message(first);
    run.click(f.Command6);
    EXPECT_TRUE(run.sent().empty());

    // A test on a blank sheet fails with no data, and a failed test leaves nothing to correct.
    run.rt.host.expect_message("read error, byte 1 no data");  // a blank sheet
    run.click(f.Command1);
    run.mark();
    run.rt.host.expect_message(first);
    run.click(f.Command6);
    EXPECT_TRUE(run.sent().empty());

    // A mark where the knife drew it makes the test succeed. Its correction is taken once, and a
    // second click is refused until another test.
    run.device->sheet.add_mark(2000, 4800);
    run.click(f.Command1);
    run.rt.host.expect_message("Done !, Please exit window");
    run.click(f.Command6);
    run.mark();
    run.rt.host.expect_message(first);
    run.click(f.Command6);
    EXPECT_TRUE(run.sent().empty()) << "one correction per test";
}

TEST(KnifeSensorCalibration, ResetManualCorrectionAndExit) {
    SensorRun run;
    auto& f = forms::get<Form48>();
    run.show(f);
    // Reset sends the zero knife offset, 500 in X and 0 in Y. Manual opens the offset dialog
    // Form33, and Exit unloads the knife dialog.
    run.click(f.Command5);
    EXPECT_EQ(run.sent(), Outputs{"!X500,0;"});
    run.click(f.Command2);
    EXPECT_TRUE(forms::get<Form33>().visible());
    run.click(f.Command3);
    EXPECT_FALSE(f.loaded());
}

TEST(SensorSettings, TheVizorCutterMenuOffersTheSensorDialogsOnTheStaticCutter) {
    // Only model 5 opens both dialogs; models 6 and 1 get the same refusal once for each menu
    // entry.
    for (int model : {5, 6, 1}) {
        viewer_test::ViewerRun run([&](Settings& s) { s.plotter_model = static_cast<int16_t>(model); });
        auto& v = run.viewer;
        ASSERT_FALSE(run.rt.event([&] { v.show(); }));
        if (model != 5) {
            run.rt.host.expect_message("Only for special 'Tandro Cutter' ");
            run.rt.host.expect_message("Only for special 'Tandro Cutter' ");
        }
        ASSERT_FALSE(run.rt.event([&] {
            v.sensor_settings.click();
            v.knife_sensor.click();
        }));
        EXPECT_EQ(forms::get<Form47>().visible(), model == 5) << model;
        EXPECT_EQ(forms::get<Form48>().visible(), model == 5) << model;
    }
}

TEST(SensorSettings, ANewScanPositionOrUseSensorReadsTheDrawingOnShowAgain) {
    viewer_test::ViewerRun run([](Settings& s) { s.plotter_model = 5; });
    run.plot_file("sheet.plt", "IN;SP1;PU0,0;PD400,0;");
    run.show({"sheet.plt"});
    auto& d = forms::get<Form47>();
    ASSERT_FALSE(run.rt.event([&] { d.show(); }));
    d.Text9.set_text("60");
    d.Text10.set_text("130");
    run.rt.host.expect_message("No Plotter to read or set: the Port is set to File");  // for its "!I0;"
    // Apply with the port set to File only reports that for its "!I0;", but the drawing is still
    // read again. With the sensor off, PU0,0 starts at the scan position: 60 * 40 = 2400 and 130 *
    // 40 = 5200.
    ASSERT_FALSE(run.rt.event([&] { d.Command5.click(); }));
    EXPECT_EQ(viewer_test::stored(), (std::vector<std::string>{"SP,1,0", "PU,2400,5200", "PD,2800,5200"}));
    EXPECT_FALSE(run.viewer.Picture1.ops().empty()) << "and drawn";

    // With the sensor in use the drawing starts from corner C, mark A's distance before the scan
    // position: ticking "Use Sensor " alone reads it again too.
    ASSERT_FALSE(run.rt.event([&] { d.show(); }));
    d.Check1.set_value(1);
    ASSERT_FALSE(run.rt.event([&] { d.Command3.click(); }));
    // With the sensor on, the start moves back by mark A: (60 - 42) * 40 = 720 and (130 - 95) * 40
    // = 1400.
    EXPECT_EQ(viewer_test::stored(), (std::vector<std::string>{"SP,1,0", "PU,720,1400", "PD,1120,1400"}));
}

namespace {

// Shows both sensor dialogs, a sensitivity typed ready to go, and gives every button of theirs
// that talks to the cutter.
std::vector<std::pair<const char*, platform::CommandButton*>> talking_buttons(SensorRun& run) {
    auto& sensor = forms::get<Form47>();
    auto& knife = forms::get<Form48>();
    run.show(sensor);
    run.show(knife);
    // Command4 is made visible directly, so the sensitivity button can be clicked without Show.
    sensor.Command4.set_visible(true);
    sensor.Text15.set_text("5");
    sensor.Text9.set_text("60");  // a scan position "Apply" takes without a warning
    sensor.Text10.set_text("130");
    return {{"Find Mark ", &sensor.Command1}, {"Find Mark", &sensor.Command2}, {"Apply", &sensor.Command5},
            {"Read", &sensor.Command6},       {"Show", &sensor.Command7},      {"Sensitivity", &sensor.Command4},
            {"Make Mark", &knife.Command4},   {"Test", &knife.Command1},       {"Reset ", &knife.Command5}};
}

}  // namespace

// Without a cutter to talk to the sensor dialogs say why and send nothing: with no port the
// queries would end the program.
TEST(SensorSettings, WithoutACutterToTalkToTheButtonsSayWhyAndSendNothing) {
    // Port 0 is no port set and port 99 is output to File, each with its own message.
    const std::pair<int16_t, const char*> ports[] = {{0, "No Com Port Set"},
                                                     {99, "No Plotter to read or set: the Port is set to File"}};
    for (auto [port, message] : ports) {
        SensorRun run;
        cfg().com_port = port;
        for (auto [name, button] : talking_buttons(run)) {
            run.rt.host.expect_message(message);
            run.click(*button);  // the program must not end in it
            // line->writes holds what reached the line, and it must stay empty for every button.
            EXPECT_TRUE(run.line->writes.empty()) << name << " on port " << port;
        }
    }
}

// A plot going out keeps the sensor dialogs off the line: a pass, a cross or a query would land in
// the middle of its stream, and closing the port after it would cut the plot short.
TEST(SensorSettings, APlotGoingOutIsNotCutIntoByTheSensorDialogs) {
    SensorRun run;
    auto& main = forms::get<Form1>();
    main.new_block = 50;
    const std::string stream = long_plot_stream();
    run.rt.write_file("C:\\marlo\\long.plt", stream);
    ASSERT_FALSE(run.rt.event([] { plot_file("C:\\marlo\\long.plt"); }));
    run.rt.run_for(5);
    // run_for(5) lets the plot start, and now_sending 1 confirms it is going out before any button
    // is tried.
    ASSERT_EQ(main.now_sending, 1);
    for (auto [name, button] : talking_buttons(run)) {
        run.rt.host.expect_message("Please wait until current plot has been sent");
        run.click(*button);
    }
    // Once the plot ends, within the 60000 limit, the last bytes received must be the stream
    // itself with nothing inserted.
    ASSERT_TRUE(run.rt.run_until([&] { return main.now_sending == 0; }, 60000));
    const std::string got = run.device->received();
    ASSERT_GE(got.size(), stream.size());
    EXPECT_EQ(got.substr(got.size() - stream.size()), stream) << "the whole plot, and nothing in it";
}
