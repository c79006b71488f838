/*
 * Tests the cutter's Controls dialog (Form39) against an emulated cutter: which fields loading
 * queries at each firmware, how the read values fill its boxes, options and frames, and what a
 * save sends. A save sends each changed group in a fixed order followed by a single wait, and it
 * holds back only the groups whose entries fail a number or range check. Local helpers read the
 * dialog's visible controls, chosen options and change flags by name. Framing choices also write
 * the shared configuration, the display and the settings file, which some cases fill with sentinel
 * values beforehand.
 */
#include "plotter_controls/form39.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/config_file.h"
#include "core/form12.h"
#include "core/link.h"
#include "plotter_controls/cutter_run.h"
#include "plotter_controls/form65.h"
#include "viewer/display.h"

namespace {

using Names = std::vector<std::string>;

// Keeps the names in the order given, so the expected lists must follow that order.
Names shown_of(std::initializer_list<const platform::Control*> controls) {
    Names out;
    for (const platform::Control* c : controls)
        if (c->visible()) out.push_back(c->name());
    return out;
}

Names selected_of(std::initializer_list<const platform::OptionButton*> options) {
    Names out;
    for (const platform::OptionButton* o : options)
        if (o->value()) out.push_back(o->name());
    return out;
}

Names blade_selected() {
    Form39& f = cutter_controls();
    return selected_of({&f.Option5, &f.Option6, &f.Option7, &f.Option8, &f.Option9, &f.Option12, &f.Option13});
}

// The group flags are 1 once a group has changed. blade_code stays -1 until the operator picks a
// blade, and entry_error marks a refused entry.
Names changed_groups() {
    Form39& f = cutter_controls();
    Names out;
    const std::pair<const char*, bool> groups[] = {
        {"tags", f.tags_changed == 1},     {"framing", f.framing_changed == 1}, {"curve", f.curve_changed == 1},
        {"join", f.join_changed == 1},     {"vacuum", f.vacuum_changed == 1},   {"blade", f.blade_code != -1},
        {"error", f.entry_error == 1}};
    for (auto [name, set] : groups)
        if (set) out.push_back(name);
    return out;
}

// The Wait window counts as shown if Form12 appears anywhere in the host's record of shown forms,
// not only as the latest form.
bool wait_window_shown(CutterRun& run) {
    auto shown = run.rt.host.shown_forms();
    return std::find(shown.begin(), shown.end(), "Form12") != shown.end();
}

TEST(CutterControls, StaticCutterReadsItsSettingsAndSendsTheTagsGroupByteExact) {
    CutterRun run(5, 78.0);
    ASSERT_TRUE(run.opened);
    // Model 5 on firmware 78 queries five fields in turn. Below 77.82 the m query is left out (see
    // the firmware table below).
    EXPECT_EQ(run.loading_wire, ";!O;;!E;;!o;;!m;;!e;");
    Form39& f = cutter_controls();
    ASSERT_TRUE(f.visible());
    EXPECT_EQ(f.Check1.value(), 1);
    EXPECT_TRUE(f.Frame1.visible());
    // The tag gap and pitch show o[1] = 400 and o[2] = 4000 over 40. Pull speed, rise time, curve
    // angle and decay time show their fields as stored.
    const std::pair<const platform::TextBox*, const char*> boxes[] = {
        {&f.Text2, "10"}, {&f.Text3, "100"}, {&f.Text4, "120"}, {&f.Text5, "5"}, {&f.Text6, "30"}, {&f.Text7, "10"}};
    for (auto [box, text] : boxes) EXPECT_EQ(box->text(), text) << box->name();
    EXPECT_EQ(blade_selected(), Names{"Option7"}) << "Wheel + Punch";
    EXPECT_EQ(shown_of({&f.Command3, &f.Command4, &f.Frame5, &f.Label8, &f.Text8, &f.Label13}),
              (Names{"Command3", "Frame5"}));
    EXPECT_EQ(selected_of({&f.Option10, &f.Option11}), Names{"Option10"}) << "vacuum sync off";
    EXPECT_EQ(changed_groups(), Names{});

    // Only the pull speed changes, yet the whole tags group goes, with the gap and pitch back in
    // steps (400, 4000), followed by a single 4000 ms wait.
    f.Text4.set_text("150");
    const int64_t before = run.rt.clock.now_ms();
    EXPECT_EQ(run.save(), "!C400,4000;!K1;!a150!D5!N0;!d10!&6595;");
    EXPECT_EQ(run.rt.clock.now_ms() - before, 4000) << "the Wait window's 4000 ms";
    EXPECT_TRUE(wait_window_shown(run));
    EXPECT_FALSE(forms::get<Form12>().loaded());
    EXPECT_FALSE(f.loaded());
    EXPECT_TRUE(run.main.visible());
    // Leaving after the save closes the port.
    EXPECT_EQ(link().port_open, 0);
    EXPECT_EQ(run.kept().fields.at('E')[2], "150") << "the cutter took the pull speed and stored it";
    EXPECT_EQ(run.kept().fields.at('e')[3], "10");
    EXPECT_EQ(run.rt.host.messages(), Names{});
}

// A save after opening only sends what the operator changed: the vacuum sync and the framing
// choice that loading selected are not sent back, and the settings file is left alone.
TEST(CutterControls, NothingChangedSendsNothingAndKeepsTheFraming) {
    // m[5] at 2 selects the vacuum sync, and the 900 mm frame width picks its framing option at
    // load time. Neither counts as a change.
    emulator::Profile p = cutter_profile(6, 80.0);
    p.fields['m'][5] = "2";
    CutterRun run(p, 900);
    ASSERT_TRUE(run.opened);
    Form39& f = cutter_controls();
    EXPECT_EQ(selected_of({&f.Option10, &f.Option11, &f.Option1, &f.Option2, &f.Option3, &f.Option4}),
              (Names{"Option11", "Option2", "Option4"}));
    EXPECT_EQ(changed_groups(), Names{});
    // A frame width changed after loading must survive a save with nothing changed, and the
    // settings file must stay byte for byte the same.
    cfg().frame_width = 1234;  // what a later dialog may have set meanwhile
    const std::string settings = run.rt.read_file(kSettingsFile);
    const int64_t before = run.rt.clock.now_ms();
    EXPECT_EQ(run.save(), "");
    EXPECT_EQ(run.rt.clock.now_ms(), before);
    EXPECT_FALSE(wait_window_shown(run));
    EXPECT_EQ(cfg().frame_width, 1234);
    EXPECT_EQ(run.rt.read_file(kSettingsFile), settings);
    EXPECT_FALSE(f.loaded());
    EXPECT_TRUE(run.main.visible());
}

// "!m;" field 6 is the vacuum sync to these controls and the prime type to the inkjet head's
// settings: leaving the controls must not put back the code they read.
TEST(CutterControls, APrimeTypeSavedMeanwhileIsNotOverwritten) {
    // The inkjet head settings write the shared m field 6 meanwhile, with "!+1;". The controls
    // must not send back the 2 they loaded, so the stored value ends as 1.
    emulator::Profile p = cutter_profile(6, 80.0);
    p.fields['m'][5] = "2";
    p.fields['e'][4] = "3";
    CutterRun run(p, 700, 1);
    Form39& f = cutter_controls();
    EXPECT_EQ(selected_of({&f.Option10, &f.Option11}), Names{"Option11"});
    ASSERT_TRUE(run.act([&] { f.Command4.click(); }));
    auto& inkjet = forms::get<Form65>();
    inkjet.Option2.click();
    ASSERT_TRUE(run.act([&] { inkjet.Command1.click(); }));
    EXPECT_NE(run.wire().find("!+1;"), std::string::npos);
    EXPECT_EQ(run.save(), "");
    EXPECT_EQ(run.kept().fields.at('m')[5], "1");
}

TEST(CutterControls, WhatLoadingAsksAndShowsByFirmware) {
    struct Case {
        double firmware;
        const char* wire;
        Names vacuum;
        Names blade;
        Names shown;  // of the sensor check, the decay time and its label
    };
    // Below 75 there is no e query and no blade is chosen, while the sensor check and decay time
    // show (the size is 3). From 75 to 75.8 the decay time is hidden. It shows again from 75.9,
    // and m is queried only from 77.82.
    const Case cases[] = {
        {74.9, ";!O;;!E;;!o;", {}, {}, {"Check2", "Label11", "Text7"}},
        {75.0, ";!O;;!E;;!o;;!e;", {}, {"Option7"}, {}},
        {75.8, ";!O;;!E;;!o;;!e;", {}, {"Option7"}, {}},
        {75.9, ";!O;;!E;;!o;;!e;", {}, {"Option7"}, {"Label11", "Text7"}},
        {77.81, ";!O;;!E;;!o;;!e;", {}, {"Option7"}, {"Label11", "Text7"}},
        {77.82, ";!O;;!E;;!o;;!m;;!e;", {"Option10"}, {"Option7"}, {"Label11", "Text7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmware);
        CutterRun run(5, c.firmware);
        ASSERT_TRUE(run.opened);
        Form39& f = cutter_controls();
        EXPECT_EQ(run.loading_wire, c.wire);
        EXPECT_EQ(selected_of({&f.Option10, &f.Option11}), c.vacuum);
        EXPECT_EQ(blade_selected(), c.blade);
        EXPECT_EQ(shown_of({&f.Check2, &f.Label11, &f.Text7}), c.shown);
        if (c.firmware < 75) {
            EXPECT_EQ(f.Text6.text(), "") << "the curve angle keeps its design text";
            EXPECT_EQ(f.Text7.text(), "");
        }
    }
}

TEST(CutterControls, BladeCodeSelectsTheBladeAndItsButtons) {
    struct Case {
        const char* code;
        const char* option;
        Names shown;
    };
    // Codes 0 to 6 pick one blade each. 7, 2.5 and -1 fall back to the wheel with punch. Codes 2
    // and 5 show the punch button, and code 3 shows the inkjet button and hides Frame5.
    const Case cases[] = {
        {"0", "Option5", {"Frame5"}},
        {"1", "Option6", {"Frame5"}},
        {"2", "Option7", {"Command3", "Frame5"}},
        {"3", "Option8", {"Command4"}},
        {"4", "Option9", {"Frame5"}},
        {"5", "Option12", {"Command3", "Frame5"}},
        {"6", "Option13", {"Frame5"}},
        {"7", "Option7", {"Command3", "Frame5"}},
        {"2.5", "Option7", {"Command3", "Frame5"}},
        {"-1", "Option7", {"Command3", "Frame5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        emulator::Profile p = cutter_profile(6, 80.0);
        p.fields['e'][4] = c.code;
        CutterRun run(p);
        Form39& f = cutter_controls();
        EXPECT_EQ(blade_selected(), Names{c.option});
        EXPECT_EQ(shown_of({&f.Command3, &f.Command4, &f.Frame5}), c.shown);
        EXPECT_EQ(f.blade_code, -1) << "loading leaves the blade unchanged";
    }
    // The operator's choice: the code, and the punch and inkjet buttons of the new blade.
    CutterRun run(6, 80.0);
    Form39& f = cutter_controls();
    // Picking a blade sets blade_code and switches the buttons at once. Only the last choice goes
    // on save: Option12 sends code 5.
    f.Option8.click();
    EXPECT_EQ(f.blade_code, 3);
    EXPECT_EQ(shown_of({&f.Command3, &f.Command4}), Names{"Command4"});
    f.Option12.click();
    EXPECT_EQ(shown_of({&f.Command3, &f.Command4}), Names{"Command3"});
    EXPECT_EQ(run.save(), "!T5;!&6595;");
}

TEST(CutterControls, SensorCodeTicksItsChecksAndShowsItsFrame) {
    struct Case {
        const char* code;
        int distance, vacuum;
        Names frames;
    };
    // The sensor code in e[2] sets the distance and vacuum checks. For these codes Frame2 shows
    // whenever the distance check is ticked. Size 9 in E[3] shows the distance check and captions
    // Option4 with 850.
    const Case cases[] = {
        {"10", 1, 0, {"Frame2"}}, {"20", 0, 1, {"Frame3"}}, {"30", 1, 1, {"Frame2"}}, {"40", 0, 0, {"Frame3"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        emulator::Profile p = cutter_profile(6, 80.0);
        p.fields['e'][2] = c.code;
        p.fields['E'][3] = "9";
        CutterRun run(p);
        Form39& f = cutter_controls();
        EXPECT_EQ(f.Check2.value(), c.distance);
        EXPECT_EQ(f.Check3.value(), c.vacuum);
        EXPECT_EQ(shown_of({&f.Frame2, &f.Frame3}), c.frames);
        EXPECT_TRUE(f.Check2.visible()) << "size 9 has the distance sensor";
        EXPECT_EQ(f.Option4.caption(), "Use 850 Framing feed encoder fitted");
    }
    // The static cutter keeps no framing sizes.
    CutterRun static_cutter(5, 80.0);
    EXPECT_EQ(shown_of({&cutter_controls().Frame2, &cutter_controls().Frame3}), Names{});
    // The sensor's check box offers the sizes with and without it.
    CutterRun run(6, 80.0);
    Form39& f = cutter_controls();
    EXPECT_FALSE(f.Check2.visible()) << "size 3 has none";
    f.Check2.click();
    EXPECT_EQ(shown_of({&f.Frame2, &f.Frame3}), Names{"Frame2"});
    f.Check2.click();
    EXPECT_EQ(shown_of({&f.Frame2, &f.Frame3}), Names{"Frame3"});
    EXPECT_EQ(changed_groups(), Names{"tags"});
}

TEST(CutterControls, AutofeedFramingBySensorChoiceAndSize) {
    struct Case {
        int distance, vacuum;
        const char* choice;  // the option chosen
        const char* size;
        uint8_t inkjet_head;
        int32_t width, break_length, advance;  // 0: unchanged
    };
    // The break length is the width × 40 (600 → 24000, 700 → 28000, 900 → 36000), and the advance
    // equals it except for the 850 mm size-9 case, which advances 36000. In the last row (size 9
    // with an inkjet head, Option4) all three values are left as they were.
    const Case cases[] = {
        {1, 0, "Option1", "5", 0, 600, 24000, 24000},  {1, 1, "Option2", "10", 0, 600, 24000, 24000},
        {1, 0, "Option2", "5", 0, 700, 28000, 28000},  {0, 1, "Option3", "10", 0, 600, 24000, 24000},
        {0, 0, "Option3", "5", 0, 700, 28000, 28000},  {0, 0, "Option4", "9", 0, 850, 34000, 36000},
        {0, 1, "Option4", "5", 1, 900, 36000, 36000},  {0, 0, "Option4", "5", 0, 900, 36000, 36000},
        {0, 0, "Option4", "9", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.choice) + " size " + c.size + " sensor " + std::to_string(c.distance) +
                     std::to_string(c.vacuum) + (c.inkjet_head ? " inkjet head" : ""));
        emulator::Profile p = cutter_profile(6, 80.0);
        p.fields['E'][3] = c.size;
        CutterRun run(p, 1234, c.inkjet_head);
        // These sentinels reveal whether the save wrote the break length and advance.
        cfg().frame_break_length = 11111;
        viewer::display().frame_advance_length = 22222;
        Form39& f = cutter_controls();
        f.Check2.set_value(c.distance);
        f.Check3.set_value(c.vacuum);
        static_cast<platform::OptionButton*>(f.find_control(c.choice))->click();
        // With an inkjet head fitted, a ticked vacuum check is reported as corrected and sent as
        // an extra N group.
        const bool corrected = c.inkjet_head == 1 && c.vacuum == 1;
        if (corrected) run.rt.host.expect_message("Error Corrected");
        const std::string wire = run.save();
        EXPECT_EQ(wire, std::string("!C400,4000;!K1;!a120!D5!d10!&6595;") + (corrected ? "!N0;!&6595;" : ""))
            << "no \"!N\" carries the sensor code";
        EXPECT_EQ(cfg().frame_width, c.width ? c.width : 1234);
        EXPECT_EQ(cfg().frame_break_length, c.break_length ? c.break_length : 11111);
        EXPECT_EQ(viewer::display().frame_advance_length, c.advance ? c.advance : 22222);
        if (c.width) {
            EXPECT_EQ(run.settings_line(7), std::to_string(c.width));
        }
    }
}

// The frame join sends 500 + 40 × mm: 5 → 700, -5 → 300, -1.25 → 450. The stored 500 reads back as
// 0.
TEST(CutterControls, FrameJoinWithinFiveMillimetres) {
    CutterRun run(6, 80.0);
    Form39& f = cutter_controls();
    EXPECT_EQ(shown_of({&f.Label8, &f.Text8, &f.Label13}), (Names{"Label8", "Text8", "Label13"}));
    EXPECT_EQ(f.Text8.text(), "0");
    // Refused: the dialog stays open with the entry, the other groups still go.
    f.Text8.set_text("5.01");
    f.Text6.set_text("25");
    run.rt.host.expect_message("X Frame Join entry incorrect, range +/- 5mm");
    EXPECT_EQ(run.save(), "!c25;!&6595;");
    EXPECT_TRUE(f.visible());
    EXPECT_EQ(f.Text8.text(), "5.01");
    EXPECT_EQ(link().frame_join, 700) << "kept as computed, as the frame-to-frame dialog keeps it";
    // Non-numbers, the empty box included, draw the same message and send nothing.
    for (const char* not_a_number : {"abc", "5;!P3", ""}) {
        f.Text8.set_text(not_a_number);
        run.rt.host.expect_message("X Frame Join entry incorrect, range +/- 5mm");
        EXPECT_EQ(run.save(), "") << not_a_number;
        EXPECT_TRUE(f.visible());
    }
    f.Text8.set_text("5");
    EXPECT_EQ(run.save(), "!x700;!&6595;") << "the curve angle went with the first save";
    EXPECT_EQ(link().frame_join, 700);
    EXPECT_FALSE(f.loaded());
    EXPECT_EQ(run.kept().fields.at('E')[1], "700");

    // Reopening the controls reads E[1] = 700 back as 5 mm.
    ASSERT_TRUE(run.act([&] { run.main.Command6.click(); }));
    run.wire();
    EXPECT_EQ(f.Text8.text(), "5") << "read back from the cutter";
    f.Text8.set_text("-5");
    EXPECT_EQ(run.save(), "!x300;!&6595;");
}

// Values the cutter takes only within the ranges its captions give: one outside keeps its group
// back and the dialog open for the operator to mend it; the other groups go.
TEST(CutterControls, TypedValuesOutOfTheCuttersRangeKeepTheirGroupBack) {
    struct Case {
        platform::TextBox Form39::*box;
        std::string text;
        const char* message;
        const char* wire;
    };
    const Case cases[] = {
        {&Form39::Text4, "301", "Pull Speed must be a number from 50 to 300, value entered not sent", ""},
        {&Form39::Text5, "5 ;IN;", "Vacuum Rise Time must be a number, value entered not sent", ""},
        {&Form39::Text7, "61", "Vacuum Decay Time must be a number from 0 to 60, value entered not sent", ""},
        {&Form39::Text2, std::string(300, '9'), "Tag Gap must be a number from -819.2 to 819.175, value entered not sent",
         ""},
        {&Form39::Text6, "31", "Maximum Curve Angle must be a number from -1 to 30, value entered not sent", ""},
    };
    for (const Case& c : cases) {
        CutterRun run(5, 78.0);
        // Each case starts from a fresh firmware-78 cutter and compares the stored fields before
        // and after, so a refused group must leave the cutter's memory untouched.
        const emulator::Profile before = run.kept();
        (cutter_controls().*c.box).set_text(c.text);
        run.rt.host.expect_message(c.message);
        EXPECT_EQ(run.save(), c.wire) << c.message;
        EXPECT_TRUE(cutter_controls().visible()) << c.message;
        EXPECT_EQ(run.kept().fields, before.fields) << c.message;
    }
}

// Every group is changed at once to fix their order on the wire: frame join, vacuum sync, curve
// angle, blade, then tags.
TEST(CutterControls, EveryGroupInItsOrderWithOneWait) {
    CutterRun run(6, 80.0);
    Form39& f = cutter_controls();
    f.Text8.set_text("-1.25");
    f.Option11.click();
    f.Text6.set_text("-1");
    f.Option6.click();
    f.Check1.click();
    EXPECT_FALSE(f.Frame1.visible());
    f.Text2.set_text("0.51");
    const int64_t before = run.rt.clock.now_ms();
    EXPECT_EQ(run.save(),
              "!x450;!&6595;!+2;!&6595;!c-1;!&6595;!T1;!&6595;!C20.4,4000;!K0;!a120!D5!d10!&6595;");
    EXPECT_EQ(run.rt.clock.now_ms() - before, 4000);
    EXPECT_EQ(cfg().frame_width, 700) << "sensor off, the 700 mm framing chosen";
}

TEST(CutterControls, ButtonsOpenTheBladeAndPunchDialogs) {
    struct Case {
        double firmware;
        const char* blade;
        const char* opens;  // "" : refused
    };
    // The drag dialog opens even at firmware 70. The oscillating blades need 76.3, and below that
    // the click is refused with a message and the controls stay on show.
    const Case cases[] = {
        {70.0, "Option5", "Form55"}, {76.2, "Option8", "Form55"}, {76.2, "Option6", ""},
        {76.3, "Option6", "Form56"}, {76.3, "Option9", "Form56"}, {76.3, "Option7", "Form57"},
        {76.3, "Option12", "Form57"}, {76.3, "Option13", "Form57"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.firmware) + " " + c.blade);
        CutterRun run(5, c.firmware);
        Form39& f = cutter_controls();
        static_cast<platform::OptionButton*>(f.find_control(c.blade))->click();
        if (!*c.opens) run.rt.host.expect_message("This option is not available for your model");
        ASSERT_TRUE(run.act([&] { f.Command2.click(); }));
        auto shown = run.rt.host.shown_forms();
        if (*c.opens) {
            EXPECT_EQ(shown.back(), c.opens);
            EXPECT_FALSE(f.visible()) << "hidden while the blade dialog is open";
            EXPECT_TRUE(f.loaded());
        } else {
            EXPECT_TRUE(f.visible());
        }
    }
    // Unlike the blade dialogs, the punch dialog leaves the controls visible and queries n on
    // opening.
    CutterRun run(5, 80.0);
    ASSERT_TRUE(run.act([] { cutter_controls().Command3.click(); }));
    EXPECT_EQ(run.rt.host.shown_forms().back(), "Form59");
    EXPECT_TRUE(cutter_controls().visible()) << "the punch dialog leaves the controls on show";
    EXPECT_EQ(run.wire(), ";!n;");

    // The inkjet button shows for Option8 on model 6 and opens Form65 over the controls.
    CutterRun inkjet(6, 80.0);
    cutter_controls().Option8.click();
    ASSERT_TRUE(inkjet.act([] { cutter_controls().Command4.click(); }));
    EXPECT_EQ(inkjet.rt.host.shown_forms().back(), "Form65");
    EXPECT_TRUE(cutter_controls().visible());
}

TEST(CutterControls, OldFirmwareAndNoPortOpenNothing) {
    // At firmware 20.3 the controls refuse to open.
    ControlsRun old(cutter_profile(6, 20.3));
    old.rt.host.expect_message("No Controls for this Model");
    ASSERT_TRUE(old.act([&] { old.main.Command6.click(); }));
    EXPECT_FALSE(cutter_controls().loaded());

    ControlsRun run(cutter_profile(5, 80.0));
    // Port 99 is taken as file output: the controls send no query and do not load.
    cfg().com_port = 99;
    run.rt.host.expect_message("No Plotter to read or set: the Port is set to File");
    ASSERT_TRUE(run.act([&] { run.main.Command6.click(); }));
    EXPECT_EQ(run.wire(), "");
    EXPECT_FALSE(cutter_controls().loaded());
}

}  // namespace
