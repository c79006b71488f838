// A scan from the start command to the scan file and the scan window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/form1.h"
#include "scanner/form21.h"
#include "scanner/form22.h"
#include "scanner/form32.h"
#include "scanner/scan.h"
#include "support/scanner_run.h"

namespace {

class Scan : public ::testing::Test {
protected:
    // Starts a scan of the width and runs until the receive timer stops (the card's end, a stop).
    void scan(int width, int length = 1000) {
        // Starts the scan inside an event, as a click would. The scan's end is then detected by
        // Timer1 of the scanner tests window stopping, with the wait bounded at 60000.
        rt().event([&] { start_scan(width, length); });
        rt().run_until([&] { return !tests.Timer1.timer_enabled(); }, 60000);
    }
    TestRuntime& rt() { return run.rt; }
    ScannerRun run;
    Form21& tests = forms::get<Form21>();
    Form22& progress = forms::get<Form22>();
};

}  // namespace

TEST_F(Scan, ACardBecomesTheScanFileAndFillsTheScanWindow) {
    run.devices->scanner.card = {"1,10,20", "1,110,20", "1,110,120", "5,11,21"};
    const int32_t frame_width = cfg().frame_width, frame_length = cfg().frame_length;
    // The width-six command sends "!G600;" and opens the progress window. The frame sizes read
    // before are compared afterwards, to show that the scan leaves them alone.
    rt().event([&] { run.vizor.width_six_Click(); });
    EXPECT_EQ(run.wire(), "!G600;");
    EXPECT_TRUE(run.vizor.Frame9.visible() && run.vizor.Frame11.visible());
    EXPECT_EQ(run.vizor.Text4.text(), "Scan.tmp");
    EXPECT_EQ(run.vizor.Text5.text(), "c:\\program files\\marlo");
    EXPECT_TRUE(progress.visible());
    EXPECT_EQ(progress.Text1.text(), "Waiting for Data");
    EXPECT_EQ(cfg().frame_width, frame_width) << "the plot frame is the operator's";
    EXPECT_EQ(cfg().frame_length, frame_length);
    rt().run_until([&] { return !tests.Timer1.timer_enabled(); }, 60000);
    // Each record keeps its code, with x times 8 and y times 10, so "1,110,20" is written
    // "1,880,200". The window's Text3 counts all four lines, the end record included.
    EXPECT_EQ(run.scan_file(), "1,80,200\r\n1,880,200\r\n1,880,1200\r\n5,88,210\r\n");
    EXPECT_EQ(progress.Text1.text(), "Input Point 3");
    EXPECT_FALSE(progress.visible());
    EXPECT_EQ(scan_run().scan_point_count, 0) << "the scan window's drawing counts afresh";
    auto& window = forms::get<Form32>();
    EXPECT_TRUE(window.visible());
    EXPECT_EQ(window.Text3.text(), "4");
}

TEST_F(Scan, ACardInChunksOfAnySizeGivesExactlyTheSameScanFile) {
    std::vector<std::string> card;
    std::string expected;
    // Each point is scaled by 8 and 10: for i = 1 the record "1,7,987" must be written as
    // "1,56,9870".
    for (int i = 0; i < 60; ++i) {
        card.push_back("1," + std::to_string(i * 7) + "," + std::to_string(1000 - i * 13));
        expected += "1," + std::to_string(i * 56) + "," + std::to_string((1000 - i * 13) * 10) + "\r\n";
    }
    card.push_back("5,3,4");
    expected += "5,24,40\r\n";
    run.devices->scanner.card = card;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        run.devices->scanner.seed = seed;
        // Seeds 1 to 10 give largest chunks of 2 to 11, and seeds 11 and 12 give 1 and 2, so
        // records split at many places. Each scan replaces the file with the same text.
        run.devices->scanner.max_chunk = static_cast<int>(seed % 11) + 1;
        scan(1000);
        EXPECT_EQ(run.scan_file(), expected) << "seed " << seed;
    }
}

TEST_F(Scan, RecordCodesTakeTheirOwnRoad) {
    // 8 is ignored but counted; 12 is code 2, an ordinary point.
    run.devices->scanner.card = {"1,1,1", "8,1,1", "12,3,4", "5,2,2"};
    scan(300, 500);
    // Code 8 writes nothing. "12,3,4" is written with code 2 and a scaled point. The progress
    // count is 3, one for each record before the end.
    EXPECT_EQ(run.scan_file(), "1,8,10\r\n2,24,40\r\n5,16,20\r\n");
    EXPECT_EQ(progress.Text1.text(), "Input Point 3");

    // Bed not clear: the scanner is stopped, the file stays open and later points are written.
    run.devices->scanner.card = {"1,1,1", "6,0,0"};
    // Code 6 brings this message, sends the stop and hides the progress window. Timer1 keeps
    // running and the file stays open, so code 7 brings its own message and the later points are
    // appended after the first.
    rt().host.expect_message("Bed not Clear, Please remove Card or Clean Bed");
    rt().event([&] { start_scan(300, 500); });
    rt().run_for(1000);
    EXPECT_EQ(run.wire().substr(run.wire().size() - 3), "!S;");
    EXPECT_FALSE(progress.visible());
    EXPECT_TRUE(tests.Timer1.timer_enabled());
    rt().host.expect_message("Error - Auto re-calibration of ligh level");
    run.device_sends("7,0,0\r\n1,5,5\r\n5,6,6\r\n");
    rt().run_until([&] { return !tests.Timer1.timer_enabled(); }, 5000);
    EXPECT_EQ(run.scan_file(), "1,8,10\r\n1,40,50\r\n5,48,60\r\n");
}

TEST_F(Scan, StopSendsTheStopAndClosesTheScanFile) {
    run.devices->scanner.card = {"1,1,1", "1,2,2", "1,3,3", "5,4,4"};
    run.devices->scanner.chunk_gap_ms = 100;
    run.devices->scanner.max_chunk = 2;
    // Chunks of at most two bytes, 100 apart, slow the card enough to stop it after one point.
    rt().event([&] { start_scan(1000, 1000); });
    rt().run_until([] { return scan_run().scan_point_count == 1; }, 5000);
    rt().event([&] { progress.Command1.click(); });
    // The stop follows the start on the wire. The timer stops, progress hides and disable_oncom
    // becomes 1.
    EXPECT_EQ(run.wire(), "!G1000;\x1b.S;");
    EXPECT_FALSE(tests.Timer1.timer_enabled());
    EXPECT_FALSE(progress.visible());
    EXPECT_EQ(forms::get<Form1>().disable_oncom, 1);
    EXPECT_EQ(run.scan_file(), "1,8,10\r\n") << "the points taken before the stop";
    rt().run_for(2000);
    EXPECT_EQ(run.scan_file(), "1,8,10\r\n") << "the scanner sends nothing more after the stop";
}

TEST_F(Scan, AfterTheBedClearTestAScanIsNotStartedAgain) {
    // With oncom set, start_scan sends nothing and the card's record never arrives. Records the
    // device sends unasked are still written to the scan file.
    forms::get<Form1>().oncom = 1;
    run.devices->scanner.card = {"5,1,1"};
    rt().event([&] { start_scan(600, 1000); });
    EXPECT_EQ(run.wire(), "");
    run.device_sends("1,1,1\r\n5,2,2\r\n");
    rt().run_until([&] { return !tests.Timer1.timer_enabled(); }, 5000);
    EXPECT_EQ(run.scan_file(), "1,8,10\r\n5,16,20\r\n");
}

TEST_F(Scan, PointsWithNoScanOpenAreDropped) {
    // The scanner tests window's timer runs from its loading: records there go to its display,
    // and a point of no scan writes nothing.
    rt().event([&] {
        // Loading the tests window starts its timer. A point handled while no scan file is open is
        // dropped, and file_open stays false.
        tests.load();
        handle_scan_point(1, 5, 5);
    });
    EXPECT_EQ(run.scan_file(), "");
    EXPECT_FALSE(scan_run().file_open);
}
