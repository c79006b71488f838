/*
 * Tests what the Form7 plotter controls put on the wire when saving, choosing heads and running
 * its test patterns, checked against the device emulator through OpenRun, which opens the dialog
 * on a given profile. The save sends only the groups marked changed, in a fixed order, and then,
 * from firmware 10.0 on, the line width where it applies and the store, followed by a wait window.
 * Cases vary the firmware and the model to show which command each value takes and which entries
 * are refused with a message. rows() rebuilds the strokes the pattern buttons plot, so whole wire
 * strings can be compared.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/form11.h"
#include "core/form12.h"
#include "core/link.h"
#include "plotter_controls/controls_run.h"
#include "plotter_controls/form40.h"
#include "plotter_controls/form7.h"

namespace {

Form7& dialog() { return forms::get<Form7>(); }

// Builds one pen-up and pen-down stroke from x = from to x = to at each y = 0, 500, ... up to end
// inclusive. For example, rows(250, 750, 1000) gives three rows, at y 0, 500 and 1000.
std::string rows(int from, int to, int end) {
    std::string out;
    for (int y = 0; y <= end; y += 500)
        out += "PU" + std::to_string(from) + "," + std::to_string(y) + ";PD" + std::to_string(to) + "," +
               std::to_string(y) + ";";
    return out;
}

TEST(PlotterControlsSave, ChangedGroupsGoInTheirOrderThenTheStoreAndTheWait) {
    OpenRun run(inkora_profile());
    Form7& f = dialog();
    f.Text3.set_text("-5");
    f.Text1.set_text("50");
    // A feed speed choice, marking the feed speed group changed.
    f.Option12.click();
    // The edge offset of 50 is above its maximum of 45, so it is clamped with a message and still
    // sent.
    run.rt.host.expect_message("Edge Value to large, Max 45");
    const int64_t before = run.rt.clock.now_ms();
    ASSERT_TRUE(run.save());
    // Line match and centre line first, then the edge offset, the feed speed, the line width and
    // the store.
    EXPECT_EQ(run.wire(), "!j-5;!K0;!i240;!H3;!L2;!&6595;");
    // The save holds the program for 4000 ms of emulator time while the Wait form (Form12) is
    // shown, and unloads that form afterwards.
    EXPECT_EQ(run.rt.clock.now_ms() - before, 4000);
    auto shown = run.rt.host.shown_forms();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Form12"), shown.end());
    EXPECT_FALSE(forms::get<Form12>().loaded());
    EXPECT_EQ(link().port_open, 0);
    EXPECT_FALSE(f.loaded());
    EXPECT_TRUE(run.main.visible());
    EXPECT_EQ(run.settings_line(82), "1820") << "the plot width is kept";
    // The store takes effect only once the emulator has run on, so the clock is advanced before
    // reading the stored field.
    run.device->advance(run.rt.clock.now_ms() + 100);
    EXPECT_EQ(run.device->stored().fields.at('e')[2], "-5") << "stored in the plotter";
}

TEST(PlotterControlsSave, NothingChangedSendsTheLineWidthAndTheStore) {
    OpenRun run(inkora_profile());
    ASSERT_TRUE(run.save());
    // Even with nothing changed, a save still sends the line width and the store.
    EXPECT_EQ(run.wire(), "!L2;!&6595;");
}

TEST(PlotterControlsSave, BaudChangeReopensThePortAtTheNewRateBeforeTheStore) {
    OpenRun run(inkora_profile());
    const int openings = run.line->openings;
    // Choosing 38400 baud updates the status label on form11 at once, before any save.
    dialog().Option10.click();
    EXPECT_EQ(forms::get<form11>().Label7.caption(), "Baud Rate = 38400");
    run.rt.host.expect_message("Baud Rate Changed");
    ASSERT_TRUE(run.save());
    // The baud command goes after the line width and before the store, and carries the rate
    // divided by 10.
    EXPECT_EQ(run.wire(), "!L2;!b3840;!&6595;");
    EXPECT_EQ(cfg().baud_div10, 3840);
    EXPECT_EQ(run.settings_line(37), "3840");
    // Two openings: the port for the save and the port reopened at the new rate, so the store
    // arrives at 38400.
    EXPECT_EQ(run.line->openings - openings, 2);
    run.device->advance(run.rt.clock.now_ms() + 100);
    const auto& log = run.device->log();
    auto store = std::find_if(log.begin(), log.end(), [](const emulator::LogEntry& e) { return e.meaning == "store"; });
    ASSERT_NE(store, log.end());
    EXPECT_EQ(store->line_rate, 38400);
    EXPECT_EQ(run.device->baud(), 38400);
}

TEST(PlotterControlsSave, EdgeOffsetTakeUpPowerAndHeadThreeByFirmware) {
    struct Case {
        double firmware;
        const char* edge;
        const char* message;
        const char* wire;
    };
    // At 52.1 an edge of 2 is below its minimum of 3 and is raised. At 50.0, 45 passes as it is.
    // The head 3 offset goes as !k at 52.1 but as !K at 50.0.
    const Case cases[] = {
        {52.1, "2", "Edge Value to small, Min 3", "!s1;!i16;!t140;!X0;!k280;!q0;!L2;!&6595;"},
        {50.0, "45", nullptr, "!s1;!i240;!t140;!X0;!K280;!q0;!L2;!&6595;"},
    };
    for (const Case& c : cases) {
        OpenRun run(inkora_profile(c.firmware));
        Form7& f = dialog();
        f.Text1.set_text(c.edge);
        f.Text5.set_text("0");
        // The head-count click sends its offsets at once. The drain that follows leaves only what
        // the save sends.
        f.Option16.click();  // three heads: sends the offsets at once
        run.wire();
        f.Text11.set_text("280");
        f.Text12.set_text("0");
        if (c.message) run.rt.host.expect_message(c.message);
        ASSERT_TRUE(run.save());
        EXPECT_EQ(run.wire(), c.wire) << c.firmware;
    }
}

TEST(PlotterControlsSave, LineMatchAtFiftySendsNoCentreLine) {
    OpenRun run(inkora_profile(50.0));
    dialog().Text3.set_text("4");
    ASSERT_TRUE(run.save());
    EXPECT_EQ(run.wire(), "!j4;!L2;!&6595;");
}

TEST(PlotterControlsSave, EnablesSendOnlyTheBoxesThePlotterOrTheOperatorFilled) {
    {
        // At 52.1 neither the margin nor the strip was read, so the enables go without them.
        // Check2 turns !T3 into !T2.
        OpenRun run(inkora_profile());  // 52.1 asks no machine settings: margin and strip unknown
        dialog().Check2.click();
        ASSERT_TRUE(run.save());
        EXPECT_EQ(run.wire(), "!S0;!T2;!L2;!&6595;");
    }
    {
        OpenRun run(inkora_profile());
        dialog().Text13.set_text("12");
        ASSERT_TRUE(run.save());
        // A margin typed by the operator is sent even at 52.1.
        EXPECT_EQ(run.wire(), "!r12;!S0;!T3;!L2;!&6595;");
    }
    struct Case {
        const char* strip;
        bool refused;
        const char* wire;
    };
    const Case cases[] = {
        {"0", true, "!r40;!S0;!T3;!L2;!&6595;"},
        {"31", true, "!r40;!S0;!T3;!L2;!&6595;"},
        {"30", false, "!r40;!y30;!S0;!T3;!L2;!&6595;"},
    };
    for (const Case& c : cases) {
        // At 49.5 the read margin of 40 is sent. A refused strip sends no strip command at all,
        // not the 15 it read.
        OpenRun run(inkora_profile(49.5));  // asks the machine settings: margin 40, strip 15
        dialog().Text14.set_text(c.strip);
        if (c.refused) run.rt.host.expect_message("Values in cm, Range 1 to 30 only, value entered not saved");
        ASSERT_TRUE(run.save());
        EXPECT_EQ(run.wire(), c.wire) << c.strip;
    }
}

TEST(PlotterControlsSave, TextsSentAsTypedGoOnlyAsPlainNumbers) {
    OpenRun run(inkora_profile(49.5));
    Form7& f = dialog();
    f.Text3.set_text("5;!P3");
    f.Text13.set_text("12;!&1");
    run.rt.host.expect_message("Line Match must be a number, value entered not sent");
    run.rt.host.expect_message("Paper Cut off Margin must be a number, value entered not sent");
    ASSERT_TRUE(run.save());
    // Each box with a command appended is refused whole and left out. The unchanged strip of 15
    // still goes.
    EXPECT_EQ(run.wire(), "!y15;!S0;!T3;!L2;!&6595;");
}

TEST(PlotterControlsSave, OldestPenPlottersTakeSpeedAndAccelerationOnEverySave) {
    emulator::Profile p = emulator::make_profile(1, 4.5);
    // The 'o' reply gives model 1 its speed and acceleration entries, shown as Low and High.
    p.fields['o'] = {"1", "3", "1"};
    {
        OpenRun run(p);
        EXPECT_EQ(dialog().Combo2.text(), "Low");
        EXPECT_EQ(dialog().Combo1.text(), "High");
        ASSERT_TRUE(run.save());
        EXPECT_EQ(run.wire(), "!a3;!v1;") << "below 10.0 no store and no Wait window";
    }
    OpenRun again(p);
    // A text that is no item of the speed list sends no speed command. Acceleration and the origin
    // choice still go.
    dialog().Combo2.set_text("Slow");  // no speed of the list: no command
    dialog().Option2.click();
    ASSERT_TRUE(again.save());
    EXPECT_EQ(again.wire(), "!v1;!p2;");
}

TEST(PlotterControlsSave, StaticCutterSendsNoEnablesLineWidthOrStore) {
    OpenRun run(emulator::make_profile(5, 78.0));
    dialog().Option2.click();
    dialog().Check1.click();
    ASSERT_TRUE(run.save());
    // On the static cutter (model 5) only the origin goes. The enables, the line width and the
    // store are not sent.
    EXPECT_EQ(run.wire(), "!p2;");
}

TEST(PlotterControlsSave, AFeedTypeChangeIsStoredAtOnce) {
    OpenRun run(emulator::make_profile(2, 12.0));
    dialog().Option4.click();
    ASSERT_TRUE(run.save());
    // The feed type is stored right after its own command, and the save then adds its closing
    // store with no line width.
    EXPECT_EQ(run.wire(), "!F1;!&6595;!&6595;") << "the feed encoder sets the line width itself";
}

TEST(PlotterControlsSave, APlotWidthThatIsNoNumberOrNoPlotterSavesNothing) {
    OpenRun run(inkora_profile());
    std::string settings_before = run.rt.read_file(kSettingsFile);
    dialog().Text8.set_text("wide");
    // A plot width that is not a number stops the save before anything is sent.
    run.rt.host.expect_message("The Plot Width must be a number in mm, nothing has been saved");
    ASSERT_TRUE(run.save());
    dialog().Text8.set_text("1600");
    cfg().com_port = 99;
    // Port 99 means file output, so the save is refused too. The dialog stays open and neither cfg
    // nor the settings file changes.
    run.rt.host.expect_message("No Plotter to read or set: the Port is set to File");
    ASSERT_TRUE(run.save());
    EXPECT_EQ(run.wire(), "");
    EXPECT_TRUE(dialog().visible());
    EXPECT_EQ(cfg().plot_width_mm, 0);
    EXPECT_EQ(run.rt.read_file(kSettingsFile), settings_before);
}

TEST(PlotterControlsHeads, HeadCountsSendTheOffsetsAtOnce) {
    struct Case {
        double firmware;
        const char* wire;  // above 50.0 there is no fourth head: its field is the centre line's
    };
    // Choosing one head makes each offset negative and sends all of them at once. Above 50.0 the
    // fourth head is hidden and its !@ command is not sent.
    for (const Case& c : {Case{60, "!k-280;!t-140;!D0;"}, Case{45, "!K-280;!t-140;!D0;!@-420;"}}) {
        OpenRun run(inkora_profile(c.firmware));
        Form7& f = dialog();
        EXPECT_EQ(f.Option17.visible(), c.firmware < 50) << c.firmware;
        f.Text2.set_text("140");
        f.Text11.set_text("280");
        f.Text15.set_text("420");
        ASSERT_TRUE(run.act([] { dialog().Option7.click(); }));
        EXPECT_EQ(run.wire(), c.wire) << c.firmware;
        EXPECT_EQ((std::vector<std::string>{f.Text2.text(), f.Text11.text(), f.Text15.text()}),
                  (std::vector<std::string>{"-140", "-280", "-420"}));
        EXPECT_FALSE(f.Text2.visible());
        EXPECT_EQ(f.head_offsets_changed, 1);
        EXPECT_EQ(link().port_open, 0);
    }
    OpenRun run(inkora_profile(45));
    Form7& f = dialog();
    // Zero and an offset that is already negative are left as typed when one head is chosen.
    f.Text2.set_text("0");
    f.Text11.set_text("-140");
    ASSERT_TRUE(run.act([] { dialog().Option7.click(); }));
    EXPECT_EQ(f.Text2.text(), "0");
    EXPECT_EQ(f.Text11.text(), "-140");
    for (platform::OptionButton Form7::*heads : {&Form7::Option16, &Form7::Option17}) {
        ASSERT_TRUE(run.act([heads] { (dialog().*heads).click(); }));
        EXPECT_EQ(link().port_open, 0) << "three and four heads close the port too";
    }
    // Three and four heads each send head 2 as 140, the value read when the dialog opened, not the
    // 0 that was typed.
    EXPECT_EQ(run.wire(), "!K-140;!t0;!D0;!@0;!t140;!K0;!@0;!t140;!K0;!@0;");
    EXPECT_EQ(f.Text2.text(), "140") << "the offset read when the dialog opened, fitted";
}

TEST(PlotterControlsHeads, ExtraWideChosenWhileFillingSendsNothing) {
    emulator::Profile p = inkora_profile(82.0);
    p.fields['o'] = {"1", "5", "0"};
    ControlsRun run(p);
    // Opening from the main window at 82.0 with extra-wide in the 'o' reply selects Option13 and
    // fills Text10. Filling sends only the queries and leaves extra_wide unchanged.
    ASSERT_TRUE(run.act([&] { run.main.Command6.click(); }));
    EXPECT_EQ(run.wire(), ";!O;;!o;;!E;;!E;;!e;");
    EXPECT_TRUE(dialog().Option13.value());
    EXPECT_EQ(dialog().Text10.text(), "5");
    EXPECT_EQ(dialog().extra_wide_changed, 0);
}

TEST(PlotterControlsHeads, DefaultOffsetsByHeadCount) {
    OpenRun run(inkora_profile(55.0));
    Form7& f = dialog();
    ASSERT_TRUE(run.act([] { dialog().Option16.click(); }));
    run.wire();
    // Command11 sends the defaults for three heads, 155 and 310, at once.
    ASSERT_TRUE(run.click(&Form7::Command11));
    EXPECT_EQ(run.wire(), "!t155;!X0;!k310;") << "no fourth head above 50.0";
    ASSERT_TRUE(run.act([] { dialog().Option7.click(); }));
    run.wire();
    // Command10 with one head sends the negative defaults, -140 and -280.
    ASSERT_TRUE(run.click(&Form7::Command10));
    EXPECT_EQ(run.wire(), "!t-140;!X0;!k-280;");
    EXPECT_EQ(f.head_offsets_changed, 1) << "the save stores them";
    ASSERT_TRUE(run.click(&Form7::Command13));
    // Command13 sends the line match default of -22 at once and marks line_match changed, so the
    // save stores it again.
    EXPECT_EQ(run.wire(), "!j-22;");
    EXPECT_EQ(f.Text3.text(), "-22");
    EXPECT_EQ(f.line_match_changed, 1);
}

TEST(PlotterControlsPatterns, TestSingleAndTheLineOffsetTestAtTheNarrowestWidth) {
    OpenRun run(inkora_profile());
    dialog().Text8.set_text("60");
    ASSERT_TRUE(run.click(&Form7::Command4));
    // At 60 mm, Command4 plots one row from x 2016 to 4016.
    EXPECT_EQ(run.wire(), "PU2016,0;PD4016,0;PU0,0;SP0;");
    ASSERT_TRUE(run.click(&Form7::Command8));
    // Command8 sends its own command before a longer row, from x 2016 to 6016.
    EXPECT_EQ(run.wire(), "!\xA3" "1;PU2016,0;PD6016,0;PU0,0;SP0;");
    dialog().Text8.set_text("59");
    ASSERT_TRUE(run.click(&Form7::Command4));
    EXPECT_EQ(run.wire(), "PU0,0;SP0;") << "a width below 60 mm plots no row";
    dialog().Text8.set_text("");
    ASSERT_TRUE(run.click(&Form7::Command4));
    ASSERT_TRUE(run.click(&Form7::Command8));
    EXPECT_EQ(run.wire(), "PU0,0;SP0;!\xA3" "1;PU0,0;SP0;") << "nor does an empty width";
    dialog().Text8.set_text("1820");
    ASSERT_TRUE(run.click(&Form7::Command4));
    // Rows from 0 to 70400 by 500 stop at y = 70000, which gives 141 rows.
    EXPECT_EQ(run.wire(), rows(2016, 4016, 70400) + "PU0,0;SP0;") << "141 rows";
    EXPECT_EQ(link().port_open, 0);
}

TEST(PlotterControlsPatterns, StrokesByFirmwareAndHeads) {
    struct Case {
        double firmware;
        platform::OptionButton Form7::*heads;
        platform::CommandButton Form7::*test;
        const char* row;
    };
    const Case cases[] = {
        {80.0, &Form7::Option7, &Form7::Command4, "PU1400,0;PD2800,0;"},
        {85.0, &Form7::Option7, &Form7::Command4, "PU1016,0;PD2016,0;"},
        {82.0, &Form7::Option13, &Form7::Command4, "PU4300,0;PD8500,0;"},
        {82.0, &Form7::Option8, &Form7::Command8, "PU2800,0;PD8400,0;"},
        {55.0, &Form7::Option16, &Form7::Command8, "PU3050,0;PD9016,0;"},
        {45.0, &Form7::Option17, &Form7::Command8, "PU4050,0;PD12016,0;"},
        {55.0, &Form7::Option7, &Form7::Command8, "PU1016,0;PD3016,0;"},
    };
    for (const Case& c : cases) {
        OpenRun run(inkora_profile(c.firmware));
        ASSERT_TRUE(run.act([&] { (dialog().*c.heads).click(); }));
        dialog().Text8.set_text("60");
        // Clearing both flags stops the test button from sending offsets before the pattern, so
        // only the strokes are compared.
        dialog().head_offsets_changed = dialog().extra_wide_changed = 0;
        run.wire();
        ASSERT_TRUE(run.click(c.test));
        std::string wire = run.wire();
        EXPECT_NE(wire.find(c.row), std::string::npos) << c.firmware << ": " << wire;
    }
}

TEST(PlotterControlsPatterns, HeadOffsetTestPushesTheEdgeOffsetWithItsOwnMinimum) {
    OpenRun run(inkora_profile());
    dialog().Text1.set_text("5");
    run.rt.host.expect_message("Edge Value to small, Min 10");
    // Command2 raises the edge of 5 to its own minimum of 10, sends it first and shows the raised
    // value in the box.
    ASSERT_TRUE(run.click(&Form7::Command2));
    EXPECT_EQ(run.wire(), "!i53;" + rows(250, 750, 20000) + "PU0,0;SP0;");
    EXPECT_EQ(dialog().Text1.text(), "10");
    EXPECT_EQ(dialog().edge_offset_changed, 1) << "left for the save";

    dialog().Text1.set_text("5");
    dialog().Text8.set_text("60");
    ASSERT_TRUE(run.click(&Form7::Command8));
    // Command8 has no such minimum for an edge of 5. It sends the edge before its pattern and
    // clears the flag.
    EXPECT_EQ(run.wire(), "!i27;!\xA3" "1;PU2016,0;PD6016,0;PU0,0;SP0;");
    EXPECT_EQ(dialog().edge_offset_changed, 0) << "pushed: the save does not send it again";
}

TEST(PlotterControlsPatterns, HeadThreeAndFourTestsAndTheirPush) {
    {
        OpenRun run(inkora_profile(45.0));
        ASSERT_TRUE(run.act([] { dialog().Option17.click(); }));
        dialog().Text15.set_text("470");
        run.wire();
        ASSERT_TRUE(run.click(&Form7::Command9));
        // Command9 sends all four offsets, with head 4 at 470, then plots the rows from x 1250 to
        // 1750.
        EXPECT_EQ(run.wire(), "!t140;!X0;!K0;!@470;" + rows(1250, 1750, 20000) + "PU0,0;SP0;");
    }
    OpenRun run(inkora_profile(82.0));
    ASSERT_TRUE(run.act([] { dialog().Option16.click(); }));
    run.wire();
    ASSERT_TRUE(run.click(&Form7::Command2));
    // At 82.0 Command2 sends the three-head offsets using !k and plots from x 0 to 1400.
    EXPECT_EQ(run.wire(), "!t140;!X0;!k0;" + rows(0, 1400, 20000) + "PU0,0;SP0;") << "refillable firmware";
}

TEST(PlotterControlsPatterns, LineWidthCapAndHelp) {
    OpenRun run(inkora_profile());
    ASSERT_TRUE(run.click(&Form7::Command5));
    EXPECT_EQ(run.wire(), "!L2;!B1000;SP2;PU0,0;PD0,1000,450,1000,450,0,0,0;PU0,0;SP2;PU0,0;PD450,1000;PU0,1000;"
                          "PD450,0;PU0,0;SP0;");
    // The line width test marks the width changed, so the save sends it again.
    EXPECT_EQ(dialog().line_width_changed, 1);
    dialog().Check5.set_value(1);
    dialog().Text12.set_text("35");
    ASSERT_TRUE(run.click(&Form7::Command3));
    // With capping on and 35 in the box, Command3 sends only the cap position.
    EXPECT_EQ(run.wire(), "!q35;");
    ASSERT_TRUE(run.click(&Form7::Command7));
    Form40& help = forms::get<Form40>();
    EXPECT_TRUE(help.visible());
    EXPECT_EQ(help.Label4.caption(), "Say add extra 10mm");
    EXPECT_EQ(help.Command1.caption(), "Close");
    // The help dialog's Close button unloads it.
    help.Command1.click();
    EXPECT_FALSE(help.loaded());
}

}  // namespace
