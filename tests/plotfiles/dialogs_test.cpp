// The reading option dialogs: what they show, what they keep, what they refuse, and the reload
// of the current file that makes a change show at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/language.h"
#include "plotfiles/form16.h"
#include "plotfiles/form17.h"
#include "plotfiles/form19.h"
#include "plotfiles/form20.h"
#include "plotfiles/form31.h"
#include "plotfiles/form60.h"
#include "reading.h"
#include "support/start_up.h"
#include "viewer/form13.h"

using namespace plotfiles;
using namespace plotfiles_test;

namespace {

// Each test starts the program through start(), which writes a settings file with the given
// change, starts it, and links the queue window's reload to a lambda that counts the call and
// reads `file` through read_stream, so stored() after an apply holds that file as read with the
// new settings.
class ReadingDialog : public ::testing::Test {
protected:
    void start(const std::function<void(Settings&)>& change = {}) {
        write_settings_file(rt, change);
        start_marlo(rt);
        // The lambda reads `file` when the reload happens, not when start() runs, so a test may
        // change `file` after start() as long as it does so before the dialog applies.
        window_links().reload_file = [this] {
            ++reloads;
            read_stream(rt, file);
        };
    }
    TestRuntime rt;
    int reloads = 0;
    // A single pen-down keeps stored() to one record, so a scale or offset shows directly in its
    // numbers, e.g. a factor of 2 gives PD,200,200.
    std::string file = "PD100,100;";
};

// Each refused entry: the operator is told, the setting and the box keep the old value, and the
// dialog stays open without reading the file again.
struct Refused {
    const char* typed;
    const char* message;
};

TEST_F(ReadingDialog, DrillHoleSizeIsKeptAndTheFileReadAgain) {
    start([](Settings& s) { s.drill_hole_size = 6; });
    auto& dialog = forms::get<Form16>();
    dialog.show();
    EXPECT_EQ(dialog.Text1.text(), "6");
    EXPECT_EQ(dialog.Label2.caption(), "Drill Hole Diameter (mm)");
    for (Refused r : {Refused{"six", "Drill Hole Diameter (mm) must be a number from 0 to 100; 'six' was not taken"},
                      Refused{"101", "Drill Hole Diameter (mm) must be a number from 0 to 100; '101' was not taken"},
                      Refused{"-1", "Drill Hole Diameter (mm) must be a number from 0 to 100; '-1' was not taken"},
                      Refused{"", "Drill Hole Diameter (mm) must be a number from 0 to 100; '' was not taken"}}) {
        dialog.Text1.set_text(r.typed);
        rt.host.expect_message(r.message);
        dialog.Command1.click();
        EXPECT_EQ(cfg().drill_hole_size, 6) << r.typed;
        EXPECT_EQ(dialog.Text1.text(), "6") << r.typed;
        EXPECT_TRUE(dialog.visible()) << r.typed;
    }
    // No refused entry reloads the file; only the accepted one below does.
    EXPECT_EQ(reloads, 0);
    dialog.Text1.set_text("12.0");
    dialog.Command1.click();
    EXPECT_EQ(cfg().drill_hole_size, 12);
    EXPECT_EQ(settings_line(rt, 13), "12");
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(dialog.visible());
}

TEST_F(ReadingDialog, TextHeightFromTheFileOrTheOperator) {
    start();
    // Set before the apply, so the reload reads this label file instead of the default one.
    file = "PU0,0;LBH\x03";
    auto& dialog = forms::get<Form17>();
    dialog.show();
    // Option2 is the file's own height: it shows 0 in a disabled box, and choosing Option1 fills
    // in 6 and enables the box.
    EXPECT_TRUE(dialog.Option2.value());
    EXPECT_EQ(dialog.Text1.text(), "0");
    EXPECT_FALSE(dialog.Text1.enabled());
    dialog.Option1.click();
    EXPECT_EQ(dialog.Text1.text(), "6");
    EXPECT_TRUE(dialog.Text1.enabled());
    dialog.Text1.set_text("8");
    dialog.Command1.click();
    EXPECT_EQ(cfg().text_height, 8);
    EXPECT_EQ(settings_line(rt, 14), "8");
    // Apply here unloads the dialog rather than only hiding it.
    EXPECT_FALSE(dialog.loaded());
    // The file read again draws its labels 8 mm high: 8 x 40 / 6 = 53 units a step.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(stored().back(), "PD,160,0");
    EXPECT_EQ(stored()[1], "PD,0,318");

    // Opened again, the operator's height is shown; " File" gives it back to the file.
    dialog.show();
    EXPECT_TRUE(dialog.Option1.value());
    EXPECT_EQ(dialog.Text1.text(), "8");
    // Choosing Option2 and applying stores 0, the same value the dialog shows for the file's
    // height.
    dialog.Option2.click();
    dialog.Command1.click();
    EXPECT_EQ(cfg().text_height, 0);
}

// The three boxes are checked before any is stored: "1,5" in the third box keeps marker_space at 5
// and marker_offset_x at 0, even though the first two boxes held valid numbers.
TEST_F(ReadingDialog, MarkerSpacingTakesAllThreeOrNone) {
    start([](Settings& s) { s.marker_space = 5; });
    auto& dialog = forms::get<Form19>();
    dialog.show();
    EXPECT_EQ(dialog.Text1.text(), "5");
    EXPECT_EQ(dialog.Text2.text(), "0");
    EXPECT_EQ(dialog.Text3.text(), "0");
    dialog.Text1.set_text("20");
    dialog.Text2.set_text("10");
    dialog.Text3.set_text("1,5");
    rt.host.expect_message(
        "Offset Marker across page Y(mm) must be a number from -10000 to 10000; '1,5' was not taken");
    dialog.Command1.click();
    EXPECT_EQ(cfg().marker_space, 5);
    EXPECT_EQ(cfg().marker_offset_x, 0);
    // Only the refused box goes back to its old value; the first two keep what was typed.
    EXPECT_EQ(dialog.Text3.text(), "0");
    EXPECT_EQ(reloads, 0);
    dialog.Text3.set_text("-5");
    dialog.Command1.click();
    EXPECT_EQ(cfg().marker_space, 20);
    EXPECT_EQ(cfg().marker_offset_x, 10);
    EXPECT_EQ(cfg().marker_offset_y, -5);
    EXPECT_EQ(settings_line(rt, 15), "20");
    EXPECT_EQ(settings_line(rt, 34), "10");
    EXPECT_EQ(settings_line(rt, 58), "-5");
    // The file read again lies 400 units down the page and 200 across.
    EXPECT_EQ(reloads, 1);
    // At 40 units a millimetre, offset x 10 adds 400 to 100 and offset y -5 takes 200 from 100,
    // giving PD,500,-100.
    EXPECT_EQ(stored(), Records({"PD,500,-100"}));
    EXPECT_FALSE(dialog.visible());
}

// Applying a valid factor turns scaling on, selects the viewer's Option6 and reloads; a refused
// factor leaves the dialog open with its old text.
TEST_F(ReadingDialog, ScaleOnWithItsFactorOrOffKeepingWhatWasTyped) {
    start([](Settings& s) { s.scale_factor = 0.5; });
    auto& dialog = forms::get<Form20>();
    auto& viewer = forms::get<Form13>();
    dialog.show();
    EXPECT_EQ(dialog.Text1.text(), "0.5");
    dialog.Text1.set_text("2");
    dialog.Command1.click();
    EXPECT_EQ(cfg().scale_factor, 2.0);
    EXPECT_EQ(cfg().scale_plot, 1);
    EXPECT_TRUE(viewer.Option6.value());
    EXPECT_EQ(settings_line(rt, 42), "1");
    EXPECT_EQ(stored(), Records({"PD,200,200"}));
    EXPECT_FALSE(dialog.visible());

    // "Use Scale" waits for a factor it can use.
    dialog.show();
    dialog.Text1.set_text("0");
    rt.host.expect_message("Scale must be a number from 0.01 to 100; '0' was not taken");
    dialog.Command1.click();
    EXPECT_TRUE(dialog.visible());
    EXPECT_EQ(dialog.Text1.text(), "2");

    // "Cancel/Exit" keeps a factor that was typed, and turns scaling off all the same.
    dialog.Text1.set_text("3");
    // Cancel/Exit stores a valid typed factor, turns scaling off, selects the viewer's Option7 and
    // reloads unscaled.
    dialog.Command2.click();
    EXPECT_EQ(cfg().scale_factor, 3.0);
    EXPECT_EQ(cfg().scale_plot, 0);
    EXPECT_TRUE(viewer.Option7.value());
    EXPECT_EQ(stored(), Records({"PD,100,100"}));
    dialog.show();
    dialog.Text1.set_text("x");
    rt.host.expect_message("Scale must be a number from 0.01 to 100; 'x' was not taken");
    // A refused factor on Cancel/Exit keeps the old factor, but the dialog closes anyway.
    dialog.Command2.click();
    EXPECT_EQ(cfg().scale_factor, 3.0);
    EXPECT_FALSE(dialog.visible());
    // One reload for Apply and one for each Cancel/Exit, including the one whose factor was
    // refused; the refused Apply adds none.
    EXPECT_EQ(reloads, 3);
}

// The stored 200 and 100 units show as 5 and 2.5 mm, so the dialog divides by 40; the top of 819
// mm is 32760 units.
TEST_F(ReadingDialog, LineTypeSpacingTakesBothLengthsOrNeither) {
    start([](Settings& s) { s.line_type_gap = 200, s.line_type_length = 100; });
    file = "LT1;PU0,0;PD1000,0;";
    auto& dialog = forms::get<Form60>();
    // This dialog is opened from the viewer's line_type_spacing button, not by show().
    forms::get<Form13>().line_type_spacing.click();
    EXPECT_TRUE(dialog.visible());
    EXPECT_EQ(dialog.Label1.caption(), "mm Gap");
    EXPECT_EQ(dialog.Text1.text(), "5");
    EXPECT_EQ(dialog.Text2.text(), "2.5");
    for (Refused r : {Refused{"five", "Gap (mm) must be a number from 0 to 819; 'five' was not taken"},
                      Refused{"820", "Gap (mm) must be a number from 0 to 819; '820' was not taken"},
                      Refused{"-1", "Gap (mm) must be a number from 0 to 819; '-1' was not taken"}}) {
        dialog.Text1.set_text(r.typed);
        // A valid length, so each refusal comes only from the gap box.
        dialog.Text2.set_text("1");
        rt.host.expect_message(r.message);
        dialog.Command1.click();
        EXPECT_EQ(dialog.Text1.text(), "5") << r.typed;
        EXPECT_TRUE(dialog.visible()) << r.typed;
    }
    dialog.Text1.set_text("2");
    dialog.Text2.set_text("1,5");
    rt.host.expect_message("Length (mm) must be a number from 0 to 819; '1,5' was not taken");
    dialog.Command1.click();
    // A refused length keeps both settings, although the gap of 2 was valid.
    EXPECT_EQ(cfg().line_type_gap, 200);
    EXPECT_EQ(cfg().line_type_length, 100);
    EXPECT_EQ(reloads, 0);

    // 2.5 mm is 100 units and 7.5 mm 300: the file read again is dashed with them.
    dialog.Text1.set_text("2.5");
    dialog.Text2.set_text("7.5");
    dialog.Command1.click();
    EXPECT_EQ(cfg().line_type_gap, 100);
    EXPECT_EQ(cfg().line_type_length, 300);
    EXPECT_EQ(settings_line(rt, 78), "100");
    EXPECT_EQ(settings_line(rt, 79), "300");
    EXPECT_EQ(reloads, 1);
    // Gap 100 is the drawn piece and length 300 the lifted one: down to 100, up to 400, down to
    // 500, up to 800, down to the end.
    EXPECT_EQ(stored(), Records({"PU,0,0", "PD,100,0", "PU,400,0", "PD,500,0", "PU,800,0", "PD,1000,0"}));
    EXPECT_FALSE(dialog.loaded());

    // 0 switches the dashes off.
    dialog.show();
    dialog.Text1.set_text("0");
    dialog.Command1.click();
    // With a gap of 0, the reload draws the segment as one solid piece.
    EXPECT_EQ(stored(), Records({"PU,0,0", "PD,1000,0"}));
}

TEST_F(ReadingDialog, WithoutAQueueWindowTheChangeIsStillKept) {
    start();
    // With no reload linked, applying still stores the value and does not call a reload.
    window_links().reload_file = nullptr;
    auto& dialog = forms::get<Form16>();
    dialog.show();
    dialog.Text1.set_text("4");
    dialog.Command1.click();
    EXPECT_EQ(cfg().drill_hole_size, 4);
}

// The notice is shown while the file is read and hidden when reading ends; after a read it holds
// "Reading File", and reloading the form resets it to its "Finding File" text.
TEST_F(ReadingDialog, TheNoticeShowsWhileAFileIsRead) {
    start();
    auto& notice = forms::get<Form31>();
    read_stream(rt, "PU0,0;PD10,10;");
    const auto& shown = rt.host.shown_forms();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Form31"), shown.end());
    EXPECT_EQ(notice.Text1.text(), "Reading File - Please Wait");
    EXPECT_FALSE(notice.visible());
    notice.unload();
    notice.load();
    EXPECT_EQ(notice.Text1.text(), "Finding File - Please Wait");
}

// Uses no fixture: after setting language_code and calling load_language, each form's load takes
// its captions from the language file.
TEST(ReadingDialogs, CaptionsComeFromTheLanguageFile) {
    TestRuntime rt;
    cfg().language_code = 2;
    load_language();
    forms::get<Form16>().load();
    EXPECT_EQ(forms::get<Form16>().Label2.caption(), "Diametro foro (mm)");
    forms::get<Form17>().load();
    EXPECT_EQ(forms::get<Form17>().Command1.caption(), "Applica/Esci");
    forms::get<Form19>().load();
    EXPECT_EQ(forms::get<Form19>().Label4.caption(), "Sposta piazzamento attraverso la pagina Y (mm)");
    forms::get<Form20>().load();
    EXPECT_EQ(forms::get<Form20>().Command2.caption(), "Annulla/Esci");
    forms::get<Form31>().load();
    EXPECT_EQ(forms::get<Form31>().Text1.text(), "Ricerca file - Attendere");
    forms::get<Form60>().load();
    EXPECT_EQ(forms::get<Form60>().Command1.caption(), "Applica/Salva");
}

}  // namespace
