// Digitiser presses on the second port, drawn in the Vizor window; the port shared with the scanner.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "emulator/second_port.h"
#include "platform/convert.h"
#include "scanner/form21.h"
#include "scanner/form27.h"
#include "scanner/scan.h"
#include "support/scanner_run.h"

namespace {

using emulator::digitiser_packet;

// Every test here reads the digitiser in packet form (digitiser_mode 2).
class Digitiser : public ::testing::Test {
protected:
    Digitiser() : run([](Settings& s) { s.digitiser_mode = 2; }) {}

    // The lines drawn on the Vizor window: where they end, and their colour.
    std::vector<std::tuple<double, double, int32_t>> lines() const {
        // Only Line ops are kept, each as its end point and colour.
        std::vector<std::tuple<double, double, int32_t>> out;
        for (const auto& op : run.vizor.Picture1.ops())
            if (op.kind == platform::DrawOp::Kind::Line) out.emplace_back(op.x2, op.y2, op.color);
        return out;
    }
    // A tablet point where the window's view transform puts it.
    std::tuple<double, double, int32_t> at(double x, double y, int32_t colour) const {
        const Form13& v = run.vizor;
        // Scales the tablet point and adds the margin, multiplies by zoom, rounds half to even and
        // adds the centre; y is measured up from the bottom, so it is taken from the client height
        // first.
        auto px = platform::round_half_even((x * v.show_scale + v.view_margin_x) * v.zoom) + v.centx;
        auto py = platform::round_half_even((v.client_height() - (y * v.show_scale + v.view_margin_y)) * v.zoom) + v.centy;
        return {px, py, colour};
    }
    void press(const std::string& bytes) {
        // 20 of the runtime's clock lets the port's bytes be read before the test looks.
        run.device_sends(bytes);
        run.rt.run_for(20);
    }
    ScannerRun run;
};

}  // namespace

TEST_F(Digitiser, APressIsShownAndDrawnInItsButtonsColour) {
    // Zoom 2 and centre 300 make the expected point depend on the whole view transform.
    run.vizor.zoom = 2;
    run.vizor.centx = 300;
    press("\x99\x0a\x02\x14\x01");
    EXPECT_EQ(run.vizor.Text10.text(), "1,264,147");
    using Lines = std::vector<std::tuple<double, double, int32_t>>;
    EXPECT_EQ(lines(), (Lines{at(264, 147, 0xFF0000)}));

    // A press identical to the last one is dropped; the next chunk's first packet has the same
    // point but another button, so it is drawn.
    press("\x99\x0a\x02\x14\x01");
    EXPECT_EQ(lines().size(), 1u) << "the same press again is not drawn twice";
    press(digitiser_packet(154, 264, 147) + digitiser_packet(155, 10, 20) + digitiser_packet(156, 30, 40));
    EXPECT_EQ(lines(), (Lines{at(264, 147, 0xFF0000), at(264, 147, 0xFFFFFF), at(10, 20, 0x00FFFF), at(30, 40, 0x00FF00)}))
        << "every packet of one chunk";
    EXPECT_EQ(run.vizor.color, 0) << "the drawing's own colour is left as it was";
    // Button 130 has no number: Text10 starts with an empty field and the line takes colour 0.
    press(digitiser_packet(130, 1, 1));
    EXPECT_EQ(run.vizor.Text10.text(), ",1,1");
    EXPECT_EQ(std::get<2>(lines().back()), 0) << "an unknown button draws black";
}

TEST_F(Digitiser, FourBytesWaitForTheFifth) {
    std::string p = digitiser_packet(153, 5, 6);
    // The four bytes are held until the fifth arrives, and nothing is shown meanwhile.
    press(p.substr(0, 4));
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(run.vizor.Text10.text(), "0,0,0");
    press(p.substr(4));
    EXPECT_EQ(run.vizor.Text10.text(), "1,5,6");
}

TEST_F(Digitiser, WhileAScanRunsThePortsBytesGoToTheScannerOnly) {
    // The card comes in chunks 50 apart, so a press at 250 lands among them; each record scales x
    // by 8 and y by 10, "1,1,1" giving "1,8,10".
    run.devices->scanner.card = {"1,1,1", "1,2,2", "5,3,3"};
    run.devices->scanner.chunk_gap_ms = 50;
    run.rt.event([&] { run.vizor.width_six_Click(); });
    run.rt.run_for(250);
    press(digitiser_packet(153, 264, 147));
    run.rt.run_until([] { return !forms::get<Form21>().Timer1.timer_enabled(); }, 5000);
    // The press may have cut a record in two: that record is lost, and no wrong point is made.
    const std::string file = run.scan_file();
    EXPECT_TRUE(file == "1,8,10\r\n1,16,20\r\n5,24,30\r\n" || file == "1,16,20\r\n5,24,30\r\n" ||
                file == "1,8,10\r\n5,24,30\r\n")
        << file;
    EXPECT_EQ(run.vizor.Text10.text(), "0,0,0") << "no press reached the digitiser";
    EXPECT_TRUE(lines().empty());
    press(digitiser_packet(153, 264, 147));
    EXPECT_EQ(run.vizor.Text10.text(), "1,264,147") << "after the card, the digitiser has the port again";
}

TEST_F(Digitiser, WhileTheLightLevelCalibrationWaitsPressesDoNotTakeItsAnswer) {
    auto& ccd = forms::get<Form27>();
    // The answer comes at 1000 while the window waits; Text10 still at "0,0,0" after 2000 shows it
    // was not read as a press, and Exit still gets it.
    run.devices->scanner.ccd_ms = 1000;
    run.rt.event([&] {
        ccd.show();
        ccd.Command2.click();
    });
    run.rt.run_for(2000);
    EXPECT_EQ(run.vizor.Text10.text(), "0,0,0");
    run.rt.host.expect_message("Scanned and Stored OK");
    run.rt.event([&] { ccd.Command1.click(); });
}

TEST_F(Digitiser, ClosingTheLightLevelWindowWithoutExitGivesThePortBack) {
    auto& ccd = forms::get<Form27>();
    run.rt.event([&] {
        ccd.show();
        ccd.Command2.click();
    });
    run.rt.run_for(4000);
    run.rt.event([&] { ccd.unload(); });  // its close box
    // With the window gone the digitiser reads presses again.
    press(digitiser_packet(153, 264, 147));
    EXPECT_EQ(run.vizor.Text10.text(), "1,264,147");
}

// A new installation reads the text form, and the emulated tablet sends it unless told otherwise.
TEST(DigitiserText, ANewInstallationReadsThePressesTheEmulatedTabletSends) {
    for (bool packets : {false, true}) {
        // Mode 0 reads the text form, shown letter first ("A,264,147"); mode 2 with packets shows
        // the button number.
        ScannerRun run([&](Settings& s) { s.digitiser_mode = packets ? 2 : 0; });  // 0: a new installation's
        run.devices->digitiser_packets = packets;
        run.devices->press(1, 264, 147, run.rt.clock.now_ms());
        run.rt.run_for(20);
        EXPECT_EQ(run.vizor.Text10.text(), packets ? "1,264,147" : "A,264,147");
    }
}

TEST(DigitiserText, TheTextFormIsShownButNotDrawn) {
    ScannerRun run;
    // A letter, then x and y, each followed by a comma; it is shown in Text10 but draws no line.
    run.device_sends("A100,200,");
    run.rt.run_for(20);
    EXPECT_EQ(run.vizor.Text10.text(), "A,100,200");
    for (const auto& op : run.vizor.Picture1.ops()) EXPECT_NE(op.kind, platform::DrawOp::Kind::Line);
}
