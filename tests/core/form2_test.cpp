/*
 * Drives the port dialog through the main window's Setport button, then checks what its controls
 * show and what OK stores. Each PortDialog test writes a settings file with its own changes,
 * starts the program and opens the dialog inside rt.event. It then clicks controls directly and
 * reads the results back from cfg(), link() and lines of the saved settings file. The checks cover
 * the file tick, disabling later plotters, the baud display, the USB link text, refusal of bad
 * port text, and the USB help window with its installers.
 */
#include "core/form2.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/form1.h"
#include "core/form43.h"
#include "core/link.h"
#include "core/settings.h"
#include "support/plotter_run.h"
#include "support/start_up.h"

namespace {

// Searches the host's record of forms shown during the run; the installer test uses it to show
// that starting an installer never brought the port dialog up.
bool was_shown(const TestRuntime& rt, const std::string& form) {
    const auto& shown = rt.host.shown_forms();
    return std::find(shown.begin(), shown.end(), form) != shown.end();
}

// main and dialog are bound in member initialisers, before any call to start(), and the same
// references are used after the program starts.
class PortDialog : public ::testing::Test {
protected:
    // Order matters here: settings are written before start_marlo so the program reads them on
    // start-up, and the dialog is opened only after the program is running.
    void start(const std::function<void(Settings&)>& change) {
        write_settings_file(rt, change);
        start_marlo(rt);
        rt.event([&] { main.Setport.click(); });
    }
    // Command1 is the dialog's OK button; like the menu click, it runs inside rt.event.
    void ok() { rt.event([&] { dialog.Command1.click(); }); }
    TestRuntime rt;
    Form1& main = forms::get<Form1>();
    form2& dialog = forms::get<form2>();
};

TEST_F(PortDialog, FileTickGivesPortNinetyNineAndOpensNoPort) {
    start([](Settings& s) {
        s.plotter_model = 1;
        s.plotter1_port = 2;
    });
    EXPECT_EQ(dialog.Combo1.text(), "2");
    EXPECT_EQ(dialog.Combo1.ListCount(), 21);
    dialog.Check1.click();
    EXPECT_EQ(cfg().plotter1_port, 99);
    EXPECT_EQ(dialog.Combo1.text(), "99");
    EXPECT_FALSE(dialog.Combo1.visible());
    ok();
    EXPECT_EQ(cfg().com_port, 99);
    EXPECT_EQ(cfg().plotter1_port, 99);
    EXPECT_EQ(link().port_open, 0);
    EXPECT_FALSE(dialog.loaded());
    EXPECT_EQ(settings_line(rt, 1), "99");
}

// This is the reverse of the file tick: a stored port of 99 opens with Check1 ticked and the box
// hidden, and unticking sets port 0 and shows the box again.
TEST_F(PortDialog, UntickingFileGivesPortZeroAndShowsThePortBox) {
    start([](Settings& s) { s.plotter1_port = 99; });
    EXPECT_EQ(dialog.Check1.value(), 1);
    EXPECT_FALSE(dialog.Combo1.visible());
    dialog.Check1.click();
    EXPECT_EQ(cfg().plotter1_port, 0);
    EXPECT_EQ(dialog.Combo1.text(), "0");
    EXPECT_TRUE(dialog.Combo1.visible());
}

// Check2 disables plotter two and with it plotters three and four. All three boxes read "0" and
// all three frames hide, while cfg() keeps the old ports until OK.
TEST_F(PortDialog, DisablingPlotterTwoRemovesThreeAndFour) {
    start([](Settings& s) {
        s.plotter1_port = 1;
        s.plotter2_port = 2;
        s.plotter3_port = 3;
        s.plotter4_port = 4;
    });
    EXPECT_TRUE(dialog.Frame4.visible() && dialog.Frame3.visible() && dialog.Frame6.visible());
    dialog.Check2.click();
    EXPECT_EQ(dialog.Combo2.text(), "0");
    EXPECT_EQ(dialog.Combo3.text(), "0");
    EXPECT_EQ(dialog.Combo4.text(), "0");
    EXPECT_FALSE(dialog.Frame4.visible() || dialog.Frame3.visible() || dialog.Frame6.visible());
    EXPECT_EQ(cfg().plotter3_port, 3);  // the ports change only on OK
    // OK tries to open plotter one's port, so the error for COM1 has to be expected before the
    // click.
    rt.host.expect_message("open com  1 error\rCOM1: no such port");  // no device on COM1 in this test
    ok();
    EXPECT_EQ(cfg().plotter2_port, 0);
    EXPECT_EQ(cfg().plotter3_port, 0);
    EXPECT_EQ(cfg().plotter4_port, 0);
}

// Disabling plotter four clears only its own box and frame, and ticking Check4 again does not undo
// that.
TEST_F(PortDialog, DisablingPlotterFourKeepsTwoAndThree) {
    start([](Settings& s) {
        s.plotter2_port = 2;
        s.plotter3_port = 3;
        s.plotter4_port = 4;
    });
    dialog.Check4.click();
    EXPECT_EQ(dialog.Combo3.text(), "3");
    EXPECT_EQ(dialog.Combo4.text(), "0");
    EXPECT_TRUE(dialog.Frame3.visible());
    EXPECT_FALSE(dialog.Frame6.visible());
    dialog.Check4.click();  // unticking brings nothing back
    EXPECT_FALSE(dialog.Frame6.visible());
}

// With default settings the extra frames start hidden; Command3, Command4 and Command5 each reveal
// one more, in the order Frame4, Frame3, Frame6.
TEST_F(PortDialog, AddMorePlottersShowsTheNextFrame) {
    start([](Settings&) {});
    EXPECT_FALSE(dialog.Frame4.visible());
    dialog.Command3.click();
    EXPECT_TRUE(dialog.Frame4.visible());
    dialog.Command4.click();
    EXPECT_TRUE(dialog.Frame3.visible());
    dialog.Command5.click();
    EXPECT_TRUE(dialog.Frame6.visible());
}

// Each case builds a fresh TestRuntime and settings file instead of using start(), so the program
// starts with that case's model and baud code. OK must leave baud_div10 exactly as stored.
TEST_F(PortDialog, BaudIsShownAndKept) {
    struct Case {
        int32_t code;
        int16_t model;
        bool nine_six, other;
        const char* label;
    };
    for (Case c : {Case{960, 1, true, false, "38400 Baud"}, Case{3840, 4, false, true, "38400 Baud"},
                   Case{1920, 4, false, true, "19200 Baud"}}) {
        SCOPED_TRACE(c.code);
        TestRuntime run;
        write_settings_file(run, [&](Settings& s) {
            s.plotter_model = c.model;
            s.baud_div10 = c.code;
        });
        start_marlo(run);
        auto& d = forms::get<form2>();
        run.event([] { forms::get<Form1>().Setport.click(); });
        EXPECT_EQ(d.Option14.value(), c.nine_six);
        EXPECT_EQ(d.Option15.value(), c.other);
        EXPECT_EQ(d.Label1.caption(), c.label);
        run.event([&] { d.Command1.click(); });
        EXPECT_EQ(cfg().baud_div10, c.code);
    }
}

TEST_F(PortDialog, UsbLinkReachesTheMainWindowText) {
    start([](Settings& s) {
        s.plotter_model = 2;
        s.plotter1_port = 5;
    });
    EXPECT_TRUE(dialog.Option2.value());
    EXPECT_EQ(main.Text1.text(), "Borvex on Com 5 @ 9600 Baud");
    dialog.Option1.click();
    dialog.Combo1.set_text("0");
    ok();
    EXPECT_EQ(cfg().usb_connection, 1);
    EXPECT_EQ(main.Text1.text(), "Borvex on USB-Com 0");
    EXPECT_EQ(settings_line(rt, 77), "1");
}

TEST_F(PortDialog, TheScannersSecondPortIsKept) {
    start([](Settings& s) { s.second_port = 2; });
    EXPECT_EQ(cfg().second_port, 2);
    ok();
    EXPECT_EQ(settings_line(rt, 17), "2");
}

// Option5 and Option6 store send_speed as soon as they are clicked, without waiting for OK.
TEST_F(PortDialog, SendSpeedChangesAtOnce) {
    start([](Settings& s) { s.send_speed = 1; });
    EXPECT_TRUE(dialog.Option6.value());
    dialog.Option5.click();
    EXPECT_EQ(cfg().send_speed, 0);
}

// Each rejected text (letters, out of range, negative, fractional, empty, or followed by more
// characters) is tried in both port boxes. Each OK must show a message that names the range and
// quotes the text, and must keep the dialog open.
TEST_F(PortDialog, PortBoxThatIsNotAPortNumberIsRefusedAndTheDialogStays) {
    start([](Settings& s) {
        s.plotter1_port = 2;
        s.plotter2_port = 3;
    });
    std::string before = rt.read_file(kSettingsFile);
    for (const char* typed : {"abc", "300", "100", "-1", "1.5", "", "2;!M1,1"}) {
        SCOPED_TRACE(typed);
        for (platform::ComboBox* combo : {&dialog.Combo1, &dialog.Combo2}) {
            std::string kept = combo->text();
            combo->set_text(typed);
            // The refusal box needs an answer, so vbOK is queued before each OK.
            rt.host.answer_next_message(platform::vbOK);
            ok();
            EXPECT_NE(rt.host.last_message().find("enter a whole number from 0 to 99"), std::string::npos)
                << rt.host.last_message();
            EXPECT_NE(rt.host.last_message().find(std::string("'") + typed + "'"), std::string::npos);
            EXPECT_TRUE(dialog.visible());
            // The box is restored after each try, so only one box holds bad text at a time.
            combo->set_text(kept);
        }
    }
    // After all refusals, neither cfg() nor the settings file has changed.
    EXPECT_EQ(cfg().plotter1_port, 2);
    EXPECT_EQ(cfg().plotter2_port, 3);
    EXPECT_EQ(rt.read_file(kSettingsFile), before);
    // 20 is within 0 to 99, so OK now succeeds and unloads the dialog. Plotter one's port 2 has no
    // device, hence the COM2 error.
    dialog.Combo2.set_text("20");
    rt.host.expect_message("open com  2 error\rCOM2: no such port");  // no device on COM2 in this test
    ok();
    EXPECT_EQ(cfg().plotter2_port, 20);
    EXPECT_FALSE(dialog.loaded());
}

// Unlike the fixture tests, OK here opens port 1 with no error message, and MSComm1 on the main
// window is still open after the dialog closes.
TEST(PortDialogLink, OkOpensTheFirstPlottersPortAndLeavesItOpen) {
    PlotterRun run(1, 52.1, 1);
    run.rt.event([] { forms::get<Form1>().Setport.click(); });
    auto& d = forms::get<form2>();
    run.rt.event([&] { d.Command1.click(); });
    EXPECT_EQ(cfg().com_port, 1);
    EXPECT_EQ(link().port_open, 1);
    EXPECT_TRUE(forms::get<Form1>().MSComm1.PortOpen());
}

// With language_code 3 the help window shows French captions. With no installer files present,
// each of the three install buttons reports the file as missing and starts nothing. The last
// message comes from Command3 and names newlink_setup.exe. The window stays open until Command1
// unloads it.
TEST(UsbHelp, CaptionsComeFromTheLanguageAndAMissingInstallerIsReported) {
    TestRuntime rt;
    write_settings_file(rt, [](Settings& s) { s.language_code = 3; });
    start_marlo(rt);
    rt.event([] { forms::get<Form1>().Setport.click(); });
    rt.event([] { forms::get<form2>().Command6.click(); });
    auto& help = forms::get<Form43>();
    EXPECT_TRUE(help.visible());
    EXPECT_EQ(help.Command1.caption(), "QUITTER");
    EXPECT_EQ(help.Command2.caption(), "FTDI");
    for (platform::CommandButton* b : {&help.Command4, &help.Command2, &help.Command3}) {
        rt.host.answer_next_message(platform::vbOK);
        rt.event([&] { b->click(); });
        const std::string& said = rt.host.last_message();
        EXPECT_NE(said.find("was not found"), std::string::npos) << said;
        EXPECT_NE(said.find("needs no driver install"), std::string::npos) << said;
    }
    EXPECT_NE(rt.host.last_message().find("C:\\marlo\\newlink_setup.exe"), std::string::npos);
    EXPECT_TRUE(rt.host.started_programs().empty());
    EXPECT_TRUE(help.visible());
    help.Command1.click();
    EXPECT_FALSE(help.loaded());
}

// Opens the help window directly, without the port dialog. With both installer files in the
// program folder, Command4 and Command3 start them in click order, as host paths, and show no
// message.
TEST(UsbHelp, InstallerInTheProgramFolderIsStarted) {
    TestRuntime rt;
    write_settings_file(rt);
    start_marlo(rt);
    rt.write_file("C:\\marlo\\CDM_setup.exe", "installer");
    rt.write_file("C:\\marlo\\newlink_setup.exe", "installer");
    auto& help = forms::get<Form43>();
    rt.event([&] { help.Command4.click(); });
    rt.event([&] { help.Command3.click(); });
    EXPECT_EQ(rt.host.started_programs(),
              (std::vector<std::string>{rt.host_path("C:\\marlo\\CDM_setup.exe").string(),
                                        rt.host_path("C:\\marlo\\newlink_setup.exe").string()}));
    EXPECT_TRUE(rt.host.messages().empty());
    EXPECT_FALSE(was_shown(rt, "form2"));
}

}  // namespace
