#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <string>

#include "core/settings.h"
#include "plotfiles/reader.h"
#include "plotfiles/stroke_font.h"
#include "reading.h"

using namespace plotfiles;
using namespace plotfiles_test;

namespace {

// The character codes that have a glyph.
std::vector<int> font_codes() {
    std::vector<int> codes;
    for (int c = 32; c <= 122; ++c) codes.push_back(c);
    for (int c = 192; c <= 224; ++c) codes.push_back(c);
    return codes;
}

// Draws one character at the origin with the default size and returns what it stored.
Records draw_alone(int code) {
    start_alone();
    reader().draw_label_char(static_cast<char>(code));
    return stored();
}

TEST(Labels, HIsDrawnOnTheGridAndTheNextCharacterStartsFiveStepsOn) {
    TestRuntime rt;
    EXPECT_EQ(read_stream(rt, "PU0,0;LBH\x03"),
              Records({"PU,0,0", "PD,0,150", "PU,0,75", "PD,112,75", "PU,112,150", "PD,112,0"}));
    auto& r = reader();
    EXPECT_EQ(r.label_start_x, 140);
    EXPECT_EQ(r.label_start_y, 0);
    EXPECT_EQ(r.label_extent_x, 112);
}

TEST(Labels, LowerCaseIsDroppedTwoStepsAndCharactersWithoutAGlyphDoNotMove) {
    TestRuntime rt;
    auto& r = reader();
    // "x" is "0,2 to 3,5" and "0,5 to 3,2" on the grid: two steps lower it reaches the baseline.
    EXPECT_EQ(draw_alone('x'), Records({"PU,0,0", "PD,84,75", "PU,0,75", "PD,84,0"}));
    for (int code : {124, 126, 150, 191, 225, 255}) {
        EXPECT_EQ(draw_alone(code), Records{}) << code;
        EXPECT_EQ(r.label_start_x, 0) << code;
    }
    EXPECT_EQ(draw_alone(' '), Records{});
    EXPECT_EQ(r.label_start_x, 140);
    // Braces are drawn as parentheses; code 224 like code 192.
    EXPECT_EQ(draw_alone('{'), draw_alone('('));
    EXPECT_EQ(draw_alone('}'), draw_alone(')'));
    EXPECT_EQ(draw_alone(224), draw_alone(192));
}

TEST(Labels, TheOriginCodePlacesTheLabelAroundThePoint) {
    // Three characters of the default size: a cell is 168 wide and 150 high, the label's length
    // less its last gap is 3 x 168 - 56 = 448.
    struct Case {
        int origin, dx, dy;
    } cases[] = {{0, 0, 0},   {1, 0, 0},    {2, 0, 75},   {3, 0, 150}, {4, 224, 0},
                 {5, 224, 75}, {6, 224, 150}, {7, 0, 0},  {9, 0, 0}};
    for (const auto& c : cases) {
        TestRuntime rt;
        Records got = read_stream(rt, "PU1000,1000;LO" + std::to_string(c.origin) + ";LBABC\x03");
        // The first stroke of "A" ends at its grid point 2,6.
        const std::string peak = "PD," + std::to_string(1056 - c.dx) + "," + std::to_string(1150 - c.dy);
        EXPECT_NE(std::find(got.begin(), got.end(), peak), got.end()) << c.origin;
    }
}

TEST(Labels, SizesFromSiTheDmplSizeAndTheTextHeightSetting) {
    struct Case {
        std::string stream;
        int16_t text_height;
        int32_t width, height;
    } cases[] = {
        {"SI1.5,0.5;PU0,0;LBH\x03", 0, 150, 34},  // 33.5 to the even 34
        {"SI0.5,1.5;PU0,0;LBH\x03", 10, 50, 67},  // the setting wins: 10 mm is 400 / 6 by 300 / 6
        {";:ECNU0,0,S,S20)H_", 0, 30, 23},  // DMPL: 20 x 1.167 high, 20 x 0.857 x 1.75 wide
    };
    for (const auto& c : cases) {
        TestRuntime rt;
        cfg().text_height = c.text_height;
        Records got = read_stream(rt, c.stream);
        auto& r = reader();
        EXPECT_EQ(r.char_width, c.width) << c.stream;
        EXPECT_EQ(r.char_height, c.height) << c.stream;
        EXPECT_NE(std::find(got.begin(), got.end(), "PD," + std::to_string(4 * c.width) + ",0"), got.end())
            << c.stream;
    }
}

TEST(Labels, DirectionsTurnTheGlyphAndTheAdvance) {
    // "H" at (1000,1000) in each direction: its first stroke runs from grid 0,0 to 0,6, and the
    // next character starts 140 further along the baseline.
    struct Case {
        const char* direction;
        std::string first_stroke_end;
        int32_t next_x, next_y;
    } cases[] = {
        {"DI1,0;", "PD,1000,1150", 1140, 1000},
        {"DI0,1;", "PD,850,1000", 1000, 1140},
        {"DI-1,0;", "PD,1000,856", 860, 1000},   // 180: y = start + 6 - 25 x gy
        {"DI0,-1;", "PD,1150,1006", 1000, 860},  // 270: x = start + 25 x gy, y = start + 6 - 28 x gx
        // 45 degrees: drawn as 90 and turned about the anchor by run / rise = 1.
        {"DI1,1;", "PD,850,1150", 1000, 1140},
    };
    for (const auto& c : cases) {
        TestRuntime rt;
        Records got = read_stream(rt, std::string("PU1000,1000;") + c.direction + "LBH\x03");
        EXPECT_NE(std::find(got.begin(), got.end(), c.first_stroke_end), got.end()) << c.direction;
        EXPECT_EQ(reader().label_start_x, c.next_x) << c.direction;
        EXPECT_EQ(reader().label_start_y, c.next_y) << c.direction;
    }
    // The 45-degree baseline: the foot of the second stroke lies up and to the right.
    TestRuntime rt;
    Records got = read_stream(rt, "PU1000,1000;DI1,1;LBH\x03");
    EXPECT_EQ(got.back(), "PD,1112,1112");
    // A DI read in one file does not turn the labels of the next.
    read_stream(rt, "DI0,1;");
    EXPECT_EQ(read_stream(rt, "PU1000,1000;LBH\x03").at(1), "PD,1000,1150");
}

TEST(Labels, CarriageReturnAndLineFeedStartANewLineUnderTheAnchor) {
    TestRuntime rt;
    Records got = read_stream(rt, "PU1000,1000;LBA\r\nA\x03");
    // The second "A" starts back at x 1000, 12 grid steps (300) lower.
    EXPECT_NE(std::find(got.begin(), got.end(), "PU,1000,700"), got.end());
    EXPECT_EQ(got.back(), "PD,1084,775");
}

// A label starts at the pen: where a point held back by the point cleaning is plotted just before
// the label, not at the point plotted before that one.
TEST(Labels, ALabelAfterAPointHeldBackStartsThere) {
    std::string line = "IN;SP1;PU0,0;PD";
    for (int x = 1; x <= 100; ++x) line += std::to_string(x) + ",0" + (x < 100 ? "," : ";");
    const std::string files[] = {line + "LBH\x03", line + "SP2;LBH\x03", "IN;SP1;PU0,0;PD50,0,100,0;LBH\x03"};
    const Records label = {"PU,100,0", "PD,100,150", "PU,100,75", "PD,212,75", "PU,212,150", "PD,212,0"};
    auto point_removal = [] {
        cfg().point_removal = 1;
        cfg().point_removal_distance = 220;
        cfg().point_removal_angle_limit = 15;
    };
    auto redundant = [] { cfg().redundant_points_remove = 1; };
    for (const std::string& file : files) {
        for (const auto& option : {std::function<void()>([] {}), std::function<void()>(point_removal),
                                   std::function<void()>(redundant)}) {
            const Records got = read_fresh(file, option);
            ASSERT_GE(got.size(), label.size()) << file;
            EXPECT_EQ(Records(got.end() - 6, got.end()), label) << file;
        }
    }
}

// A text on a grid of no size would be nothing but zero-length strokes at one point.
TEST(Labels, ATextOfNoSizeDrawsNothing) {
    TestRuntime rt;
    auto& r = reader();
    start_alone();
    r.char_width = r.char_height = 0;
    r.draw_label_text("AB");
    EXPECT_EQ(stored(), Records{});
}

TEST(Labels, MergedMarkersCarryTheirLabelsWithThem) {
    int32_t x_merge = 4000, y_merge = 2000;
    for (uint8_t merge : {uint8_t{0}, uint8_t{1}}) {
        TestRuntime rt;
        window_links().x_merge = &x_merge;
        window_links().y_merge = &y_merge;
        cfg().merge_nest = merge;
        Records got = read_stream(rt, "PU1000,1000;LO4;LBH\x03");
        // A one-character label centred on its point: 56 to the left, wherever the marker lies.
        const int32_t mx = merge ? x_merge : 0, my = merge ? y_merge : 0;
        ASSERT_GT(got.size(), 2u);
        EXPECT_EQ(got[0], "PU," + std::to_string(1000 + mx) + "," + std::to_string(1000 + my));
        EXPECT_EQ(got[1], "PU," + std::to_string(944 + mx) + "," + std::to_string(1000 + my));
    }
}

// Every glyph draws, inside its own cell; the sheet of them all is written beside the test for a
// person to look at (glyph_sheet.png in the test's working folder).
TEST(StrokeFont, EveryCharacterDrawsInsideItsCell) {
    TestRuntime rt;
    load_stroke_font();
    auto& r = reader();
    constexpr int kStep = 10, kColumns = 16, kCellW = 6 * kStep, kCellH = 10 * kStep;
    const auto codes = font_codes();
    EXPECT_EQ(codes.size(), 124u);
    QImage sheet(kColumns * kCellW, int((codes.size() + kColumns - 1) / kColumns) * kCellH, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (size_t i = 0; i < codes.size(); ++i) {
        const int code = codes[i];
        Records strokes = draw_alone(code);
        EXPECT_EQ(r.label_start_x, 140) << code;
        // The strokes again on a grid of kStep per step, for the sheet.
        r.char_width = r.char_height = kStep;
        vector_store().vector_count = 0;
        r.label_start_x = r.label_start_y = 0;
        r.draw_label_char(static_cast<char>(code));
        const int left = int(i % kColumns) * kCellW + kStep, base = int(i / kColumns) * kCellH + 8 * kStep;
        int pen_down_strokes = 0;
        QPoint from;
        for (int32_t k = 0; k < vector_store().vector_count; ++k) {
            const Vector& v = vector_store().at(k);
            EXPECT_TRUE(v.x >= 0 && v.x <= 4 * kStep && v.y >= -2 * kStep && v.y <= 6 * kStep) << code;
            QPoint to(left + v.x, base - v.y);
            if (v.command == cmd::PD && k > 0) {
                painter.drawLine(from, to);
                ++pen_down_strokes;
            }
            from = to;
        }
        if (code != 0x20) {
            EXPECT_GT(pen_down_strokes, 0) << code;
        }
    }
    painter.end();
    EXPECT_TRUE(sheet.save("glyph_sheet.png"));
}

}  // namespace
