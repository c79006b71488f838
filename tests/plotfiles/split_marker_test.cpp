// The split marker: what lies beyond the split width is moved down by it and put behind the first
// half, further along x, with alignment marks along both cut edges.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "reading.h"

using namespace plotfiles;
using namespace plotfiles_test;

namespace {

void split_at(int32_t mm) {
    cfg().split_marker = 1;
    cfg().split_width = mm;
}

std::string record(const char* command, int x, int y) { return std::string(command) + "," + std::to_string(x) + "," + std::to_string(y); }

// One alignment mark: a triangle 800 long and 400 high, tip towards d, with its centre line.
Records mark(int x, int y, int d) {
    const int tip = y + 400 * d, mid = x + 400;
    return {record("PU", x, y),     record("PD", x + 800, y), record("PD", mid, tip), record("PD", x, y),
            record("PU", mid, y),   record("PD", mid, tip),   record("PD", mid, tip), record("PU", mid, tip)};
}

std::string split_file(const TestRuntime& rt) { return rt.read_file(platform::files::current_directory() + "split.tmp"); }

TEST(SplitMarker, TheFarHalfGoesBehindTheFirstWithMarksAlongBothCutEdges) {
    TestRuntime rt;
    split_at(800);  // S = 32000
    // A = 1000: one mark on each cut edge; the second half starts at 1000 + 1524.
    EXPECT_EQ(read_stream(rt, "PU0,0;PD1000,40000;"),
              Records({"PU,0,0", "PD,800,32000"}) + mark(0, 32000, -1) + mark(2524, 0, +1) +
                  Records({"PU,3324,0", "PD,3524,8000"}));
    EXPECT_EQ(split_file(rt), "PU,800,0\r\nPD,1000,8000\r\n");

    // A second file starts inside, at the origin: nothing of the first is cut, spilled or replayed.
    EXPECT_EQ(read_stream(rt, "PD100,100;PD200,200;"), Records({"PD,100,100", "PD,200,200"}));
}

TEST(SplitMarker, MarksEvery20000UnitsAlongAMarkerOf50000) {
    TestRuntime rt;
    split_at(800);
    EXPECT_EQ(read_stream(rt, "PU0,0;PD50000,0;PD50000,40000;"),
              Records({"PU,0,0", "PD,50000,0", "PD,50000,32000"}) + mark(0, 32000, -1) + mark(20000, 32000, -1) +
                  mark(40000, 32000, -1) + mark(51524, 0, 1) + mark(71524, 0, 1) + mark(91524, 0, 1) +
                  Records({"PU,101524,0", "PD,101524,8000"}));
}

TEST(SplitMarker, AfterAnAdvanceTheSecondHalfFollowsAPaperFeed) {
    TestRuntime rt;
    split_at(800);
    // The advance makes A (5000 + 500) larger than B (1000): marks behind the origin, then the
    // feeds; the spill is replayed where it lies.
    EXPECT_EQ(read_stream(rt, "PU0,0;PD1000,40000;!A5000;PU0,0;PD500,0;"),
              Records({"PU,0,0", "PD,800,32000", "!A,5000,0", "PU,0,0", "PD,500,0"}) + mark(-5500, 32000, -1) +
                  mark(1524, 0, 1) + Records({"!A,1524,0", "!B,20000,0", "PU,800,0", "PD,1000,8000", "!A,5000,0"}));
}

TEST(SplitMarker, CommandsAreKeptForBothHalvesAndPunchesGoWithTheirHalf) {
    TestRuntime rt;
    split_at(800);
    const Records halves = mark(0, 32000, -1) + mark(2524, 0, 1);
    // A tool change after the first spill is stored and replayed as it is: its number is no x.
    EXPECT_EQ(read_stream(rt, "PU0,0;PD1000,40000;SP2;PU0,0;PD10,0;"),
              Records({"PU,0,0", "PD,800,32000", "SP,2,0", "PU,0,0", "PD,10,0"}) + halves +
                  Records({"PU,3324,0", "PD,3524,8000", "SP,2,0"}));
    // The second half starts with the tool its first stroke was drawn with, not with the one the
    // first half ended with.
    EXPECT_EQ(read_stream(rt, "SP2;PU0,0;PD1000,40000;SP1;PU0,0;PD10,0;"),
              Records({"SP,2,0", "PU,0,0", "PD,800,32000", "SP,1,0", "PU,0,0", "PD,10,0"}) + halves +
                  Records({"SP,2,0", "PU,3324,0", "PD,3524,8000", "SP,1,0"}));
    // A punch beyond the split is made once, in the second half, where its piece went.
    EXPECT_EQ(read_stream(rt, "PU0,0;PD1000,40000;!*500,35000;!*500,1000;"),
              Records({"PU,0,0", "PD,800,32000", "!*,500,1000"}) + halves +
                  Records({"PU,3324,0", "PD,3524,8000", "!*,3024,3000"}));
}

// The far half is held until the end of the file and then stored: it counts against the store
// from the start, and a file whose halves together would overflow it is refused as soon as they
// do, with the store's message (a coordinate out of range further on is never reached), and
// leaves no spill file.
TEST(SplitMarker, AFarHalfBeyondWhatTheStoreHoldsRefusesTheFileAtOnce) {
    TestRuntime rt;
    split_at(100);
    cfg().line_type_gap = cfg().line_type_length = 200;
    rt.host.expect_message("File C:\\marlo_plot_files\\test.plt needs more than 2000001 vectors and cannot be plotted");
    // Three dashed lines of 7.5 km across the paper, each within what the store holds.
    EXPECT_EQ(read_stream(rt, "IN;SP1;LT3;PU100,100;PR;PD0,301001000;PD0,301001000;PD0,301001000;LT;PD0,1500000000;"),
              Records{});
    EXPECT_FALSE(platform::files::exists(platform::files::current_directory() + "split.tmp"));
    EXPECT_EQ(read_stream(rt, "PU0,0;PD1000,3000;"), Records({"PU,0,0", "PD,1000,3000"})) << "the next file";
}

TEST(SplitMarker, AMarkerWithinTheSplitWidthIsLeftWhole) {
    TestRuntime rt;
    split_at(800);
    EXPECT_EQ(read_stream(rt, "PU0,0;PD1000,32000;PU0,0;"), Records({"PU,0,0", "PD,1000,32000", "PU,0,0"}));
    EXPECT_FALSE(platform::files::exists(platform::files::current_directory() + "split.tmp"));
}

}  // namespace
