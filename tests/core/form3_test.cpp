/*
 * Drives the model dialog, opened from the main window's model menu, and checks the frame presets
 * of each model, the frames shown per option, the blade and point-removal rules, and what OK
 * refuses or clears. The fixture follows the same steps as the port dialog's: write settings,
 * start the program, open the dialog in rt.event, with Command1 as OK. Frame sizes are read from
 * the viewer form Form13 right after a model click, and from cfg() and settings lines after OK.
 */
#include "core/form3.h"

#include <gtest/gtest.h>

#include "core/form1.h"
#include "core/settings.h"
#include "support/start_up.h"
#include "viewer/form13.h"

namespace {

class ModelDialog : public ::testing::Test {
protected:
    void start(const std::function<void(Settings&)>& change = {}) {
        write_settings_file(rt, change);
        start_marlo(rt);
        rt.event([&] { main.model.click(); });
    }
    void ok() { rt.event([&] { dialog.Command1.click(); }); }
    TestRuntime rt;
    Form1& main = forms::get<Form1>();
    Form3& dialog = forms::get<Form3>();
};

TEST_F(ModelDialog, PresetsOfEachModel) {
    struct Case {
        int model;
        platform::OptionButton Form3::*head;  // the autofeed cutter's head option, when it matters
        int32_t width, length, frame_break;
        uint8_t inkjet_head;
    };
    const Case cases[] = {
        {1, nullptr, 6000, 1800, 20000, 0},           {4, nullptr, 6000, 1800, 20000, 0},
        {5, nullptr, 2100, 1800, 400000, 0},          {6, &Form3::Option9, 900, 1820, 36000, 0},
        {6, &Form3::Option10, 870, 1760, 34800, 1},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model));
        dialog.model_option(c.model)->click();
        if (c.head) (dialog.*c.head).click();
        EXPECT_EQ(cfg().plotter_model, c.model);
        auto& viewer = forms::get<Form13>();
        EXPECT_EQ(viewer.xframe_d, c.width);
        EXPECT_EQ(viewer.yframe_d, c.length);
        ok();
        EXPECT_FALSE(dialog.visible());
        EXPECT_EQ(cfg().frame_width, c.width);
        EXPECT_EQ(cfg().frame_length, c.length);
        EXPECT_EQ(cfg().frame_break_length, c.frame_break);
        EXPECT_EQ(cfg().autofeed_inkjet_head, c.inkjet_head);
        EXPECT_EQ(settings_line(rt, 7), std::to_string(c.width));
        EXPECT_EQ(settings_line(rt, 35), std::to_string(c.frame_break));
        rt.event([&] { main.model.click(); });
        EXPECT_TRUE(dialog.model_option(c.model)->value());
    }
}

// Option5 shows Frame1, Option6 shows Frame2, and Option3 hides both.
TEST_F(ModelDialog, FramesFollowTheModel) {
    start();
    dialog.Option5.click();
    EXPECT_TRUE(dialog.Frame1.visible());
    EXPECT_FALSE(dialog.Frame2.visible());
    dialog.Option6.click();
    EXPECT_FALSE(dialog.Frame1.visible());
    EXPECT_TRUE(dialog.Frame2.visible());
    dialog.Option3.click();
    EXPECT_FALSE(dialog.Frame1.visible() || dialog.Frame2.visible());
}

TEST_F(ModelDialog, WheelBladeOfTheStaticCutterTurnsPointRemovalOn) {
    start([](Settings& s) { s.point_removal = 0; });
    dialog.Option5.click();
    dialog.Option8.click();
    ok();
    EXPECT_EQ(cfg().blade_type, 1);
    EXPECT_EQ(cfg().point_removal, 1);
    EXPECT_EQ(settings_line(rt, 100), "1");
    EXPECT_EQ(settings_line(rt, 103), "1");

    rt.event([&] { main.model.click(); });
    dialog.Option12.click();
    ok();
    EXPECT_EQ(cfg().blade_type, 3);
    EXPECT_EQ(cfg().point_removal, 1);
}

// The dialog opens on model 5 with Option8 ticked. After switching to Option2, OK keeps blade_type
// 1 but clears point removal, pen-before-knife and the punch substitute.
TEST_F(ModelDialog, WheelBladeLeftSelectedForAnotherModelKeepsTheBladeAndClearsPointRemoval) {
    start([](Settings& s) {
        s.plotter_model = 5;
        s.blade_type = 1;
        s.point_removal = 1;
        s.pen_before_knife = 1;
        s.substitute_punch = 1;
    });
    EXPECT_TRUE(dialog.Option8.value());
    dialog.Option2.click();
    ok();
    EXPECT_EQ(cfg().blade_type, 1);
    EXPECT_EQ(cfg().point_removal, 0);
    EXPECT_EQ(cfg().pen_before_knife, 0);
    EXPECT_EQ(cfg().substitute_punch, 0);
}

// The code is set back to 3840 by hand after the Option1 click, so the 960 that follows comes from
// OK itself and not from the click.
TEST_F(ModelDialog, OnlyTheInkjetPlotterKeepsItsBaudCode) {
    start([](Settings& s) {
        s.plotter_model = 4;
        s.baud_div10 = 3840;
    });
    ok();
    EXPECT_EQ(cfg().baud_div10, 3840);
    rt.event([&] { main.model.click(); });
    dialog.Option1.click();
    cfg().baud_div10 = 3840;
    ok();
    EXPECT_EQ(cfg().baud_div10, 960);
}

// flip_x is changed in memory before the file is read, so an unchanged file shows that the refused
// OK saved nothing.
TEST_F(ModelDialog, NoModelChosenAsksForOneAndSavesNothing) {
    start();
    cfg().flip_x = 1;
    std::string before = rt.read_file(kSettingsFile);
    rt.host.expect_message("please select a model");
    ok();
    EXPECT_TRUE(dialog.visible());
    EXPECT_EQ(cfg().plotter_model, 0);
    EXPECT_EQ(rt.read_file(kSettingsFile), before);
}

// With no model, set_frame_size gives 6000 by 1800, overwriting the viewer's 1, and resets flip_x
// to 0.
TEST_F(ModelDialog, FrameSizeOfNoModelIsTheWidestAndClearsFlipX) {
    start();
    auto& viewer = forms::get<Form13>();
    cfg().flip_x = 1;
    viewer.xframe_d = 1;
    dialog.set_frame_size();
    EXPECT_EQ(viewer.xframe_d, 6000);
    EXPECT_EQ(viewer.yframe_d, 1800);
    EXPECT_EQ(cfg().flip_x, 0);
}

// set_frame_size on an unloaded dialog loads it without showing it. The stored head setting 1 for
// model 6 gives 870 by 1760, the same preset as the Option10 case.
TEST(ModelDialogUnloaded, FrameSizeLoadsTheDialogForItsHeadType) {
    TestRuntime rt;
    write_settings_file(rt, [](Settings& s) {
        s.plotter_model = 6;
        s.autofeed_inkjet_head = 1;
    });
    start_marlo(rt);
    auto& dialog = forms::get<Form3>();
    EXPECT_FALSE(dialog.loaded());
    dialog.set_frame_size();
    EXPECT_TRUE(dialog.loaded());
    EXPECT_FALSE(dialog.visible());
    EXPECT_EQ(forms::get<Form13>().xframe_d, 870);
    EXPECT_EQ(forms::get<Form13>().yframe_d, 1760);
}

}  // namespace
