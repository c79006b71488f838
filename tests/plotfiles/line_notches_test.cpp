// Line notches: spikes taken out of the outline and plotted again after each piece or at the end,
// and a file without spikes read exactly as it is without notch removal.
#include <gtest/gtest.h>

#include <string>

#include "plotfiles/reader.h"
#include "reading.h"

using namespace plotfiles;
using namespace plotfiles_test;

namespace {

// The notch of the example: out from (100,0) to (100,50) and back, inside a line to (300,0).
const std::string kNotch = "PU0,0;PD100,0;PD100,50;PD100,0;PD200,0;PD300,0;";
const Records kOutline = {"PU,0,0", "PD,100,0", "PD,200,0", "PD,300,0"};

void remove_notches() { cfg().remove_line_notch = 1; }
void replace_at_end() {
    cfg().replace_line_notches = 1;
    cfg().notch_replace_at_end = 1;
}
void replace_per_piece() {
    cfg().replace_line_notches = 1;
    cfg().notch_replace_at_end = 0;
}

}  // namespace

TEST(LineNotches, TheSpikeLeavesTheOutlineAndIsReplayedWhenAsked) {
    expect_reads(
        {
            {kNotch + "SP0;", kOutline, [] {}, "removed, not replayed"},
            {kNotch + "SP0;", kOutline + Records{"PU,100,50", "PD,100,0", "PU,0,0"}, replace_at_end,
             "replayed at the end"},
            {kNotch, kOutline + Records{"PU,100,50", "PD,100,0", "PU,0,0"}, replace_at_end,
             "a file without SP0 still ends with its last pairs and its notches"},
            {kNotch + "!A2000;", kOutline + Records{"PU,100,50", "PD,100,0", "PU,0,0", "!A,2000,0"}, replace_at_end,
             "a feed flushes the line and keeps its own number"},
            // Each notch is plotted just before the pen-up that starts the next piece.
            {"PU0,0;PD100,0;PD100,50;PD100,0;PD200,0;PD0,0;PU1000,0;PD1100,0;PD1100,100;SP0;",
             {"PU,0,0", "PD,100,0", "PD,200,0", "PD,0,0", "PU,100,50", "PD,100,0", "PU,1000,0", "PD,1100,0",
              "PD,1100,100"},
             replace_per_piece, "replayed after each piece"},
            // The next piece starts with the pen: the notches are still cut with the knife.
            {"SP1;PU0,0;PD100,0;PD100,50;PD100,0;PD200,0;PD0,0;SP2;PU1000,0;PD1100,0;SP0;",
             {"SP,1,0", "PU,0,0", "PD,100,0", "PD,200,0", "PD,0,0", "PU,100,50", "PD,100,0", "SP,2,0", "PU,1000,0",
              "PD,1100,0"},
             replace_per_piece, "replayed after each piece before a tool change"},
            {";:ECN P1 U0,0 D100,0 D100,50 D100,0 D200,0 D0,0 P2 U1000,0 D1100,0 P0",
             {"SP,1,0", "PU,0,0", "PD,100,0", "PD,200,0", "PD,0,0", "PU,100,50", "PD,100,0", "SP,2,0", "PU,1000,0",
              "PD,1100,0"},
             replace_per_piece, "and a DMPL tool change"},
            {"PU0,0;PD100,0;PD100,50;PD100,50;PD100,0;PD200,0;PD300,0;SP0;", kOutline, [] {},
             "a repeated tip is one point"},
            {"PU0,0;PD100,0;PD100,50;PD100,0;PD150,-40;PD100,0;PD200,0;PD300,0;SP0;",
             kOutline + Records{"PU,100,50", "PD,100,0", "PU,150,-40", "PD,100,0", "PU,0,0"}, replace_at_end,
             "two spikes out of one point"},
            {"IN;SP1;" + kNotch + "SP0;",
             {"SP,1,0", "PU,0,0", "PD,200,0", "PD,400,0", "PD,600,0", "PU,200,100", "PD,200,0", "PU,0,0"},
             [] {
                 replace_at_end();
                 cfg().scale_plot = 1, cfg().scale_factor = 2;
             },
             "found on the numbers as read, plotted scaled"},
        },
        remove_notches);
}

// A spike among the last pairs before the flush is not plotted in the outline as well.
TEST(LineNotches, ASpikeJustBeforeTheFlushStaysOut) {
    const Records replay = {"PU,100,50", "PD,100,0", "PU,0,0"};
    expect_reads(
        {
            {"PU0,0;PD100,0;PD100,50;PD100,0;SP0;", Records{"PU,0,0", "PD,100,0"} + replay, replace_at_end,
             "spike the last pair"},
            {"PU0,0;PD100,0;PD100,50;PD100,0;PD200,0;SP0;", Records{"PU,0,0", "PD,100,0", "PD,200,0"} + replay,
             replace_at_end, "one pair after the spike"},
            {"PU0,0;PD100,0;PD100,50;PD100,0;SP2;PU500,0;",
             {"PU,0,0", "PD,100,0", "SP,2,0", "PU,500,0", "PU,100,50", "PD,100,0", "PU,0,0"}, replace_at_end,
             "a tool change ends the line; the notches wait for the end of the marker"},
        },
        remove_notches);
}

// With no spike in them, files read the same with notch removal on: pens, modes, feeds, labels and
// the points of relative moves stay where the file has them.
TEST(LineNotches, FilesWithoutSpikesReadAsWithoutNotchRemoval) {
    const std::string files[] = {
        "IN;SP1;PU0,0;PD100,0,100,100;SP2;PU0,0;PD50,0;PU;SP0;",
        "PU0,0;PD100,0;PR;PD10,0;PD10,0;PD-10,0;PA;PD300,300;PU;",
        "PU0,0;PD100,0;PU;PA500,500;PD;PA600,600;PU;",
        "PU0,0;PD100,0;PD200,0;FR;PD300,0;PD400,0;",
        "PU0,0;PD100,0;PD200,0;LBAB\x03PD300,0;PD300,300;",
        "PU0,0;PD100,0;PD200,0;IP1016;PD300,0;PD400,0;",
        "PU0,0;PD100,0;PD200,0;CI50;PU1000,0;PD1100,0;",
        "PU0,0;PD100,0;PD200,0;LT2;PD300,0;PD400,0;",
        ";:HAU0,0D100,0D200,0P2U500,500D600,500",
    };
    for (const std::string& file : files) {
        EXPECT_EQ(read_fresh(file,
                             [] {
                                 remove_notches();
                                 replace_at_end();
                             }),
                  read_fresh(file, [] {}))
            << file;
    }
}

TEST(LineNotches, HalfAMillionNotchesAreAllReplayed) {
    TestRuntime rt;
    remove_notches();
    replace_at_end();
    constexpr int kNotches = 500001;
    std::string file = "PU0,0;PD";
    file.reserve(kNotches * 40);
    for (int i = 1; i <= kNotches; ++i) {
        const std::string x = std::to_string(i * 10);
        file += x + ",0," + x + ",50," + x + ",0,";
    }
    file += "0,100;SP0;";
    const Records got = read_stream(rt, file);
    ASSERT_EQ(got.size(), 1u + kNotches + 1 + 2 * kNotches + 1);
    EXPECT_EQ(got[static_cast<size_t>(kNotches) + 1], "PD,0,100");
    EXPECT_EQ(got[static_cast<size_t>(kNotches) + 2], "PU,10,50");
    EXPECT_EQ(got[got.size() - 3], "PU," + std::to_string(kNotches * 10) + ",50");
    EXPECT_EQ(got.back(), "PU,0,0");
}
