#include "core/form1.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>

#include "core/config_file.h"
#include "core/form10.h"
#include "core/form2.h"
#include "core/form3.h"
#include "core/form5.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "support/start_up.h"
#include "support/test_runtime.h"
#include "viewer/form8.h"

namespace {

// Looks the name up in the host's record of shown forms rather than asking the form, so it answers
// whether the form was ever shown in this run.
bool was_shown(const TestRuntime& rt, const std::string& form) {
    const auto& shown = rt.host.shown_forms();
    return std::find(shown.begin(), shown.end(), form) != shown.end();
}

// The lock file is opened and locked with flock as another running copy would hold it; LOCK_NB
// makes the assertion fail at once instead of blocking if the lock is taken already.
TEST(StartUp, SecondCopyIsToldAndEnds) {
    TestRuntime rt;
    platform::release_single_instance();
    int other_copy = ::open((rt.root / ".marlo.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other_copy, 0);
    ASSERT_EQ(::flock(other_copy, LOCK_EX | LOCK_NB), 0);

    rt.host.expect_message("The program is already running ");
    EXPECT_TRUE(start_marlo(rt));
    // The second copy ends before it writes any settings file or shows its main window.
    EXPECT_FALSE(std::filesystem::exists(rt.host_path(kSettingsFile)));
    EXPECT_FALSE(was_shown(rt, "Form1"));
    ::close(other_copy);
}

// With no settings file start_marlo returns false: the welcome page and the three dialogs are left
// open, none of them modal, and the defaults below are in place.
TEST(StartUp, FirstInstallationOpensItsPageAndTheThreeDialogs) {
    TestRuntime rt;
    rt.host.expect_message("New installation 'C:\\marlo_config\\marloc.cfg' not found make one");
    EXPECT_FALSE(start_marlo(rt));
    auto& main = forms::get<Form1>();
    EXPECT_EQ(main.no_file, 1);
    for (const char* form : {"Form10", "form2", "Form5", "Form3"}) EXPECT_TRUE(was_shown(rt, form)) << form;
    EXPECT_TRUE(forms::get<Form10>().visible() && forms::get<form2>().visible() && forms::get<Form5>().visible() &&
                forms::get<Form3>().visible());
    EXPECT_FALSE(forms::get<form2>().is_modal() || forms::get<Form5>().is_modal() || forms::get<Form3>().is_modal());
    EXPECT_FALSE(main.visible());  // the units dialog hides it
    EXPECT_FALSE(forms::get<Form5>().Option1.value() || forms::get<Form5>().Option2.value());
    // Models 1 to 6 each have an option and none is chosen yet, so the operator must pick one.
    for (int model = 1; model <= 6; ++model) EXPECT_FALSE(forms::get<Form3>().model_option(model)->value());
    EXPECT_EQ(forms::get<Form10>().Label1.caption(), "Welcome to Marlo");
    EXPECT_EQ(main.Text1.text(), "No Plotter Selected");
    EXPECT_TRUE(main.Option4.value());
    EXPECT_EQ(main.Label3.caption(), "Calibration and Control");
    EXPECT_EQ(main.fig_file_name, "C:\\marlo_config\\marloc.cfg");
    EXPECT_EQ(main.hpgl_file_name, "C:\\marlo\\plot.tmp");
    EXPECT_EQ(cfg().user_files_folder, "C:\\marlo_config\\marlo_user_files");
    EXPECT_EQ(forms::get<Form8>().save_plotter_log, "C:\\marlo_config");
    EXPECT_EQ(forms::get<Form8>().notepad_directory, "C:\\windows");
    EXPECT_TRUE(std::filesystem::exists(rt.host_path(kSettingsFile)));
}

// The inner block destroys the first runtime before the second one is built, so only the saved
// settings text carries over to the next start.
TEST(StartUp, FirstInstallationChoicesBringTheMainWindowBackAndTheNextStartGoesStraightToIt) {
    std::string saved;
    {
        TestRuntime rt;
        rt.host.expect_message("New installation 'C:\\marlo_config\\marloc.cfg' not found make one");
        start_marlo(rt);
        auto& model_dialog = forms::get<Form3>();
        model_dialog.Option4.click();
        rt.event([&] { model_dialog.Command1.click(); });
        auto& units_dialog = forms::get<Form5>();
        units_dialog.Option1.click();
        rt.event([&] { units_dialog.Command1.click(); });
        auto& port_dialog = forms::get<form2>();
        // Check1 sends the plots to a file, which the settings text shows as "Com 99".
        port_dialog.Check1.click();  // to a file: no port to open in this test
        rt.event([&] { port_dialog.Command1.click(); });
        auto& main = forms::get<Form1>();
        EXPECT_TRUE(main.visible());
        EXPECT_FALSE(forms::get<Form10>().visible());
        EXPECT_FALSE(model_dialog.visible() || units_dialog.visible() || port_dialog.visible());
        EXPECT_EQ(main.Text1.text(), "Inkora on Com 99 @ 9600 Baud");
        saved = rt.read_file(kSettingsFile);
    }
    TestRuntime rt;
    rt.write_file(kSettingsFile, saved);
    EXPECT_FALSE(start_marlo(rt));
    EXPECT_TRUE(forms::get<Form1>().visible());
    EXPECT_EQ(forms::get<Form1>().Text1.text(), "Inkora on Com 99 @ 9600 Baud");
    for (const char* form : {"Form10", "form2", "Form5", "Form3"}) EXPECT_FALSE(was_shown(rt, form)) << form;
}

// The first-installation dialogs hide the main window and only the port dialog's OK shows it again:
// closing them any other way must not leave the program running without a window.
TEST(StartUp, FirstInstallationWindowsClosedWithoutThePortDialogsOkBringTheMainWindowBack) {
    TestRuntime rt;
    rt.host.expect_message("New installation 'C:\\marlo_config\\marloc.cfg' not found make one");
    start_marlo(rt);
    auto& main = forms::get<Form1>();
    // Closing the port dialog first means its OK never runs, so the main window has to come back
    // by another path.
    rt.event([] { forms::get<form2>().unload(); });  // its close box
    rt.event([] { forms::get<Form10>().Command1.click(); });
    auto& model_dialog = forms::get<Form3>();
    model_dialog.Option2.click();
    rt.event([&] { model_dialog.Command1.click(); });
    // The main window is still hidden here: the units dialog stays open until its own OK is
    // clicked.
    EXPECT_FALSE(main.visible());  // the units dialog is still open
    auto& units_dialog = forms::get<Form5>();
    units_dialog.Option1.click();
    rt.event([&] { units_dialog.Command1.click(); });
    EXPECT_TRUE(main.visible());

    // Later in the same run the port dialog hides it again when it loads; its close box brings it back.
    rt.event([&] { main.Setport.click(); });
    EXPECT_FALSE(main.visible());
    rt.event([] { forms::get<form2>().unload(); });
    EXPECT_TRUE(main.visible());
}

TEST(StartUp, ExitDuringAFirstInstallationEndsWithoutStartingOver) {
    TestRuntime rt;
    rt.host.expect_message("New installation 'C:\\marlo_config\\marloc.cfg' not found make one");
    start_marlo(rt);
    auto& main = forms::get<Form1>();
    // rt.event returns true and the main window is unloaded, so exit does not lead back into the
    // first installation.
    EXPECT_TRUE(rt.event([&] { main.exit_all(); }));
    EXPECT_FALSE(main.loaded());
}

TEST(StartUp, NextStartShowsTheSavedPlotterPortAndBaud) {
    std::string saved;
    {
        TestRuntime rt;
        rt.host.expect_message("New installation 'C:\\marlo_config\\marloc.cfg' not found make one");
        start_marlo(rt);
        cfg().plotter_model = 3;
        cfg().plotter1_port = 2;
        // plotter1_port and com_port are both set to 2, and save_config writes them to the file
        // that the second runtime reads.
        cfg().com_port = 2;
        save_config();
        saved = rt.read_file(kSettingsFile);
    }
    TestRuntime rt;
    rt.write_file(kSettingsFile, saved);
    EXPECT_FALSE(start_marlo(rt));
    auto& main = forms::get<Form1>();
    EXPECT_EQ(main.no_file, 0);
    EXPECT_EQ(main.f_load, 1);
    // Model 3 has no space between "Com" and the port number, as the table in
    // SettingsTextPerModelAndLink shows too.
    EXPECT_EQ(main.Text1.text(), "QZ on Com2 @ 9600 Baud");
    EXPECT_TRUE(main.visible());
    EXPECT_FALSE(was_shown(rt, "Form10"));
}

// The stored baud divided by ten is 3840: model 4 shows it as 38400, while model 2 shows 9600
// whatever is stored.
TEST(StartUp, BaudCodeIsKeptOnlyForTheInkjetPlotter) {
    struct Case {
        int16_t model;
        const char* text;
    };
    for (Case c : {Case{2, "Borvex on Com 1 @ 9600 Baud"}, Case{4, "Inkora on Com 1 @ 38400 Baud"}}) {
        TestRuntime rt;
        write_settings_file(rt, [&](Settings& s) {
            s.plotter_model = c.model;
            s.plotter1_port = 1;
            s.baud_div10 = 3840;
        });
        start_marlo(rt);
        EXPECT_EQ(forms::get<Form1>().Text1.text(), c.text);
    }
}

TEST(StartUp, SettingsTextPerModelAndLink) {
    TestRuntime rt;
    write_settings_file(rt);
    start_marlo(rt);
    auto& main = forms::get<Form1>();
    struct Case {
        int16_t model;
        int16_t port;
        int32_t baud;
        uint8_t usb;
        const char* text;
    };
    const Case cases[] = {
        {1, 1, 960, 0, "Arden on Com 1 @ 9600 Baud "},
        {1, 1, 960, 1, "Arden on USB-Com 1"},
        {2, 4, 1920, 0, "Borvex on Com 4 @ 19200 Baud"},
        {3, 2, 960, 0, "QZ on Com2 @ 9600 Baud"},
        {3, 2, 960, 1, "QZ on USB-Com 2"},
        {4, 12, 3840, 0, "Inkora on Com 12 @ 38400 Baud"},
        {5, 3, 960, 0, "Cutter on Com 3 @ 9600 Baud"},
        {6, 3, 960, 0, "AutoFeed Cutter on Com3 @ 9600 Baud"},
        {6, 3, 960, 1, "AutoFeed Cutter on USB-Com 3"},
        {0, 3, 960, 1, "No Plotter Selected"},
        {7, 3, 960, 0, "No Plotter Selected"},  // any other model leaves the text as it was
    };
    // The cases run in order on one main window, so the model 7 case expects the text the model 0
    // case left behind.
    for (const Case& c : cases) {
        cfg().plotter_model = c.model;
        cfg().com_port = c.port;
        cfg().baud_div10 = c.baud;
        cfg().usb_connection = c.usb;
        // settings() builds Text1 from cfg(): the USB cases drop the baud, and baud_div10 is shown
        // times ten, so 1920 is 19200.
        main.settings();
        EXPECT_EQ(main.Text1.text(), c.text) << "model " << c.model << (c.usb ? " on USB" : "");
    }
}

TEST(StartUp, AlwaysRunForVizorHidesTheMainWindowAndStaysStored) {
    TestRuntime rt;
    write_settings_file(rt, [](Settings& s) { s.always_run_vizor = 255; });
    start_marlo(rt);
    auto& main = forms::get<Form1>();
    EXPECT_TRUE(main.Option2.value());
    EXPECT_FALSE(main.Option4.value());
    EXPECT_FALSE(main.visible());
    EXPECT_EQ(cfg().always_run_vizor, 255);

    // cfg() is reset to defaults and read again from the file, so the 255 can only come from what
    // start-up stored.
    cfg() = Settings{};
    ASSERT_TRUE(read_config());
    EXPECT_EQ(cfg().always_run_vizor, 255);
}

TEST(StartUp, NoClickLeavesTheProgramWithoutAWindow) {
    TestRuntime rt;
    write_settings_file(rt);
    start_marlo(rt);
    auto& main = forms::get<Form1>();
    // When hiding would leave no window shown, the program keeps running and the main window is
    // shown again.
    EXPECT_FALSE(rt.event([&] { main.hide(); }));
    EXPECT_TRUE(main.visible());
    // Another window on screen is enough.
    EXPECT_FALSE(rt.event([&] {
        forms::get<form2>().show();
        main.hide();
    }));
    // With form2 shown, hiding the main window is allowed and it stays hidden.
    EXPECT_FALSE(main.visible());
}

// A crash can leave the settings file with NUL bytes where its first values were written. Read past
// them those values would be zeros, and the folder watch it names would start and plot nothing: the
// file is refused as a damaged one is, kept as ".bad", and the program starts as a new installation.
TEST(StartUp, ASettingsFileWithNulBytesBeforeItsValuesIsKeptAsBadAndStartsNoWatch) {
    TestRuntime rt;
    platform::files::make_folders("C:\\marlo_plot_files");
    write_settings_file(rt, [](Settings& s) {
        s.plotter_model = 1;
        s.plotter1_port = 1;
        s.always_run_vizor = 255;
        s.auto_detect_files = 1;
        s.pause_on_new_file = 0;
        s.plot_folder = "C:\\marlo_plot_files";
    });
    // 512 NUL bytes are put in front of a good settings file, so the values after them would still
    // be readable.
    const std::string damaged = std::string(512, '\0') + rt.read_file(kSettingsFile);
    rt.write_file(kSettingsFile, damaged);
    rt.host.expect_message(
        "The settings file 'C:\\marlo_config\\marloc.cfg' could not be read (NUL bytes in the file); it is kept as "
        "'C:\\marlo_config\\marloc.cfg.bad' and the settings go back to their defaults");
    rt.host.expect_message("New installation 'C:\\marlo_config\\marloc.cfg' not found make one");
    EXPECT_FALSE(start_marlo(rt));
    // The .bad copy must match the damaged file byte for byte.
    EXPECT_TRUE(rt.read_file(std::string(kSettingsFile) + ".bad") == damaged) << "the damaged file is kept whole";
    EXPECT_EQ(forms::get<Form1>().no_file, 1);
    EXPECT_TRUE(was_shown(rt, "Form10")) << "the first installation";
    EXPECT_EQ(settings_line(rt, 44), "0") << "no folder watch";

    // A plot dropped in the folder that the damaged file named is left alone, and exactly the two
    // expected messages are all that was shown.
    rt.write_file("C:\\marlo_plot_files\\drop.plt", "IN;SP1;PU0,0;PD400,0;PU0,0;SP0;");
    rt.run_for(5000);
    EXPECT_FALSE(forms::get<Form8>().loaded()) << "no watch started";
    EXPECT_EQ(rt.host.messages().size(), 2u);
}

TEST(StartUp, TemporaryFilesOfAKilledSaveAreRemoved) {
    TestRuntime rt;
    write_settings_file(rt);
    // These names end in ".tmp~" and then two numbers joined by "_", while the operator's file
    // below has a word after "~" and must survive, so a match on ".tmp~" alone is not enough.
    const char* left[] = {"C:\\marlo_config\\marloc.cfg.tmp~4242_7", "C:\\marlo\\plot.tmp.tmp~4242_8",
                          "C:\\marlo_config\\marlo_user_files\\a.plt.tmp~17_1"};
    for (const char* f : left) rt.write_file(f, "half a fi");
    rt.write_file("C:\\marlo_config\\notes.tmp~draft", "the operator's own");
    start_marlo(rt);
    for (const char* f : left) EXPECT_FALSE(std::filesystem::exists(rt.host_path(f))) << f;
    EXPECT_TRUE(std::filesystem::exists(rt.host_path("C:\\marlo_config\\notes.tmp~draft")));
}

// Every save of the settings fails, as on a full disk.
struct FullDisk {
    // While the hook is in scope, every rename throws a disk-full RuntimeError, so a save fails
    // before it replaces the file and the previous settings file stays.
    platform::files::testing::ScopedHook<std::function<void(const std::filesystem::path&)>> hook{
        platform::files::testing::before_rename,
        [](const std::filesystem::path&) { throw platform::RuntimeError(platform::kErrDiskFull, "Disk full"); }};
};

// Start-up and the first-installation dialogs save the settings again and again in one event: the
// operator hears of the full disk once for it, and once again for a later change.
TEST(StartUp, AFullDiskIsToldOnceAnEvent) {
    const std::string not_saved =
        "Settings not saved: 'C:\\marlo_config\\marloc.cfg' could not be written (Disk full), the previous settings "
        "file is kept";
    // Both start-up paths are tried: the first installation and a start with a settings file in
    // place.
    for (bool first_installation : {true, false}) {
        SCOPED_TRACE(first_installation);
        TestRuntime rt;
        if (!first_installation) write_settings_file(rt);
        // The hook is made after write_settings_file, so the test's own settings file is written
        // before saves begin to fail.
        FullDisk full;
        // The repeated "not saved" box is an OK message that no expect_message registers, so it is
        // allowed here and counted instead.
        rt.host.allow_ok_messages(true);
        // Counts only the exact "not saved" message among all shown messages.
        auto told = [&] {
            auto m = rt.host.messages();
            return std::count(m.begin(), m.end(), not_saved);
        };
        EXPECT_FALSE(start_marlo(rt));
        EXPECT_EQ(told(), 1);
        // Two failing saves in one event, with a dispatched event served between them, add only
        // one message, so the count goes from 1 to 2.
        ASSERT_FALSE(rt.event([] {
            save_config();
            platform::dispatch([] {});  // an event served while the box waited
            save_config();
        }));
        EXPECT_EQ(told(), 2);
        // A later event is a new one, so its failure is told again, and the count becomes 3.
        ASSERT_FALSE(rt.event([] { save_config(); }));
        EXPECT_EQ(told(), 3);
    }
}

TEST(StartUp, CaptionsComeFromTheChosenLanguage) {
    TestRuntime rt;
    write_settings_file(rt, [](Settings& s) { s.language_code = 3; });
    start_marlo(rt);
    auto& main = forms::get<Form1>();
    // Language code 3 gives the French captions, including the trailing space in "Quitter ".
    EXPECT_EQ(main.Label3.caption(), "Calibrage et Contrôle");
    EXPECT_EQ(main.Command5.caption(), "Quitter ");
    EXPECT_EQ(main.Option4.caption(), "Toujours Lancer désactivé");
    // Label1 is not a language item, so it keeps its caption whatever the language is.
    EXPECT_EQ(main.Label1.caption(), "Halvard Systems");  // not a language item
}

// Stands in for the queue window: counts its unloads and, like it, can bring the main window back.
struct QueueWindowStandIn : platform::Form {
    QueueWindowStandIn() : Form("Form8", "Queue") {}
    // On unload it counts, and as each test sets the flags it saves the settings and shows the
    // main window again, so the program's shut-down order can be checked.
    void Form_Unload(int&) override {
        ++unloads;
        if (saves_settings) save_config();
        if (brings_main_window_back) forms::get<Form1>().show();
    }
    int unloads = 0;
    bool brings_main_window_back = false;
    bool saves_settings = false;
};

// rt is declared before main and queue, and members are built in declaration order, so the runtime
// exists before either forms::get call runs.
class ShutDown : public ::testing::Test {
protected:
    void start_with_folder_watch(bool on) {
        write_settings_file(rt, [on](Settings& s) { s.auto_detect_files = on ? 1 : 0; });
        start_marlo(rt);
        queue.show();
    }
    TestRuntime rt;
    Form1& main = forms::get<Form1>();
    QueueWindowStandIn& queue = forms::get<QueueWindowStandIn>();
};

TEST_F(ShutDown, ExitEndsTheProgramWithTheFolderWatchOff) {
    start_with_folder_watch(false);
    EXPECT_TRUE(rt.event([&] { main.Command5.click(); }));
    EXPECT_FALSE(main.loaded());
    EXPECT_FALSE(queue.loaded());
    // Exit unloads the queue window exactly once and leaves no window loaded.
    EXPECT_EQ(queue.unloads, 1);
}

// One message says that the watch goes on, and how to end the program.
const std::string kStillWatching = still_watching("C:\\");

TEST_F(ShutDown, ExitKeepsTheProgramRunningWithTheFolderWatchOn) {
    for (bool brought_back : {true, false}) {
        start_with_folder_watch(true);
        queue.brings_main_window_back = brought_back;
        rt.host.expect_message(kStillWatching);
        EXPECT_FALSE(rt.event([&] { main.exit.click(); }));
        EXPECT_FALSE(queue.loaded());
        // The main window is back, by the queue window's unload or else by the program itself,
        // and its start-up ran anew.
        EXPECT_TRUE(main.visible()) << brought_back;
        // The main window shows the text from a fresh start-up, not a leftover one.
        EXPECT_EQ(main.Text1.text(), "No Plotter Selected");
        EXPECT_FALSE(rt.runtime().ended());
    }
}

class ShutDownByFolderWatch : public ShutDown, public ::testing::WithParamInterface<bool> {};

TEST_P(ShutDownByFolderWatch, ClosingTheMainWindowShutsDownOnce) {
    bool watch = GetParam();
    start_with_folder_watch(watch);
    if (watch) rt.host.expect_message(kStillWatching);
    // Unloading the main window ends the program only with the watch off, and in both cases the
    // queue window is unloaded exactly once.
    EXPECT_EQ(rt.event([&] { main.unload(); }), !watch);
    // An ended program leaves its windows as they were; one that runs on shows its main window.
    EXPECT_TRUE(!watch || main.visible());
    EXPECT_EQ(queue.unloads, 1);
}

// The settings file goes after every unload action that may write it, and the program ends even
// with the folder watch on.
TEST_P(ShutDownByFolderWatch, ResetSoftwareSettingsDeletesTheFileLastAndEnds) {
    start_with_folder_watch(GetParam());
    queue.brings_main_window_back = true;
    queue.saves_settings = true;
    // Cancel must leave the settings file in place and the program running.
    rt.host.expect_message("Are you sure you wish to set this Software back to all the default setings ?",
                           platform::vbCancel);
    EXPECT_FALSE(rt.event([&] { main.reset_software.click(); }));
    EXPECT_TRUE(std::filesystem::exists(rt.host_path(kSettingsFile))) << "Cancel keeps it";
    rt.host.expect_message("Are you sure you wish to set this Software back to all the default setings ?",
                           platform::vbOK);
    rt.host.expect_message("Done !  The Software will now exit, please Run again and re-enter the new settings");
    EXPECT_TRUE(rt.event([&] { main.reset_software.click(); }));
    EXPECT_GE(queue.unloads, 1);
    EXPECT_FALSE(std::filesystem::exists(rt.host_path(kSettingsFile)));
}

// The parameter is shown in the test names as "On" or "Off".
INSTANTIATE_TEST_SUITE_P(FolderWatch, ShutDownByFolderWatch, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "On" : "Off"; });

}  // namespace
