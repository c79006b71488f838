/*
 * Tests how the reader turns plot streams into stored records, each written as a "command,x,y"
 * string, and what reader fields hold afterwards. Streams go through read_stream on a TestRuntime,
 * or through expect_reads with a list of cases. Settings set through cfg() and hooks set on
 * window_links() before a read decide how that read goes. record_info captures the captions the
 * reader shows, so detected format and resolution can be checked beside the records.
 */
#include <gtest/gtest.h>

#include <map>

#include "plotfiles/reader.h"
#include "reading.h"

using namespace plotfiles;
using namespace plotfiles_test;

namespace {
// The map is static so the capture-free lambda can write into it. Clearing it on each call drops
// captions left by an earlier case. The caller gets a reference, so captions shown during a later
// read appear in it.
std::map<InfoLabel, std::string>& record_info() {
    static std::map<InfoLabel, std::string> shown;
    shown.clear();
    window_links().show_info = [](InfoLabel which, const std::string& text) { shown[which] = text; };
    return shown;
}
}  // namespace

// In the second case, PR makes 50,0 land at 100+50 = 150,100 and 0,50 at 150,150; PA then takes
// 0,0 as absolute. FR stores an !G record carrying the x reached, 500. With IP1016 the 1000 is
// stored as 1016, while IP0,0,1000,1000 leaves it unchanged.
TEST(Interpreter, FeedsAndRelativeMoves) {
    expect_reads({
        {"!A2000;", {"!A,2000,0"}},
        {"IN;SP1;PU100,100;PR;PD50,0,0,50;PA;PD0,0;", {"SP,1,0", "PU,100,100", "PD,150,100", "PD,150,150", "PD,0,0"}},
        {"PU100,100;PR;PD50,0;IN;PD10,10;", {"PU,100,100", "PD,150,100", "PD,10,10"}},  // IN ends PR
        // Further numbers after a feed only lift the pen.
        {"PD10,10;!B300,400,500;PD20,20;", {"PD,10,10", "!B,300,0", "PD,20,20"}},
        {"PD10,10;PG;PD20,20;", {"PD,10,10", "PD,20,20"}},
        {"PD500,0;FR;", {"PD,500,0", "!G,500,0"}},
        {"!*100,200;", {"!*,100,200"}},
        {"IP1016;PD1000,0;", {"PD,1016,0"}},
        {"IP0,0,1000,1000;PD1000,0;", {"PD,1000,0"}},
    });
}

// Relative moves left on by one file do not carry into the next, nor does its last point.
TEST(Interpreter, EveryFileStartsAbsoluteAtTheOrigin) {
    // One runtime is kept across all four reads, so any state that leaks from one file into the
    // next would show up here.
    TestRuntime rt;
    read_stream(rt, "IN;SP1;PU100,100;PR;PD50,0;");
    // X100Y200 is stored as 1016,2032 from the origin, even though the previous file left PR on at
    // 150,100.
    EXPECT_EQ(read_stream(rt, "H1*M19*X100Y200*"), Records({"PD,1016,2032"}));
    read_stream(rt, "IN;PU100,100;PR;");
    // The leftover PR is not carried over, so the first PD10,0 is absolute. Only the PR in this
    // file makes the next 10,0 land at 20,0.
    EXPECT_EQ(read_stream(rt, "SP1;PD10,0;PR;PD10,0;"), Records({"SP,1,0", "PD,10,0", "PD,20,0"}));
}

// The file reaches x 1000 before the feed, and 300 after it. The total is the feed offset plus the
// extent after it: 2000 + 300 = 2300.
TEST(Interpreter, AFeedMovesTheAdvanceOffset) {
    TestRuntime rt;
    auto& r = reader();
    read_stream(rt, "PD1000,500;!A2000;PD300,0;");
    EXPECT_EQ(r.advance_offset, 2000);
    EXPECT_EQ(r.file_extent_x, 1000);
    EXPECT_EQ(r.advance_extent_x, 300);
    EXPECT_EQ(r.total_extent_x, 2300);
}

// The cases show stored units of 1016 per inch. For example, 100 steps of 0.005 inch come to 100 ×
// 0.005 × 1016 = 508, and 100 steps of 0.001 inch come to 101.6, stored as 102.
TEST(Interpreter, DmplAfterItsMarkWithItsUnits) {
    struct Case {
        const char* stream;
        const char* resolution;
        Records want;
    } cases[] = {
        {";: EC5 A D 100,200 U 300,300 D", "0.005 inch", {"PD,508,1016", "PU,1524,1524"}},
        {";: EC1 A D 100,200 ", "0.001 inch", {"PD,102,203"}},
        {";: EC2 A D 100,200 ", "0.0025 inch", {"PD,254,508"}},
        {";:H A D 100,200 ", "0.0025 inch", {"PD,254,508"}},
        {";: EC5 CM A D 100,200 ", "0.1mm", {"PD,400,800"}},
        {";: EC5 A P2 D 10,10 P0 A 20,20 ", "0.005 inch", {"SP,2,0", "PD,51,51", "PU,102,102"}},
    };
    for (const auto& c : cases) {
        TestRuntime rt;
        auto& shown = record_info();
        EXPECT_EQ(read_stream(rt, c.stream), c.want) << c.stream;
        EXPECT_EQ(shown[InfoLabel::Format], "DMPL") << c.stream;
        EXPECT_EQ(shown[InfoLabel::Resolution], c.resolution) << c.stream;
        EXPECT_EQ(reader().file_language, 1);
    }
}

// Each case starts from a new runtime with its own plotter_model, because with model 5 the same
// blocks store an extra SP,1,0 first. X1000 under G71 is stored as 4000. X100 with no G71 is
// stored as 1016.
TEST(Interpreter, GerberBlocks) {
    struct Case {
        const char* stream;
        int16_t model;
        Records want;
    } cases[] = {
        {"H1*G71*M19*X1000Y2000*M0*", 1, {"PD,4000,8000"}},
        {"H1*G71*M19*X1000Y2000*M0*", 5, {"SP,1,0", "PD,4000,8000"}},
        {"H1*M19*X100Y200*X300*Y400*M15*X0Y0*", 1, {"PD,1016,2032", "PD,3048,2032", "PD,3048,4064", "PU,0,0"}},
        {"H1*M19*X100Y200*ZX500Y300*", 1, {"PD,1016,2032", "PD,1016,3048"}},  // Z skips the next X
        {"H1*G70*D2*X10Y10*D1*X20Y10*M19*X30Y10*", 5,
         {"PU,102,102", "SP,2,0", "SP,1,0", "PU,203,102", "PD,305,102"}},
    };
    for (const auto& c : cases) {
        TestRuntime rt;
        cfg().plotter_model = c.model;
        auto& shown = record_info();
        EXPECT_EQ(read_stream(rt, c.stream), c.want) << c.stream;
        EXPECT_EQ(shown[InfoLabel::Format], "Gerber") << c.stream;
        EXPECT_EQ(shown[InfoLabel::Resolution], "0.01 inch") << c.stream;
    }
}

// With model 5 and blade_type 1, an M43 at X10Y20 is stored as a punch record at 40,80 rather than
// as a move.
TEST(Interpreter, GerberPunchOnTheSinglePlyCutter) {
    TestRuntime rt;
    cfg().plotter_model = 5;
    cfg().blade_type = 1;
    EXPECT_EQ(read_stream(rt, "H1*G71*M43*X10Y20*"), Records({"!*,40,80"}));
}

// All cases share one runtime, so each stream acts on what the previous ones left. LT7 and a bare
// LT both bring line_type back to 0. SI0,0 and a bare SI both give 28 by 25.
TEST(Interpreter, LabelAndLineParameters) {
    TestRuntime rt;
    auto& r = reader();
    struct Case {
        const char* stream;
        int32_t width, height, line_type;
    } cases[] = {
        {"SI0.2,0.3;", 20, 20, 0}, {"SI0,0;", 28, 25, 0}, {"SI;", 28, 25, 0},
        {"SI0.5,1.5;", 50, 100, 0}, {"SI1.5,0.5;", 150, 34, 0},  // halves to the even neighbour
        {"LT3;", 28, 25, 3},       {"LT3;LT7;", 28, 25, 0}, {"LT3;LT;", 28, 25, 0},
    };
    for (const auto& c : cases) {
        read_stream(rt, c.stream);
        EXPECT_EQ(r.char_width, c.width) << c.stream;
        EXPECT_EQ(r.char_height, c.height) << c.stream;
        EXPECT_EQ(r.line_type, c.line_type) << c.stream;
    }
    // DI0,0 still marks the direction as set, with run 1 and rise 0.
    read_stream(rt, "LO4;DI0,0;");
    EXPECT_EQ(r.label_origin, 4);
    EXPECT_EQ(r.di_run, 1.0);
    EXPECT_EQ(r.di_rise, 0.0);
    EXPECT_EQ(r.label_direction_set, 1);
}

// The hook counts calls, so the test proves that the input window turns frame breaks off exactly
// once. display_extent_x takes the window's right edge, 5000, even though the pen moves on to
// 8000.
TEST(Interpreter, AnInputWindowTurnsFrameBreaksOff) {
    TestRuntime rt;
    int frame_breaks_off = 0;
    window_links().frame_breaks_off = [&] { ++frame_breaks_off; };
    read_stream(rt, "IW0,0,5000,4000;PD8000,0;");
    EXPECT_EQ(frame_breaks_off, 1);
    EXPECT_EQ(reader().carried.input_window_on, 1);
    EXPECT_EQ(reader().carried.display_extent_x, 5000);
}

// After SP0, PA5,5 is stored as a pen-up move. With substitute_punch on, SP3 is stored as pen 1
// while SP2 is kept as it is. With change_drill_tool on, the expected records are SP,2, SP,3 and
// SP,1.
TEST(Interpreter, PenSelection) {
    expect_reads({
        {"SP2;PD1,1;SP0;PA5,5;", {"SP,2,0", "PD,1,1", "PU,5,5"}},
        {"SP3;", {"SP,1,0"}, [] { cfg().substitute_punch = 1; }},
        {"SP2;", {"SP,2,0"}, [] { cfg().substitute_punch = 1; }},
        {"IN;SP1;SP3;DI1,0;", {"SP,2,0", "SP,3,0", "SP,1,0"}, [] { cfg().change_drill_tool = 1; }},
    });
}

// 1210 is made up of the marker's extent of 1000, a 200 gap for marker_space 5, and the move of
// 10.
TEST(Interpreter, MergeCommandStartsTheNextMarkerBeyondThisOne) {
    TestRuntime rt;
    cfg().marker_space = 5;
    EXPECT_EQ(read_stream(rt, "PD1000,0;LM;PD10,0;"), Records({"PD,1000,0", "PD,1210,0"}));
}

// Feeds are halved only while scaling_on returns true. For the second feed, 1001 × 0.5 = 500.5 is
// stored as 500.
TEST(Interpreter, ScaledFeedsWhileTheViewerScales) {
    TestRuntime rt;
    cfg().scale_factor = 0.5;
    window_links().scaling_on = [] { return true; };
    EXPECT_EQ(read_stream(rt, "!A2000;!G1001;"), Records({"!A,1000,0", "!G,500,0"}));
}
