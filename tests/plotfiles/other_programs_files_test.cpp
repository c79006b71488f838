// Plot files as other programs write them: stray characters, label terminators, DMPL units,
// separators, long numbers, unpaired coordinates, printer-job headers, and the points the
// cleaning holds back. Each stream must give exactly the drawing listed; the first cases already
// read right and stand as controls.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "plotfiles/reader.h"
#include "reading.h"

using namespace plotfiles;
using namespace plotfiles_test;

namespace {

const std::string kOutOfRange = "File C:\\marlo_plot_files\\test.plt has coordinates out of range and cannot be plotted";

struct Case {
    std::string what;
    std::string stream;
    Records want;
    std::function<void()> settings = [] {};
    std::string message = "";  // the one message the reading must show
    std::string before = "";   // a file read just before, in the same run
};

void point_removal() {
    cfg().point_removal = 1;
    cfg().point_removal_distance = 220;
    cfg().point_removal_angle_limit = 15;
}

}  // namespace

TEST(OtherProgramsFiles, DrawWhatTheyDescribe) {
    const std::string pjl_header = "\x1b%-12345X@PJL JOB NAME=\"marker\"\r\n@PJL ENTER LANGUAGE=HPGL2\r\n";
    const Case cases[] = {
        // Controls.
        {"plain pairs", "IN;SP1;PU0,0;PD1000,0,1000,1000;", {"SP,1,0", "PU,0,0", "PD,1000,0", "PD,1000,1000"}},
        {"a symbol mode ended at once", "IN;SP1;SM;PU0,0;PD10,0;", {"SP,1,0", "PU,0,0", "PD,10,0"}},
        {"a label terminator of its own", "IN;SP1;DT@;PU0,0;LB@PU40,40;PD50,40;",
         {"SP,1,0", "PU,0,0", "PU,40,40", "PD,50,40"}},
        {"DMPL in metric units", ";:ECMU100,100,D200,100,", {"PU,400,400", "PD,800,400"}},
        {"blank-separated pairs", "IN;SP1;PD 100 200;PU 300,400;", {"SP,1,0", "PD,100,200", "PU,300,400"}},
        {"CR LF line ends", "IN;SP1;\r\nPU0,0;\r\nPD100,100\r\nPD200,100\r\n",
         {"SP,1,0", "PU,0,0", "PD,100,100", "PD,200,100"}},
        {"nine digits", "IN;SP1;PU0,0;PD999999999,0;", {"SP,1,0", "PU,0,0", "PD,999999999,0"}},
        {"leading zeros lose nothing", "IN;SP1;PU0,0;PD0000000000100,5;", {"SP,1,0", "PU,0,0", "PD,100,5"}},
        {"a single number where one is due", "IN;SP2;LT3;PU0,0;PD10,0;", {"SP,2,0", "PU,0,0", "PD,10,0"}},
        {"point removal on a straight line", "IN;SP1;PU0,0;PD1,0,2,0,3,0,4,0;PU4,0;",
         {"SP,1,0", "PU,0,0", "PD,1,0", "PD,2,0", "PD,4,0", "PU,4,0"}, point_removal},

        // 1. A stray character before ";".
        {"SMY", "IN;SP1;PU0,0;PD1000,0;SMY;PU4000,4000;PD5000,4000;PU;",
         {"SP,1,0", "PU,0,0", "PD,1000,0", "PU,4000,4000", "PD,5000,4000"}},
        {"SMH", "IN;SP1;PU0,0;PD1000,0;SMH;PU4000,4000;PD5000,4000;PU;",
         {"SP,1,0", "PU,0,0", "PD,1000,0", "PU,4000,4000", "PD,5000,4000"}},
        {"SM*", "IN;SP1;SM*;PA200,1000;PD300,1000;", {"SP,1,0", "PU,200,1000", "PD,300,1000"}},
        {"a lone letter before ;", "IN;SP1;PU0,0;PD1000,0;Y;PU4000,4000;PD5000,4000;",
         {"SP,1,0", "PU,0,0", "PD,1000,0", "PU,4000,4000", "PD,5000,4000"}},
        // 2. "DT" alone restores the default terminator.
        {"DT;", "IN;SP1;DT;PU0,0;LB\x03PU4000,4000;PD5000,4000;PU;", {"SP,1,0", "PU,0,0", "PU,4000,4000", "PD,5000,4000"}},
        {"DT and a line feed", "IN;SP1;DT\nPU0,0;LB\x03PU4000,4000;PD5000,4000;",
         {"SP,1,0", "PU,0,0", "PU,4000,4000", "PD,5000,4000"}},
        // 3. DMPL: a letter after EC1, EC2 or EC5 is a command again.
        {"DMPL EC1U", ";:EC1U4000,4000,D5000,4000,U,Z", {"PU,4064,4064", "PD,5080,4064"}},
        {"DMPL EC1,P1", ";:HAL0EC1,P1,U100,100,D200,100,", {"SP,1,0", "PU,102,102", "PD,203,102"}},
        {"DMPL EC5 D", ";:EC5D100,100,", {"PD,508,508"}},
        // 4. Blanks and one comma are one separator.
        {"blank before the comma", "IN;SP1;PU4000 ,4000;PD4000 , 5000;", {"SP,1,0", "PU,4000,4000", "PD,4000,5000"}},
        {"blanks round commas", "IN;SP1;PD 300, 400,  500 , 600;", {"SP,1,0", "PD,300,400", "PD,500,600"}},
        // 5. A tab or a carriage return after a digit separates.
        {"tab", "IN;SP1;PU0,0;PD4000\t4000;", {"SP,1,0", "PU,0,0", "PD,4000,4000"}},
        {"CR-only line ends", "IN;SP1;\rPU0,0\rPD\r100,100\r200,200\rPU\r", {"SP,1,0", "PU,0,0", "PD,100,100", "PD,200,200"}},
        // 6. More than nine digits before the point.
        {"ten digits", "IN;SP1;PU0,0;PD1234567890,0;", {}, [] {}, kOutOfRange},
        {"ten digits in a pen number", "IN;SP1234567890;PU0,0;PD10,0;", {}, [] {}, kOutOfRange},
        // 7. A lone x is dropped.
        {"a lone x after a pair", "IN;SP1;PU0,0;PD4000,0,4000;", {"SP,1,0", "PU,0,0", "PD,4000,0"}},
        {"a file cut off after x", "IN;SP1;PU0,0;PD4000", {"SP,1,0", "PU,0,0"}},
        {"a lone x then a move", "IN;SP1;PU0,0;PD4000;PA100,100;", {"SP,1,0", "PU,0,0", "PD,100,100"}},
        // 9. Points held back across pen changes, feeds and tools.
        {"held point before pen 3", "IN;SP1;PU0,0;PD1,0,2,0,3,0;SP3;PU100,100;PD200,100;PU0,0;",
         {"SP,1,0", "PU,0,0", "PD,1,0", "PD,2,0", "PD,3,0", "SP,3,0", "PU,100,100", "PD,200,100", "PU,0,0"},
         point_removal},
        {"held pen-3 point before pen 1", "IN;SP3;PU0,0;PD10,0,20,0;SP1;PU100,100;PD200,100,300,100;PU;",
         {"SP,3,0", "PU,0,0", "PD,20,0", "SP,1,0", "PU,100,100", "PD,200,100", "PD,300,100"},
         [] {
             point_removal();
             cfg().redundant_points_remove = 1;
         }},
        {"held point before a frame advance", "IN;SP1;PU0,0;PD1,0,2,0,3,0;!G5000;PU0,0;PD0,10;",
         {"SP,1,0", "PU,0,0", "PD,1,0", "PD,2,0", "PD,3,0", "!G,5000,0", "PU,0,0", "PD,0,10"}, point_removal},
        {"held point before a tool change", "IN;SP1;PU0,0;PD10,0,20,0,30,0;SP2;PD30,50;",
         {"SP,1,0", "PU,0,0", "PD,30,0", "SP,2,0", "PD,30,50"}, [] { cfg().redundant_points_remove = 1; }},
        // 10. A pen-up that knife-lift removal drops leaves the pen up for the moves after it.
        {"knife lifts and point removal", "IN;SP1;PU0,0;PD10,0,20,0,30,0,40,0;PU40,0;PA500,500;",
         {"SP,1,0", "PU,0,0", "PD,10,0", "PD,20,0", "PD,40,0", "PU,500,500"},
         [] {
             point_removal();
             cfg().knife_lift_remove = 1;
         }},
        {"knife lifts", "IN;SP1;PU0,0;PD100,0;PU100,0;PA500,500;", {"SP,1,0", "PU,0,0", "PD,100,0", "PU,500,500"},
         [] { cfg().knife_lift_remove = 1; }},
        // 11. A printer-job header.
        {"PJL header", pjl_header + "IN;SP1;PU0,0;PD1000,0;PU;\x1b%-12345X@PJL EOJ\r\n\x1b%-12345X",
         {"SP,1,0", "PU,0,0", "PD,1000,0"}, [] {}, "", "IN;SP1;PD5,5;"},
        {"PJL header, reset and HP-GL/2", pjl_header + "\x1b" "E\x1b%0BIN;SP1;PU0,0;PD1000,0;\x1b%0A\x1b" "E",
         {"SP,1,0", "PU,0,0", "PD,1000,0"}, [] {}, "", "IN;SP1;PD5,5;"},
    };
    for (const auto& c : cases) {
        TestRuntime rt;
        c.settings();
        if (!c.before.empty()) read_stream(rt, c.before);
        if (!c.message.empty()) rt.host.expect_message(c.message);
        EXPECT_EQ(read_stream(rt, c.stream), c.want) << c.what;
        EXPECT_EQ(rt.host.pending_answers(), 0u) << c.what;
    }
}
