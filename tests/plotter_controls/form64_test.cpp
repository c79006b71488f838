#include "plotter_controls/form64.h"

#include <gtest/gtest.h>

#include "plotter_controls/controls_run.h"

namespace {

Form64& speeds() { return forms::get<Form64>(); }

struct SpeedsRun : ControlsRun {
    // The two speeds are set before show() so the form fills its boxes from them; Text2 and Text3
    // come from fields left at their defaults.
    SpeedsRun() : ControlsRun(emulator::make_profile(6, 80.0)) {
        cfg().top_pen_speed = 25;
        cfg().start_speed = -5;
        act([] { speeds().show(); });
    }
};

TEST(CutterSpeeds, ShownAsStoredAndKeptOnlyWhenChanged) {
    SpeedsRun run;
    Form64& f = speeds();
    EXPECT_EQ(f.Text1.text(), "25");
    EXPECT_EQ(f.Text2.text(), "0");
    EXPECT_EQ(f.Text4.text(), "-5");
    std::string before = run.rt.read_file(kSettingsFile);
    ASSERT_TRUE(run.act([] { speeds().Command1.click(); }));
    EXPECT_FALSE(f.loaded());
    EXPECT_EQ(run.rt.read_file(kSettingsFile), before) << "closing without a change writes nothing";

    ASSERT_TRUE(run.act([] { speeds().show(); }));
    f.Text2.set_text("30");
    f.Text3.set_text("7");
    ASSERT_TRUE(run.act([] { speeds().Command1.click(); }));
    EXPECT_EQ(run.settings_line(85), "25");
    EXPECT_EQ(run.settings_line(86), "30");
    EXPECT_EQ(run.settings_line(87), "7");
    EXPECT_EQ(run.settings_line(88), "-5") << "stored, though never sent";
    EXPECT_EQ(run.wire(), "") << "nothing goes to the cutter";
}

TEST(CutterSpeeds, AnEntryThatIsNoSpeedKeepsEveryOldValue) {
    // One refused entry of each kind: past the 16-bit range, letters, a fraction and an empty box.
    for (const char* typed : {"40000", "abc", "2.5", ""}) {
        SpeedsRun run;
        speeds().Text2.set_text("30");
        speeds().Text3.set_text(typed);
        std::string before = run.rt.read_file(kSettingsFile);
        run.rt.host.expect_message("Curve Speed must be a whole number from -32768 to 32767, nothing has been saved");
        ASSERT_TRUE(run.act([] { speeds().Command1.click(); }));
        EXPECT_TRUE(speeds().visible()) << typed;
        // Text2 was changed to 30 as well, yet top_knife_speed stays 0: the refused Text3 stops
        // the whole save, not only its own field.
        EXPECT_EQ(cfg().top_knife_speed, 0) << typed;
        EXPECT_EQ(run.rt.read_file(kSettingsFile), before) << typed;
    }
}

}  // namespace
