// The frame, split and merge settings dialogs and the two one-box dialogs of the plot order.
#include <gtest/gtest.h>

#include "core/language.h"
#include "plotfiles/form44.h"
#include "plotfiles/form50.h"
#include "plotfiles/form68.h"
#include "plotfiles/window_links.h"
#include "support/start_up.h"
#include "viewer/form13.h"

namespace {

// The program started from a settings file; the queue window's reload is counted.
struct DialogRun {
    TestRuntime rt;
    int reloads = 0;
    explicit DialogRun(const std::function<void(Settings&)>& change = {}) {
        write_settings_file(rt, change);
        EXPECT_FALSE(start_marlo(rt));
        plotfiles::window_links().reload_file = [this] { ++reloads; };
    }
    void click(platform::CommandButton& button) { rt.event([&] { button.click(); }); }
    void click(platform::CheckBox& box) { rt.event([&] { box.click(); }); }
    void show(platform::Form& form) { rt.event([&] { form.show(); }); }
    std::string line(int n) const { return settings_line(rt, n); }
};

}  // namespace

TEST(SplitMarkerDialog, OpeningShowsTheSettingWithoutReadingTheFileAgain) {
    DialogRun run([](Settings& s) {
        s.split_marker = 1;
        s.split_width = 800;
    });
    auto& d = forms::get<Form44>();
    run.show(d);
    EXPECT_EQ(d.Check1.value(), 1);
    EXPECT_EQ(d.Text1.text(), "800");
    EXPECT_TRUE(d.Text1.enabled());
    EXPECT_EQ(run.reloads, 0);

    // The operator's click switches the split off and reads the file again.
    run.click(d.Check1);
    EXPECT_EQ(cfg().split_marker, 0);
    EXPECT_EQ(run.line(46), "0");
    EXPECT_FALSE(d.Text1.enabled());
    EXPECT_FALSE(d.Command2.enabled());
    EXPECT_EQ(run.reloads, 1);
    EXPECT_TRUE(d.visible());
}

TEST(SplitMarkerDialog, WidthApplyAndSaveExit) {
    DialogRun run;
    auto& d = forms::get<Form44>();
    auto& viewer = forms::get<Form13>();
    run.show(d);
    EXPECT_FALSE(d.Text1.enabled()) << "split off";
    run.click(d.Check1);
    d.Text1.set_text("750");
    run.click(d.Command2);
    EXPECT_EQ(cfg().split_width, 750);
    EXPECT_EQ(run.reloads, 2);
    EXPECT_TRUE(d.visible());

    d.Text1.set_text("620.5 mm");  // the leading number, halves to even
    run.click(d.Command1);
    EXPECT_FALSE(d.loaded());
    EXPECT_EQ(run.line(47), "620");
    EXPECT_EQ(viewer.Label27.caption(), "On@ 620");
    EXPECT_EQ(run.reloads, 2);

    cfg().split_marker = 0;
    run.show(d);
    d.Text1.set_text("wide");  // no number: 0
    run.click(d.Command1);
    EXPECT_EQ(cfg().split_width, 0);
    EXPECT_EQ(viewer.Label27.caption(), "Off");
}

TEST(SplitMarkerDialog, CaptionsComeFromTheLanguageFile) {
    DialogRun run([](Settings& s) { s.language_code = 2; });
    auto& d = forms::get<Form44>();
    run.show(d);
    EXPECT_EQ(d.Check1.caption(), language_text(44, 5));
    EXPECT_EQ(d.Check1.caption(), "Divisione attiva");
    EXPECT_EQ(d.Command1.caption(), "Salva/Esci");
}

TEST(OneBoxDialogs, ShowAndSaveTheirSetting) {
    DialogRun run([](Settings& s) {
        s.motion_optimize = 1;
        s.pen_before_knife = 0;
    });
    auto& motion = forms::get<Form50>();
    run.show(motion);
    EXPECT_EQ(motion.Check1.value(), 1);
    run.click(motion.Check1);
    run.click(motion.Command1);
    EXPECT_FALSE(motion.loaded());
    EXPECT_EQ(run.line(59), "0");

    auto& order = forms::get<Form68>();
    run.show(order);
    EXPECT_EQ(order.Check1.value(), 0);
    run.click(order.Check1);
    run.click(order.Command1);
    EXPECT_FALSE(order.loaded());
    EXPECT_EQ(run.line(21), "1");
    EXPECT_EQ(run.reloads, 0);
}
