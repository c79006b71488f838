// The DXF reader: lines, polylines and texts of a DXF drawing in plotter units, as pattern CAD
// systems and other writers put them; garment files drawn as long as python3-ezdxf reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>

#include "plotfiles/dxf_reader.h"
#include "reading.h"
#include "support/garment_dxf.h"

using namespace plotfiles;
using namespace plotfiles_test;
using garment::DxfText;

namespace {

// Default file for every read; the refusal messages below name this path, and the garment test
// turns it into a host path with rt.host_path before handing it to the script.
const char* const kDxfPath = "C:\\marlo_plot_files\\test.dxf";

// Writes the text into the runtime's files, reads it back as a DXF and returns what is stored. It
// clears no store itself: in the merge test the second call still returns the first file's
// records, while in the text test each call in one runtime returns only its own.
Records read_dxf(TestRuntime& rt, const std::string& text, const std::string& path = kDxfPath) {
    rt.write_file(path, text);
    auto& r = reader();
    // Pen and per-file reading state are reset so each read in a shared runtime starts as if it
    // were a new file.
    r.reset_current_pen();
    r.reset_reading_for_file();
    read_dxf_file(path);
    return stored();
}

// A drawing of the given entities, after the given header variables.
std::string drawing(const std::function<void(DxfText&)>& entities, const std::function<void(DxfText&)>& header = {}) {
    DxfText d;
    // Every drawing carries a HEADER section with a version variable. The header callback writes
    // its variables between that and ENDSEC, so a case can add $INSUNITS or extents without
    // building a section.
    d(0, "SECTION")(2, "HEADER")(9, "$ACADVER")(1, "AC1009");
    if (header) header(d);
    d(0, "ENDSEC")(0, "SECTION")(2, "ENTITIES");
    // Entities go inside one ENTITIES section. A callback may close it with ENDSEC and open other
    // sections, as the layer and block case does, as long as it reopens ENTITIES before it
    // returns.
    entities(d);
    d(0, "ENDSEC")(0, "EOF");
    return d.text();
}

// The strokes that the stroke font draws for a text at (x, y), grid steps of width by height.
Records strokes(const std::string& text, int32_t x, int32_t y, int32_t width, int32_t height, int16_t direction = 0) {
    // The expected strokes come from the reader's own label drawing in a fresh start, so texts are
    // checked against draw_label_text and not against hand-made coordinates. label_origin_set
    // makes the text start at (x, y).
    start_alone();
    auto& r = reader();
    r.char_width = width;
    r.char_height = height;
    r.label_direction = direction;
    r.label_start_x = x;
    r.label_start_y = y;
    r.label_origin_set = 1;
    r.draw_label_text(text);
    return stored();
}

// A 100 by 50 rectangle with four vertices (group 90) and its flags in group 70. At 40 units per
// millimetre its corners come out as 0,0 4000,0 4000,2000 0,2000. Flag 1 adds the closing stroke
// back to 0,0, and so does 129, which is 128 plus 1.
void square(DxfText& d, int flags) {
    d(0, "LWPOLYLINE")(8, "0")(90, "4")(70, std::to_string(flags));
    for (auto [x, y] : {std::pair{0, 0}, {100, 0}, {100, 50}, {0, 50}}) d(10, std::to_string(x))(20, std::to_string(y));
}

// One reading: a DXF text, the records it must leave, and settings applied after the case's
// runtime is made and before the file is read.
struct DxfCase {
    std::string what;
    std::string text;
    Records want;
    std::function<void()> settings = [] {};
};

// Each case gets its own TestRuntime and must leave no host message, so a case that reads
// correctly but complains still fails.
void expect_dxf(const std::vector<DxfCase>& cases) {
    for (const auto& c : cases) {
        TestRuntime rt;
        c.settings();
        EXPECT_EQ(read_dxf(rt, c.text), c.want) << c.what;
        EXPECT_TRUE(rt.host.messages().empty()) << c.what;
    }
}

TEST(DxfReader, LinesAndPolylinesInPlotterUnits) {
    // 10,20 to 110,20 mm at 40 units per mm is 400,800 to 4400,800. Marker offsets of 5 and 2 mm
    // add 200 and 80. Scale 0.5 halves 100 mm from 4000 to 2000.
    auto line = [](DxfText& d) { d(0, "LINE")(8, "0")(10, "10")(20, "20")(11, "110")(21, "20"); };
    expect_dxf({
        {"a line, mm to plotter units", drawing(line), {"SP,1,0", "PU,400,800", "PD,4400,800"}},
        {"with the marker offsets", drawing(line), {"SP,1,0", "PU,600,880", "PD,4600,880"},
         [] { cfg().marker_offset_x = 5, cfg().marker_offset_y = 2; }},
        {"with Scale Plot at 0.5",
         drawing([](DxfText& d) { d(0, "LINE")(10, "100")(20, "0")(11, "200")(21, "0"); }),
         {"SP,1,0", "PU,2000,0", "PD,4000,0"},
         [] { cfg().scale_plot = 1, cfg().scale_factor = 0.5; }},
        {"numbers as other writers put them",
         drawing([](DxfText& d) { d(0, "LINE")(10, "  1.0E+01")(20, "+20.")(11, "110.000000")(21, "2e1"); }),
         {"SP,1,0", "PU,400,800", "PD,4400,800"}},
        {"a closed light-weight polyline", drawing([](DxfText& d) { square(d, 1); }),
         {"SP,1,0", "PU,0,0", "PD,4000,0", "PD,4000,2000", "PD,0,2000", "PD,0,0"}},
        {"closed with linetype generation (129) is closed too", drawing([](DxfText& d) { square(d, 129); }),
         {"SP,1,0", "PU,0,0", "PD,4000,0", "PD,4000,2000", "PD,0,2000", "PD,0,0"}},
        {"an open one", drawing([](DxfText& d) { square(d, 0); }),
         {"SP,1,0", "PU,0,0", "PD,4000,0", "PD,4000,2000", "PD,0,2000"}},
        {"circles, ellipses and points draw nothing",
         drawing([](DxfText& d) {
             // A circle, an ellipse and a point leave only the pen selection, with no stroke.
             d(0, "CIRCLE")(10, "5")(20, "5")(40, "3")(0, "ELLIPSE")(10, "5")(20, "5")(11, "3")(21, "0")(40, "0.5");
             d(0, "POINT")(8, "13")(10, "7")(20, "7");
         }),
         {"SP,1,0"}},
        {"header variables, a layer called LINE and block names are no entities",
         drawing(
             [](DxfText& d) {
                 // Here ENTITIES is closed early for a LAYER table entry and a BLOCK both named
                 // LINE, with a block base point at 50,50. Neither is drawn, and the header
                 // extents of -100 to 900 move nothing: the one real line is still at 40,40.
                 d(0, "ENDSEC")(0, "SECTION")(2, "TABLES")(0, "TABLE")(2, "LAYER")(0, "LAYER")(2, "LINE")(70, "0");
                 d(0, "ENDTAB")(0, "ENDSEC")(0, "SECTION")(2, "BLOCKS")(0, "BLOCK")(2, "LINE")(10, "50")(20, "50");
                 d(0, "ENDBLK")(0, "ENDSEC")(0, "SECTION")(2, "ENTITIES");
                 d(0, "LINE")(10, "1")(20, "1")(11, "2")(21, "1");
             },
             [](DxfText& d) { d(9, "$EXTMIN")(10, "-100")(20, "-100")(9, "$EXTMAX")(10, "900")(20, "900"); }),
         {"SP,1,0", "PU,40,40", "PD,80,40"}},
        {"nothing after the end of the file is read",
         drawing(line) + "  0\r\nLINE\r\n 10\r\n5\r\n 20\r\n5\r\n 11\r\n6\r\n 21\r\n6\r\n",
         {"SP,1,0", "PU,400,800", "PD,4400,800"}},
        {"an x without its y is no point",
         drawing([](DxfText& d) { d(0, "LINE")(10, "1")(20, "1")(11, "2"); }),
         {"SP,1,0", "PU,40,40"}},
    });
}

TEST(DxfReader, OldStylePolylinesAreJoinedUpToTheirSeqend) {
    // As R12 writers put them.
    auto r12 = [](DxfText& d) {
        // The POLYLINE's own point 0,0 is no vertex and is not drawn. Vertices 10,10 20,10 20,30
        // give 400,400 800,400 800,1200, and flag 1 closes back to 400,400.
        d(0, "POLYLINE")(8, "1")(66, "1")(70, "1")(10, "0")(20, "0");
        for (auto [x, y] : {std::pair{10, 10}, {20, 10}, {20, 30}}) d(0, "VERTEX")(8, "1")(10, std::to_string(x))(20, std::to_string(y));
        d(0, "SEQEND")(8, "1");
    };
    // As later writers put them: subclass markers before the coordinates, and a spline's frame point.
    auto r2000 = [](DxfText& d) {
        // Group 100 subclass markers and group 5 handles stand between the codes. Flag 129 still
        // closes the outline.
        d(0, "POLYLINE")(5, "2A")(100, "AcDbEntity")(8, "1")(100, "AcDb2dPolyline")(66, "1")(70, "129");
        d(10, "0")(20, "0")(30, "0");
        // The vertex at 15,50 carries flag 16. It is left out of the triangle: no 600,2000
        // appears.
        for (auto [x, y, flags] : {std::tuple{10, 10, 0}, {15, 50, 16}, {20, 10, 0}, {20, 30, 0}}) {
            d(0, "VERTEX")(5, "2B")(100, "AcDbEntity")(8, "1")(100, "AcDbVertex")(100, "AcDb2dVertex");
            d(10, std::to_string(x))(20, std::to_string(y))(30, "0")(70, std::to_string(flags));
        }
        d(0, "SEQEND")(5, "2F")(100, "AcDbEntity")(8, "1");
    };
    const Records triangle = {"SP,1,0", "PU,400,400", "PD,800,400", "PD,800,1200", "PD,400,400"};
    expect_dxf({
        {"R12", drawing(r12), triangle},
        {"subclass markers", drawing(r2000), triangle},
        {"open, and ended by the next entity when its SEQEND is missing",
         drawing([](DxfText& d) {
             // With no SEQEND, the LINE that follows ends the open polyline and is drawn as its
             // own pen-up and pen-down.
             d(0, "POLYLINE")(66, "1")(70, "0")(0, "VERTEX")(10, "1")(20, "1")(0, "VERTEX")(10, "2")(20, "1");
             d(0, "LINE")(10, "5")(20, "5")(11, "6")(21, "5");
         }),
         {"SP,1,0", "PU,40,40", "PD,80,40", "PU,200,200", "PD,240,200"}},
    });
}

// 250 vertices, beyond any small fixed buffer. Point i is i mm along x at 0 or 1 mm up, so records
// are 40*i by 0 or 40: a pen-up for the first, pen-downs after.
TEST(DxfReader, AnEntityMayCarryAnyNumberOfPoints) {
    TestRuntime rt;
    Records want = {"SP,1,0"};
    const std::string text = drawing([&want](DxfText& d) {
        d(0, "LWPOLYLINE")(90, "250")(70, "0");
        for (int i = 0; i < 250; ++i) {
            d(10, std::to_string(i))(20, std::to_string(i % 2));
            want.push_back(std::string(i == 0 ? "PU," : "PD,") + std::to_string(40 * i) + "," + std::to_string(40 * (i % 2)));
        }
    });
    EXPECT_EQ(read_dxf(rt, text), want);
}

TEST(DxfReader, TextsAreDrawnInTheStrokeFont) {
    // One runtime serves every case, so each read must start from clean state and return only its
    // own strokes.
    TestRuntime rt;
    // Height 5 mm: grid steps of round(5 x 6.6 x 0.67) = 22 by round(5 x 6.6) = 33 units.
    struct TextCase {
        std::string what;
        std::function<void(DxfText&)> entity;
        std::string drawn;
        int32_t x, y;
        int16_t direction;
    } cases[] = {
        {"a comma is part of the value",
         [](DxfText& d) { d(0, "TEXT")(8, "1")(10, "10")(20, "20")(40, "5")(1, "Size: 10,12")(72, "0"); }, "Size: 10,12",
         400, 800, 0},
        {"MTEXT without its format codes",
         [](DxfText& d) { d(0, "MTEXT")(10, "10")(20, "20")(40, "5")(1, "{\\fArial;HELLO}"); }, "HELLO", 400, 800, 0},
        {"MTEXT hanging from its top left corner",
         [](DxfText& d) { d(0, "MTEXT")(10, "10")(20, "20")(40, "5")(71, "1")(1, "AB"); }, "AB", 400, 800 - 4 * 33, 0},
        {"a long MTEXT comes in pieces",
         [](DxfText& d) { d(0, "MTEXT")(10, "10")(20, "20")(40, "5")(3, "ABC")(3, "DEF")(1, "GH"); }, "ABCDEFGH", 400,
         800, 0},
        {"TEXT turned by its rotation",
         [](DxfText& d) { d(0, "TEXT")(10, "10")(20, "20")(40, "5")(50, "90.0")(1, "UP"); }, "UP", 400, 800, 90},
        {"a rotation of -90 is 270", [](DxfText& d) { d(0, "TEXT")(10, "10")(20, "20")(40, "5")(50, "-90")(1, "D"); },
         "D", 400, 800, 270},
        {"MTEXT turned by its direction vector",
         [](DxfText& d) { d(0, "MTEXT")(10, "300")(20, "200")(40, "5")(11, "0")(21, "1")(1, "UP"); }, "UP", 12000,
         8000, 90},
        {"MTEXT along x, wherever it stands",
         [](DxfText& d) { d(0, "MTEXT")(10, "300")(20, "200")(40, "5")(11, "1")(21, "0")(1, "ALONG"); }, "ALONG", 12000,
         8000, 0},
    };
    // Each expected record list is the pen selection followed by the stroke font's drawing of the
    // plain text at the converted point, with 22 by 33 steps and the given direction.
    for (const auto& c : cases) {
        const Records got = read_dxf(rt, drawing(c.entity));
        EXPECT_EQ(got, Records{"SP,1,0"} + strokes(c.drawn, c.x, c.y, 22, 33, c.direction)) << c.what;
    }
    // Texts go with the drawing: scaled and offset like the piece they stand on.
    cfg().scale_plot = 1;
    cfg().scale_factor = 0.5;
    cfg().marker_offset_x = 10;
    EXPECT_EQ(read_dxf(rt, drawing(cases[0].entity)), Records{"SP,1,0"} + strokes("Size: 10,12", 600, 400, 22, 33));
}

// A text without a height (no group 40, as some garment exporters write their labels) has no size
// to draw at: its strokes would all be one point, a plunge of the knife each. It draws nothing.
TEST(DxfReader, ATextOfNoHeightDrawsNothing) {
    TestRuntime rt;
    auto line_and = [](const std::function<void(DxfText&)>& text) {
        return drawing([&text](DxfText& d) {
            d(0, "LINE")(8, "0")(10, "0")(20, "0")(11, "100")(21, "0");
            text(d);
        });
    };
    const Records line = {"SP,1,0", "PU,0,0", "PD,4000,0"};
    // The line is drawn either way. Only the text vanishes, with no message, since
    // expect_dxf-style checks are not used here but the result must equal the line alone.
    EXPECT_EQ(read_dxf(rt, line_and([](DxfText& d) { d(0, "TEXT")(8, "0")(10, "10")(20, "20")(1, "Size: 10"); })), line)
        << "no group 40";
    EXPECT_EQ(read_dxf(rt, line_and([](DxfText& d) { d(0, "MTEXT")(10, "10")(20, "20")(40, "0")(1, "AB"); })), line)
        << "height 0";
    // 0.05 mm gives 0.05 x 6.6 x 0.67 = 0.22 and 0.05 x 6.6 = 0.33, both rounding to a zero step.
    EXPECT_EQ(read_dxf(rt, line_and([](DxfText& d) { d(0, "TEXT")(10, "10")(20, "20")(40, "0.05")(1, "AB"); })), line)
        << "a height that rounds to no grid step";
    // Control: a text with a height.
    EXPECT_EQ(read_dxf(rt, line_and([](DxfText& d) { d(0, "TEXT")(10, "10")(20, "20")(40, "5")(1, "AB"); })),
              line + strokes("AB", 400, 800, 22, 33));
}

TEST(DxfReader, TheUnitsTheFileDeclaresAreUsed) {
    // Each case says how many plotter units one drawing unit becomes: 40 for a millimetre, 400 for
    // a centimetre, 1016 for an inch (25.4 x 40).
    struct UnitsCase {
        std::string what;
        std::function<void(DxfText&)> header;
        std::string units_text;
        int32_t one;  // plotter units of one drawing unit
    } cases[] = {
        {"nothing said: millimetres", {}, "", 40},
        {"$INSUNITS 1: inches", [](DxfText& d) { d(9, "$INSUNITS")(70, "1"); }, "", 1016},
        {"$INSUNITS 4: millimetres", [](DxfText& d) { d(9, "$INSUNITS")(70, "4"); }, "", 40},
        {"$INSUNITS 5: centimetres", [](DxfText& d) { d(9, "$INSUNITS")(70, "5"); }, "", 400},
        {"$INSUNITS 0 (unitless): millimetres", [](DxfText& d) { d(9, "$INSUNITS")(70, "0"); }, "", 40},
        {"a garment file in inches", {}, "Units: ENGLISH", 1016},
        {"a garment file in millimetres", {}, "UNITS: METRIC", 40},
        {"the header before the text", [](DxfText& d) { d(9, "$INSUNITS")(70, "5"); }, "Units: ENGLISH", 400},
        {"another text says nothing", {}, "Units are inches", 40},
    };
    for (const auto& c : cases) {
        TestRuntime rt;
        // The units text stands after the lines, as garment exporters write it.
        const Records got = read_dxf(rt, drawing(
                                             [&c](DxfText& d) {
                                                 d(0, "LINE")(10, "1")(20, "2")(11, "3")(21, "2");
                                                 if (!c.units_text.empty())
                                                     d(0, "TEXT")(10, "0")(20, "0")(40, "0.1")(1, c.units_text);
                                             },
                                             c.header));
        // Only the first three records are compared, because the units text may draw strokes after
        // the line.
        ASSERT_GE(got.size(), 3u) << c.what;
        EXPECT_EQ(Records(got.begin(), got.begin() + 3),
                  Records({"SP,1,0", "PU," + std::to_string(c.one) + "," + std::to_string(2 * c.one),
                           "PD," + std::to_string(3 * c.one) + "," + std::to_string(2 * c.one)}))
            << c.what;
    }
    // The text height is in the file's units too: 0.1 inch is steps of 11 by 17 units.
    TestRuntime rt;
    // 0.1 inch is 2.54 mm: 2.54 x 6.6 x 0.67 = 11.2 rounds to 11, and 2.54 x 6.6 = 16.8 rounds to
    // 17. The point 1,1 inch is 1016,1016.
    const Records got = read_dxf(rt, drawing([](DxfText& d) {
        d(0, "TEXT")(10, "1")(20, "1")(40, "0.1")(1, "Units: ENGLISH");
    }));
    EXPECT_EQ(got, Records{"SP,1,0"} + strokes("Units: ENGLISH", 1016, 1016, 11, 17));
}

TEST(DxfReader, MergedFilesFollowOneAnother) {
    TestRuntime rt;
    // With merge_nest set, the second file's records follow the first's in the store. Each file
    // starts with its pen selection and ends with an !E,0,0 record.
    cfg().merge_nest = 1;
    read_dxf(rt, drawing([](DxfText& d) { d(0, "LINE")(10, "1")(20, "1")(11, "2")(21, "1"); }));
    EXPECT_EQ(read_dxf(rt, drawing([](DxfText& d) { d(0, "LINE")(10, "3")(20, "3")(11, "4")(21, "3"); }),
                       "C:\\marlo_plot_files\\second.dxf"),
              Records({"SP,1,0", "PU,40,40", "PD,80,40", "!E,0,0", "SP,1,0", "PU,120,120", "PD,160,120", "!E,0,0"}));
}

TEST(DxfReader, WhatIsNoTextDxfIsRefusedWithAMessage) {
    struct Refused {
        std::string what;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"binary DXF", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "\x00\x00SECTION",
         "File C:\\marlo_plot_files\\test.dxf is a binary DXF file and cannot be read: save it as a text (ASCII) DXF"},
        {"an HP-GL file named .dxf", "IN;SP1;PU0,0;PD100,100;",
         "File C:\\marlo_plot_files\\test.dxf is not a DXF drawing and cannot be plotted"},
        {"empty", "", "File C:\\marlo_plot_files\\test.dxf is empty"},
        {"coordinates beyond the plotter units",
         drawing([](DxfText& d) { d(0, "LINE")(10, "0")(20, "0")(11, "1e12")(21, "0"); }),
         "File C:\\marlo_plot_files\\test.dxf has coordinates out of range and cannot be plotted"},
        {"a number too large for any number",
         drawing([](DxfText& d) { d(0, "LINE")(10, "0")(20, "0")(11, "1e999")(21, "0"); }),
         "File C:\\marlo_plot_files\\test.dxf has coordinates out of range and cannot be plotted"},
    };
    for (const auto& c : cases) {
        TestRuntime rt;
        // A good drawing is read first. The empty result then shows that a refused file leaves the
        // store empty, without even the earlier drawing's records.
        read_dxf(rt, drawing([](DxfText& d) { d(0, "LINE")(10, "1")(20, "1")(11, "2")(21, "1"); }));
        rt.host.expect_message(c.message);
        EXPECT_EQ(read_dxf(rt, c.bytes), Records{}) << c.what;
    }
    // A missing file.
    TestRuntime rt;
    // No file is written, so the reader itself must report the path it could not open.
    rt.host.expect_message("Cannot read file C:\\marlo_plot_files\\none.dxf");
    read_dxf_file("C:\\marlo_plot_files\\none.dxf");
}

TEST(DxfReader, TheViewerIsToldWhatIsRead) {
    TestRuntime rt;
    std::map<InfoLabel, std::string> shown;
    std::vector<std::string> notices;
    auto& links = window_links();
    // The window links are replaced by recorders, so the test sees each info label's last text and
    // the order of notices shown and hidden.
    links.show_info = [&shown](InfoLabel which, const std::string& text) { shown[which] = text; };
    links.show_notice = [&notices](const std::string& text) { notices.push_back(text); };
    links.hide_notice = [&notices] { notices.push_back("hidden"); };
    cfg().auto_detect_files = 1;  // the stream reader would show no notice; the DXF reader always does
    read_dxf(rt, drawing([](DxfText& d) { d(0, "LINE")(10, "1")(20, "1")(11, "2")(21, "1"); }));
    EXPECT_EQ(shown[InfoLabel::Format], "DXF");
    EXPECT_EQ(shown[InfoLabel::Resolution], "None");
    EXPECT_EQ(notices, std::vector<std::string>({"Reading File - Please Wait", "hidden"}));
    rt.host.expect_message("File C:\\marlo_plot_files\\test.dxf is empty");
    // An empty file resets the format label to None, even after a DXF was shown.
    read_dxf(rt, "");
    EXPECT_EQ(shown[InfoLabel::Format], "None");
}

TEST(DxfReader, AWideDrawingIsSplitLikeAStream) {
    TestRuntime rt;
    cfg().split_marker = 1;
    cfg().split_width = 800;
    // The line runs 0,0 to 1000,40000 units. With strips 800 units wide, the first ends at x 800,
    // where y is 32000. The last piece holds the remaining 200 by 8000 units, starting again at y
    // 0.
    const Records got = read_dxf(rt, drawing([](DxfText& d) { d(0, "LINE")(10, "0")(20, "0")(11, "25")(21, "1000"); }));
    ASSERT_EQ(got.size(), 22u);
    EXPECT_EQ(Records(got.begin(), got.begin() + 3), Records({"SP,1,0", "PU,0,0", "PD,800,32000"}));
    EXPECT_EQ(Records(got.end() - 3, got.end()), Records({"SP,1,0", "PU,3324,0", "PD,3524,8000"}));
}

// ---- Garment files -------------------------------------------------------------------------------

struct Path {
    // One pen path: its start, summed pen-down length, whether its last point is its start, and a
    // count of its points that includes the pen-up.
    double x, y, length;
    bool closed;
    int points;
};

// The pen paths in the store: a pen-up and the pen-downs after it.
std::vector<Path> stored_paths() {
    const auto& store = vector_store();
    std::vector<Path> paths;
    double x = 0, y = 0;
    // x and y follow the last pen-up or pen-down so each segment is measured from where the pen
    // stood. Pen-downs before any pen-up are skipped.
    for (int32_t i = 0; i < store.vector_count; ++i) {
        const auto& v = store.at(i);
        if (v.command == cmd::PU) {
            paths.push_back({static_cast<double>(v.x), static_cast<double>(v.y), 0, false, 1});
        } else if (v.command == cmd::PD && !paths.empty()) {
            Path& p = paths.back();
            p.length += std::hypot(v.x - x, v.y - y);
            ++p.points;
            // Recomputed at every pen-down, so only the path's final point decides closed.
            p.closed = v.x == p.x && v.y == p.y;
        }
        if (v.command == cmd::PU || v.command == cmd::PD) x = v.x, y = v.y;
    }
    return paths;
}

// The paths python3-ezdxf reads from the same file, in plotter units.
std::vector<Path> ezdxf_paths(const std::filesystem::path& file, double units) {
    // The script prints one line per path as "x y length closed" in drawing units. Each line is
    // scaled by units, and lines that do not give all four fields are dropped. If the script
    // cannot be started the list is empty, and the size assertion below fails.
    const std::string command = "/usr/bin/python3 '" MARLO_SOURCE_DIR "/tests/plotfiles/dxf_paths.py' '" + file.string() + "'";
    std::vector<Path> paths;
    if (FILE* p = popen(command.c_str(), "r")) {
        char line[256];
        while (fgets(line, sizeof line, p)) {
            Path path{};
            int closed = 0;
            if (std::sscanf(line, "%lf %lf %lf %d", &path.x, &path.y, &path.length, &closed) == 4) {
                path.x *= units, path.y *= units, path.length *= units, path.closed = closed == 1;
                paths.push_back(path);
            }
        }
        pclose(p);
    }
    return paths;
}

// Skips rather than fails where the module cannot be imported.
bool have_ezdxf() { return std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0; }

TEST(GarmentDxf, EveryPieceIsDrawnAsOneClosedPathAsLongAsEzdxfReadsIt) {
    if (!have_ezdxf()) GTEST_SKIP() << "python3-ezdxf is not installed (scripts/deps.sh installs it)";
    struct File {
        std::string what;
        garment::Options options;
    } files[] = {
        {"metric", {}},
        {"inches", {5, 60, "Units: ENGLISH", -1, 25.4}},
        {"centimetres by the header, nothing in the text", {3, 30, "", 5, 10.0}},
        {"millimetres by saying nothing", {2, 25, "", -1, 1.0}},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        TestRuntime rt;
        read_dxf(rt, garment::make(f.options));
        EXPECT_TRUE(rt.host.messages().empty());
        const std::vector<Path> ours = stored_paths();
        // One drawing unit is 40 x unit_mm plotter units, e.g. 1016 for inches at 25.4.
        const std::vector<Path> theirs = ezdxf_paths(rt.host_path(kDxfPath), 40 * f.options.unit_mm);
        // Each piece: its outline, its internal line and its grain line.
        ASSERT_EQ(theirs.size(), 3u * f.options.pieces);
        int outlines = 0;
        for (const Path& t : theirs) {
            // Points are rounded down to whole plotter units.
            auto same = [&t](const Path& o) { return std::abs(o.x - t.x) <= 1 && std::abs(o.y - t.y) <= 1; };
            auto found = std::find_if(ours.begin(), ours.end(), same);
            ASSERT_NE(found, ours.end()) << "no path starts at " << t.x << ", " << t.y;
            // Lengths may differ by 2 units plus 0.1 % of the path.
            EXPECT_NEAR(found->length, t.length, 2 + t.length * 0.001) << "at " << t.x << ", " << t.y;
            EXPECT_EQ(found->closed, t.closed) << "at " << t.x << ", " << t.y;
            if (t.closed) {
                ++outlines;
                // A closed outline of n points is the pen-up at the first, n - 1 pen-downs to the
                // others and one back to the start: n + 1 points.
                EXPECT_EQ(found->points, f.options.outline_points + 1);
            }
        }
        EXPECT_EQ(outlines, f.options.pieces);
    }
}

}  // namespace
