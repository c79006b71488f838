// The scanner's tests and calibration dialogs against the emulated scanner.
#include <gtest/gtest.h>

#include <string>

#include "calibration/form4.h"
#include "core/form1.h"
#include "core/link.h"
#include "emulator/device.h"
#include "scanner/form21.h"
#include "scanner/form22.h"
#include "scanner/form24.h"
#include "scanner/form25.h"
#include "scanner/form26.h"
#include "scanner/form27.h"
#include "scanner/form29.h"
#include "scanner/scan.h"
#include "support/scanner_run.h"
#include "viewer/form13.h"

namespace {

// Counts matches of part in text, restarting one character past each hit, so overlapping matches
// count too; the bed test uses it to show that no "!T3;" goes out after stopping.
size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Each test gets a fresh ScannerRun; members are built in declaration order, so run exists before
// main takes Form1 from forms::get.
class ScannerDialogs : public ::testing::Test {
protected:
    // Runs f as one event of the emulated runtime and drops the result that run.rt.event returns;
    // tests that check that result call run.rt.event directly.
    void event(const std::function<void()>& f) { run.rt.event(f); }
    // What went on the wire from here on.
    std::string sent_since(size_t mark) const { return run.wire().substr(mark); }
    ScannerRun run;
    Form1& main = forms::get<Form1>();
};

}  // namespace

// Command5 starts the bed-clear test: one "!T3;" goes out, oncom becomes 1, and each clear answer
// raises the count in Text2 and adds "Clear" to List1 until Command4 stops it.
TEST_F(ScannerDialogs, TheBedTestCountsClearResultsUntilStopped) {
    auto& tests = forms::get<Form21>();
    event([&] {
        tests.show();
        tests.Command5.click();
    });
    EXPECT_EQ(run.wire(), "!T3;");
    EXPECT_EQ(main.oncom, 1);
    EXPECT_EQ(tests.Text2.text(), "0");
    run.rt.run_until([&] { return tests.Text2.text() == "3"; }, 10000);
    EXPECT_EQ(tests.Text2.text(), "3");
    EXPECT_EQ(tests.List1.List(0), "Clear");
    event([&] { tests.Command4.click(); });
    // Taken after the stop, so comparing again after 3000 more of the clock shows that no request
    // went out while the count stayed at 3.
    size_t tests_sent = count_of(run.wire(), "!T3;");
    run.rt.run_for(3000);
    EXPECT_EQ(tests.Text2.text(), "3");
    EXPECT_EQ(count_of(run.wire(), "!T3;"), tests_sent);

    // With the bed dirty, the restarted test begins its clear count at 0 again, counts the dirty
    // result in Text3 and lists it last.
    run.devices->scanner.bed_clear = false;
    event([&] { tests.Command5.click(); });
    run.rt.run_for(3000);
    EXPECT_EQ(tests.Text3.text(), "1") << "a dirty bed is counted once and not tested again";
    EXPECT_EQ(tests.Text2.text(), "0");
    EXPECT_EQ(tests.Text1.text(), "6,0,0");
    EXPECT_EQ(tests.List1.List(tests.List1.ListCount() - 1), "Dirty");
}

// However the bed-clear test ends, the next scan starts the scanner again and takes its card.
TEST(ScannerTests, AfterTheBedClearTestEndsTheNextScanStarts) {
    // The four ways the test can end: Stop (Command4), Exit (Command3), the scanner's own dirty
    // answer, and the close box (unload).
    enum class End { Stop, Exit, Dirty, CloseBox };
    for (End end : {End::Stop, End::Exit, End::Dirty, End::CloseBox}) {
        ScannerRun run;
        auto& tests = forms::get<Form21>();
        // Only the Dirty case makes the bed dirty; it needs no click, because the answer itself
        // ends the test.
        run.devices->scanner.bed_clear = end != End::Dirty;
        // Zero coordinates scale to zero, so the card's first record must give "1,0,0" at the top
        // of the scan file.
        run.devices->scanner.card = {"1,0,0", "1,10,0", "5,0,0"};
        run.rt.event([&] {
            tests.show();
            tests.Command5.click();
        });
        run.rt.run_for(1000);
        run.rt.event([&] {
            if (end == End::Stop) tests.Command4.click();
            if (end == End::Exit) tests.Command3.click();
            if (end == End::CloseBox) tests.unload();
        });
        // static_cast names the case in failure output, since an enum class cannot be streamed;
        // oncom at 0 shows the test gave the port back.
        EXPECT_EQ(forms::get<Form1>().oncom, 0) << static_cast<int>(end);
        // Only what the scan sends after the ending is compared.
        const size_t before = run.wire().size();
        run.rt.event([&] { run.vizor.width_six_Click(); });
        EXPECT_EQ(run.wire().substr(before), "!G600;") << static_cast<int>(end);
        // The tests form's Timer1 going off marks the end of the scan, as in the other scan tests
        // here.
        run.rt.run_until([&] { return !tests.Timer1.timer_enabled(); }, 10000);
        EXPECT_EQ(run.scan_file().substr(0, 7), "1,0,0\r\n") << static_cast<int>(end);
        EXPECT_NE(forms::get<Form22>().Text1.text(), "Waiting for Data");
    }
}

// Command2 scans without writing a file: List1 holds each raw record as received, and Text1 shows
// the last one with its code cut to its last digit and no scaling, so "12,3,4" shows as "2,3,4".
TEST_F(ScannerDialogs, TheTestScanShowsTheRawRecordsAndExitStopsTheScanner) {
    auto& tests = forms::get<Form21>();
    run.devices->scanner.card = {"1,10,20", "12,3,4"};
    event([&] {
        tests.show();
        tests.Command2.click();
    });
    run.rt.run_for(2000);
    EXPECT_EQ(run.wire(), "!G0;");
    EXPECT_EQ(tests.Text1.text(), "2,3,4");
    EXPECT_EQ(tests.List1.ListCount(), 2);
    EXPECT_EQ(tests.List1.List(0), "1,10,20");
    EXPECT_EQ(run.scan_file(), "") << "a test writes no scan file";
    event([&] { tests.Command3.click(); });
    // The first 4 bytes are the "!G0;" that started the scan, so only what Exit (Command3) sent is
    // left: the stop "!S;".
    EXPECT_EQ(sent_since(4), "!S;");
    EXPECT_FALSE(tests.loaded());
}

// Opening sets disable_oncom; Command1 asks before resetting, where Cancel sends nothing and OK
// sends unit factors; either way scanner is 0 afterwards, so the plotter is addressed, and
// Command3 hides the dialog and clears disable_oncom.
TEST_F(ScannerDialogs, CalibrationResetGoesToTheScannerAndCancelLeavesThePlotterAddressed) {
    auto& cal = forms::get<Form24>();
    event([&] { cal.show(); });
    EXPECT_EQ(main.disable_oncom, 1);
    run.rt.host.expect_message("Are you sure you wish to Reset the Calibration ?", platform::vbCancel);
    event([&] { cal.Command1.click(); });
    EXPECT_EQ(main.scanner, 0);
    EXPECT_EQ(run.wire(), "");
    run.rt.host.expect_message("Are you sure you wish to Reset the Calibration ?", platform::vbOK);
    run.rt.host.expect_message("Calibration Reset !");
    event([&] { cal.Command1.click(); });
    EXPECT_EQ(run.wire(), "!M10000,10000;");
    EXPECT_EQ(main.scanner, 0);
    event([&] { cal.Command3.click(); });
    EXPECT_EQ(main.disable_oncom, 0);
    EXPECT_FALSE(cal.visible());
}

// With no scanner port the reset was still reported done.
TEST(ScannerCalibration, ResetWithNoScannerPortIsNotReportedDone) {
    // second_port 0 leaves no scanner port: after OK the click's event returns false, the last
    // message is "No Scanner Port Set", and nothing goes on the wire.
    ScannerRun run([](Settings& s) { s.second_port = 0; });
    auto& cal = forms::get<Form24>();
    run.rt.event([&] { cal.show(); });
    run.rt.host.expect_message("Are you sure you wish to Reset the Calibration ?", platform::vbOK);
    run.rt.host.expect_message("No Scanner Port Set");
    EXPECT_FALSE(run.rt.event([&] { cal.Command1.click(); }));
    EXPECT_EQ(run.rt.host.last_message(), "No Scanner Port Set");
    EXPECT_EQ(run.wire(), "");
    EXPECT_EQ(forms::get<Form1>().scanner, 0);
}

// With scanner set to 1 and Option2 chosen, Form4's Command1 sends only the scanner's reset.
TEST_F(ScannerDialogs, ThePlottersResetDialogResetsTheScannerWhenItIsAddressed) {
    auto& reset = forms::get<Form4>();
    main.scanner = 1;
    event([&] {
        reset.show();
        reset.Option2.click();
    });
    run.rt.host.expect_message("Calibration Reset !");
    // Marked so the clock can show that the reset did not wait.
    int64_t start = run.rt.clock.now_ms();
    event([&] { reset.Command1.click(); });
    EXPECT_EQ(run.wire(), "!M10000,10000;") << "no store command";
    EXPECT_EQ(run.rt.clock.now_ms(), start) << "and no wait";
    EXPECT_EQ(main.scanner, 0);
}

// With the current factor 1 and Text2 at "500", the first factor sent is 10000 × 500 ÷ X with the
// fraction cut off: 505 gives 9900.99, sent as 9900, and 420 gives 11904.76, sent as 11904; the
// second stays 10000. X must lie in 420 to 580 inclusive, and text after the number refuses the
// entry rather than being ignored.
TEST_F(ScannerDialogs, ScaleFactorsComeFromTheMeasuredCard) {
    struct Case {
        const char* x;
        const char* message;  // a refusal, or nullptr
        const char* command;
    };
    const Case cases[] = {
        {"505", nullptr, "!M9900,10000;"},
        {"495", nullptr, "!M10101,10000;"},
        {"420", nullptr, "!M11904,10000;"},
        {"580", nullptr, "!M8620,10000;"},
        {"419", "X measurement incorrect, range 420 to 580mm", nullptr},
        {"580.1", "X measurement incorrect, range 420 to 580mm", nullptr},
        {"505 ;IN;", "X measurement incorrect, range 420 to 580mm", nullptr},
    };
    for (const Case& c : cases) {
        auto& dialog = forms::get<Form25>();
        size_t mark = run.wire().size();
        event([&] { dialog.show(); });
        // Opening only reads the factors; Text4 shows the scanner's factor over 10000, here 1.
        EXPECT_EQ(sent_since(mark), ";!O;") << "the scanner's factors";
        EXPECT_EQ(dialog.Text4.text(), "1");
        EXPECT_EQ(main.scanner, 0);
        mark = run.wire().size();
        event([&] {
            dialog.Text1.set_text(c.x);
            dialog.Text2.set_text("500");
        });
        if (c.message) run.rt.host.expect_message(c.message);
        event([&] { dialog.Command1.click(); });
        EXPECT_EQ(sent_since(mark), c.command ? c.command : "") << c.x;
        EXPECT_EQ(dialog.loaded(), c.message != nullptr) << "a refused entry keeps the dialog open";
        event([&] { dialog.unload(); });
        // Setting the factor back to 10000 makes every case start from a factor of 1.
        run.devices->scanner.fields['O'][1] = "10000";
    }
}

namespace {

// A program with the scanner on COM2 and a pen plotter set on COM1, answering or switched off.
struct PlotterAndScanner {
    // The pen plotter is set on port 1 in the settings and connected there as its own emulated
    // device, so what it receives can be checked apart from the scanner's wire.
    explicit PlotterAndScanner(bool plotter_silent)
        : run([](Settings& s) {
              s.plotter1_port = 1;
              s.plotter_model = 1;
          }) {
        // Held as a shared pointer so the test can read plotter->received() after connecting it.
        plotter = std::make_shared<emulator::Device>(emulator::make_profile(1, 52.1));
        plotter->faults.silent = plotter_silent;
        emulator::connect(1, plotter);
    }
    ScannerRun run;
    std::shared_ptr<emulator::Device> plotter;
};

}  // namespace

// The scanner's dialogs read the scanner only: its firmware is never taken for the plotter's,
// and a plotter that is switched off does not end the program.
TEST(ScannerCalibration, TheCalibrationDialogsAskTheScannerOnlyWhateverThePlotterDoes) {
    // SCOPED_TRACE marks which plotter state a failure came from. Text4 and Text5 are fields 1 and
    // 2 over 10000 (9800 gives 0.98), and Match's Text1 is (520 − 500) ÷ 40 = 0.5 mm, the reverse
    // of the "!X" values in the Match test.
    for (bool plotter_silent : {false, true}) {
        SCOPED_TRACE(plotter_silent);
        PlotterAndScanner both(plotter_silent);
        ScannerRun& run = both.run;
        run.devices->scanner.fields['O'] = {"0", "9800", "10200", "520", "23"};
        run.devices->scanner.fields['o'] = {"1", "60", "3"};
        auto& scale = forms::get<Form25>();
        run.rt.event([&] { scale.show(); });
        EXPECT_EQ(scale.Text4.text(), "0.98");
        EXPECT_EQ(scale.Text5.text(), "1.02");
        run.rt.event([&] { scale.unload(); });
        auto& match = forms::get<Form26>();
        run.rt.event([&] { match.show(); });
        EXPECT_EQ(match.Text1.text(), "0.5");
        EXPECT_EQ(match.Text2.text(), "60");
        EXPECT_EQ(match.Text3.text(), "3");
        // One read for Scale Factors and two (";!O;" and ";!o;") for Match, all on the scanner's
        // wire and none on the plotter's.
        EXPECT_EQ(run.wire(), ";!O;;!O;;!o;");
        EXPECT_EQ(both.plotter->received(), "");
        EXPECT_FALSE(run.rt.runtime().ended());
        EXPECT_EQ(forms::get<Form1>().do_once, 0) << "the plotter's firmware is read at the next plot";
    }
}

// A scanner that does not answer leaves nothing of an earlier reply (the plotter's own factors
// and offset) to be taken for its calibration.
TEST(ScannerCalibration, ASilentScannerLeavesNothingToCorrectFrom) {
    PlotterAndScanner both(false);
    ScannerRun& run = both.run;
    auto& main = forms::get<Form1>();
    // The plotter is asked ";!O;", the same query the scanner dialogs send, so a reply to it
    // exists that could be taken up.
    run.rt.event([&] { main.version(); });  // as the first plot reads it
    ASSERT_EQ(both.plotter->received(), ";!O;");
    run.devices->scanner.silent = true;

    auto& scale = forms::get<Form25>();
    run.rt.event([&] { scale.show(); });
    // With no answer the factors show 0, and Command1 refuses to make new ones from them.
    EXPECT_EQ(scale.Text4.text(), "0");
    EXPECT_EQ(scale.Text5.text(), "0");
    run.rt.event([&] { scale.Text1.set_text("505"); });
    run.rt.host.expect_message("Calibration Factors not read from the Scanner, no new factors can be made");
    run.rt.event([&] { scale.Command1.click(); });

    auto& match = forms::get<Form26>();
    run.rt.event([&] { match.show(); });
    // Threshold and mismatch stay empty, and Command1 refuses all three entries, each with its own
    // message.
    EXPECT_EQ(match.Text2.text(), "");
    EXPECT_EQ(match.Text3.text(), "");
    run.rt.host.expect_message("X frame to Frame entry incorrect, range +/- 6mm");
    run.rt.host.expect_message("CCD Treshold entry incorrect, range 0 to 127");
    run.rt.host.expect_message("Y mis-match entry incorrect, range +/- 127 units");
    run.rt.event([&] { match.Command1.click(); });
    EXPECT_EQ(run.wire(), ";!O;;!O;;!o;") << "nothing sent to the scanner";
}

TEST_F(ScannerDialogs, ScaleFactorsAreNotMadeWithoutTheCurrentOnes) {
    // A current factor of 0 counts as not read: Command1 refuses, sends nothing and keeps the
    // dialog open.
    run.devices->scanner.fields['O'][1] = "0";
    auto& dialog = forms::get<Form25>();
    event([&] { dialog.show(); });
    size_t mark = run.wire().size();
    run.rt.host.expect_message("Calibration Factors not read from the Scanner, no new factors can be made");
    event([&] { dialog.Command1.click(); });
    EXPECT_EQ(sent_since(mark), "");
    EXPECT_TRUE(dialog.loaded());
}

// The join is sent whenever X is valid, as 500 + 40 × X mm (1.5 gives 560, −6 gives 260), while
// threshold and mismatch are sent only when changed from the 60 and 0 read on opening. Ranges: X
// ±6 mm, threshold a whole number 0 to 127, mismatch ±127; any refusal keeps the dialog open, but
// the valid entries of the same click are still sent.
TEST_F(ScannerDialogs, MatchScansSendsTheJoinAndTheChangedThresholdAndMismatch) {
    struct Case {
        const char *x, *l, *y;
        std::vector<const char*> messages;
        const char* commands;
    };
    const Case cases[] = {
        {"1.5", "60", "0", {}, "!X560;"},
        {"-6", "60", "0", {}, "!X260;"},
        {"7", "70", "-5", {"X frame to Frame entry incorrect, range +/- 6mm"}, "!L70;!Y-5;"},
        {"0", "128", "127", {"CCD Treshold entry incorrect, range 0 to 127"}, "!X500;!Y127;"},
        {"0", "2.5", "-128", {"CCD Treshold entry incorrect, range 0 to 127", "Y mis-match entry incorrect, range +/- 127 units"},
         "!X500;"},
        {"0", "0", "x", {"Y mis-match entry incorrect, range +/- 127 units"}, "!X500;!L0;"},
        {"1.5 ;IN;", "60", "0", {"X frame to Frame entry incorrect, range +/- 6mm"}, ""},
    };
    for (const Case& c : cases) {
        auto& dialog = forms::get<Form26>();
        size_t mark = run.wire().size();
        event([&] { dialog.show(); });
        EXPECT_EQ(sent_since(mark), ";!O;;!o;");
        EXPECT_EQ(dialog.Text1.text(), "0");
        EXPECT_EQ(dialog.Text2.text(), "60");
        EXPECT_EQ(dialog.Text3.text(), "0");
        mark = run.wire().size();
        event([&] {
            dialog.Text1.set_text(c.x);
            dialog.Text2.set_text(c.l);
            dialog.Text3.set_text(c.y);
        });
        for (const char* m : c.messages) run.rt.host.expect_message(m);
        event([&] { dialog.Command1.click(); });
        EXPECT_EQ(sent_since(mark), c.commands) << c.x << " " << c.l << " " << c.y;
        EXPECT_EQ(dialog.loaded(), !c.messages.empty());
        EXPECT_EQ(main.disable_oncom, 0);
        event([&] { dialog.unload(); });
        // Back to a fresh emulator's fields, so each case reads 0, 60 and 0 on opening.
        run.devices->scanner.fields = emulator::Scanner{}.fields;
    }
    // The last case was refused whole, so the join is the "!X500;" of the case before it.
    EXPECT_EQ(link().frame_join, 500) << "the last join made";
}

// Command2 sends "!T4;" and Command1 (Exit) waits for the answer: "5" is stored OK, "7" asks for a
// re-scan, another answer (here 9) is shown in the error, and no answer leaves the error's value
// empty.
TEST_F(ScannerDialogs, LightLevelCalibrationReportsItsResultOrItsTimeOut) {
    auto& dialog = forms::get<Form27>();
    struct Case {
        const char* result;
        int64_t after_ms;
        const char* message;
    };
    // A time-out first: every later "Exit" waits afresh.
    const Case cases[] = {
        {"5", 20000, "Error - Wrong/No data = "},
        {"5", 3000, "Scanned and Stored OK"},
        {"7", 3000, "Error please re-Scan"},
        {"9", 3000, "Error - Wrong/No data = 9"},
    };
    for (const Case& c : cases) {
        run.devices->scanner.ccd_result = c.result;
        run.devices->scanner.ccd_ms = c.after_ms;
        size_t mark = run.wire().size();
        event([&] {
            dialog.show();
            dialog.Command2.click();
        });
        EXPECT_EQ(sent_since(mark), "!T4;");
        // 3500 passes before Exit, so answers due at 3000 have come and the one due at 20000 has
        // not.
        run.rt.run_for(3500);
        run.rt.host.expect_message(c.message);
        int64_t before = run.rt.clock.now_ms();
        event([&] { dialog.Command1.click(); });
        // Exit must not wait past the result wait, with 20 of slack.
        EXPECT_LE(run.rt.clock.now_ms() - before, Form27::kResultWaitMs + 20);
        EXPECT_FALSE(dialog.visible());
        EXPECT_EQ(main.disable_oncom, 0);
        run.rt.run_for(20000);  // a late answer goes nowhere
    }
}

// A scan left open by start_scan must not stop the service pass: Command1 adds "!T2;" after its
// "!G600;", keeps the operator's frame width and writes the scan file anew, scaling x by 8 and y
// by 10, so "1,4,4" becomes "1,32,40".
TEST_F(ScannerDialogs, TheServiceTestScansOnePassAndSwitchesTheLamp) {
    auto& service = forms::get<Form29>();
    run.devices->scanner.card = {"1,4,4", "5,5,5"};
    event([&] { start_scan(600, 1000); });  // a scan left open
    const int32_t frame_width = cfg().frame_width;
    event([&] {
        service.show();
        service.Command1.click();
    });
    EXPECT_EQ(run.wire(), "!G600;!T2;");
    EXPECT_EQ(cfg().frame_width, frame_width) << "the plot frame is the operator's";
    EXPECT_EQ(forms::get<Form13>().scan_just_done, 255);
    run.rt.run_until([] { return !forms::get<Form21>().Timer1.timer_enabled(); }, 5000);
    EXPECT_EQ(run.scan_file(), "1,32,40\r\n5,40,50\r\n") << "the scan file was made anew, once";
    event([&] {
        service.Command3.click();
        service.Command4.click();
    });
    // The first 10 bytes are "!G600;!T2;"; Command3 and Command4 send the rest, and the lamp ends
    // off.
    EXPECT_EQ(sent_since(10), "!T1;\x1b.S");
    EXPECT_FALSE(run.devices->scanner.lamp_on);
}
