/*
 * Tests the calibration menu Form23. It checks the exact bytes of the calibration square, the
 * precision figure and the tool offset test by model, units and blade type. It checks which
 * controls each model shows, where captions come from, and how the main window opens the menu and
 * the menu opens its dialogs. It also checks the two guards every plotter-talking action keeps: a
 * port that reaches a plotter, and no plot already on its way out. Each test builds a
 * CalibrationRun or TestRuntime, then sets cfg() fields after construction and before the form is
 * shown.
 */
#include "calibration/form23.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "calibration/form33.h"
#include "calibration/form4.h"
#include "calibration/form45.h"
#include "calibration/form51.h"
#include "calibration/form52.h"
#include "calibration/form6.h"
#include "calibration/form71.h"
#include "calibration_run.h"
#include "core/form1.h"
#include "core/language.h"
#include "core/link.h"
#include "core/sender.h"
#include "core/settings.h"
#include "support/fixtures.h"

using namespace calibration_test;

namespace {

// The 800 mm side is 32000 units at 40 per mm. The inch square is 32 inch: 32 × 25.4 = 812.8 mm,
// which is 32512 units.
const char* const kSquare = "PD32000,0,32000,32000,0,32000,0,0;";
const char* const kInchSquare = "PD32512,0,32512,32512,0,32512,0,0;";

}  // namespace

TEST(CalibrationMenu, SquareIsByteExactByModelUnitsAndBladeType) {
    struct Case {
        int model, units, blade;
        Outputs expected;
    };
    // Model 2 sends an extra "!W" before and after the square. Models 5 and 6 pick the tool with
    // SP instead of "!B": blade 1 gives SP1, and the other blade values shown give SP2.
    const Case cases[] = {
        {0, 1, 0, {"!Z;", "!B32000;PA0,0;", kSquare, "PU0,0;SP0;"}},
        {1, 1, 0, {"!Z;", "!B32000;PA0,0;", kSquare, "PU0,0;SP0;"}},
        {1, 2, 0, {"!Z;", "!B32000;PA0,0;", kInchSquare, "PU0,0;SP0;"}},
        {2, 1, 0, {"!Z;", "!W32000,40640;", "!B32000;PA0,0;", kSquare, "PU0,0;SP0;", "!W20320,40640;"}},
        {2, 2, 1, {"!Z;", "!W32000,40640;", "!B32000;PA0,0;", kInchSquare, "PU0,0;SP0;", "!W20320,40640;"}},
        {3, 2, 0, {"!Z;", "!B32000;PA0,0;", kInchSquare, "PU0,0;SP0;"}},
        {4, 0, 0, {"!Z;", "!B32000;PA0,0;", kSquare, "PU0,0;SP0;"}},  // units not chosen yet: mm
        {5, 1, 1, {"!Z;", "SP1;PU0,0;", kSquare, "PU0,0;SP0;"}},
        {5, 2, 0, {"!Z;", "SP2;PU0,0;", kInchSquare, "PU0,0;SP0;"}},
        {5, 1, 3, {"!Z;", "SP2;PU0,0;", kSquare, "PU0,0;SP0;"}},
        {6, 2, 1, {"!Z;", "SP1;PU0,0;", kInchSquare, "PU0,0;SP0;"}},
        {6, 1, 2, {"!Z;", "SP2;PU0,0;", kSquare, "PU0,0;SP0;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model) + " units " + std::to_string(c.units) + " blade " +
                     std::to_string(c.blade));
        // A model-0 case runs on the model-1 emulator, while cfg() tells the menu model 0.
        CalibrationRun run(c.model == 0 ? 1 : c.model);
        cfg().plotter_model = static_cast<int16_t>(c.model);
        cfg().calibration_units = static_cast<int16_t>(c.units);
        cfg().blade_type = static_cast<int16_t>(c.blade);
        auto& menu = forms::get<Form23>();
        run.show(menu);
        const int64_t start = run.rt.clock.now_ms();
        run.click(menu.Command1);
        EXPECT_EQ(run.sent(), c.expected);
        // The last write lands 1000 ms after the click, and the port is closed again once the
        // square is out.
        EXPECT_EQ(run.line->writes.back().at_ms - start, 1000) << "a second's wait before the square";
        EXPECT_EQ(link().port_open, 0);
    }
}

TEST(CalibrationMenu, PrecisionFigureIsFourFramesOfHalfAMetre) {
    CalibrationRun run(4);
    auto& menu = forms::get<Form23>();
    run.show(menu);
    // The 2000 mm base line is sent as four frames of 20000 units, each advanced with "!G20000;",
    // so the far end lies at 80000 units.
    run.click(menu.Command10);
    EXPECT_EQ(run.sent(), (Outputs{"!Z;", "!B32000;PA0,0;",
                                   "SI6,6;PU0,32000;PD0,0,20000,0;PU0,32000;PD1000,32000;PU100,16000;LBY\x03"
                                   "PU0,0;!G20000;",
                                   "PU0,32000;PD0,0,20000,0;!G20000;PU0,32000;PD0,0,20000,0;!G20000;",
                                   "PU0,32000;PD0,0,20000,0,20000,1000;PU10000,100;LBX\x03", "PU0,0;SP0;"}));
    // The emulated plotter draws the base line 2000 mm long from the first cross line.
    run.settle();
    double far = 0;
    for (const auto& s : run.device->drawn()) far = std::max({far, s.x0, s.x1});
    EXPECT_DOUBLE_EQ(far, 80000);
}

TEST(CalibrationMenu, ToolOffsetTestDrawsTwoRectanglesOrCutsACrossAndPunchesIt) {
    // Model 5 with blade 1 cuts a cross and punches its centre with "!*". Otherwise two rectangles
    // are drawn, first with SP2 and then with SP1.
    const Outputs rectangles{"!Z;", "SP2;PU0,1100;PD400,1100,400,2600,100,2600,100,1100;PU0,0;SP0;",
                             "SP1;PU0,1100;PD400,1100,400,2600,100,2600,100,1100;PU0,0;SP0;", "PU0,0;SP0;"};
    const Outputs cross{"!Z;", "SP1;PU500,0;PD500,1000;PU0,500;PD1000,500;PU0,0;", "PU500,500;!*500,500;PU;",
                        "PU0,0;SP0;"};
    struct Case {
        int model, blade;
        const Outputs& expected;
    };
    for (const Case& c : {Case{5, 1, cross}, Case{5, 0, rectangles}, Case{6, 1, rectangles}}) {
        CalibrationRun run(c.model);
        cfg().blade_type = static_cast<int16_t>(c.blade);
        auto& menu = forms::get<Form23>();
        run.show(menu);
        const int64_t start = run.rt.clock.now_ms();
        run.click(menu.Command6);
        EXPECT_EQ(run.sent(), c.expected) << c.model << " " << c.blade;
        // The clock does not move, so this test sends at once.
        EXPECT_EQ(run.rt.clock.now_ms(), start) << "no wait before the offset test";
    }
}

TEST(CalibrationMenu, ShowsByModelWhatThatModelCanDo) {
    struct Case {
        int model;
        bool command5;
        const char* command5_caption;
        bool command6, command7, label4, precision, line3, line4;
    };
    const Case cases[] = {
        {0, true, "Frame to Frame Gap", false, false, true, false, false, true},
        {3, true, "Frame to Frame Gap", false, false, true, false, false, true},
        {4, false, "Frame to Frame Gap", false, false, false, true, false, false},
        {5, true, "Set Pen or Punch To Knife Offset", true, false, false, false, true, false},
        {6, true, "Set Pen or Punch To Knife Offset", true, true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model));
        TestRuntime rt;
        cfg().plotter_model = static_cast<int16_t>(c.model);
        auto& m = forms::get<Form23>();
        m.show();
        EXPECT_EQ(m.caption(), "Plotter Calibration ");
        for (auto* b : {&m.Command1, &m.Command2, &m.Command3, &m.Command4, &m.Command9}) EXPECT_TRUE(b->visible());
        EXPECT_EQ(m.Command5.visible(), c.command5);
        if (c.command5) {
            EXPECT_EQ(m.Command5.caption(), c.command5_caption);
        }
        EXPECT_EQ(m.Command6.visible(), c.command6);
        EXPECT_EQ(m.Command7.visible(), c.command7);
        EXPECT_EQ(m.Label4.visible(), c.label4);
        // The explicit std::initializer_list type is needed because a braced list of pointers to
        // different control types deduces no common element type.
        for (platform::Control* p : std::initializer_list<platform::Control*>{&m.Command10, &m.Command12, &m.Label9,
                                                                              &m.Label11, &m.Label12})
            EXPECT_EQ(p->visible(), c.precision) << p->name();
        EXPECT_EQ(m.Line3.visible(), c.line3);
        EXPECT_EQ(m.Line4.visible(), c.line4);
        EXPECT_FALSE(m.Command8.visible() || m.Label5.visible()) << "the knife-to-sensor offset is never offered";
    }
}

TEST(CalibrationMenu, CaptionsComeFromTheLanguageExceptTheOffsetTest) {
    TestRuntime rt;
    // Language code 2 is loaded so that captions can be told apart from the English defaults. The
    // EXPECT_NE confirms they differ, while Command6 keeps its fixed English caption.
    cfg().language_code = 2;
    load_language();
    cfg().plotter_model = 5;
    auto& m = forms::get<Form23>();
    m.show();
    EXPECT_EQ(m.Label1.caption(), language_text(23, 1));
    EXPECT_EQ(m.Command1.caption(), language_text(23, 7));
    EXPECT_NE(m.Command1.caption(), "Plot Calibration Rectangle");
    EXPECT_EQ(m.Command9.caption(), language_text(23, 15));
    EXPECT_EQ(m.Command6.caption(), "Test Pen or Punch to Knife Offset");
}

TEST(CalibrationMenu, MainWindowOpensItAndItsButtonsOpenTheirDialogs) {
    CalibrationRun run(6);
    auto& main = forms::get<Form1>();
    auto& menu = forms::get<Form23>();
    run.click(main.Command9);
    EXPECT_TRUE(menu.visible());
    // Command3 unloads the menu, and the main window's cal_plotter entry shows it again.
    run.click(menu.Command3);
    EXPECT_FALSE(menu.loaded());
    EXPECT_FALSE(run.rt.event([&] { main.cal_plotter.click(); }));
    EXPECT_TRUE(menu.visible());

    struct Case {
        platform::CommandButton& button;
        platform::Form& dialog;
    };
    const Case cases[] = {{menu.Command2, forms::get<Form6>()},  {menu.Command4, forms::get<Form4>()},
                          {menu.Command5, forms::get<Form33>()}, {menu.Command7, forms::get<Form45>()},
                          {menu.Command9, forms::get<Form52>()}, {menu.Command12, forms::get<Form71>()}};
    for (const Case& c : cases) {
        // on_click runs the handler directly, so Command12 is reached even though model 6 hides
        // the precision controls.
        EXPECT_FALSE(run.rt.event([&] { c.button.on_click(); })) << c.button.name();
        EXPECT_TRUE(c.dialog.visible()) << c.button.name();
        EXPECT_TRUE(menu.visible()) << "the menu stays open behind " << c.dialog.name();
        // Each dialog is unloaded so the next case starts with only the menu open.
        c.dialog.unload();
    }
}

// Every way the calibration talks to the plotter first asks whether there is one to talk to: with
// no port the queries would end the program, with the stream going to a file nothing would reach a
// plotter though the dialog closed as if it had.
TEST(CalibrationMenu, WithoutAPlotterToSetTheDialogsSayWhyAndSendNothing) {
    using Menu = platform::CommandButton Form23::*;
    struct Action {
        const char* name;
        std::function<void(CalibrationRun&)> run;
        std::function<platform::Form&()> dialog;  // the dialog that must not stay open, if any
    };
    auto menu_button = [](Menu button) {
        // The handler itself, whether or not the model shows its button.
        return [button](CalibrationRun& r) {
            EXPECT_FALSE(r.rt.event([button] { (forms::get<Form23>().*button).on_click(); }));
        };
    };
    const Action actions[] = {
        {"square", menu_button(&Form23::Command1), nullptr},
        {"precision figure", menu_button(&Form23::Command10), nullptr},
        {"tool offset test", menu_button(&Form23::Command6), nullptr},
        {"calibration values", menu_button(&Form23::Command2), [] () -> platform::Form& { return forms::get<Form6>(); }},
        {"precision values", menu_button(&Form23::Command12), [] () -> platform::Form& { return forms::get<Form71>(); }},
        {"offset", menu_button(&Form23::Command5), [] () -> platform::Form& { return forms::get<Form33>(); }},
        {"frame to frame", menu_button(&Form23::Command7), [] () -> platform::Form& { return forms::get<Form45>(); }},
        {"reset",
         [](CalibrationRun& r) {
             auto& reset = forms::get<Form4>();
             r.show(reset);
             reset.Option2.click();
             r.click(reset.Command1);
         },
         nullptr},
        {"distance test rectangle",
         [](CalibrationRun& r) {
             auto& special = forms::get<Form51>();
             r.show(special);
             r.click(special.Command1);
         },
         nullptr},
    };
    // No port (0) and the file port (99) each give their own message.
    const std::pair<int16_t, const char*> ports[] = {{0, "No Com Port Set"},
                                                     {99, "No Plotter to read or set: the Port is set to File"}};
    for (auto [port, message] : ports) {
        for (const Action& a : actions) {
            // A fresh run per action and port, with com_port set after construction, so no earlier
            // case's sending or dialogs carry over.
            CalibrationRun run(6);
            cfg().com_port = port;
            run.show(forms::get<Form23>());
            run.rt.host.expect_message(message);
            a.run(run);  // the program must not end in it
            // Not a single write reaches the line, queries included.
            EXPECT_TRUE(run.line->writes.empty()) << a.name << " on port " << port;
            EXPECT_EQ(run.rt.host.messages(), std::vector<std::string>{message}) << a.name;
            if (a.dialog) {
                EXPECT_FALSE(a.dialog().loaded()) << a.name;
            }
        }
    }
}

// A demo plot of the main window or the queue's plot-only sending goes out without the viewer's
// run: a calibration plot or query sent meanwhile would land in the middle of its stream.
TEST(CalibrationMenu, APlotGoingOutIsNotCutIntoByTheCalibration) {
    CalibrationRun run(1);
    auto& main = forms::get<Form1>();
    main.new_block = 50;
    const std::string stream = long_plot_stream();
    run.rt.write_file("C:\\marlo\\long.plt", stream);
    ASSERT_FALSE(run.rt.event([] { plot_file("C:\\marlo\\long.plt"); }));
    // 5 ms is enough for the send to start, so now_sending is 1 when the menu is used.
    run.rt.run_for(5);
    ASSERT_EQ(main.now_sending, 1);
    auto& menu = forms::get<Form23>();
    run.show(menu);
    // Each of the three buttons is refused with the same message, and neither Form6 nor Form33
    // opens.
    for (platform::CommandButton* b : {&menu.Command1, &menu.Command2, &menu.Command5}) {
        run.rt.host.expect_message("Please wait until current plot has been sent");
        run.click(*b);
    }
    EXPECT_FALSE(forms::get<Form6>().loaded());
    EXPECT_FALSE(forms::get<Form33>().loaded());
    ASSERT_TRUE(run.rt.run_until([&] { return main.now_sending == 0; }, 60000));
    const std::string got = run.device->received();
    ASSERT_GE(got.size(), stream.size());
    // The received bytes may begin with earlier traffic, so only the tail is compared: it must be
    // the file's stream whole, with nothing inserted into it.
    EXPECT_EQ(got.substr(got.size() - stream.size()), stream) << "the whole plot, and nothing in it";
}
