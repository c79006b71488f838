/*
 * Drives the Plot Options dialog on an emulated cutter and checks what its buttons put on the
 * serial line, what they store in the settings file and which windows they open. OptionsRun fills
 * the viewer's size boxes with a 1000 x 400 mm marker and shows the dialog inside an event. Its
 * click wraps one button press in outputs_of, so a test sees only that handler's writes. Each
 * message the host is to show is queued with expect_message before the click that raises it.
 */
#include "plotfiles/form42.h"

#include <gtest/gtest.h>

#include "core/link.h"
#include "plotfiles/form58.h"
#include "support/plotter_run.h"
#include "viewer/form13.h"
#include "viewer/form8.h"

namespace {

// The static cutter on COM1 with the "Plot Options" open over a 1000 x 400 mm marker.
struct OptionsRun : PlotterRun {
    Form42& dialog = forms::get<Form42>();
    Form13& viewer = forms::get<Form13>();
    // Model 5 with firmware 80.0 is the cutter. The marker sizes are set before any button reads
    // them.
    OptionsRun() : PlotterRun(5, 80.0) {
        viewer.Text6.set_text("1000");
        viewer.Text7.set_text("400");
        rt.event([&] { dialog.show(); });
    }
    // What went onto the line while the button's handler ran.
    std::vector<std::string> click(platform::CommandButton& button) {
        return outputs_of([&] { button.click(); });
    }
};

using Writes = std::vector<std::string>;

}  // namespace

TEST(PlotOptions, TheGantryGoesOutAndComesBackAfterOK) {
    OptionsRun run;
    run.dialog.Text2.set_text("600");
    run.rt.host.expect_message("Click OK to return to origin");
    // 600 mm from Text2 is written as 24000 units, 40 units to the millimetre. The trip runs
    // between !f1 and !f0 and ends with SP0.
    EXPECT_EQ(run.click(run.dialog.Command2), Writes({"!f1;PU0,0;", "PD 24000,0;", "PD 24000,1;", "PD 24000,2;",
                                                      "!f0;PU0,0;", "SP0;"}));
    EXPECT_EQ(run.device->received(), "!f1;PU0,0;PD 24000,0;PD 24000,1;PD 24000,2;!f0;PU0,0;SP0;");
    // Two openings mean the port was shut while the OK message waited and opened again for the way
    // back. port_open at 0 shows it is shut at the end.
    EXPECT_EQ(run.line->openings, 2) << "the port is closed while the operator looks";
    EXPECT_EQ(link().port_open, 0);

    // To the marker's end and 150 mm beyond, along the width when the drawing is turned.
    run.rt.host.expect_message("Click OK to return to origin");
    // The 1000 mm marker plus 150 mm is 1150 mm, or 46000 units. Element 1 is the outgoing move.
    EXPECT_EQ(run.click(run.dialog.Command3)[1], "PD 46000,0;");
    run.viewer.rotate = 1;
    run.rt.host.expect_message("Click OK to return to origin");
    // Turned, the 400 mm width is used instead: 550 mm, or 22000 units.
    EXPECT_EQ(run.click(run.dialog.Command3)[1], "PD 22000,0;");
}

TEST(PlotOptions, TheBoundaryIsCutRoundTheMarker) {
    OptionsRun run;
    // The closed rectangle spans 40000 units along x (1000 mm) and 16000 in y (400 mm). Turning
    // the drawing swaps the two.
    EXPECT_EQ(run.click(run.dialog.Command1), Writes({"PU0,0;", "PD0, 16000, 40000, 16000, 40000,0,0,0;", "SP0;"}));
    run.viewer.rotate = 1;
    EXPECT_EQ(run.click(run.dialog.Command1), Writes({"PU0,0;", "PD0, 40000, 16000, 40000, 16000,0,0,0;", "SP0;"}));
}

TEST(PlotOptions, NothingGoesOutForAnAmountThatIsNotANumberOrDuringASend) {
    OptionsRun run;
    // A number followed by commands is refused whole, so nothing reaches the line.
    run.dialog.Text2.set_text("600;!f1");
    run.rt.host.expect_message("Fixed amount (mm) must be a number from -32768 to 32767; '600;!f1' was not taken");
    EXPECT_TRUE(run.click(run.dialog.Command2).empty());
    // While a plot is being sent, the boundary button only shows the wait message.
    forms::get<Form1>().now_sending = 1;
    run.rt.host.expect_message("Please wait until current plot has been sent");
    EXPECT_TRUE(run.click(run.dialog.Command1).empty());
    forms::get<Form1>().now_sending = 0;
}

TEST(PlotOptions, ApplyExitStoresAndReloadsOnlyWhatChanged) {
    OptionsRun run;
    const std::string before = run.rt.read_file(kSettingsFile);
    // Apply/Exit with no change closes the dialog and leaves the settings file exactly as it was.
    // The queue window is not shown, so the file is not read again.
    run.click(run.dialog.Command5);
    EXPECT_FALSE(run.dialog.loaded());
    EXPECT_EQ(run.rt.read_file(kSettingsFile), before);
    EXPECT_FALSE(forms::get<Form8>().visible());

    run.rt.event([&] { run.dialog.show(); });
    run.dialog.Text1.set_text("200");
    // Check2 sets redundant_points_remove at once, before Apply/Exit.
    run.rt.event([&] { run.dialog.Check2.click(); });
    EXPECT_EQ(cfg().redundant_points_remove, 1);
    run.click(run.dialog.Command5);
    EXPECT_EQ(run.settings_line(68), "200");
    EXPECT_TRUE(forms::get<Form8>().visible()) << "the file is read again with the new option";
}

TEST(PlotOptions, FullPlotKeepsTheAmountsAndHandsOverToThePlot) {
    OptionsRun run;
    run.rt.host.allow_ok_messages(true);
    run.dialog.Text2.set_text("300");
    run.rt.event([&] { run.dialog.Check1.click(); });
    EXPECT_EQ(run.settings_line(66), "0");
    run.click(run.dialog.Command4);
    EXPECT_FALSE(run.dialog.loaded());
    EXPECT_EQ(run.settings_line(67), "300");
}

TEST(PlotOptions, HysteresisAndWiggleOpensItsDialog) {
    OptionsRun run;
    run.click(run.dialog.Command6);
    EXPECT_TRUE(forms::get<Form58>().visible());
}
