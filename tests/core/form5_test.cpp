#include "core/form5.h"

#include <gtest/gtest.h>

#include "core/form1.h"
#include "core/settings.h"
#include "support/start_up.h"

namespace {

// Must match the program's message character for character, spelling included, since
// expect_message compares the whole text.
const char* const kInchNote = "Note :- Calibration will now be in inches all other paramters will still be in mm";

class UnitsDialog : public ::testing::Test {
protected:
    // The dialog is already open and visible when each test body begins.
    void SetUp() override {
        write_settings_file(rt, [](Settings& s) {
            s.calibration_units = 1;
            s.language_code = 1;
        });
        start_marlo(rt);
        rt.event([&] { main.units.click(); });
    }
    TestRuntime rt;
    Form1& main = forms::get<Form1>();
    Form5& dialog = forms::get<Form5>();
};

TEST_F(UnitsDialog, MenuShowsTheStoredUnitAndLanguage) {
    EXPECT_TRUE(dialog.visible());
    EXPECT_TRUE(dialog.Option1.value());
    EXPECT_TRUE(dialog.Option3.value());
    EXPECT_EQ(dialog.Frame1.caption(), "Language");
}

TEST_F(UnitsDialog, InchShowsTheNoteThenCloses) {
    dialog.Option2.click();
    EXPECT_EQ(cfg().calibration_units, 2);
    rt.host.expect_message(kInchNote);
    rt.event([&] { dialog.Command1.click(); });
    EXPECT_FALSE(dialog.visible());
    EXPECT_EQ(settings_line(rt, 2), "2");
}

TEST_F(UnitsDialog, MillimetresCloseWithoutAMessage) {
    rt.event([&] { dialog.Command1.click(); });
    EXPECT_TRUE(rt.host.messages().empty());
    EXPECT_FALSE(dialog.visible());
}

// After Italian is chosen, the main window's captions change at once, but Command10 keeps its
// English text.
TEST_F(UnitsDialog, ItalianRecaptionsTheMainWindowAtOnceExceptTheInkButton) {
    dialog.Option4.click();
    rt.event([&] { dialog.Command1.click(); });
    EXPECT_EQ(cfg().language_code, 2);
    EXPECT_EQ(settings_line(rt, 63), "2");
    EXPECT_EQ(main.Label3.caption(), "Calibrazione e Controllo");
    EXPECT_EQ(main.Command5.caption(), "Esci ");
    EXPECT_EQ(main.Option2.caption(), "Esegui Sempre");
    EXPECT_EQ(main.Option4.caption(), "Esegui Sempre disattivato");
    EXPECT_EQ(main.Command10.caption(), "Ink/Sensor Control");
}

// Without a settings file the program reports a new installation and opens this dialog with
// neither unit ticked. OK with only a language chosen applies it at once, as Label3 shows, but
// leaves the dialog open. Only after Option1 is ticked does OK close it, and no further message
// appears.
TEST(UnitsDialogFirstInstallation, StaysOpenUntilAUnitIsChosen) {
    TestRuntime rt;
    rt.host.expect_message("New installation 'C:\\marlo_config\\marloc.cfg' not found make one");
    start_marlo(rt);
    auto& dialog = forms::get<Form5>();
    ASSERT_TRUE(dialog.visible());
    EXPECT_FALSE(forms::get<Form1>().visible());  // hidden by the dialog on a first installation
    EXPECT_FALSE(dialog.Option1.value());
    EXPECT_FALSE(dialog.Option2.value());
    dialog.Option5.click();
    rt.event([&] { dialog.Command1.click(); });
    EXPECT_TRUE(dialog.visible());
    EXPECT_EQ(cfg().language_code, 3);
    EXPECT_EQ(forms::get<Form1>().Label3.caption(), "Calibrage et Contrôle");
    dialog.Option1.click();
    rt.event([&] { dialog.Command1.click(); });
    EXPECT_FALSE(dialog.visible());
    EXPECT_EQ(rt.host.messages().size(), 1u);  // the new installation only
}

}  // namespace
