#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/convert.h"
#include "platform/files.h"
#include "reading.h"
#include "writing.h"

using namespace plotfiles;
using namespace plotfiles_test;

namespace {

struct WriteCase {
    std::string what;
    int model;
    std::function<void(WriterRun&)> set;
    std::vector<std::string> store;
    Lines want;
};

void expect_writes(const std::vector<WriteCase>& cases) {
    for (const auto& c : cases) {
        WriterRun run(c.model);
        if (c.set) c.set(run);
        EXPECT_EQ(run.write(c.store), c.want) << c.what;
    }
}

}  // namespace

TEST(PlotStreamWriter, SetUpAndClosingLines) {
    expect_writes({
        {"pen plotter, empty store", 1, {}, {}, {"!Z0;", "!B30400;", "PU0,0;", "SP0;"}},
        {"cutter, empty store", 5, {}, {}, {"!Z0;", "PU0,0;", "SP0;"}},
        {"inkjet before the last entry of a run", 4, {}, {}, {"!Z0;", "!B30400;", "PU0,0;"}},
        {"inkjet, last entry", 4, [](WriterRun& r) { r.viewer.last_in_queue = 1; }, {},
         {"!Z0;", "!B30400;", "PU0,0;", "SP0;"}},
        {"cutter speeds above 0, in their order",
         5,
         [](WriterRun&) {
             cfg().top_pen_speed = 25;
             cfg().curve_speed = 7;
             cfg().start_speed = -1;
         },
         {},
         {"!Z0;", "!V25,2;", "!V7,10;", "PU0,0;", "SP0;"}},
        {"space between markers, plotted in frames",
         1,
         [](WriterRun& r) {
             cfg().marker_space = 10;
             r.viewer.frames_made = 1;
         },
         {},
         {"!Z0;", "!B30400;", "PU0,0;", "!B400;", "!A400;", "SP0;"}},
        {"the pen is put away also after a plot that ended so", 1,
         [](WriterRun& r) { r.main_window.sp_keep = 0; }, {}, {"!Z0;", "!B30400;", "PU0,0;", "SP0;"}},
    });
}

TEST(PlotStreamWriter, CutterWritesOnlyTheLastOfARunOfPenUps) {
    expect_writes({
        {"a run before a cut, and one at the end", 5, {},
         {"PU,1,1", "PU,2,2", "PD,3,3", "PU,4,4", "PU,5,5"}, {"!Z0;", "PU2,2;", "PD3,3;", "PU0,0;", "SP0;"}},
        {"a tool change after a pen-up", 5, {}, {"PU,1,1", "SP,1,0", "PD,3,3"},
         {"!Z0;", "PU1,1;", "SP1;", "PD3,3;", "PU0,0;", "SP0;"}},
        {"other models write every pen-up", 1, {}, {"PU,1,1", "PU,2,2", "PD,3,3", "PU,4,4"},
         {"!Z0;", "!B30400;", "PU1,1;", "PU2,2;", "PD3,3;", "PU4,4;", "PU0,0;", "SP0;"}},
    });
}

TEST(PlotStreamWriter, ToolChangesAreWrittenOncePerTool) {
    expect_writes({
        // Pen 1 is the knife (tool 1), pen 2 the pen (tool 2); the cutter maps pens 0 and 3 to
        // the no-tool number 0, which is never written.
        {"repeats and tool 0", 5, {}, {"SP,1,0", "SP,1,0", "PD,1,1", "SP,0,0", "SP,3,0", "SP,2,0", "SP,1,0"},
         {"!Z0;", "SP1;", "PD1,1;", "SP2;", "SP1;", "PU0,0;", "SP0;"}},
        {"pen plotters map pens 0 and 3 to the pen tool", 1, {}, {"SP,1,0", "SP,3,0", "SP,0,0", "SP,-1,0"},
         {"!Z0;", "!B30400;", "SP1;", "SP2;", "PU0,0;", "SP0;"}},
        {"the tool the plot before ended with is not written again", 1,
         [](WriterRun& r) { r.main_window.sp_keep = 1; }, {"SP,1,0", "PD,1,1"},
         {"!Z0;", "!B30400;", "PD1,1;", "PU0,0;", "SP0;"}},
        {"punch substitution maps the pens the same", 1, [](WriterRun&) { cfg().substitute_punch = 1; },
         {"SP,5,0", "SP,5,0"}, {"!Z0;", "!B30400;", "SP2;", "PU0,0;", "SP0;"}},
    });
}

// The store marks the end of each merged file; the plotter gets the one-value commands of the
// files but never that marker.
TEST(PlotStreamWriter, TheMarkerBetweenMergedFilesIsNotWritten) {
    WriterRun run;
    cfg().merge_nest = 1;
    read_stream(run.rt, "IN;SP1;PD5,5;!B100;");
    ASSERT_EQ(read_stream(run.rt, "IN;SP2;PD6,6;"),
              Records({"SP,1,0", "PD,5,5", "!B,100,0", "!E,0,0", "SP,2,0", "PD,6,6", "!E,0,0"}));
    EXPECT_EQ(run.write(), Lines({"!Z0;", "!B30400;", "SP1;", "PD5,5;", "!B100;", "SP2;", "PD6,6;", "PU0,0;", "SP0;"}));
}

// Pen moves and punch marks are turned and mirrored; tool numbers and feeds are not.
TEST(PlotStreamWriter, FlipXAndRotationTurnTheDrawingOnly) {
    auto flip = [](WriterRun& r) {
        cfg().flip_x = 1;
        r.viewer.turn_length = 40000;
        r.viewer.turn_width = 2000;
    };
    auto rotate = [](WriterRun& r) {
        r.viewer.rotate = 1;
        r.viewer.turn_length = 40000;
        r.viewer.turn_width = 2000;
    };
    const std::vector<std::string> store = {"SP,1,0", "PD,100,50", "!A,500,0", "!*,100,50"};
    expect_writes({
        {"flip", 1, flip, store,
         {"!Z0;", "!B30400;", "SP1;", "PD39900,50;", "!A500;", "PU39900,50;", "!*39900,50;", "PU0,0;", "SP0;"}},
        {"rotation", 1, rotate, store,
         {"!Z0;", "!B30400;", "SP1;", "PD50,39900;", "!A500;", "PU50,39900;", "!*50,39900;", "PU0,0;", "SP0;"}},
        {"rotation and flip: turned, then mirrored within the width", 1,
         [&](WriterRun& r) {
             flip(r);
             rotate(r);
         },
         {"PD,100,50", "!*,100,50"},
         {"!Z0;", "!B30400;", "PD1950,39900;", "PU1950,39900;", "!*1950,39900;", "PU0,0;", "SP0;"}},
    });
}

TEST(PlotStreamWriter, UnderFrameBreaksTheStoreSendsOnlyPenMovesAndCutterTools) {
    auto frames = [](WriterRun& r) { r.viewer.frame_break = 255; };
    const std::vector<std::string> store = {"SP,1,0", "!A,100,0", "!B,5,0", "!G,7,0", "PU,0,0", "PD,100,0"};
    expect_writes({
        {"pen plotter", 1, frames, store, {"!Z0;", "!B30400;", "PU0,0;", "PD100,0;", "PU0,0;", "SP0;"}},
        {"autofeed cutter", 6, frames, store, {"!Z0;", "SP1;", "PU0,0;", "PD100,0;", "PU0,0;", "SP0;"}},
        {"cutter with the wheel blade", 5,
         [&](WriterRun& r) {
             frames(r);
             cfg().blade_type = 1;
         },
         store, {"!Z0;", "PU0,0;", "PD100,0;", "PU0,0;", "SP0;"}},
    });
}

TEST(PlotStreamWriter, AShortMarkerGetsItsOwnAdvanceWithItsFraction) {
    WriterRun run;
    run.viewer.frame_break = 255;
    run.viewer.frame_break_internal = 1;
    run.viewer.Text6.set_text("25.51");
    EXPECT_EQ(run.write({"PD,1000,0"}), Lines({"!Z0;", "!B30400;", "PD1000,0;", "!A1020.4;", "PU0,0;", "SP0;"}));
    // As long as the frame break length, it gets none.
    run.viewer.Text6.set_text("500");
    run.press_plot();
    EXPECT_EQ(run.write(), Lines({"!Z0;", "!B30400;", "PD1000,0;", "PU0,0;", "SP0;"}));
}

// The orderings hold the pen moves back and write the set-up commands ("!Z", "!B") at once; of
// the other one-value commands only tools and frame ends are written. The model-6 tool groups end
// with the whole marker's advance in place of the last "SP0;".
TEST(PlotStreamWriter, OrderingsWriteSetUpLinesToolsAndFrameEnds) {
    {
        WriterRun run(6);
        cfg().autofeed_inkjet_head = 1;
        run.viewer.Text6.set_text("25.51");
        EXPECT_EQ(run.write({"SP,2,0", "PU,0,0", "PD,10,0", "!B,9,0", "!N,1,0"}),
                  Lines({"!Z0;", "!B9;", "SP2;", "PU0,0", "PD10,0", "PU0,0", "PU0,0;SP0;",
                         "!A1020.4;SP1;PU0,0;SP0;SP0;"}));
    }
    {
        // Motion Optimization writes a tool select at once, whatever tool was written last.
        WriterRun run(5);
        cfg().motion_optimize = 1;
        run.main_window.sp_keep = 1;
        EXPECT_EQ(run.write({"SP,1,0", "SP,1,0", "!B,9,0", "!N,1,0", "PU,0,0", "PD,10,0"}),
                  Lines({"!Z0;", "SP1;", "!B9;", "PU0,0", "PD10,0", "PU0,0", "SP0;"}));
    }
}

TEST(PlotStreamWriter, ModelOneFileFromReadingToStream) {
    const std::string file = "IN;SP1;PU0,0;PD1000,0,1000,1000;";
    {
        WriterRun run;
        read_stream(run.rt, file);
        EXPECT_EQ(run.write(), Lines({"!Z0;", "!B30400;", "SP1;", "PU0,0;", "PD1000,0;", "PD1000,1000;", "PU0,0;",
                                      "SP0;"}));
    }
    {
        // The viewer frames a marker within the frame break length internally: pen plotters then
        // get no tool from the store, and the marker its own advance.
        WriterRun run;
        run.viewer.frame_break = 255;
        run.viewer.frame_break_internal = 1;
        run.viewer.Text6.set_text("25");
        read_stream(run.rt, file);
        EXPECT_EQ(run.write(), Lines({"!Z0;", "!B30400;", "PU0,0;", "PD1000,0;", "PD1000,1000;", "!A1000;",
                                      "PU0,0;", "SP0;"}));
    }
}

namespace {

// What the cutter does for each cut and punch of the stream: "tool N" for a cut with tool N in
// hand, 0 when none was chosen (the plot before parked it); "label tool N" for a cut inside the
// label's box; "punch", after which no tool is in hand.
std::vector<std::string> cuts_and_punches(const Lines& stream) {
    std::vector<std::string> out;
    int tool = 0;
    for (const std::string& line : stream) {
        int x = 0, y = 0;
        if (line.rfind("SP", 0) == 0) {
            tool = std::stoi(line.substr(2));
        } else if (line.rfind("!*", 0) == 0) {
            out.push_back("punch");
            tool = 0;
        } else if (std::sscanf(line.c_str(), "PD%d,%d", &x, &y) == 2) {
            const bool in_label = x >= 500 && x <= 800 && y >= 500 && y <= 800;
            out.push_back((in_label ? "label tool " : "tool ") + std::to_string(tool));
        }
    }
    return out;
}

}  // namespace

// With drill holes punched the cutter cuts with its knife: the knife is chosen before the first cut
// and again after every punch, and a label drawn with the pen stays with the pen. With frame breaks
// as without, for either kind of cross and for the punch of pen 3.
TEST(PlotStreamWriter, PunchedHolesLeaveTheKnifeCutting) {
    const std::string outline = "IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;";
    const std::string rest = "PU2000,2000;PD3000,2000;" + drawn_hole(2500, 3000) + "PU3300,3000;PD3500,3500;";
    const std::string label = "SP2;PU500,500;LBA\x03SP0;";
    const std::string holes = outline + drawn_hole(1000, 1000) + rest + label;
    const std::string pen_3 = outline + "SP3;PU880,1000;PD1000,1000;SP1;" + rest + label;
    struct Case {
        std::string what;
        int model;
        uint8_t substitute;
        int16_t style;
        uint8_t frames;
        const std::string& file;
        size_t punches;
        long knife_cuts;  // the frame breaks cut two of them in two
    } cases[] = {
        {"cutter", 5, 1, 0, 0, holes, 2, 6},
        {"cutter, frame breaks", 5, 1, 0, 255, holes, 2, 8},
        {"autofeed cutter", 6, 1, 0, 0, holes, 2, 6},
        {"autofeed cutter, frame breaks", 6, 1, 0, 255, holes, 2, 8},
        {"cutter, PADS crosses", 5, 1, 1, 0, holes, 2, 6},
        {"cutter, PADS crosses, frame breaks", 5, 1, 1, 255, holes, 2, 8},
        {"cutter, punch for pen 3", 5, 2, 0, 0, pen_3, 1, 12},  // the second hole is cut
        {"cutter, punch for pen 3, frame breaks", 5, 2, 0, 255, pen_3, 1, 14},
    };
    for (const auto& c : cases) {
        WriterRun run(c.model);
        cfg().blade_type = 2;  // wheel and punch
        cfg().substitute_punch = c.substitute;
        cfg().punch_cross_style = c.style;
        cfg().frame_break_length = 3000;
        run.viewer.frame_break = c.frames;
        read_stream(run.rt, c.file);
        const Lines stream = run.write();
        const auto cuts = cuts_and_punches(stream);
        size_t punches = 0, label_cuts = 0;
        for (const auto& cut : cuts) {
            punches += cut == "punch";
            label_cuts += cut == "label tool 2";
            EXPECT_TRUE(cut == "tool 1" || cut == "label tool 2" || cut == "punch")
                << c.what << ": a cut with " << cut << "\n" << ::testing::PrintToString(stream);
        }
        EXPECT_EQ(punches, c.punches) << c.what;
        EXPECT_EQ(label_cuts, 3u) << c.what << ": the three strokes of the A";
        EXPECT_EQ(std::count(cuts.begin(), cuts.end(), "tool 1"), c.knife_cuts) << c.what;
    }
}

TEST(PlotStreamWriter, SensorAndCorrectionsTakeThePenMoves) {
    WriterRun run;
    std::vector<std::string> adjusted;
    auto& links = writer_links();
    links.make_adjust = [&](Cmd c, int32_t x, int32_t y) {
        adjusted.push_back(vector_record(c, x, y));
        run.w.write_vector_line(c, x + 1, y);
    };
    cfg().use_sensor = 1;
    run.viewer.starting_point = 5;  // the sensor takes the moves of every frame; commands wait for frame 5
    EXPECT_EQ(run.write({"SP,1,0", "PD,10,20", "!*,3,4"}), Lines({"!B30400;", "PD11,20;", "PU4,4;", "!*4,4;", "PU1,0;"}));
    EXPECT_EQ(adjusted, Lines({"PD,10,20", "PU,3,4", "!*,3,4", "PU,0,0"}));

    // Under frame breaks: the calibration correction when its values are not neutral, the
    // backlash correction when a correction is set; both hand the moves on to the clipping.
    cfg().use_sensor = 0;
    run.viewer.starting_point = 0;
    run.viewer.frame_break = 255;
    std::vector<std::string> corrected;
    links.make_xadjust = [&](Cmd c, int32_t x, int32_t y) {
        corrected.push_back("xadjust " + vector_record(c, x, y));
        run.w.clip_to_frame(c, x + 2, y);
    };
    links.plot_hys = [&](Cmd c, int32_t x, int32_t y) {
        corrected.push_back("hys " + vector_record(c, x, y));
        run.w.clip_to_frame(c, x + 8, y);
    };
    cfg().xadjust_factor = 1.001;
    run.press_plot();
    EXPECT_EQ(run.write({"PD,10,20"}), Lines({"!Z0;", "!B30400;", "PD12,20;", "PU0,0;", "SP0;"}));
    cfg().hys_x_correction = 8;
    run.press_plot();
    EXPECT_EQ(run.write({"PD,10,20"}), Lines({"!Z0;", "!B30400;", "PD18,20;", "PU0,0;", "SP0;"}));
    EXPECT_EQ(corrected, Lines({"xadjust PD,10,20", "hys PD,10,20"}));
}

TEST(PlotStreamWriter, AFailedWriteIsReportedAndLeavesNoStreamToSend) {
    WriterRun run;
    run.store({"PU,0,0", "PD,100,0"});
    run.rt.host.expect_message("Plot File Write Error Path not found");
    EXPECT_FALSE(run.w.write_plot_output("C:\\no_such_folder\\plot.tmp"));
    EXPECT_FALSE(platform::files::exists("C:\\no_such_folder\\plot.tmp"));

    // A disk that fills up while the stream is written: neither half of this stream nor the
    // stream of the plot before is left to be sent.
    run.rt.write_file(kPlotStream, "PU0,0;\r\n");
    {
        platform::files::testing::ScopedHook disk_full(platform::files::testing::before_rename,
                                                       [](const std::filesystem::path&) {
                                                           throw platform::RuntimeError(platform::kErrDiskFull, "Disk full");
                                                       });
        run.rt.host.expect_message("Plot File Write Error Disk full");
        EXPECT_FALSE(run.w.write_plot_output(kPlotStream));
    }
    EXPECT_FALSE(platform::files::exists(kPlotStream));
    for (const auto& entry : std::filesystem::directory_iterator(run.rt.host_path("C:\\marlo")))
        EXPECT_EQ(entry.path().filename().string().find("plot.tmp"), std::string::npos) << entry.path();
}
