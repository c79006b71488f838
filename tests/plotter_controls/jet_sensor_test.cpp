/*
 * Tests the jet sensor window (Form34) and its scan window (Form35) on an emulated model 4
 * plotter, opened from the main window's Command10. The window opens only on firmware from 80 up
 * to but not including 85. Device replies are scripted per command with set_command_reply, and
 * silence is simulated with faults.silent. Tests cover the "g0" jet report, which fills one box
 * per head and sets jet_error against the Text4 limit, and the "g3" scan, which is drawn and
 * counted per head. They also cover the wipe and sensor adjust commands and what Exit saves.
 */
#include <gtest/gtest.h>

#include "core/link.h"
#include "plotter_controls/controls_run.h"
#include "plotter_controls/form34.h"
#include "plotter_controls/form35.h"

namespace {

Form34& sensor() { return forms::get<Form34>(); }
Form35& scan() { return forms::get<Form35>(); }

// The refillable inkjet plotter with the jet sensor window open from the main window.
struct SensorRun : ControlsRun {
    // The default firmware 82 lies inside the refillable range. The wire is drained after opening,
    // so each check sees only its own exchange.
    explicit SensorRun(double firmware = 82.0) : ControlsRun(emulator::make_profile(4, firmware)) {
        EXPECT_TRUE(act([this] { main.Command10.click(); }));
        wire();
    }
    // Gathers the texts in the order given, so several boxes compare as one vector.
    std::vector<std::string> boxes(std::initializer_list<platform::TextBox*> list) {
        std::vector<std::string> out;
        for (platform::TextBox* t : list) out.push_back(t->text());
        return out;
    }
};

using Texts = std::vector<std::string>;

TEST(JetSensor, MainWindowOpensItForTheReportOnlyOnRefillableFirmware) {
    // Boundary firmwares: only 80.0 and 84.9 open the window. The others show the refill message
    // instead.
    for (double firmware : {79.9, 80.0, 84.9, 85.0}) {
        ControlsRun run(emulator::make_profile(4, firmware));
        const bool refillable = firmware >= 80.0 && firmware < 85.0;
        if (!refillable) run.rt.host.expect_message("Only for refilable Inkjet");
        ASSERT_TRUE(run.act([&] { run.main.Command10.click(); }));
        EXPECT_EQ(sensor().visible(), refillable) << firmware;
        if (!refillable) continue;
        EXPECT_FALSE(sensor().Label8.visible());
        EXPECT_FALSE(sensor().Command5.visible());
        EXPECT_EQ(sensor().Command1.caption(), "Exit");
        EXPECT_EQ(sensor().Text4.text(), "2") << "the limit of a new installation";
    }
}

TEST(JetSensor, ReportShowsTheJetsNotWorkingPerHead) {
    SensorRun run;
    // Of the five reply fields, the second to fourth are the per-head counts:
    // {"0","3","0","7","0"} fills Text1..Text3 with 3, 0, 7. query_busy must be back at 0
    // afterwards.
    run.device->set_command_reply("g0", {"0", "3", "0", "7", "0"});
    ASSERT_TRUE(run.act([] { sensor().Command4.click(); }));
    EXPECT_EQ(run.wire(), ";!g0;");
    EXPECT_EQ(run.boxes({&sensor().Text1, &sensor().Text2, &sensor().Text3}), (Texts{"3", "0", "7"}));
    EXPECT_EQ(cfg().query_busy, 0);

    // An all-ones reply raises the low ink message, yet the counts still replace the old ones.
    run.device->set_command_reply("g0", {"0", "1", "1", "1", "1"});
    run.rt.host.expect_message("Can not test while Ink level is low");
    ASSERT_TRUE(run.act([] { sensor().Command4.click(); }));
    EXPECT_EQ(run.boxes({&sensor().Text1, &sensor().Text2, &sensor().Text3}), (Texts{"1", "1", "1"}))
        << "the counts are shown all the same";

    run.device->set_command_reply("g0", {"0", "3", "2", "0", "0"});
    // The limit is 2: counts 3,2,0 set jet_error to 1, while 2,2,2 leave it at 0, so a count equal
    // to the limit passes.
    ASSERT_TRUE(run.act([] { sensor().make_check_scan(); }));
    EXPECT_EQ(sensor().jet_error, 1) << "3 jets on head 1 is more than the limit of 2";
    run.device->set_command_reply("g0", {"0", "2", "2", "2", "0"});
    ASSERT_TRUE(run.act([] { sensor().make_check_scan(); }));
    EXPECT_EQ(sensor().jet_error, 0);
}

TEST(JetSensor, NoReportIsNoResult) {
    SensorRun run;
    run.device->set_command_reply("g0", {"0", "3", "0", "7", "0"});
    ASSERT_TRUE(run.act([] { sensor().Command4.click(); }));
    // After a good report, a silent plotter blanks the three boxes rather than keeping 3, 0, 7.
    run.device->faults.silent = true;
    run.rt.host.expect_message("No Jet Report from Plotter, Check Connections");
    ASSERT_TRUE(run.act([] { sensor().Command4.click(); }));
    EXPECT_EQ(run.boxes({&sensor().Text1, &sensor().Text2, &sensor().Text3}), (Texts{"", "", ""}));
}

TEST(JetSensor, ScanIsDrawnAsOneLadderPerHeadAndCounted) {
    SensorRun run;
    ASSERT_TRUE(run.act([] { sensor().Command7.click(); }));
    EXPECT_EQ(run.wire(), "!g3;") << "sent as it stands, read once";
    EXPECT_TRUE(scan().visible());
    EXPECT_EQ(run.boxes({&scan().Text1, &scan().Text2, &scan().Text3, &scan().Text4, &scan().Text5, &scan().Text6,
                         &scan().Text7}),
              (Texts{"8.5", "2", "1", "2", "0", "0", "0"}));
    std::vector<std::array<double, 3>> rungs;
    for (const platform::DrawOp& op : scan().Picture1.ops()) {
        EXPECT_EQ(op.x2 - op.x1, 800);
        EXPECT_EQ(op.y1, op.y2);
        rungs.push_back({op.x1, op.y1, 0});
    }
    EXPECT_EQ(rungs, (std::vector<std::array<double, 3>>{
                         {2000, 9, 0}, {2000, 15, 0}, {1200, -1717, 0}, {400, -3455, 0}, {400, -3449, 0}}));
    EXPECT_EQ(cfg().query_busy, 0);
    EXPECT_EQ(link().port_open, 0);
}

TEST(JetSensor, BlackLinesPerMillimetreAndLinesBeforeAnyHead) {
    struct Case {
        std::string line;
        Texts counts;  // heads 1 to 3, then their lines per mm
        size_t drawn;
    };
    // Builds n copies of ",1" to follow the leading field.
    auto ones = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += ",1";
        return s;
    };
    // Traced: 66 ones show 2 lines per mm and 65 show 1. In "1,1,3,1", three lines are drawn but
    // head 2 counts only one. With "x" in the line, one line is drawn and counted.
    const Case cases[] = {
        {"2" + ones(66), {"66", "0", "0", "2", "0", "0"}, 66},
        {"2" + ones(65), {"65", "0", "0", "1", "0", "0"}, 65},
        {"1,1,3,1", {"0", "1", "0", "0", "0", "0"}, 3},
        {"2,x,1", {"1", "0", "0", "0", "0", "0"}, 1},
    };
    for (const Case& c : cases) {
        SensorRun run;
        run.device->set_command_reply("g3", {c.line});
        ASSERT_TRUE(run.act([] { sensor().Command7.click(); }));
        EXPECT_EQ(run.boxes({&scan().Text2, &scan().Text3, &scan().Text4, &scan().Text5, &scan().Text6, &scan().Text7}),
                  c.counts)
            << c.line;
        EXPECT_EQ(scan().Picture1.ops().size(), c.drawn) << c.line;
    }
}

TEST(JetSensor, NoScanReplyGivesAMessage) {
    SensorRun run;
    // With no reply, Text1 stays empty and nothing is drawn.
    run.device->faults.silent = true;
    run.rt.host.expect_message("No Scan data from Plotter, Check Connections");
    ASSERT_TRUE(run.act([] { sensor().Command7.click(); }));
    EXPECT_EQ(scan().Text1.text(), "");
    EXPECT_TRUE(scan().Picture1.ops().empty());
}

TEST(JetSensor, WipeAndSensorCalibration) {
    SensorRun run;
    ASSERT_TRUE(run.act([] { sensor().Command2.click(); }));
    // Command2 sends "!I3;SP0;". The message is queued before Command9 because it is shown during
    // that click, which then sends "!g1;SP0;".
    EXPECT_EQ(run.wire(), "!I3;SP0;");
    ASSERT_TRUE(run.act([] { sensor().Command6.click(); }));
    EXPECT_TRUE(sensor().Frame1.visible());
    run.rt.host.expect_message(
        "The Carriage is now in a Sensor adjust position, adjust the sensor Pot while using the up/down keys to pass "
        "over the ink mark\rWhen test is complete click OK");
    ASSERT_TRUE(run.act([] { sensor().Command9.click(); }));
    EXPECT_EQ(run.wire(), "!g1;SP0;");
    ASSERT_TRUE(run.act([] { sensor().Command8.click(); }));
    EXPECT_FALSE(sensor().Frame1.visible());
}

TEST(JetSensor, LimitAndScanBeforePlotAreSavedOnExit) {
    {
        SensorRun run;
        std::string before = run.rt.read_file(kSettingsFile);
        ASSERT_TRUE(run.act([] { sensor().Command1.click(); }));
        // Exit with nothing changed leaves the settings file byte for byte the same.
        EXPECT_EQ(run.rt.read_file(kSettingsFile), before) << "nothing changed, nothing written";
    }
    SensorRun run;
    sensor().Text4.set_text("5");
    sensor().Check1.click();
    ASSERT_TRUE(run.act([] { sensor().Command1.click(); }));
    EXPECT_FALSE(sensor().loaded());
    EXPECT_EQ(cfg().max_bad_jets, 5);
    EXPECT_EQ(cfg().scan_before_plot, 1);
    EXPECT_EQ(run.settings_line(65), "5");

    ASSERT_TRUE(run.act([&] { run.main.Command10.click(); }));
    EXPECT_EQ(sensor().Check1.value(), 1);
    // Only the last text counts: "lots" replaces 99999, is refused, and the saved 5 stays.
    sensor().Text4.set_text("99999");
    sensor().Text4.set_text("lots");
    run.rt.host.expect_message("The Maximum number of non working jets must be a number, 5 is kept");
    ASSERT_TRUE(run.act([] { sensor().Command1.click(); }));
    EXPECT_EQ(cfg().max_bad_jets, 5);
}

}  // namespace
