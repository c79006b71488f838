#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "support/heap_use.h"
#include "writing.h"

using namespace plotfiles;
using namespace plotfiles_test;

namespace {
// A run with frame breaks in force at the new-installation length of 20000 units (500 mm).
struct FrameRun : WriterRun {
    explicit FrameRun(int model = 1) : WriterRun(model) { viewer.frame_break = 255; }
};
}  // namespace

TEST(FrameBreaks, AMoveIsCutAtTheFrameEdgeAndTheRestPlottedInTheNextFrame) {
    FrameRun run;
    EXPECT_EQ(run.write({"PU,0,0", "PD,30000,1000"}),
              Lines({"!Z0;", "!B30400;", "PU0,0;", "PD20000,667;", "!G20000;", "PU0,667;", "PD10000,1000;",
                     "!A10000;", "PU0,0;", "SP0;"}));
    EXPECT_EQ(run.viewer.frames_made, 1);
    EXPECT_EQ(run.w.frame_number, 2);
}

TEST(FrameBreaks, ADrawingWithinTheFrameIsNotFramed) {
    FrameRun run;
    EXPECT_EQ(run.write({"PU,0,0", "PD,20000,5", "PU,0,0"}),
              Lines({"!Z0;", "!B30400;", "PU0,0;", "PD20000,5;", "PU0,0;", "PU0,0;", "SP0;"}));
    EXPECT_EQ(run.viewer.frames_made, 0);
    EXPECT_EQ(run.w.frame_number, 0);
}

TEST(FrameBreaks, CrossingPointsRoundHalvesToEven) {
    // From (0,0) to (40000,1): the edge is crossed at y = 0.5, written 0; from (0,3) to (40000,4)
    // at 3.5, written 4.
    FrameRun run;
    EXPECT_EQ(run.write({"PU,0,0", "PD,40000,1", "PU,0,3", "PD,40000,4"}),
              Lines({"!Z0;", "!B30400;", "PU0,0;", "PD20000,0;", "PU0,3;", "PD20000,4;", "!G20000;", "PU0,0;",
                     "PD20000,1;", "PU0,4;", "PD20000,4;", "!A20000;", "PU0,0;", "SP0;"}));
}

TEST(FrameBreaks, AMoveBackIntoTheFrameLeavesItsOuterPartToTheNextFrame) {
    FrameRun run;
    EXPECT_EQ(run.write({"PU,25000,0", "PD,15000,1000"}),
              Lines({"!Z0;", "!B30400;", "PU20000,500;", "PD15000,1000;", "!G20000;", "PU5000,0;", "PD0,500;",
                     "!A5000;", "PU0,0;", "SP0;"}));
}

TEST(FrameBreaks, AMarkerOfThreeFramesIsReplayedFrameByFrame) {
    FrameRun run;
    EXPECT_EQ(run.write({"PU,0,100", "PD,50000,100", "PD,50000,200"}),
              Lines({"!Z0;", "!B30400;", "PU0,100;", "PD20000,100;", "!G20000;", "PU0,100;", "PD20000,100;",
                     "!G20000;", "PU0,100;", "PD10000,100;", "PD10000,200;", "!A10000;", "PU0,0;", "SP0;"}));
}

// The second frame's entry move finds the tool changed since the last spilled one; a spill that
// holds only that tool change makes no frame of its own (no "!G20000;SP2;!A0;" at the end).
TEST(FrameBreaks, ToolChangesAreWrittenInTheirFrameAndAgainWhereTheirMovesSpill) {
    FrameRun run(6);
    EXPECT_EQ(run.write({"SP,2,0", "PU,0,0", "PD,30000,0", "SP,1,0", "PU,0,100", "PD,30000,100"}),
              Lines({"!Z0;", "SP2;", "PU0,0;", "PD20000,0;", "SP1;", "PU0,100;", "PD20000,100;", "!G20000;",
                     "PU0,0;", "SP2;", "PU0,0;", "PD10000,0;", "SP1;", "PU0,100;", "PD10000,100;", "!A10000;",
                     "PU0,0;", "PU0,0;", "SP0;"}));
}

// A punch is made in the frame it lies in, like the moves round it, not out of the cutter's reach in
// the first frame.
TEST(FrameBreaks, PunchesAreMadeInTheirOwnFrame) {
    for (bool forward : {true, false}) {
        FrameRun run(5);
        run.w.forward_spills = forward;
        EXPECT_EQ(run.write({"PU,0,0", "PD,1000,0", "!*,500,300", "!*,30000,500", "!*,45000,700"}),
                  Lines({"!Z0;", "PU0,0;", "PD1000,0;", "PU500,300;", "!*500,300;", "!G20000;", "PU10000,500;",
                         "!*10000,500;", "!G20000;", "PU5000,700;", "!*5000,700;", "!A5000;", "PU0,0;", "SP0;"}))
            << (forward ? "stretches handed on" : "record by record");
        EXPECT_EQ(run.viewer.frames_made, 1);
    }
}

// A plot that would need more frames than any sheet could hold (a stray far point, a frame
// length of 1) is refused whole: a message, and no stream to send, not even the last one.
TEST(FrameBreaks, APlotOfMoreFramesThanAnySheetHoldsIsRefused) {
    const std::string message =
        "The plot needs more than 100000 frames, more than any sheet could hold, and was not written: look for a "
        "stray point far out in the file, and check the Frame Break length";
    struct Case {
        int32_t length;
        std::vector<std::string> store;
    } cases[] = {
        {20000, {"PU,0,0", "PD,2147483647,0", "PU,0,0"}},
        {20000, {"PU,0,0", "PD,2000000001,0", "PU,0,0"}},
        {1, {"PU,0,0", "PD,999999989,0", "PU,0,0"}},
        {1, {"SP,1,0", "PU,2000,0", "PD,100001,5"}},
    };
    for (const auto& c : cases) {
        FrameRun run;
        cfg().frame_break_length = c.length;
        run.rt.write_file(kPlotStream, "PU0,0;\r\n");
        run.store(c.store);
        run.rt.host.expect_message(message);
        EXPECT_FALSE(run.w.write_plot_output(kPlotStream)) << c.store[1];
        EXPECT_FALSE(std::filesystem::exists(run.rt.host_path(kPlotStream))) << c.store[1];
        EXPECT_EQ(run.rt.host.pending_answers(), 0u) << c.store[1];
        run.press_plot();
        EXPECT_EQ(run.write({"SP,1,0"}), Lines({"!Z0;", "!B30400;", "PU0,0;", "SP0;"})) << "the plot after it";
    }
    // Exactly the most frames are written: 2000000000 units are 100000 frames of 20000.
    FrameRun run;
    const Lines lines = run.write({"PU,0,0", "PD,2000000000,0", "PU,0,0"});
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "!G20000;"), 99999);
    EXPECT_EQ(Lines(lines.end() - 4, lines.end()), Lines({"PD20000,0;", "!A20000;", "PU0,0;", "SP0;"}));
}

// Long strokes each crossing many frames, all within the frame cap, cut into a stream of hundreds
// of megabytes (days at the line rate, and the memory to hold it while it is made): refused
// whole in the same way, at a cost in memory within twice the bound, and the plot after it is
// written as usual. Tried on a bound of 4 MB; refused_plots_bench measures the program's own.
TEST(FrameBreaks, APlotOfMoreCommandsThanAnySheetHoldsIsRefused) {
    const std::string message =
        "The plot needs more than 4 MB of plotter commands, more than any sheet could hold, and was not written: "
        "look for long lines far out in the file, and check the Frame Break length";
    struct Case {
        const char* name;
        int32_t length;  // the frame break length
        int32_t stroke;  // 2,000 strokes this long, side by side
    };
    for (const Case& c : {Case{"1 mm frames, 99,975 of them", 40, 3999000}, Case{"500 mm frames", 20000, 99999999}}) {
        SCOPED_TRACE(c.name);
        FrameRun run;
        run.w.most_stream_bytes = 4000000;
        cfg().frame_break_length = c.length;
        run.rt.write_file(kPlotStream, "PU0,0;\r\n");
        std::vector<std::string> strokes;
        for (int i = 0; i < 2000; ++i) {
            const std::string y = std::to_string(40 * i);
            strokes.push_back("PU,0," + y);
            strokes.push_back("PD," + std::to_string(c.stroke) + "," + y);
        }
        run.store(strokes);
        run.rt.host.expect_message(message);
        heap_use::reset_peak();
        const size_t held_before = heap_use::held();
        EXPECT_FALSE(run.w.write_plot_output(kPlotStream));
        EXPECT_LE(heap_use::peak() - held_before, 2 * run.w.most_stream_bytes) << "what the refusal costs";
        EXPECT_FALSE(std::filesystem::exists(run.rt.host_path(kPlotStream))) << "no stream to send, not even the last";
        EXPECT_TRUE(run.w.stream().empty());
        EXPECT_EQ(run.rt.host.pending_answers(), 0u);
        run.press_plot();
        EXPECT_EQ(run.write({"SP,1,0"}), Lines({"!Z0;", "!B30400;", "PU0,0;", "SP0;"})) << "the plot after it";
    }
}

namespace {
// One short segment in each frame of 20000 units, at heights that differ from frame to frame.
std::vector<std::string> one_segment_a_frame(int frames) {
    std::vector<std::string> store;
    for (int k = 0; k < frames; ++k) {
        const int x = k * 20000 + 7000, y = 1000 + k * 37 % 3000;
        store.push_back("PU," + std::to_string(x) + "," + std::to_string(y));
        store.push_back("PD," + std::to_string(x + 150) + "," + std::to_string(y + 40));
    }
    return store;
}
}  // namespace

// 50,000 frames, each drawing its own segment after the frame advance, as clipping record by
// record gives it (the same generator over 1,500 frames is compared with that way itself).
TEST(FrameBreaks, FiftyThousandFramesOfOneSegmentEach) {
    const int frames = 50000;
    Lines want = {"!Z0;", "!B30400;"};
    for (int k = 0; k < frames; ++k) {
        if (k > 0) want.push_back("!G20000;");
        const int y = 1000 + k * 37 % 3000;
        want.push_back("PU7000," + std::to_string(y) + ";");
        want.push_back("PD7150," + std::to_string(y + 40) + ";");
    }
    for (const char* line : {"!A7150;", "PU0,0;", "SP0;"}) want.push_back(line);
    FrameRun run;
    EXPECT_TRUE(run.write(one_segment_a_frame(frames)) == want);
    EXPECT_EQ(run.w.frame_number, frames);

    auto write = [](bool forward) {
        FrameRun each;
        each.w.forward_spills = forward;
        return each.write(one_segment_a_frame(1500));
    };
    EXPECT_EQ(write(true), write(false));
}

TEST(FrameBreaks, StartPointSkipsEarlierFramesButCountsThem) {
    {
        FrameRun run;
        run.viewer.starting_point = 2;
        EXPECT_EQ(run.write({"PU,0,0", "PD,50000,0"}),
                  Lines({"!B30400;", "PU0,0;", "PD10000,0;", "!A10000;", "PU0,0;", "SP0;"}));
        EXPECT_EQ(run.w.frame_number, 3);
    }
    {
        // The autofeed cutter's return to the origin follows every frame end, written or not; the
        // tool selected in a skipped frame is not selected again.
        FrameRun run(6);
        run.viewer.starting_point = 2;
        EXPECT_EQ(run.write({"SP,1,0", "PU,0,0", "PD,50000,0"}),
                  Lines({"PU0,0;", "PU0,0;", "PU0,0;", "PD10000,0;", "!A10000;", "PU0,0;", "PU0,0;", "SP0;"}));
    }
}

TEST(FrameBreaks, FramePauseWaitsAtEveryFrameEnd) {
    FrameRun run;
    cfg().frame_pause = 1;
    run.rt.host.expect_message("Frame end - Paused\rClick OK for next Frame");
    run.rt.host.expect_message("Frame end - Paused\rClick OK for next Frame");
    run.write({"PU,0,0", "PD,30000,0"});
    EXPECT_EQ(run.rt.host.messages().size(), 2u);
}

TEST(FrameBreaks, TheOutputDataBoxKeepsTheFullestFrame) {
    FrameRun run;
    run.viewer.Text12.set_text("0");
    std::vector<std::string> store = {"PU,0,0"};
    for (int i = 1; i <= 30; ++i) store.push_back("PD," + std::to_string(i * 100) + ",0");
    store.push_back("PD,30000,0");
    run.write(store);
    EXPECT_EQ(run.viewer.Text12.text(), "2");  // 31 moves in the first frame: 31 / 13 = 2
}

TEST(FrameBreaks, ALengthOfZeroOrBelowWritesWithoutFramesAndTellsOnce) {
    for (int32_t length : {0, -40}) {
        FrameRun run;
        cfg().frame_break_length = length;
        run.rt.host.expect_message("Frame Break length is 0 or less, plotting without Frame Breaks");
        const std::vector<std::string> store = {"SP,1,0", "PU,0,0", "PD,30000,1000", "!G,100,0"};
        const Lines want = {"!Z0;", "!B30400;", "SP1;", "PU0,0;", "PD30000,1000;", "!G100;", "PU0,0;", "SP0;"};
        EXPECT_EQ(run.write(store), want);
        run.press_plot();
        EXPECT_EQ(run.write(), want);
        EXPECT_EQ(run.rt.host.messages().size(), 1u);
        EXPECT_EQ(run.viewer.frames_made, 0);
    }
}

// Stretches handed on whole give the very stream that clipping every record gives.
TEST(FrameBreaks, HandingOnWholeStretchesChangesNothing) {
    std::mt19937 random(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int drawing = 0; drawing < 60; ++drawing) {
        const int model = drawing % 2 == 0 ? 6 : 1;
        std::vector<std::string> store;
        int x = 0, y = 0;
        for (int i = 0; i < 400; ++i) {
            const int kind = pick(0, 19);
            if (kind == 0) {
                store.push_back("SP," + std::to_string(pick(0, 3)) + ",0");
                continue;
            }
            // Mostly short steps along a piece, now and then a jump or a long line across frames.
            if (kind < 3)
                x = pick(-3000, 130000), y = pick(0, 60000);
            else
                x += pick(-400, 900), y += pick(-500, 500);
            store.push_back(std::string(kind < 5 ? "PU," : "PD,") + std::to_string(x) + "," + std::to_string(y));
            if (kind == 1) store.push_back("!*," + std::to_string(x) + "," + std::to_string(y));
        }
        const int32_t length = std::vector<int32_t>{2000, 20000, 33333}[static_cast<size_t>(drawing % 3)];
        auto write = [&](bool forward) {
            FrameRun run(model);
            cfg().frame_break_length = length;
            run.viewer.Text12.set_text("0");
            run.w.forward_spills = forward;
            Lines lines = run.write(store);
            lines.push_back("frames made " + std::to_string(run.viewer.frames_made) + ", frame ends " +
                            std::to_string(run.w.frame_number) + ", data " + run.viewer.Text12.text());
            return lines;
        };
        const Lines plain = write(false);
        EXPECT_EQ(write(true), plain) << "drawing " << drawing;
    }
}
