// The frame, split and merge settings dialogs and the two one-box dialogs of the plot order.
#include <gtest/gtest.h>

#include "core/language.h"
#include "core/sender.h"
#include "dialog_run.h"
#include "plotfiles/form28.h"
#include "plotfiles/form44.h"
#include "plotfiles/form46.h"
#include "plotfiles/form50.h"
#include "plotfiles/form68.h"
#include "plotfiles/form69.h"
#include "plotfiles/window_links.h"
#include "support/start_up.h"
#include "viewer/display.h"
#include "viewer/viewer_run.h"
#include "viewer/form13.h"
#include "viewer/form8.h"

// Showing the dialog fills its boxes from the settings and reloads nothing. The setting's effects
// come only from the operator's click.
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

// The viewer is shown first so that its Label27 caption can show the saved split.
TEST(SplitMarkerDialog, WidthApplyAndSaveExit) {
    DialogRun run;
    auto& d = forms::get<Form44>();
    auto& viewer = forms::get<Form13>();
    run.show(viewer);
    run.show(d);
    EXPECT_FALSE(d.Text1.enabled()) << "split off";
    run.click(d.Check1);
    d.Text1.set_text("750");
    // Command2 applies without closing. It makes the second reload: the first came from the Check1
    // click.
    run.click(d.Command2);
    EXPECT_EQ(cfg().split_width, 750);
    EXPECT_EQ(run.reloads, 2);
    EXPECT_TRUE(d.visible());

    d.Text1.set_text("620.5 mm");  // the leading number, halves to even
    // Command1 saves and closes. It takes the leading number of "620.5 mm" and rounds half to
    // even, giving 620, and causes no further reload.
    run.click(d.Command1);
    EXPECT_FALSE(d.loaded());
    EXPECT_EQ(run.line(47), "620");
    EXPECT_EQ(viewer.Label27.caption(), "On@ 620");
    EXPECT_EQ(run.reloads, 2);

    cfg().split_marker = 0;
    run.show(d);
    // With the split off again, text with no number is stored as width 0, and the caption reads
    // Off.
    d.Text1.set_text("wide");  // no number: 0
    run.click(d.Command1);
    EXPECT_EQ(cfg().split_width, 0);
    EXPECT_EQ(viewer.Label27.caption(), "Off");
}

TEST(SplitMarkerDialog, CaptionsComeFromTheLanguageFile) {
    // With language_code 2, the captions come from language_text, keyed by form 44.
    DialogRun run([](Settings& s) { s.language_code = 2; });
    auto& d = forms::get<Form44>();
    run.show(d);
    EXPECT_EQ(d.Check1.caption(), language_text(44, 5));
    EXPECT_EQ(d.Check1.caption(), "Divisione attiva");
    EXPECT_EQ(d.Command1.caption(), "Salva/Esci");
}

// Both one-box dialogs store their setting only through Command1, and neither reads the file
// again.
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

// The box shows 500 mm while frame_break_length is 20000, which is 40 units per mm. So the raised
// 50 mm is stored as 2000.
TEST(FrameSizeDialog, ASizeBelow50mmBecomes50) {
    DialogRun run;
    auto& d = forms::get<Form28>();
    run.show(d);
    EXPECT_EQ(d.Text1.text(), "500");
    d.Text1.set_text("30");
    d.Check3.click();
    // The expected message is registered before the click that raises it.
    run.rt.host.expect_message("Min Frame size = 50mm");
    run.click(d.Command1);
    EXPECT_FALSE(d.loaded());
    EXPECT_EQ(cfg().frame_break_length, 2000);
    EXPECT_EQ(run.line(35), "2000");
    EXPECT_EQ(run.line(69), "1");
    // The viewer is not open, yet the display already holds the new frame length, ready for when
    // the viewer opens.
    EXPECT_FALSE(forms::get<Form13>().loaded()) << "the viewer shows the size when it opens";
    EXPECT_EQ(viewer::display().frame_advance_length, 2000);
}

// A box that fails to read as a number keeps the dialog open and puts the old 500 back. The Check1
// click is not stored either, since internal_frame_breaks stays 0.
TEST(FrameSizeDialog, ASizeThatIsNotANumberChangesNothing) {
    DialogRun run;
    auto& d = forms::get<Form28>();
    run.show(d);
    d.Text1.set_text("600;");
    d.Check1.click();
    run.rt.host.expect_message("Frame size (mm) must be a number from 0 to 53687091; '600;' was not taken");
    run.click(d.Command1);
    EXPECT_TRUE(d.visible());
    EXPECT_EQ(d.Text1.text(), "500");
    EXPECT_EQ(cfg().frame_break_length, 20000);
    EXPECT_EQ(cfg().internal_frame_breaks, 0);
}

TEST(FrameSizeDialog, CallDefaultProposesTheModelsFrame) {
    struct Case {
        int model;
        uint8_t inkjet_head;
        std::string proposed;
    };
    // Command2 proposes a frame for each model: 500 for model 1, 2100 for model 5, and 900 for
    // model 6, or 870 when the inkjet head is set. Only the box changes.
    for (const Case& c : {Case{1, 0, "500"}, Case{5, 0, "2100"}, Case{6, 0, "900"}, Case{6, 1, "870"}}) {
        DialogRun run([&](Settings& s) {
            s.plotter_model = static_cast<int16_t>(c.model);
            s.autofeed_inkjet_head = c.inkjet_head;
        });
        auto& d = forms::get<Form28>();
        run.show(d);
        run.click(d.Command2);
        EXPECT_EQ(d.Text1.text(), c.proposed) << "model " << c.model;
        EXPECT_TRUE(d.visible());
        EXPECT_EQ(cfg().frame_break_length, 20000) << "nothing stored until Apply/Exit";
    }
}

TEST(MergeSettingsDialog, RecallDefaultsOnlyFillsTheBoxes) {
    DialogRun run([](Settings& s) {
        s.frame_length = 1600;
        s.merge_gap = 25;
    });
    auto& d = forms::get<Form46>();
    run.show(d);
    EXPECT_EQ(d.Text1.text(), "1600");
    EXPECT_EQ(d.Text2.text(), "25");
    run.click(d.Command2);
    EXPECT_EQ(d.Text1.text(), "1860");
    EXPECT_EQ(d.Text2.text(), "10");
    EXPECT_EQ(cfg().frame_length, 1600);
    EXPECT_EQ(run.line(8), "1600");

    run.click(d.Command1);
    EXPECT_FALSE(d.loaded());
    EXPECT_EQ(run.line(8), "1860");
    EXPECT_EQ(run.line(50), "10");
    EXPECT_EQ(run.reloads, 0);
}

// Command3 saves, closes and starts placement afresh. It zeroes the queue's merge positions and
// the viewer's last values, and reads the file once. A gap of 12.5 is stored as 12.
TEST(MergeSettingsDialog, ApplyStartsAFreshPlacement) {
    DialogRun run;
    auto& d = forms::get<Form46>();
    auto& queue = forms::get<Form8>();
    auto& viewer = forms::get<Form13>();
    queue.x_merge = queue.x_merge_last = 4000;
    viewer.last_fm = viewer.last_fl = viewer.last_xm = 7;
    run.show(d);
    d.Text1.set_text("1500");
    d.Text2.set_text("12.5");
    run.click(d.Command3);
    EXPECT_FALSE(d.loaded());
    EXPECT_EQ(queue.x_merge, 0);
    EXPECT_EQ(queue.x_merge_last, 0);
    EXPECT_EQ(viewer.last_fm + viewer.last_fl + viewer.last_xm, 0);
    EXPECT_EQ(run.line(8), "1500");
    EXPECT_EQ(run.line(50), "12");
    EXPECT_EQ(run.reloads, 1);
}

TEST(FlipXDialog, TakesEffectAtOnceAndIsSavedWithoutTouchingAPlotInProgress) {
    DialogRun run;
    auto& d = forms::get<Form69>();
    run.show(d);
    EXPECT_EQ(d.Check1.value(), 0);
    run.click(d.Check1);
    EXPECT_EQ(cfg().flip_x, 1);
    sender().plot_busy = 1;
    run.click(d.Command1);
    EXPECT_FALSE(d.loaded());
    EXPECT_EQ(sender().plot_busy, 1);
    EXPECT_EQ(run.line(106), "1");
    EXPECT_EQ(run.reloads, 1);
}

// With the Vizor window showing a file, the dialogs' changes reach its drawing.
TEST(OptionDialogsOnTheViewer, FlipXRedrawsTheFileMirroredAndBack) {
    // Each click runs as its own event, as an operator's would. The drawing differs from the
    // unflipped lines after a flip to 1 and matches them again after the flip back to 0.
    viewer_test::ViewerRun run;
    run.plot_file("l.plt", "IN;SP1;PU0,0;PD4000,0,4000,2000;");
    run.show({"l.plt"});
    const auto straight = run.lines();
    auto& d = forms::get<Form69>();
    for (int flip : {1, 0}) {
        run.rt.event([&] { d.show(); });
        run.rt.event([&] { d.Check1.click(); });
        run.rt.event([&] { d.Command1.click(); });
        EXPECT_EQ(cfg().flip_x, flip);
        EXPECT_EQ(run.lines() == straight, flip == 0);
    }
}

// A new frame of 75 mm shows in Label35 and adds one red limit line. The line has equal x ends, so
// it runs straight across the paper.
TEST(OptionDialogsOnTheViewer, ANewFrameSizeDrawsItsPlotLimit) {
    viewer_test::ViewerRun run;
    run.plot_file("l.plt", "IN;SP1;PU0,0;PD4000,0,4000,2000;");
    run.show({"l.plt"});
    EXPECT_TRUE(run.lines(Form13::kRed).empty());
    auto& d = forms::get<Form28>();
    run.rt.event([&] { d.show(); });
    d.Text1.set_text("75");
    run.rt.event([&] { d.Command1.click(); });
    EXPECT_EQ(run.viewer.Label35.caption(), "75");
    const auto limit = run.lines(Form13::kRed);
    ASSERT_EQ(limit.size(), 1u);
    EXPECT_EQ(limit[0].x1, limit[0].x2) << "a line across the paper";
}
