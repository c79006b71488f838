// Random files read with a cleaning option on and off: the cuts that reach the store are the same
// both ways, except what the option is there to leave out (the interior points of straight runs,
// the strokes of a drill hole's cross). And the same files written with their holes punched: every
// cut after a punch is made with the knife, whatever the order and the frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/settings.h"
#include "reading.h"
#include "writing.h"

using namespace plotfiles_test;

namespace {

struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};

// One cut, its ends in a fixed order so that a cut and its reverse compare equal.
struct Cut {
    Point a, b;
    Cut(Point p, Point q) : a(p), b(q) {
        if (std::tie(b.x, b.y) < std::tie(a.x, a.y)) std::swap(a, b);
    }
    bool operator==(const Cut&) const = default;
    bool operator<(const Cut& o) const { return std::tie(a.x, a.y, b.x, b.y) < std::tie(o.a.x, o.a.y, o.b.x, o.b.y); }
};
std::ostream& operator<<(std::ostream& o, const Cut& c) {
    return o << "(" << c.a.x << "," << c.a.y << ")-(" << c.b.x << "," << c.b.y << ")";
}

using Cuts = std::vector<Cut>;

int sign(int v) { return (v > 0) - (v < 0); }

// The cuts of the stored records, in order: every pen-down from where the pen was. Straight
// stretches along one axis that go on the same way are joined into one cut when `join` is set, so
// that a path with its interior points and one without them give the same cuts.
Cuts cuts_of(const Records& records, bool join) {
    Cuts cuts;
    Point at{0, 0};
    bool open = false;
    Point from{0, 0}, way{0, 0};
    auto close = [&] {
        if (open) cuts.emplace_back(from, at);
        open = false;
    };
    for (const auto& r : records) {
        char command[3] = {};
        Point p{};
        if (std::sscanf(r.c_str(), "%2[^,],%d,%d", command, &p.x, &p.y) != 3) continue;
        const std::string c = command;
        if (c == "PU") {
            close();
            at = p;
        } else if (c == "PD") {
            if (p == at) continue;
            const Point step{sign(p.x - at.x), sign(p.y - at.y)};
            const bool along_axis = step.x == 0 || step.y == 0;
            if (!(join && open && along_axis && step == way)) {
                close();
                from = at;
                open = true;
            }
            way = along_axis ? step : Point{2, 2};
            at = p;
        } else if (c != "SP") {
            close();
        }
    }
    close();
    return cuts;
}

Cuts sorted(Cuts cuts) {
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

std::string pair_text(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// A path along the axes in steps of 100 units that often turns back on itself, now and then
// repeats a point or goes off at a slant.
std::string random_path_file(std::mt19937& random) {
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::string file = "IN;SP1;";
    for (int stroke = pick(1, 4); stroke > 0; --stroke) {
        Point at{pick(0, 40) * 100, pick(0, 40) * 100};
        file += "PU" + pair_text(at) + ";PD";
        int axis = pick(0, 1), way = pick(0, 1) ? 1 : -1;
        for (int n = pick(2, 12); n > 0; --n) {
            const int kind = pick(0, 9);
            if (kind < 3) way = -way;              // back along the same line
            else if (kind < 6) axis = 1 - axis, way = pick(0, 1) ? 1 : -1;  // a corner
            if (kind == 9) {
                at.x += 100 * pick(1, 3), at.y += 100 * pick(1, 3);  // a slant
            } else if (kind != 8) {                                   // 8: the same point again
                (axis == 0 ? at.x : at.y) += way * 100 * pick(1, 5);
            }
            file += pair_text(at) + (n > 1 ? "," : ";");
        }
    }
    return file + "PU;SP0;";
}

}  // namespace

TEST(CutSegments, RedundantPointRemovalLeavesOutOnlyInteriorPoints) {
    std::mt19937 random(32);
    for (int i = 0; i < 200; ++i) {
        const std::string file = random_path_file(random);
        const Records plain = read_fresh(file, [] {});
        const Records cleaned = read_fresh(file, [] { cfg().redundant_points_remove = 1; });
        EXPECT_EQ(sorted(cuts_of(cleaned, true)), sorted(cuts_of(plain, true))) << file;
        EXPECT_LE(cuts_of(cleaned, false).size(), cuts_of(plain, false).size()) << file;
    }
}

namespace {

std::string stroke(std::initializer_list<Point> points) {
    std::string text = "PU" + pair_text(*points.begin()) + ";";
    for (auto p = points.begin() + 1; p != points.end(); ++p) text += "PD" + pair_text(*p) + ";";
    return text;
}

struct HoleFile {
    std::string text;
    Cuts crosses;  // the strokes the option is to leave uncut
};

// Pieces side by side, each a hole with or without its cross, with what else is drawn near holes:
// darts, strokes beside the centre, lines through it longer than a cross, outlines.
HoleFile random_hole_file(std::mt19937& random, bool cross_first) {
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    HoleFile f{"IN;SP1;", {}};
    for (int piece = 0; piece < 8; ++piece) {
        const Point c{3000 * piece + 1000, pick(5, 30) * 100};
        const int arm = pick(40, 150);
        const Point left{c.x - arm, c.y}, right{c.x + arm, c.y}, low{c.x, c.y - arm}, high{c.x, c.y + arm};
        std::string near;
        switch (pick(0, 6)) {
            case 0: {  // the cross, whole or half of it
                const bool half = pick(0, 1) == 1;
                near = stroke({left, half ? c : right}) + stroke({low, high});
                f.crosses.emplace_back(left, half ? c : right);
                f.crosses.emplace_back(low, high);
                break;
            }
            case 1: near = stroke({{c.x + 180, c.y}, {c.x + 400, c.y + 200}, {c.x + 600, c.y}}); break;  // a dart
            case 2: near = stroke({{left.x, c.y + 60 + pick(0, 100)}, {right.x, c.y + 60}}); break;       // beside
            case 3: near = stroke({{c.x - 60, c.y}, {c.x + 700, c.y}}); break;  // through, too long
            case 4: near = stroke({left, c, high}); break;                       // through, two cuts
            case 5:
                near = stroke({{c.x - 300, c.y - 300}, {c.x + 300, c.y - 300}, {c.x + 300, c.y + 300},
                               {c.x - 300, c.y + 300}, {c.x - 300, c.y - 300}});
                break;
            default: break;  // a hole alone
        }
        f.text += cross_first ? near + drawn_hole(c.x, c.y) : drawn_hole(c.x, c.y) + near;
        f.text += stroke({{c.x + 900, c.y}, {c.x + 900, c.y + 1500}, {c.x + 1800, c.y + 1500}});
    }
    f.text += "PU0,0;SP0;";
    return f;
}

// The cuts of `all` less one of each of `left_out`.
Cuts without(Cuts all, const Cuts& left_out) {
    for (const Cut& c : left_out) {
        auto at = std::find(all.begin(), all.end(), c);
        if (at != all.end()) all.erase(at);
    }
    return sorted(all);
}

}  // namespace

TEST(CutSegments, CrossRemovalLeavesOutOnlyTheCrossStrokes) {
    for (int style : {0, 1}) {
        std::mt19937 random(320 + style);
        for (int i = 0; i < 60; ++i) {
            const HoleFile f = random_hole_file(random, style == 1);
            auto punch = [style](uint8_t cross) {
                return [style, cross] {
                    cfg().substitute_punch = 1;
                    cfg().punch_cross_style = static_cast<int16_t>(style);
                    cfg().remove_cross_in_drill = cross;
                };
            };
            const Cuts kept = cuts_of(read_fresh(f.text, punch(0)), false);
            const Cuts cleaned = cuts_of(read_fresh(f.text, punch(1)), false);
            EXPECT_EQ(sorted(cleaned), without(kept, f.crosses)) << (style == 0 ? "StyleCad " : "PADS ") << f.text;
            EXPECT_EQ(kept.size(), cleaned.size() + f.crosses.size()) << f.text;
        }
    }
}

namespace {

// The cuts of a plot stream made with no tool in hand or another than the knife, after a punch;
// a punch puts the tool down. Lines with or without ";".
std::vector<std::string> cuts_after_a_punch_without_the_knife(const std::string& stream, int knife) {
    std::vector<std::string> wrong;
    int tool = 0;
    bool punched = false;
    std::string token;
    auto take = [&] {
        if (token.rfind("SP", 0) == 0) tool = std::atoi(token.c_str() + 2);
        if (token.rfind("!*", 0) == 0) tool = 0, punched = true;
        if (token.rfind("PD", 0) == 0 && punched && tool != knife) wrong.push_back(token + " tool " + std::to_string(tool));
        token.clear();
    };
    for (char c : stream) {
        if (c == ';' || c == '\r' || c == '\n')
            take();
        else
            token += c;
    }
    take();
    return wrong;
}

}  // namespace

TEST(CutSegments, EveryCutAfterAPunchIsMadeWithTheKnife) {
    struct Order {
        const char* name;
        uint8_t pen_before_knife, motion_optimize;
    };
    const Order orders[] = {{"plain", 0, 0}, {"pen before knife", 1, 0}, {"nearest first", 0, 1}};
    std::mt19937 random(3900);
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int i = 0; i < 40; ++i) {
        const HoleFile f = random_hole_file(random, pick(0, 1) == 1);
        const uint8_t cross = static_cast<uint8_t>(pick(0, 1));
        const int16_t style = static_cast<int16_t>(pick(0, 1));
        const int32_t frame = pick(3000, 12000);
        for (const Order& order : orders) {
            for (int model : {5, 6}) {
                for (uint8_t frames : {uint8_t{0}, uint8_t{255}}) {
                    WriterRun run(model);
                    Settings& s = cfg();
                    s.substitute_punch = 1;
                    s.remove_cross_in_drill = cross;
                    s.punch_cross_style = style;
                    s.pen_before_knife = order.pen_before_knife;
                    s.motion_optimize = order.motion_optimize;
                    s.frame_break_length = frame;
                    run.viewer.frame_break = frames;
                    read_stream(run.rt, f.text);
                    run.press_plot();
                    ASSERT_TRUE(run.w.make_plot_stream());
                    const std::string& stream = run.w.stream();
                    EXPECT_NE(stream.find("!*"), std::string::npos) << f.text;
                    EXPECT_EQ(cuts_after_a_punch_without_the_knife(stream, s.knife_tool_number),
                              std::vector<std::string>{})
                        << order.name << ", model " << model << (frames ? ", frames of " + std::to_string(frame) : "")
                        << "\n" << f.text;
                }
            }
        }
    }
}
