// HP-GL arcs (AA): less than a full turn is cut as the file draws it, from the pen about the centre
// by the sweep, in chords of at most 10 degrees or the file's own chord angle, and its points take
// the road of every pen point; a full turn or more is the drill circle it always was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>

#include "hp2xx.h"
#include "plotfiles/reader.h"
#include "random_plot_files.h"
#include "reading.h"

using namespace plotfiles;
using namespace plotfiles_test;
namespace fs = std::filesystem;

namespace {

constexpr double kPi = std::numbers::pi;

struct Arc {
    double cx, cy;  // centre
    double sx, sy;  // the pen where the arc starts
    double sweep;   // degrees, counter-clockwise when positive
    int chords;
};

// Moves from `from` on are the arc's chords, ending on points within rounding of the exact points
// at equal steps of the sweep.
void expect_arc(const std::vector<Move>& moves, size_t from, const Arc& arc, const std::string& what) {
    ASSERT_GE(moves.size(), from + size_t(arc.chords)) << what;
    const double r = std::hypot(arc.sx - arc.cx, arc.sy - arc.cy);
    const double start = std::atan2(arc.sy - arc.cy, arc.sx - arc.cx);
    for (int i = 1; i <= arc.chords; ++i) {
        const Move& m = moves[from + size_t(i) - 1];
        const double a = start + arc.sweep * kPi / 180 * i / arc.chords;
        EXPECT_TRUE(m.down) << what << " chord " << i;
        EXPECT_NEAR(m.x, arc.cx + r * std::cos(a), 0.5 + 1e-9) << what << " chord " << i;
        EXPECT_NEAR(m.y, arc.cy + r * std::sin(a), 0.5 + 1e-9) << what << " chord " << i;
    }
}

std::string fixture(const std::string& name) {
    std::ifstream in(fs::path(MARLO_SOURCE_DIR) / "tests/data/arcs" / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string pair(int64_t x, int64_t y) { return std::to_string(x) + "," + std::to_string(y); }

// The drill circle an AA of a full turn has always drawn: from the pen, 36 steps of 10 degrees
// about the centre starting on the pen's side, and back to the pen. Repeated points are stored once.
Records drill_circle(int sx, int sy, int cx, int cy) {
    Records out;
    auto add = [&out](int64_t x, int64_t y) {
        const std::string record = "PD," + pair(x, y);
        if (out.empty() || out.back() != record) out.push_back(record);
    };
    int64_t r = int64_t{cx} - sx;
    int a = 270;
    if (r <= 0) {
        a = 90;
        r = -r;
    }
    add(sx, sy);
    for (int i = 0; i < 36; ++i) {
        a += 10;
        if (a > 360) a = 0;
        const double t = a * 3.141593 / 180, radius = static_cast<double>(r);
        add(cx + std::llrint(std::sin(t) * radius), cy + std::llrint(std::cos(t) * radius));
    }
    add(sx, sy);
    return out;
}

}  // namespace

TEST(Arcs, AQuarterArcIsCutAsTheFileDrawsIt) {
    TestRuntime rt;
    read_stream(rt, "IN;SP1;PU2000,1000;PD;AA1000,1000,90;PU;");
    const auto moves = stored_moves();
    ASSERT_EQ(moves.size(), 10u);  // to the start, then 9 chords of 10 degrees
    expect_arc(moves, 1, {1000, 1000, 2000, 1000, 90, 9}, "quarter");
    EXPECT_EQ(moves.back().x, 1000);
    EXPECT_EQ(moves.back().y, 2000);
    // The arc is 39.27 mm long; its chords fall short of it by far less than 0.5 %.
    EXPECT_NEAR(pen_down_length(moves) / 40, 39.27, 39.27 * 0.005);
}

TEST(Arcs, SweepAndChordAngleShapeTheArc) {
    const struct Case {
        std::string what, aa;
        double sweep;
        int chords;
    } cases[] = {
        {"chord angle given", "AA1000,1000,90,5;", 90, 18},
        {"a coarse chord angle", "AA1000,1000,90,45;", 90, 2},
        {"a chord angle of 0 is the least, half a degree", "AA1000,1000,90,0;", 90, 180},
        {"a negative chord angle", "AA1000,1000,90,-30;", 90, 3},
        {"a chord angle beyond 180", "AA1000,1000,90,400;", 90, 1},
        {"clockwise", "AA1000,1000,-90;", -90, 9},
        {"a sweep with a fraction", "AA1000,1000,45.5;", 45.5, 5},
        {"all but a full turn", "AA1000,1000,-359.5;", -359.5, 36},
        {"a sliver", "AA1000,1000,0.25;", 0.25, 1},
    };
    for (const auto& c : cases) {
        TestRuntime rt;
        read_stream(rt, "IN;SP1;PU2000,1000;PD;" + c.aa + "PU;");
        const auto moves = stored_moves();
        EXPECT_EQ(moves.size(), size_t(c.chords) + 1) << c.what;
        expect_arc(moves, 1, {1000, 1000, 2000, 1000, c.sweep, c.chords}, c.what);
    }
    // Wherever the centre lies.
    TestRuntime rt;
    read_stream(rt, "IN;SP1;PU500,-1000;PD;AA-500,-1000,90;");
    expect_arc(stored_moves(), 1, {-500, -1000, 500, -1000, 90, 9}, "centre below zero");
}

TEST(Arcs, WhatAnArcMovesAndWhatItLeaves) {
    expect_reads({
        // With the pen up the pen only moves to the arc's end; the cut after it starts there.
        {"IN;SP1;PU2000,1000;AA1000,1000,90;PD1000,3000;", {"SP,1,0", "PU,2000,1000", "PU,1000,2000", "PD,1000,3000"}},
        // No sweep, or the pen at the centre: nothing moves.
        {"IN;SP1;PU2000,1000;PD;AA1000,1000,0;PD3000,1000;", {"SP,1,0", "PU,2000,1000", "PD,3000,1000"}},
        {"IN;SP1;PU1000,1000;PD;AA1000,1000,90;PD3000,1000;", {"SP,1,0", "PU,1000,1000", "PD,3000,1000"}},
        // A circle after an arc is centred where the arc ended (a pen plotter's diamond).
        {"IN;SP1;PU2000,1000;AA1000,1000,90;CI100;",
         {"SP,1,0", "PU,2000,1000", "PU,1100,2000", "PD,1000,2100", "PD,900,2000", "PD,1000,1900", "PD,1100,2000",
          "PU,1200,2000", "PD,800,2000", "PU,1000,2200", "PD,1000,1800", "PU,1000,1800"}},
    },
                 [] { cfg().plotter_model = 1; });
}

// The centre is absolute while relative moves are in force, and they go on from the arc's end,
// also when the cleaning holds points back.
TEST(Arcs, RelativeMovesGoOnFromTheArcsEnd) {
    for (bool cleaning : {false, true}) {
        TestRuntime rt;
        cfg().point_removal = cleaning;
        cfg().point_removal_distance = 400;
        cfg().point_removal_angle_limit = 30;
        read_stream(rt, "IN;SP1;PU1000,1000;PR;PD1000,0;AA1000,1000,90;PD0,500;PA;PD0,0;");
        Records got = stored();
        ASSERT_GE(got.size(), 4u);
        EXPECT_EQ(Records(got.end() - 3, got.end()), Records({"PD,1000,2000", "PD,1000,2500", "PD,0,0"})) << cleaning;
        if (!cleaning) expect_arc(stored_moves(), 2, {1000, 1000, 2000, 1000, 90, 9}, "relative");
    }
}

// The file's units, the user scale and the marker offset move an arc with the lines round it.
TEST(Arcs, UnitsScaleAndOffsetMoveAnArcWithItsLines) {
    TestRuntime rt;
    cfg().scale_plot = 1;
    cfg().scale_factor = 0.5;
    cfg().marker_offset_x = 10;
    cfg().marker_offset_y = 5;
    read_stream(rt, "IN;IP1016;SP1;PU2000,1000;PD;AA1000,1000,90;PD1000,3000;");
    const auto moves = stored_moves();
    // 1000 units of 1.016 halved are 508; 10 and 5 mm further on are 400 and 200 units.
    ASSERT_EQ(moves.size(), 11u);
    EXPECT_EQ(moves.front().x, 1016 + 400);
    EXPECT_EQ(moves.front().y, 508 + 200);
    for (size_t i = 1; i + 1 < moves.size(); ++i)
        EXPECT_NEAR(std::hypot(moves[i].x - 908, moves[i].y - 708), 508, 1.0) << i;
    EXPECT_NEAR(moves[9].x, 908, 1.0);
    EXPECT_NEAR(moves[9].y, 708 + 508, 1.0);
    EXPECT_EQ(moves.back().x, 908);
    EXPECT_EQ(moves.back().y, 1524 + 200);
}

// Random arcs (centre, start, sweep of either sign, chord angle or none, in range or not) against
// the exact arc; the next relative move starts from the arc's end.
TEST(Arcs, RandomArcsFollowTheExactArc) {
    std::mt19937 random(50);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    auto whole = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    TestRuntime rt;
    for (int k = 0; k < 400; ++k) {
        const int cx = whole(-40000, 40000), cy = whole(-40000, 40000);
        const double r = uniform(500, 30000), a = uniform(-kPi, kPi);
        const int sx = static_cast<int>(std::lround(cx + r * std::cos(a))), sy = static_cast<int>(std::lround(cy + r * std::sin(a)));
        if (sx == cx && sy == cy) continue;
        const double sweep = whole(-35999, 35999) / 100.0;
        if (sweep == 0) continue;
        std::string aa = "AA" + pair(cx, cy) + "," + std::to_string(sweep);
        double chord = 10;
        if (whole(0, 2) == 0) {
            static const double kOutOfRange[] = {0, -5, 250, 0.1};
            chord = whole(0, 3) == 0 ? kOutOfRange[whole(0, 3)] : whole(50, 4500) / 100.0;
            aa += "," + std::to_string(chord);
        }
        const int chords = static_cast<int>(std::ceil(std::fabs(sweep) / std::clamp(std::fabs(chord), 0.5, 180.0) - 1e-9));
        const std::string what = "PU" + pair(sx, sy) + ";PD;" + aa + ";";
        read_stream(rt, "IN;SP1;" + what + "PR100,0;");
        const auto moves = stored_moves();
        ASSERT_EQ(moves.size(), size_t(std::max(chords, 1)) + 2) << what;
        expect_arc(moves, 1, {double(cx), double(cy), double(sx), double(sy), sweep, std::max(chords, 1)}, what);
        const Move& end = moves[moves.size() - 2];
        EXPECT_EQ(moves.back().x, end.x + 100) << what;
        EXPECT_EQ(moves.back().y, end.y) << what;
    }
}

// A whole number of turns, or an AA without its sweep, is the drill circle byte for byte, with the
// pen up or down, whatever the chord angle, wherever the centre lies. More than a full turn is that
// circle, then the rest of the sweep as an arc from the pen, which ends where the file leaves it.
TEST(Arcs, AFullTurnIsTheDrillCircleItAlwaysWas) {
    std::mt19937 random(51);
    auto whole = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    struct Turn {
        const char* numbers;
        double rest;  // the sweep beyond the whole turns
        int chords;   // of the rest, with the pen down
    };
    static const Turn kTurns[] = {{",360", 0, 0},       {",-360", 0, 0},     {",720", 0, 0},
                                  {"", 0, 0},           {",360,5", 0, 0},    {",-360,45", 0, 0},
                                  {",-1080", 0, 0},     {",360.5", 0.5, 1},  {",-1000.25", -280.25, 29},
                                  {",450", 90, 9},      {",-450,5", -90, 18}, {",1070,45", 350, 8}};
    TestRuntime rt;
    for (int k = 0; k < 300; ++k) {
        const int cx = whole(-30000, 30000), cy = whole(-30000, 30000);
        const int sx = whole(-30000, 30000), sy = whole(-30000, 30000);
        const bool down = whole(0, 1) == 1;
        const Turn& turn = kTurns[whole(0, 11)];
        const std::string stream = "IN;SP1;PU" + pair(sx, sy) + ";" + (down ? "PD;" : "") + "AA" + pair(cx, cy) + turn.numbers + ";";
        const Records circle = Records({"SP,1,0", "PU," + pair(sx, sy)}) + drill_circle(sx, sy, cx, cy);
        const Records got = read_stream(rt, stream);
        if (turn.rest == 0) {
            EXPECT_EQ(got, circle) << stream;
            continue;
        }
        ASSERT_GT(got.size(), circle.size()) << stream;
        EXPECT_EQ(Records(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(circle.size())), circle) << stream;
        const auto moves = stored_moves();
        const size_t rest = moves.size() - (down ? size_t(turn.chords) : 1);
        ASSERT_EQ(moves.size() - rest, got.size() - circle.size()) << stream;
        if (down) {
            expect_arc(moves, rest, {double(cx), double(cy), double(sx), double(sy), turn.rest, turn.chords}, stream);
        } else {
            const double r = std::hypot(sx - cx, sy - cy), a = std::atan2(sy - cy, sx - cx) + turn.rest * kPi / 180;
            EXPECT_FALSE(moves.back().down) << stream;
            EXPECT_NEAR(moves.back().x, cx + r * std::cos(a), 0.5 + 1e-9) << stream;
            EXPECT_NEAR(moves.back().y, cy + r * std::sin(a), 0.5 + 1e-9) << stream;
        }
    }
    // The pen goes on from the arc's end.
    expect_reads({{"IN;SP1;PU2000,1000;PD;AA1000,1000,450;PD3000,3000;PU;",
                   Records({"SP,1,0", "PU,2000,1000"}) + drill_circle(2000, 1000, 1000, 1000) +
                       Records({"PD,1985,1174", "PD,1940,1342", "PD,1866,1500", "PD,1766,1643", "PD,1643,1766",
                                "PD,1500,1866", "PD,1342,1940", "PD,1174,1985", "PD,1000,2000", "PD,3000,3000"})}});
}

// With every reading option but the scale (which rounds the file's units), an arc gives what its
// points give written as a list of pen pairs where the arc stands: cleaning, notches, dashes,
// punches, the drill tool, offsets, merge and split treat them alike.
TEST(Arcs, ArcPointsTakeTheRoadOfEveryPenPoint) {
    for (uint32_t seed = 0; seed < 150; ++seed) {
        std::mt19937 random(9000 + seed);
        auto whole = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        // A piece's outline, with a notch spike now and then, up to the arc; dashed now and then,
        // with the options only.
        const std::string dashes = whole(0, 3) == 0 ? "LT2;" : "";
        std::string before = "IN;SP1;PU" + pair(whole(0, 20000), whole(0, 20000)) + ";";
        int x = whole(0, 20000), y = whole(0, 20000);
        for (int i = whole(1, 5); i > 0; --i) {
            before += "PD" + pair(x, y) + ";";
            if (whole(0, 4) == 0) before += "PD" + pair(x + 300, y + 40) + "," + pair(x, y) + ";";
            x += whole(-3000, 3000);
            y += whole(-3000, 3000);
        }
        before += "PD" + pair(x, y) + ";";
        const bool up = whole(0, 4) == 0;
        if (up) before += "PU;";
        before += "VS;";  // no pen command: it ends the run of pen points where the AA ends it
        const int r = whole(0, 3) == 0 ? whole(20, 200) : whole(200, 8000);
        const std::string aa = "AA" + pair(x - r, y) + "," + std::to_string(whole(-3599, 3599) / 10.0) +
                               (whole(0, 1) ? "," + std::to_string(whole(5, 300) / 10.0) : "") + ";";
        const std::string after = "PD" + pair(x + 500, y + 2500) + ";PU" + pair(x, y + 3000) + ";PD" + pair(x + 40, y + 3000) + ";PU;";

        // The arc's points, read plainly.
        const size_t plain_before = read_fresh(before, [] {}).size();
        const Records plain = read_fresh(before + aa, [] {});
        std::string list;
        for (size_t i = plain_before; i < plain.size(); ++i) {
            int px = 0, py = 0;
            ASSERT_EQ(std::sscanf(plain[i].c_str() + 3, "%d,%d", &px, &py), 2) << plain[i];
            list += (i > plain_before ? "," : up ? "PU" : "PD") + pair(px, py);
        }
        if (!list.empty()) list += ";";
        auto options = [seed] {
            RandomPlotFile settings(seed);
            random_reading_settings(settings, true);
            cfg().scale_plot = 0;
        };
        EXPECT_EQ(read_fresh(dashes + before + aa + after, options), read_fresh(dashes + before + list + after, options))
            << dashes + before + aa;
    }
}

// Markers with fillets, drill holes and arcs of every kind: as long as hp2xx draws them, and each
// arc ending where hp2xx ends it.
TEST(Arcs, FilesWithArcsDrawAsHp2xxDrawsThem) {
    if (!have_program("hp2xx")) GTEST_SKIP() << "hp2xx is not installed";
    for (const std::string name : {"cutting_table.plt", "arcs_mixed.plt"}) {
        const std::string bytes = fixture(name);
        ASSERT_FALSE(bytes.empty()) << name;
        TestRuntime rt;
        read_stream(rt, bytes, "C:\\marlo_plot_files\\" + name);
        EXPECT_TRUE(rt.host.messages().empty()) << name;
        const double ours = pen_down_length(stored_moves());
        const double theirs = pen_down_length(hp2xx_moves(rt.host_path("C:\\marlo_plot_files\\" + name)));
        EXPECT_NEAR(ours, theirs, theirs * 0.005) << name;
        // The file up to each arc, and a dot where the pen then stands.
        int arcs = 0;
        for (size_t at = bytes.find("AA"); at != std::string::npos; at = bytes.find("AA", at + 1), ++arcs) {
            const std::string upto = bytes.substr(0, bytes.find(';', at) + 1) + "PD;PR0,0;PU;";
            read_stream(rt, upto, "C:\\marlo_plot_files\\upto.plt");
            const auto our_moves = stored_moves();
            const auto their_moves = hp2xx_moves(rt.host_path("C:\\marlo_plot_files\\upto.plt"));
            ASSERT_FALSE(our_moves.empty() || their_moves.empty()) << name << " arc " << arcs;
            EXPECT_NEAR(our_moves.back().x, their_moves.back().x, 1.0) << name << " arc " << arcs;
            EXPECT_NEAR(our_moves.back().y, their_moves.back().y, 1.0) << name << " arc " << arcs;
        }
        EXPECT_GT(arcs, 10) << name;
    }
}

// A full turn about a centre below the x axis, and more than a full turn, as hp2xx draws them: as
// long, and ending as far from where they start (hp2xx moves a drawing below zero up).
TEST(Arcs, FullTurnsAnywhereAndBeyondDrawAsHp2xxDrawsThem) {
    if (!have_program("hp2xx")) GTEST_SKIP() << "hp2xx is not installed";
    for (const std::string stream : {"IN;SP1;PU1000,-500;PD;AA0,-500,360;PD3000,3000;PU;",
                                     "IN;SP1;PU2000,1000;PD;AA1000,1000,450;PD3000,3000;PU;",
                                     "IN;SP1;PU2000,1000;PD;AA1000,1000,-630,5;PD3000,3000;PU;"}) {
        TestRuntime rt;
        read_stream(rt, stream, "C:\\marlo_plot_files\\turns.plt");
        const auto ours = stored_moves();
        const auto theirs = hp2xx_moves(rt.host_path("C:\\marlo_plot_files\\turns.plt"));
        ASSERT_FALSE(ours.empty() || theirs.empty()) << stream;
        EXPECT_NEAR(pen_down_length(ours), pen_down_length(theirs), pen_down_length(theirs) * 0.005) << stream;
        EXPECT_NEAR(ours.back().x - ours.front().x, theirs.back().x - theirs.front().x, 1.0) << stream;
        EXPECT_NEAR(ours.back().y - ours.front().y, theirs.back().y - theirs.front().y, 1.0) << stream;
    }
}
