// The Vizor window's "% Less" box, the "Border Size" dialog, the cutter menu's speeds and leaving
// the window.
#include <gtest/gtest.h>

#include "core/form1.h"
#include "plotfiles/form15.h"
#include "plotter_controls/form64.h"
#include "support/inert.h"
#include "viewer/form14.h"
#include "viewer/viewer_run.h"

namespace viewer_test {
namespace {

// A closed rectangle in HP-GL, 4000 by 2000 plotter units with pen 1. BorderRun and the leaving
// test plot it so that the window has a file shown.
const char* const kBox = "IN;SP1;PU0,0;PD4000,0,4000,2000,0,2000,0,0;PU0,0;";

// Lines of the settings file: the border's X and Y, the outline's "% Less".
constexpr int kFrameWidthLine = 7, kFrameLengthLine = 8, kOutlinePercentLine = 99;

// Each text goes into Text14 through its own rt.event, so the box's change handling runs once per
// entry, as it would for typing.
TEST(PercentLess, AboveAHundredIsToldOnceAndHeldAtAHundredAndNoNumberIsIgnored) {
    ViewerRun run([](Settings& s) {
        s.plotter_model = 5;
        s.outline_less_percent = 20;
    });
    Form13& v = run.viewer;
    EXPECT_EQ(v.Text14.text(), "20");
    // The message is registered before the event so the host can answer it. The count of one at
    // the end shows that writing "100" back into the box does not raise the message a second time.
    run.rt.host.expect_message("100% max");
    run.rt.event([&] { v.Text14.set_text("150"); });
    EXPECT_EQ(v.Text14.text(), "100");
    EXPECT_EQ(cfg().outline_less_percent, 100);
    EXPECT_EQ(run.rt.host.messages().size(), 1u);
    // These are texts an operator passes through while typing. Each one leaves the stored value at
    // the 100 already held, rather than resetting it to zero.
    for (const char* not_yet : {"", "-", "4x", "."}) {
        run.rt.event([&] { v.Text14.set_text(not_yet); });
        EXPECT_EQ(cfg().outline_less_percent, 100) << "'" << not_yet << "'";
    }
    run.rt.event([&] { v.Text14.set_text("-3"); });
    run.rt.event([&] { v.Text14.set_text("42.5"); });
    EXPECT_EQ(cfg().outline_less_percent, 42) << "halves go to the even neighbour";
    EXPECT_EQ(settings_line(run.rt, kOutlinePercentLine), "20") << "kept by the next settings save, not written here";
}

// The base ViewerRun is built first. The constructor then plots kBox, shows it and clicks the
// window's size entry, so Form14 is already open when a test starts.
struct BorderRun : ViewerRun {
    Form14& dialog = forms::get<Form14>();
    BorderRun() {
        plot_file("box.plt", kBox);
        show({"box.plt"});
        rt.event([&] { viewer.size.click(); });
    }
    // Both boxes are filled and Command1 is clicked within one event, so the dialog's handler
    // reads the two values together.
    void apply(const std::string& x, const std::string& y) {
        rt.event([&] {
            dialog.Text1.set_text(x);
            dialog.Text2.set_text(y);
            dialog.Command1.click();
        });
    }
    // Reads the settings file on disk, not the in-memory cfg(), so a test can tell what was saved
    // apart from what is merely held.
    std::string saved(int line) const { return settings_line(rt, line); }
};

TEST(BorderSize, TakesWholeMillimetresSavesAndRedrawsAtTheNewBorder) {
    BorderRun run;
    ASSERT_TRUE(run.dialog.visible());
    // The dialog opens on the current frame sizes, 1000 and 1600, the same values the refusal test
    // expects to survive.
    EXPECT_EQ(run.dialog.Text1.text(), "1000");
    EXPECT_EQ(run.dialog.Text2.text(), "1600");
    EXPECT_EQ(run.dialog.Label6.caption(), "Recall Defaults");
    // Halves round to even: 850.5 gives 850 and 851.5 gives 852.
    run.apply("850.5", "851.5");
    EXPECT_FALSE(run.dialog.loaded());
    EXPECT_EQ(cfg().frame_width, 850);
    EXPECT_EQ(cfg().frame_length, 852);
    EXPECT_EQ(run.saved(kFrameWidthLine), "850");
    EXPECT_EQ(run.saved(kFrameLengthLine), "852");
    // 852 × 40 = 34080, so the scale is 8550 / 34080, about 0.251. The redraw therefore used the
    // new length of 852.
    EXPECT_DOUBLE_EQ(run.viewer.show_scale, 8550 / (852 * 40.0));
    EXPECT_EQ(run.viewer.border_height, 8550);
    EXPECT_EQ(run.lines(Form13::kYellow).size(), 4u) << "drawn once, at the new border";

    run.rt.event([&] { run.viewer.size.click(); });
    run.apply("600 mm", "700");
    EXPECT_EQ(cfg().frame_width, 600) << "the leading number of the box";
}

// Each case gets a fresh BorderRun, so every case starts again from 1000 by 1600. "0.4" still
// falls below 1, and "1e12" lies above the top of the range named in the message.
TEST(BorderSize, SizesBelowOneMillimetreAreRefusedAndNothingChanges) {
    for (auto [x, y] : {std::pair{"0", "1600"}, {"1000", "letters"}, {"-5", "1600"}, {"0.4", "1600"}, {"1e12", "5"}}) {
        BorderRun run;
        const std::string file_before = run.rt.read_file(kSettingsFile);
        run.rt.host.expect_message("The Border Size must be from 1 to 53687091 mm in X and in Y");
        run.apply(x, y);
        // The dialog stays open so the operator can correct the entry.
        EXPECT_TRUE(run.dialog.visible()) << x << " " << y;
        EXPECT_EQ(cfg().frame_width, 1000);
        EXPECT_EQ(cfg().frame_length, 1600);
        EXPECT_EQ(run.rt.read_file(kSettingsFile), file_before);
    }
}

// xframe_d and yframe_d are set directly as the model's area. Command2, captioned "Recall
// Defaults", copies them into the two boxes.
TEST(BorderSize, RecallShowsTheModelsAreaAndSavesNothingUntilApplied) {
    BorderRun run;
    const std::string file_before = run.rt.read_file(kSettingsFile);
    run.viewer.xframe_d = 1200;
    run.viewer.yframe_d = 900;
    run.rt.event([&] { run.dialog.Command2.click(); });
    EXPECT_EQ(run.dialog.Text1.text(), "1200");
    EXPECT_EQ(run.dialog.Text2.text(), "900");
    // Closing without Command1 still leaves the recalled sizes in cfg(), while the settings file
    // stays byte for byte as before.
    run.rt.event([&] { run.dialog.unload(); });  // the close box
    EXPECT_EQ(cfg().frame_width, 1200) << "kept for this run";
    EXPECT_EQ(cfg().frame_length, 900);
    EXPECT_EQ(run.rt.read_file(kSettingsFile), file_before);
}

TEST(CutterMenu, SpeedControlIsTheStaticCuttersOnly) {
    for (int model : {4, 6, 5}) {
        ViewerRun run([&](Settings& s) { s.plotter_model = static_cast<int16_t>(model); });
        // Only the models other than 5 expect the refusal message, and only model 5 opens Form64.
        if (model != 5) run.rt.host.expect_message("Only for special 'Tandro Cutter' ");
        run.rt.event([&] { run.viewer.Tandro_Speed.click(); });
        EXPECT_EQ(forms::get<Form64>().visible(), model == 5);
    }
}

TEST(VizorWindow, EveryButtonAndMenuEntryDoesSomething) {
    ViewerRun run([](Settings& s) { s.plotter_model = 5; });
    // An empty list means that inert_controls found no control on the window that does nothing.
    EXPECT_EQ(inert_controls(run.viewer), std::vector<std::string>{});
}

TEST(LeavingTheViewer, BringsTheMainWindowBackOnceUnlessItAlwaysRuns) {
    for (bool always_run : {false, true}) {
        // The setting is 255 when the viewer always runs and 0 when it does not.
        ViewerRun run([&](Settings& s) { s.always_run_vizor = always_run ? 255 : 0; });
        Form1& main = forms::get<Form1>();
        run.plot_file("box.plt", kBox);
        run.show({"box.plt"});
        run.rt.event([&] {
            // With Form1 hidden and the queue window left on screen, the viewer is not the last
            // window. Whether Form1 comes back therefore depends on the exit alone.
            main.hide();
            run.queue.show();  // another window of the program stays on screen
        });
        // Command24 opens the tools dialog, Form15, which must close along with the viewer.
        run.rt.event([&] { run.viewer.Command24.click(); });
        ASSERT_TRUE(forms::get<Form15>().visible());
        // The count taken here limits the check below to the windows shown after the exit.
        const auto shown_before = run.rt.host.shown_forms().size();
        run.rt.event([&] { run.viewer.exit.click(); });
        EXPECT_FALSE(run.viewer.loaded());
        EXPECT_FALSE(forms::get<Form15>().visible()) << "the tools dialog goes with the window";
        EXPECT_EQ(main.visible(), !always_run);
        const auto& shown = run.rt.host.shown_forms();
        EXPECT_EQ(std::count(shown.begin() + static_cast<long>(shown_before), shown.end(), "Form1"), always_run ? 0 : 1)
            << "the unload the exit runs does not leave the window a second time";
    }
}

}  // namespace
}  // namespace viewer_test
