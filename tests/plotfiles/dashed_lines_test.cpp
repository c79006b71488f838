// Dashed lines: with a line type in force, each pen-down segment is drawn as dashes of the
// line-type settings along its longer axis, ending with a drawn piece up to its end.
#include <gtest/gtest.h>

#include "core/settings.h"
#include "plotfiles/reader.h"
#include "reading.h"

using namespace plotfiles;
using namespace plotfiles_test;

namespace {

void gap_and_length(int16_t gap, int16_t length) {
    cfg().line_type_gap = gap;
    cfg().line_type_length = length;
}

TEST(DashedLines, EachPenDownSegmentIsDrawnAsDashesOfTheSettings) {
    expect_reads(
        {
            {"LT1;PU0,0;PD1000,0;",
             {"PU,0,0", "PD,200,0", "PU,400,0", "PD,600,0", "PU,800,0", "PD,1000,0"},
             [] {},
             "1000 units along x: down 200, up 400, down 600, up 800, down to the end"},
            {"LT1;PU0,0;PD300,0;",
             {"PU,0,0", "PD,150,0", "PU,300,0", "PD,300,0"},
             [] {},
             "shorter than one gap and length: halves, then a zero-length piece at the end"},
            {"LT3;PU1000,0;PD0,0;",
             {"PU,1000,0", "PD,800,0", "PU,600,0", "PD,400,0", "PU,200,0", "PD,0,0"},
             [] {},
             "backwards along x"},
            {"LT1;PU0,0;PD0,1000;",
             {"PU,0,0", "PD,0,200", "PU,0,400", "PD,0,600", "PU,0,800", "PD,0,1000"},
             [] {},
             "along y"},
            {"LT1;PU0,0;PD1000,300;",
             {"PU,0,0", "PD,200,60", "PU,400,120", "PD,600,180", "PU,800,240", "PD,1000,300"},
             [] {},
             "the longer axis carries the steps, the shorter follows the slope"},
            {"LT1;PU0,0;PD1000,1000;",
             {"PU,0,0", "PD,200,200", "PU,400,400", "PD,600,600", "PU,800,800", "PD,1000,1000"},
             [] {},
             "at 45 degrees the dashes are longer by the square root of 2"},
            {"LT1;PU0,0;PD1000,0;", {"PU,0,0", "PD,100,0", "PU,400,0", "PD,500,0", "PU,800,0", "PD,1000,0"},
             [] { gap_and_length(100, 300); },
             "down for the gap setting, up for the length setting"},
            {"LT1;PU0,0;PU1000,0;PD1000,5;", {"PU,0,0", "PU,1000,0", "PD,1000,2", "PU,1000,4", "PD,1000,5"},
             [] {},
             "no dashes while the pen is up"},
            {"LT1;PU0,0;PD1000,0;", {"PU,0,0", "PD,1000,0"}, [] { gap_and_length(0, 200); }, "a gap of 0 is solid"},
            {"LT1;PU0,0;PD1000,0;LT;PD2000,0;", {"PU,0,0", "PD,200,0", "PU,400,0", "PD,600,0", "PU,800,0", "PD,1000,0", "PD,2000,0"},
             [] {},
             "LT without a number is solid again"},
            // A one-unit segment has no room for a dash; it used to loop for ever.
            {"LT1;PU0,0;PD1,0;PD1,1;PD0,0;", {"PU,0,0", "PD,1,0", "PD,1,1", "PD,0,0"}, [] {}, "one-unit segments are solid"},
            {"LT1;PU0,0;PD2,0;", {"PU,0,0", "PD,1,0", "PU,2,0", "PD,2,0"}, [] {}, "a two-unit segment"},
        },
        [] { gap_and_length(200, 200); });
}

// The dashes of a line are pieces of it: they go where the line goes, past the tool filter and the
// punch routing, and wait with it in the cross buffer.
TEST(DashedLines, DashesPassTheFiltersOfTheirLine) {
    const std::string two_pens = "SP1;LT1;PU0,0;PD1000,0;SP2;LT;PU0,500;PD1000,500;";
    const Records dashes = {"PU,0,0", "PD,200,0", "PU,400,0", "PD,600,0", "PU,800,0", "PD,1000,0"};
    expect_reads(
        {
            {two_pens, {"SP,1,0", "SP,2,0", "PU,0,500", "PD,1000,500"}, [] { cfg().display_tool_only = 2; },
             "only tool 2 shown"},
            {"SP3;LT1;PU100,100;PD1100,100;SP1;LT;PU0,0;PD10,10;", {"SP,3,0", "!*,85,100", "SP,1,0", "PU,0,0", "PD,10,10"},
             [] { cfg().substitute_punch = 2; }, "punch for pen 3: a punch, no pen-3 dashes"},
            {"SP1;LT1;PU0,0;PD1000,0;PU5000,5000;SP0;", Records{"SP,1,0"} + dashes + Records{"PU,5000,5000"},
             [] {
                 cfg().substitute_punch = 1;
                 cfg().remove_cross_in_drill = 1;
                 cfg().punch_cross_style = 1;
             },
             "in order through the cross buffer"},
            {"PU0,0;LT1;PD10,0,10,10,0,10,0,0,10,0,10,10,0,10,0,0;PU0,0;", {"!*,5,5"},
             [] { reader().pads_text_punch = 1; }, "PADS text: the punch only"},
            // Controls that came out right before.
            {two_pens, Records{"SP,1,0"} + dashes + Records{"SP,2,0"}, [] { cfg().display_tool_only = 1; },
             "only tool 1 shown"},
            {two_pens, Records{"SP,1,0"} + dashes + Records{"SP,2,0", "PU,0,500", "PD,1000,500"}, [] {}, "all tools"},
        },
        [] { gap_and_length(200, 200); });
}

TEST(DashedLines, ASegmentOfMoreDashesThanTheStoreHoldsRefusesTheFile) {
    TestRuntime rt;
    gap_and_length(1, 1);
    rt.host.expect_message("File C:\\marlo_plot_files\\test.plt needs more than 2000001 vectors and cannot be plotted");
    EXPECT_EQ(read_stream(rt, "LT1;PU0,0;PD100000000,0;"), Records{});
    gap_and_length(200, 200);
    EXPECT_EQ(read_stream(rt, "LT1;PU0,0;PD1000,0;").size(), 6u);
}

// A file that ends with a broken line (a grain line, say) leaves nothing dashed in the next file of
// the queue: dashed, its outlines would not be cut through.
TEST(DashedLines, EveryFileStartsSolid) {
    TestRuntime rt;
    gap_and_length(200, 200);
    EXPECT_EQ(read_stream(rt, "IN;SP1;LT2;PU0,0;PD1000,0;").size(), 7u);
    EXPECT_EQ(read_stream(rt, "IN;SP1;PU0,0;PD1000,0;"), Records({"SP,1,0", "PU,0,0", "PD,1000,0"}));
}

}  // namespace
