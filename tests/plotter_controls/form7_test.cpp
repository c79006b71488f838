/*
 * Tests how the Form7 plotter controls fill themselves when opened: which queries go out by model
 * and firmware, which frames and boxes are shown, which values land in them, and that filling
 * marks no group as changed. Failure paths are covered too. An unreadable reply closes the dialog,
 * and no port, a file port or a plot still going out keep it from opening and from sending
 * anything. The helpers turn the visible controls and the nonzero change flags into name lists, so
 * one expectation shows every difference. Last come the sign links between check boxes and their
 * boxes, and the exact decimal firmware comparisons.
 */
#include "plotter_controls/form7.h"

#include <gtest/gtest.h>

#include "core/firmware.h"
#include "core/link.h"
#include "core/sender.h"
#include "plotter_controls/controls_run.h"
#include "support/fixtures.h"

namespace {

Form7& dialog() { return forms::get<Form7>(); }

// Returns the names of the given controls that are visible, in the order they were passed.
std::vector<std::string> shown_of(std::initializer_list<const platform::Control*> controls) {
    std::vector<std::string> out;
    for (const platform::Control* c : controls)
        if (c->visible()) out.push_back(c->name());
    return out;
}

std::vector<std::string> frames_shown() {
    Form7& f = dialog();
    return shown_of({&f.Frame1, &f.Frame2, &f.Frame3, &f.Frame4, &f.Frame5, &f.Frame6, &f.Frame7, &f.Frame8, &f.Frame9,
                     &f.Frame10, &f.Frame11, &f.Frame12, &f.Frame13, &f.Frame14});
}

// Lists the name of each nonzero change flag, in a fixed order, so an empty list means filling
// marked nothing.
std::vector<std::string> changed_flags() {
    Form7& f = dialog();
    std::vector<std::string> out;
    const std::pair<const char*, uint8_t> flags[] = {
        {"enables", f.enables_changed},           {"origin", f.origin_changed},
        {"line_match", f.line_match_changed},     {"feed_speed_text", f.feed_speed_text_changed},
        {"feed_speed", f.feed_speed_changed},     {"baud", f.baud_changed},
        {"feed_type", f.feed_type_changed},       {"edge_offset", f.edge_offset_changed},
        {"head_offsets", f.head_offsets_changed}, {"extra_wide", f.extra_wide_changed},
        {"line_density", f.line_density_changed}, {"take_up_power", f.take_up_power_changed},
        {"line_width", f.line_width_changed},     {"keypad", f.keypad_changed},
        {"after_plot_feed", f.after_plot_feed_changed}};
    for (auto [name, value] : flags)
        if (value != 0) out.push_back(name);
    return out;
}

using Names = std::vector<std::string>;

TEST(PlotterControlsReading, InkjetPlotterAt52AsksOnlyItsQueriesAndShowsWhatTheyHold) {
    ControlsRun run(inkora_profile());
    ASSERT_TRUE(run.act([&] { run.main.Command6.click(); }));
    // At 52.1 the 'm' query is not asked.
    EXPECT_EQ(run.wire(), ";!O;;!o;;!E;;!E;;!e;");
    Form7& f = dialog();
    ASSERT_TRUE(f.visible());
    EXPECT_EQ(f.Label8.caption(), "Plotter Firmware = 52.1");
    EXPECT_EQ(f.config_digit, "3") << "the last digit of \"18\", less 5";
    EXPECT_EQ(f.head_variant, 3);
    EXPECT_EQ(f.Label27.caption(), "Inkora Pro, Three Head");
    EXPECT_EQ(f.Label21.caption(), "2)  Centre Line offset");
    EXPECT_EQ(frames_shown(), (Names{"Frame2", "Frame3", "Frame5", "Frame6", "Frame7", "Frame8", "Frame10", "Frame11",
                                     "Frame12", "Frame13"}));
    // The boxes: edge offset Int(100 x 0.1874 + 0.5), the heads, line match, bed width, take-up power.
    const std::pair<const platform::TextBox*, const char*> boxes[] = {
        {&f.Text1, "19"}, {&f.Text2, "140"}, {&f.Text3, "-1"}, {&f.Text5, "800"}, {&f.Text6, "0"},
        {&f.Text8, "1820"}, {&f.Text9, "500"}, {&f.Text11, "0"}, {&f.Text15, "0"}};
    for (auto [box, text] : boxes) EXPECT_EQ(box->text(), text) << box->name();
    EXPECT_EQ(f.Combo3.text(), "3");
    EXPECT_EQ(shown_of({&f.Option1, &f.Option2}), (Names{"Option1", "Option2"}));
    const platform::OptionButton* chosen[] = {&f.Option1, &f.Option5, &f.Option8, &f.Option3, &f.Option14, &f.Option9,
                                              &f.Option11};
    for (const platform::OptionButton* o : chosen) EXPECT_TRUE(o->value()) << o->name();
    EXPECT_EQ((Names{std::to_string(f.Check1.value()), std::to_string(f.Check2.value()), std::to_string(f.Check3.value()),
                     std::to_string(f.Check4.value())}),
              (Names{"0", "1", "1", "0"}));
    // Only these of the listed controls are shown for this head layout. The head 3 and 4 boxes,
    // the extra-wide option and Text9 stay hidden.
    EXPECT_EQ(shown_of({&f.Text1, &f.Text2, &f.Command2, &f.Text11, &f.Command6, &f.Text15, &f.Command9, &f.Text9,
                        &f.Option13, &f.Text5, &f.Label11, &f.Check4, &f.Label14, &f.Text6}),
              (Names{"Text1", "Text2", "Command2", "Text5", "Label11", "Check4", "Label14", "Text6"}));
    EXPECT_EQ(changed_flags(), Names{}) << "filling marks nothing as changed";
    EXPECT_EQ(f.controls_loaded, 1);
    // Opening also sets the main window's model number and memory from the reply.
    EXPECT_EQ(run.main.model_number, 4);
    EXPECT_EQ(run.main.ram, "128K");
    EXPECT_EQ(run.rt.host.messages(), Names{});
}

TEST(PlotterControlsReading, FirmwareDecidesTheMachineSettingsTheFramesAndTheHeadFamily) {
    struct Case {
        double firmware;
        bool machine_settings;  // "!m;" asked
        bool edge_offset, frame10, frame12, frame13, frame14, frame4, frame6;
        int head_variant;
        const char* caption;
    };
    // Each row gives the firmware, whether 'm' is asked, the visibility of the edge box and of
    // frames 10, 12, 13, 14, 4 and 6, the head family and its caption.
    const Case cases[] = {
        {30.4, false, false, false, false, false, false, false, false, 0, ""},
        {30.9, false, false, true, false, false, false, false, false, 0, ""},
        {33, false, true, true, false, false, false, true, false, 2, "Inkora, Single Head"},
        {42, false, true, true, false, false, false, true, true, 1, "Inkora, Twin Head"},
        {45, false, true, true, false, false, false, false, true, 1, "Inkora, Twin Head"},
        {49.0, false, true, true, false, false, false, false, true, 1, "Inkora, Twin Head"},
        {49.33, true, true, true, true, false, false, false, true, 1, "Inkora, Twin Head"},
        {49.5, true, true, true, true, true, true, false, true, 1, "Inkora, Twin Head"},
        {50.0, false, true, true, true, true, true, false, true, 1, "Inkora, Twin Head"},
        {54.2, false, true, true, true, true, false, false, true, 3, "Inkora Pro, Three Head"},
        {54.5, true, true, true, true, true, true, false, true, 3, "Inkora Pro, Three Head"},
        {55.0, false, true, true, true, true, true, false, true, 3, "Inkora Pro, Three Head"},
        {60, false, true, true, true, true, true, false, true, 3, "Inkora Pro, Twin Head"},
        {64.9, false, true, true, true, true, true, false, true, 3, "Inkora Pro, Twin Head"},
        {65, false, true, true, true, true, false, false, false, 0, ""},
        {80, false, true, true, true, true, true, false, true, 1, "Inkora Pro Refillable"},
        {84.9, false, true, true, true, true, false, false, false, 0, ""},
        {85, false, true, true, true, true, false, false, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("firmware " + platform::number_text(c.firmware));
        emulator::Profile p = inkora_profile(c.firmware);
        // A feed speed of 0 keeps the early firmwares from raising the correction message that the
        // test at the feed speed correction expects.
        p.fields['e'][5] = "0";  // a feed speed every firmware may hold
        ControlsRun run(p);
        ASSERT_TRUE(run.act([&] { run.main.Command6.click(); }));
        // The 'm' query is asked only at 49.33, 49.5 and 54.5 in this table; 50.0 and 55.0 skip
        // it.
        EXPECT_EQ(run.wire(), std::string(";!O;;!o;") + (c.machine_settings ? ";!m;" : "") + ";!E;;!E;;!e;");
        Form7& f = dialog();
        ASSERT_TRUE(f.visible());
        EXPECT_EQ(f.Text1.visible(), c.edge_offset);
        EXPECT_EQ(f.Frame10.visible(), c.frame10);
        // When Frame10 is hidden the feed speed is treated as fixed.
        EXPECT_EQ(f.feed_speed_fixed, c.frame10 ? 0 : 1);
        EXPECT_EQ(f.Frame12.visible(), c.frame12) << "two heads show the capping from 49.23 on";
        EXPECT_EQ(f.Frame13.visible(), c.frame13);
        EXPECT_EQ(f.Frame14.visible(), c.frame14);
        EXPECT_EQ(f.Frame4.visible(), c.frame4);
        EXPECT_EQ(f.Frame6.visible(), c.frame6);
        EXPECT_EQ(f.head_variant, c.head_variant);
        EXPECT_EQ(f.Label27.caption(), c.caption);
        EXPECT_EQ(f.Label11.visible(), f.Text5.visible()) << "the take-up power box stands with its words";
        EXPECT_EQ(run.rt.host.messages(), Names{});
    }
}

TEST(PlotterControlsReading, MachineSettingsFillCappingCutOffAndTestStrip) {
    struct Case {
        std::vector<std::string> machine;  // the "!m;" reply
        int capping;
        const char* cap_position;
        bool cap_shown;
        int feed, cut;
        const char* cut_width;
        bool three_heads;
    };
    // A cap position of 0 is shown as -1 and a negative one is kept. Either way capping is off and
    // the cap box is hidden. Field 5 sets the cut width, and the cut check is on only for a
    // positive width. A head 3 offset of 280 in field 2 selects three heads.
    const Case cases[] = {
        {{"0", "0", "0", "12", "-7", "20"}, 0, "-1", false, 0, 0, "-7", false},
        {{"0", "0", "-20", "12", "0", "20"}, 0, "-20", false, 0, 0, "0", false},
        {{"0", "280", "35", "12", "1", "20"}, 1, "35", true, 1, 1, "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cap " + c.machine[2]);
        emulator::Profile p = inkora_profile(49.5);
        p.fields['m'] = c.machine;
        ControlsRun run(p);
        ASSERT_TRUE(run.act([&] { run.main.Command6.click(); }));
        Form7& f = dialog();
        EXPECT_EQ(f.Check5.value(), c.capping);
        EXPECT_EQ(f.Text12.text(), c.cap_position);
        EXPECT_EQ(f.Text12.visible(), c.cap_shown);
        EXPECT_EQ(f.Command3.visible(), c.cap_shown);
        EXPECT_EQ(f.Text13.text(), "12");
        EXPECT_EQ(f.Check6.value(), c.feed);
        EXPECT_EQ(f.Text7.text(), c.cut_width);
        EXPECT_EQ(f.Check7.value(), c.cut);
        EXPECT_FALSE(f.Text7.visible());
        EXPECT_EQ(f.Text14.text(), "20");
        EXPECT_EQ(f.Option16.value(), c.three_heads);
        EXPECT_EQ(f.Text11.text(), c.machine[1]);
        EXPECT_EQ(changed_flags(), Names{});
    }
}

TEST(PlotterControlsReading, PenPlotterModelsByFirmware) {
    struct Case {
        int model;
        double firmware;
        const char* wire;
        Names frames;
        const char* label5;
        const char* label6;
        const char* label7;
    };
    const Case cases[] = {
        {1, 4.5, ";!O;;!o;;!E;", {"Frame1", "Frame2", "Frame11"}, "Origin type", "Lower left (Normal)", "Center"},
        {1, 7, ";!O;;!o;;!E;", {"Frame2", "Frame11"}, "Emulation Type", "Normal", "AP300"},
        {1, 12, ";!O;;!o;;!E;;!E;;!e;", {"Frame2", "Frame3", "Frame9", "Frame11"}, "Emulation Type", "Normal", "AP300"},
        {2, 1.5, ";!O;;!o;;!E;", {"Frame2", "Frame11"}, "No function", "", ""},
        {2, 2.5, ";!O;;!o;;!E;", {"Frame2", "Frame11"}, "Emulation Type", "Normal", "AP300"},
        {2, 12, ";!O;;!o;;!E;;!E;;!e;", {"Frame2", "Frame3", "Frame9", "Frame11"}, "Emulation Type", "Normal", "AP300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model) + " at " + platform::number_text(c.firmware));
        emulator::Profile p = emulator::make_profile(c.model, c.firmware);
        // Origin code 2 plus the two speed entries, which show as Medium and Low.
        p.fields['o'] = {"2", "2", "3"};
        ControlsRun run(p);
        ASSERT_TRUE(run.act([&] { run.main.Command6.click(); }));
        EXPECT_EQ(run.wire(), c.wire);
        Form7& f = dialog();
        EXPECT_EQ(frames_shown(), c.frames);
        EXPECT_EQ(f.Label5.caption(), c.label5);
        EXPECT_EQ(f.Label6.caption(), c.label6);
        EXPECT_EQ(f.Label7.caption(), c.label7);
        EXPECT_TRUE(f.Option2.value()) << "origin code 2";
        EXPECT_EQ(f.Combo2.text(), "Medium");
        EXPECT_EQ(f.Combo1.text(), "Low");
        EXPECT_EQ(f.Label27.caption(), "");
        // Only model 1 fills its speed lists on opening, with three items each.
        EXPECT_EQ(f.Combo2.ListCount(), c.model == 1 ? 3 : 0) << "model 1's speed lists are filled on opening";
        EXPECT_EQ(changed_flags(), Names{});
    }
}

TEST(PlotterControlsReading, FeedSpeedInFirmwareWithoutAChoiceIsCorrected) {
    ControlsRun run(inkora_profile(30.4));
    run.rt.host.expect_message("Nov ROM Data Error - Click OK to correct");
    ASSERT_TRUE(run.act([&] { run.main.Command6.click(); }));
    // The stored feed speed is corrected with !H0 before the dialog shows. Field 6 of the 'e'
    // reply becomes 0 once the emulator runs on.
    EXPECT_EQ(run.wire(), ";!O;;!o;;!E;;!E;;!e;!H0;");
    run.device->advance(run.rt.clock.now_ms() + 100);
    EXPECT_EQ(run.device->field('e', 6), "0");
    EXPECT_TRUE(dialog().visible());
    EXPECT_EQ(link().port_open, 0);
}

TEST(PlotterControlsReading, AReplyItCannotReadClosesTheDialogAndSendsNothing) {
    struct Case {
        char query;
        int field;
        const char* value;
        const char* wire;
    };
    // Each case spoils one field of one reply. Reading stops at that query, so the wire ends with
    // it.
    const Case cases[] = {
        {'o', 1, "abc", ";!O;;!o;"},                    // origin
        {'o', 3, "", ";!O;;!o;"},                       // head 2 offset
        {'o', 2, "70000", ";!O;;!o;"},                  // speed beyond a whole number's range
        {'E', 1, "x", ";!O;;!o;;!E;"},                  // machine code
        {'E', 3, "?", ";!O;;!o;;!E;"},                  // take-up power of the take-up sensor rule
        {'E', 2, "7", ";!O;;!o;;!E;;!E;"},              // a value the check box refuses
        {'e', 6, "fast", ";!O;;!o;;!E;;!E;;!e;"},       // feed speed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.query) + " field " + std::to_string(c.field) + " \"" + c.value + "\"");
        emulator::Profile p = inkora_profile();
        // The cases count fields from 1, so the index is one less.
        p.fields[c.query][static_cast<size_t>(c.field - 1)] = c.value;
        ControlsRun run(p);
        run.rt.host.expect_message("Data read Error");
        ASSERT_TRUE(run.act([&] { run.main.Command6.click(); })) << "the program goes on";
        EXPECT_EQ(run.wire(), c.wire);
        EXPECT_FALSE(dialog().loaded());
        EXPECT_EQ(link().port_open, 0);
    }
    // A static cutter opened from the menu reads the same way.
    emulator::Profile cutter = emulator::make_profile(5, 78.0);
    // Empties the first 'o' field of the static cutter, which then fails to read in the same way.
    cutter.fields['o'][0] = "";
    ControlsRun run(cutter);
    run.rt.host.expect_message("Data read Error");
    ASSERT_TRUE(run.act([&] { run.main.plotter_controls.click(); }));
    EXPECT_FALSE(dialog().loaded());
}

TEST(PlotterControlsReading, WithoutAPlotterToAskNothingIsSentAndNothingOpens) {
    struct Case {
        int16_t port;
        bool sending;
        const char* message;
    };
    // Port 0 is no port, 99 is file output, and a busy viewer plot blocks the line. Each case
    // gives its own message.
    const Case cases[] = {
        {0, false, "No Com Port Set"},
        {99, false, "No Plotter to read or set: the Port is set to File"},
        {1, true, "Please wait until current plot has been sent"},
    };
    for (const Case& c : cases) {
        ControlsRun run(inkora_profile());
        cfg().com_port = c.port;
        sender().plot_busy = c.sending ? 1 : 0;
        std::string settings_before = run.rt.read_file(kSettingsFile);
        run.rt.host.expect_message(c.message);
        ASSERT_TRUE(run.act([&] { run.main.plotter_controls.click(); }));
        EXPECT_EQ(run.wire(), "") << c.message;
        EXPECT_FALSE(dialog().loaded());
        EXPECT_EQ(run.rt.read_file(kSettingsFile), settings_before);
        // Only the main window is ever shown.
        EXPECT_TRUE(run.rt.host.shown_forms() == Names{"Form1"});
    }
}

// A plot that goes out without the viewer's run (a demo or test plot of the main window, the queue's
// plot-only sending) keeps the dialogs off the line all the same: a query would land in the middle
// of the stream, and closing the port after it would cut the plot short.
TEST(PlotterControlsReading, APlotGoingOutFromTheMainWindowKeepsTheDialogsOffTheLine) {
    ControlsRun run(inkora_profile());
    run.main.new_block = 50;
    const std::string stream = long_plot_stream();
    run.rt.write_file("C:\\marlo\\long.plt", stream);
    ASSERT_TRUE(run.act([] { plot_file("C:\\marlo\\long.plt"); }));
    run.rt.run_for(5);
    // The plot is going out through the main window while plot_busy stays 0, so the check has to
    // rest on now_sending.
    ASSERT_EQ(run.main.now_sending, 1);
    ASSERT_EQ(sender().plot_busy, 0) << "not the viewer's run";
    for (platform::CommandButton* button : {&run.main.Command6, &run.main.Command7}) {
        run.rt.host.expect_message("Please wait until current plot has been sent");
        ASSERT_TRUE(run.act([button] { button->click(); })) << button->name();
    }
    EXPECT_FALSE(dialog().loaded());
    // Waits up to 60000 for the plot to finish, then checks that the device received the whole
    // stream unbroken and no query.
    ASSERT_TRUE(run.rt.run_until([&] { return run.main.now_sending == 0; }, 60000));
    const std::string got = run.device->received();
    ASSERT_GE(got.size(), stream.size());
    EXPECT_EQ(got.substr(got.size() - stream.size()), stream) << "the whole plot, and nothing in it";
    EXPECT_EQ(got.find("!O;"), std::string::npos);
}

TEST(PlotterControlsReading, HardwareDigitComesFromTheFirmwareReplyEvenWhenTheMenuOpensItLater) {
    ControlsRun run(inkora_profile());
    ASSERT_TRUE(run.act([&] { run.main.Command6.click(); }));
    run.rt.event([] { dialog().unload(); });
    run.wire();
    // Changes the 'o' field after the first opening. The query that follows reads it back before
    // the menu reopens the dialog.
    run.device->set_field('o', 1, "7");
    ASSERT_TRUE(run.act([] { query_option_settings(); }));
    ASSERT_TRUE(run.act([&] { run.main.plotter_controls.click(); }));
    // The reopening skips "!O;" because the firmware was already read in this run.
    EXPECT_EQ(run.wire(), ";!o;;!o;;!E;;!E;;!e;") << "the version was read in this run already";
    // The digit still comes from the firmware reply, not from the 'o' field changed later.
    EXPECT_EQ(dialog().config_digit, "3");
    EXPECT_EQ(dialog().Label27.caption(), "Inkora Pro, Three Head");
}

TEST(PlotterControlsReading, OnAUsbLinkTheBaudFrameIsHiddenAndOtherMachinesHaveMoreMemory) {
    emulator::Profile p = inkora_profile();
    // Machine code 12 gives model 12 and 2048K of memory.
    p.fields['E'][0] = "12";
    ControlsRun run(p);
    cfg().usb_connection = 1;
    ASSERT_TRUE(run.act([&] { run.main.Command6.click(); }));
    // On a USB link the baud frame is hidden.
    EXPECT_FALSE(dialog().Frame8.visible());
    EXPECT_EQ(run.main.model_number, 12);
    EXPECT_EQ(run.main.ram, "2048K");
}

TEST(PlotterControlsReading, SavedPlotWidthOrTheBedsOwn) {
    const std::tuple<const char*, int32_t, const char*> cases[] = {
        {"13", 0, "1820"}, {"13", 1600, "1600"}, {"2", 0, "2160"}, {"3", 0, "900"}, {"7", 0, ""}};
    for (auto [bed, saved, shown] : cases) {
        emulator::Profile p = inkora_profile();
        p.fields['E'][3] = bed;
        ControlsRun run(p);
        cfg().plot_width_mm = saved;
        ASSERT_TRUE(run.act([&] { run.main.Command6.click(); }));
        EXPECT_EQ(dialog().Text8.text(), shown) << "bed " << bed << ", saved " << saved;
    }
}

TEST(PlotterControlsChecks, SignsOfCappingAndCutWidthFollowTheirBoxesWithoutLooping) {
    ControlsRun run(inkora_profile());
    ASSERT_TRUE(run.act([&] { run.main.Command6.click(); }));
    Form7& f = dialog();
    struct Case {
        platform::TextBox Form7::*box;
        platform::CheckBox Form7::*check;
        const char* before;
        int set;
        const char* after;
    };
    // With the check off, 0 or empty becomes -1 and a positive value is negated. With the check
    // on, the value is made positive, so -1 becomes 1.
    const Case cases[] = {
        {&Form7::Text12, &Form7::Check5, "0", 0, "-1"},  {&Form7::Text12, &Form7::Check5, "", 0, "-1"},
        {&Form7::Text12, &Form7::Check5, "-1", 1, "1"},  {&Form7::Text12, &Form7::Check5, "35", 0, "-35"},
        {&Form7::Text7, &Form7::Check7, "12", 0, "-12"}, {&Form7::Text7, &Form7::Check7, "-12", 1, "12"},
        {&Form7::Text7, &Form7::Check7, "0", 0, "-1"},
    };
    // Typing into the box may move the check itself, so the check is set to the opposite again
    // before the final set. That last set is then a real change, and its effect on the box is what
    // gets checked.
    for (const Case& c : cases) {
        (f.*c.check).set_value(1 - c.set);
        (f.*c.box).set_text(c.before);
        (f.*c.check).set_value(1 - c.set);
        (f.*c.check).set_value(c.set);
        EXPECT_EQ((f.*c.box).text(), c.after) << (f.*c.box).name() << " from \"" << c.before << "\"";
        // The box change made by the check does not set the check back, so the value asked for
        // holds.
        EXPECT_EQ((f.*c.check).value(), c.set);
    }
    EXPECT_FALSE(f.Text7.visible()) << "the cut width is never shown";
    // Typing a negative cap position turns capping off and leaves the value as typed.
    f.Check5.set_value(1);
    f.Text12.set_text("-5");
    EXPECT_EQ(f.Check5.value(), 0);
    EXPECT_EQ(f.Text12.text(), "-5");
    f.Text12.set_text("-");
    // Only a number below zero turns capping off. A lone "-" while typing leaves the check alone.
    EXPECT_EQ(f.Check5.value(), 0) << "a lone minus sign while typing changes nothing";
}

TEST(PlotterControlsChecks, TakeUpSensorAndFeedEncoder) {
    ControlsRun run(inkora_profile());
    ASSERT_TRUE(run.act([&] { run.main.Command6.click(); }));
    Form7& f = dialog();
    // Turning the take-up sensor on sets power to 1, hides the box and marks only take_up_power
    // changed.
    f.Check4.click();
    EXPECT_EQ(f.Text5.text(), "1");
    EXPECT_FALSE(f.Text5.visible());
    EXPECT_EQ(changed_flags(), Names{"take_up_power"});
    f.Check4.click();
    // Turning it off restores the 800 read on opening.
    EXPECT_EQ(f.Text5.text(), "800");
    EXPECT_TRUE(f.Text5.visible());
    // The feed encoder disables the line width list and its test button, and marks the enables and
    // the line width changed.
    f.Check1.click();
    EXPECT_FALSE(f.Combo3.enabled());
    EXPECT_FALSE(f.Command5.enabled());
    EXPECT_EQ(changed_flags(), (Names{"enables", "take_up_power", "line_width"}));
}

TEST(FirmwareGates, DecimalBoundsAreExact) {
    // compare_version treats decimal bounds exactly. 4923 / 10 / 10 lands on the binary side above
    // 49.23, yet it compares equal.
    EXPECT_EQ(compare_version(4923.0 / 10 / 10, 49.23), 0);
    EXPECT_EQ(compare_version(492.3 / 10, 49.23), 0);
    EXPECT_EQ(compare_version(49.24, 49.23), 1);
    EXPECT_EQ(compare_version(49.22, 49.23), -1);
    EXPECT_EQ(compare_version(84.9, 84.9), 0);
    EXPECT_EQ(compare_version(849.0 / 10, 84.9), 0);
    ControlsRun run(inkora_profile());
    // The ver_* helpers read main.ver, so the same value is set there.
    run.main.ver = 4923.0 / 10 / 10;
    ASSERT_GT(run.main.ver, 49.23) << "binary floating point puts it above";
    EXPECT_FALSE(ver_above(49.23));
    EXPECT_TRUE(ver_at_least(49.23));
    EXPECT_TRUE(ver_at_most(49.23));
    // ver_between leaves out its lower bound while ver_from includes it, so 49.23 falls only in
    // the second.
    EXPECT_FALSE(ver_between(49.23, 50));
    EXPECT_TRUE(ver_from(49.23, 50));
}

}  // namespace
