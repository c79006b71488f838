// Random files read with a cleaning option on and off: the cuts that reach the store are the same
// both ways, except what the option is there to leave out (the interior points of straight runs,
// the strokes of a drill hole's cross). And files cut on the cutter with notch removal and
// replacement and with punches for drill holes: every stretch the plain cut cuts is cut but for the
// notches, none more often, each with the knife, and each hole punched at its centre; and written
// with their holes punched in every order and frame, every cut after a punch made with the knife.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/settings.h"
#include "plotfiles/form15.h"
#include "plotfiles/form73.h"
#include "reading.h"
#include "support/received_cuts.h"
#include "viewer/plotting.h"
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
    std::vector<Point> centres;
};

// Pieces side by side, each a hole with or without its cross, with what else is drawn near holes:
// darts, strokes beside the centre, lines through it longer than a cross, outlines. The row lies
// above zero, below it or across it, in x and in y.
HoleFile random_hole_file(std::mt19937& random, bool cross_first) {
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    HoleFile f{"IN;SP1;", {}, {}};
    const Point shift{pick(-30, 5) * 1000, pick(-50, 5) * 100};
    for (int piece = 0; piece < 8; ++piece) {
        const Point c{3000 * piece + 1000 + shift.x, pick(5, 30) * 100 + shift.y};
        f.centres.push_back(c);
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

// ---- The cutter's own cuts: options set as the operator sets them, cuts read back from the bytes
// ---- the cutter received.

namespace {

using received_cuts::Made;
using received_cuts::Stretch;
using received_cuts::Times;
using CutPoint = received_cuts::Point;

constexpr int kKnife = 1;

// The static cutter on COM1 with the file shown in the Vizor from the queue window.
struct CutterRoad {
    plot_run_test::PlotRun run{5};
    explicit CutterRoad(const std::string& file) {
        run.plot_file("marker.plt", file);
        run.show({"marker.plt"});
    }
    // The Vizor's "Notch Modify": the notch dialog ticked and applied, which reads the file again.
    void set_notches(bool replace, bool at_end) {
        run.event([&] { run.viewer.Notch_delay.click(); });
        auto& d = forms::get<Form73>();
        run.event([&] {
            d.Check1.click();
            if (replace) d.Check2.click();
            (at_end ? d.Option2 : d.Option1).click();
            d.Command1.click();
        });
    }
    // The Vizor's "Tools": punches for drill holes, or for PADS text, with or without cross removal.
    void set_punches(bool cross, bool pads = false) {
        run.event([&] { run.viewer.Command24.click(); });
        auto& d = forms::get<Form15>();
        run.event([&] {
            (pads ? d.Check4 : d.Check2).click();
            if (cross) d.Check3.click();
            d.Command2.click();
        });
    }
    // "Plot": what the cutter made of the bytes it received for the file.
    // A marker reaching below zero is said so before it is sent, and nothing else is said.
    Made plot() {
        const size_t before = run.device->received().size(), said = run.rt.host.messages().size();
        run.rt.host.allow_ok_messages(true);
        run.event([&] { run.viewer.Command6.click(); });
        EXPECT_TRUE(run.run_to_end());
        const auto messages = run.rt.host.messages();
        for (size_t i = said; i < messages.size(); ++i)
            EXPECT_EQ(messages[i].rfind("marker.plt: Marker reaches below zero by", 0), 0u) << messages[i];
        return received_cuts::made_of(run.device->received().substr(before));
    }
};

Made plain_cut(const std::string& file) { return CutterRoad(file).plot(); }

enum class Notches { Removed, ReplacedPerPiece, ReplacedAtEnd };
constexpr Notches kNotchOptions[] = {Notches::Removed, Notches::ReplacedPerPiece, Notches::ReplacedAtEnd};
const char* name_of(Notches n) {
    if (n == Notches::Removed) return "removed";
    return n == Notches::ReplacedPerPiece ? "replaced per piece" : "replaced at end";
}

Made cut_with_notches(const std::string& file, Notches n) {
    CutterRoad road(file);
    road.set_notches(n != Notches::Removed, n == Notches::ReplacedAtEnd);
    EXPECT_EQ(cfg().remove_line_notch, 1);
    return road.plot();
}

bool all_with_the_knife(const Made& made) {
    return std::all_of(made.cuts.begin(), made.cuts.end(), [](const auto& c) { return c.tool == kKnife; });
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
    for (int i = 0; i < 24; ++i) {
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
                    EXPECT_TRUE(all_with_the_knife(received_cuts::made_of(stream)))
                        << order.name << ", model " << model << (frames ? ", frames of " + std::to_string(frame) : "")
                        << "\n" << f.text;
                }
            }
        }
    }
}

// A stroke with a pen-up back to its start is how pattern systems draw internal lines from a
// shared point: no notch, whatever the points, and cut whole with notch removal on.
TEST(CutSegments, NotchRemovalCutsStrokesThatReturnRaised) {
    struct Case {
        std::string file;
        Stretch must_cut;
        const char* what;
    };
    const Case cases[] = {
        {"IN;SP1;PU0,0;PD8000,0,8000,8000,0,8000,0,0;PU4000,4000;PD4000,7000;PU4000,4000;PD6000,4000;PU0,0;SP0;",
         {{4000, 4000}, {4000, 7000}}, "internal lines from a shared point inside an outline"},
        {"IN;SP1;PU0,0;PD1000,0;PU0,0;PD0,1000;PU0,0;SP0;", {{0, 0}, {1000, 0}}, "two strokes from one point"},
        {"IN;SP1;PU0,0;PD1000,0;PU1000,1000;PD1000,0;PD2000,0;PU0,0;SP0;", {{1000, 1000}, {1000, 0}},
         "a cut back from a point reached raised"},
        {"IN;SP1;PU0,0;PD1000,0;PU1000,0;PU0,0;PD0,1000;PU0,0;SP0;", {{0, 0}, {1000, 0}},
         "a lift at the end of the stroke before the pen-up back"},
    };
    for (const Case& c : cases) {
        const Made plain = plain_cut(c.file);
        ASSERT_EQ(plain.times_cut().count(c.must_cut), 1u) << c.what;
        for (Notches n : kNotchOptions) {
            const Made got = cut_with_notches(c.file, n);
            EXPECT_EQ(got.cuts, plain.cuts) << c.what << ", " << name_of(n);
            EXPECT_EQ(got.times_cut().count(c.must_cut), 1u) << c.what << ", " << name_of(n);
            EXPECT_TRUE(all_with_the_knife(got)) << c.what << ", " << name_of(n);
        }
    }
}

namespace {

// Every stretch of the plain cut is cut (but for those `may_leave` lets go) and none more often.
void expect_within_the_plain_cut(const Times& got, const Times& plain, const std::set<Stretch>& may_leave,
                                 const std::string& what) {
    for (const auto& [stretch, times] : got) {
        const auto in_plain = plain.find(stretch);
        EXPECT_LE(times, in_plain == plain.end() ? 0 : in_plain->second) << stretch << " " << what;
    }
    for (const auto& [stretch, times] : plain) {
        if (may_leave.count(stretch) == 0) {
            EXPECT_EQ(got.count(stretch), 1u) << stretch << " lost, " << what;
        }
    }
}

}  // namespace

// Notches are taken out of the outline and, when asked, cut again once each: no stretch is cut more
// often than the plain cut cuts it, however the spikes overlap.
TEST(CutSegments, NotchReplacementCutsNoStretchMoreOftenThanThePlainCut) {
    struct Case {
        std::string file;
        const char* what;
    };
    const Case cases[] = {
        {"IN;SP1;PU305,897;PD799,897;PU305,897;PD799,897;PU0,0;SP0;", "one stroke drawn twice"},
        {"IN;SP1;PU0,0;PD1000,0,1000,500,1000,0,2000,0;PU0,0;SP0;", "a notch"},
        {"IN;SP1;PU0,0;PD1000,0,1000,500,1000,0,1000,500,1000,0,2000,0;PU0,0;SP0;", "a notch cut twice over"},
        {"IN;SP1;PU0,0;PD1000,0,1000,500,1000,0,1000,500,2000,500;PU0,0;SP0;", "out, back and out again"},
        {"IN;SP1;PU0,0;PD1000,0,1000,500,1000,0,1500,-400,1000,0,2000,0;PU0,0;SP0;", "two notches from one point"},
        {"IN;SP1;PU0,0;PD1000,0,1000,500,1000,0,2000,0,0,0;PU3000,0;PD4000,0,4000,500,4000,0,5000,0;PU0,0;SP0;",
         "a notch in each of two pieces"},
        {"IN;SP1;PU0,0;PD1000,0,1000,500,1000,0,2000,0;SP1;PD3000,0;PU0,0;SP0;",
         "a tool chosen again half-way along an outline"},
    };
    for (const Case& c : cases) {
        const Made plain = plain_cut(c.file);
        for (Notches n : kNotchOptions) {
            const Made got = cut_with_notches(c.file, n);
            const std::string what = std::string(c.what) + ", " + name_of(n);
            expect_within_the_plain_cut(got.times_cut(), plain.times_cut(),
                                        n == Notches::Removed ? plain.there_and_back() : std::set<Stretch>{}, what);
            EXPECT_TRUE(all_with_the_knife(got)) << what;
        }
    }
}

// A hole is punched at the middle of its box wherever it lies, below zero too, and its cross is
// left uncut like any other hole's.
TEST(CutSegments, HolesArePunchedAtTheirCentresWhereverTheyLie) {
    const std::string left = "PU-3880,4000;PD-3940,4104,-4060,4104,-4120,4000,-4060,3896,-3940,3896,-3880,4000;";
    const std::string low = "PU2120,-3000;PD2060,-2896,1940,-2896,1880,-3000,1940,-3104,2060,-3104,2120,-3000;";
    auto cross = [](int cx, int cy) {
        return stroke({{cx - 150, cy}, {cx + 150, cy}}) + stroke({{cx, cy - 150}, {cx, cy + 150}});
    };
    // Eight cuts round a hole and back to the pen-up before them: a drill hole as PADS text draws it.
    auto pads_hole = [](int cx, int cy) {
        std::string text = "PU" + pair_text({cx + 120, cy}) + ";";
        for (int i = 1; i <= 8; ++i) {
            const double a = 3.14159265358979 * i / 4;
            text += "PD" + pair_text({cx + static_cast<int>(std::lround(120 * std::cos(a))),
                                      cy + static_cast<int>(std::lround(120 * std::sin(a)))}) + ";";
        }
        return text + "PU" + pair_text({cx + 120, cy}) + ";";
    };
    struct Case {
        std::string drawn;
        std::vector<CutPoint> punches;
        bool cross_removal, pads;
        const char* what;
    };
    const Case cases[] = {
        {left + low, {{-4000, 4000}, {2000, -3000}}, false, false, "below zero in x, in y"},
        {left + cross(-4000, 4000) + low + cross(2000, -3000), {{-4000, 4000}, {2000, -3000}}, true, false,
         "the same with their crosses"},
        {drawn_hole(-4000, -3000) + cross(-4000, -3000), {{-4000, -3000}}, true, false,
         "below zero in both, with its cross"},
        {drawn_hole(-50, 60) + cross(-50, 60) + drawn_hole(4000, 3000) + cross(4000, 3000),
         {{-50, 60}, {4000, 3000}}, true, false, "across zero, and above it, with their crosses"},
        {pads_hole(-4000, 4000) + pads_hole(2000, -3000) + pads_hole(3000, 3000),
         {{-4000, 4000}, {2000, -3000}, {3000, 3000}}, false, true, "PADS text holes"},
    };
    for (const Case& c : cases) {
        CutterRoad road("IN;SP1;" + c.drawn + "PU0,0;SP0;");
        road.set_punches(c.cross_removal, c.pads);
        const Made got = road.plot();
        EXPECT_EQ(got.punches, c.punches) << c.what;
        EXPECT_TRUE(got.cuts.empty()) << c.what << ": " << ::testing::PrintToString(got.cuts);
    }
}

namespace {

// The file read and written as the plot run writes it for the static cutter: what the cutter
// would make of the stream.
Made cut_by_cutter(const std::string& file, const std::function<void()>& settings) {
    TestRuntime rt;
    set_new_installation_defaults(cfg());
    cfg().plotter_model = 5;
    settings();
    plotfiles::writer_links().unlinked.sp_keep = 100;  // a plot's first tool is always written
    read_stream(rt, file);
    auto& writer = plotfiles::writer();
    writer.reset_for_plot();
    EXPECT_TRUE(writer.make_plot_stream());
    return received_cuts::made_of(writer.stream());
}

std::function<void()> notch_settings(Notches n) {
    return [n] {
        cfg().remove_line_notch = 1;
        cfg().replace_line_notches = n == Notches::Removed ? 0 : 1;
        cfg().notch_replace_at_end = n == Notches::ReplacedAtEnd ? 1 : 0;
    };
}

// Pieces drawn as pattern systems draw them: outlines along the axes with notches in them (once, twice
// over, out and back and out again, two from one point), internal lines from a shared point with a
// pen-up back to it, cuts back from a point reached raised, points repeated and lifts in place; now
// and then a command that ends the notch line, with a label or a circle drawn where the pen stands.
std::string random_notched_file(std::mt19937& random) {
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto near = [&pick](Point p) {
        Point q = p;
        while (q == p) q = {p.x + 100 * pick(-3, 3), p.y + 100 * pick(-3, 3)};
        return q;
    };
    std::string file = "IN;SP1;";
    auto pen = [&file](const char* letter, Point p) { file += letter + pair_text(p) + ";"; };
    for (int piece = pick(1, 4); piece > 0; --piece) {
        Point at{pick(0, 30) * 100, pick(0, 30) * 100};
        std::vector<Point> visited{at};
        pen("PU", at);
        for (int n = pick(3, 14); n > 0; --n) {
            if (pick(0, 12) == 0) {  // the line ends where it stands
                static const char* const kEnds[] = {"PA;", "SP1;", "SP1;LBA\x03", "SP1;CI100;"};
                file += kEnds[pick(0, 3)];
            }
            const Point tip = near(at);
            switch (pick(0, 9)) {
                case 0: case 1: case 2:  // the outline goes on
                    (pick(0, 1) == 0 ? at.x : at.y) += 100 * pick(-5, 5);
                    pen("PD", at);
                    break;
                case 3: pen("PD", tip), pen("PD", at); break;                                    // a notch
                case 4: pen("PD", tip), pen("PD", at), pen("PD", tip), pen("PD", at); break;     // twice over
                case 5: pen("PD", tip), pen("PD", at), pen("PD", tip), at = tip; break;          // out, back, out
                case 6: pen("PD", tip), pen("PD", at), pen("PD", near(at)), pen("PD", at); break;  // two
                case 7:  // back raised to a point of the piece, to cut on from there
                    at = visited[static_cast<size_t>(pick(0, static_cast<int>(visited.size()) - 1))];
                    pen("PU", at);
                    break;
                case 8: pen("PU", tip), pen("PD", at); break;  // a cut back from a point reached raised
                default: pen(pick(0, 1) == 0 ? "PD" : "PU", at); break;  // the same point again
            }
            visited.push_back(at);
        }
    }
    return file + "PU0,0;SP0;";
}

}  // namespace

// With notch removal every stretch the plain cut cuts is still cut but for the notches (out and
// straight back); replaced, the notches are cut again, and no stretch is cut more often than the
// plain cut cuts it. Every cut is made with the knife.
TEST(CutSegments, NotchRemovalLeavesOutOnlyNotchesAndReplacementCutsNothingTwice) {
    std::mt19937 random(3900);
    for (int i = 0; i < 150; ++i) {
        const std::string file = random_notched_file(random);
        const Made plain = cut_by_cutter(file, [] {});
        for (Notches n : kNotchOptions) {
            const Made got = cut_by_cutter(file, notch_settings(n));
            const std::string what = std::string(name_of(n)) + " " + file;
            expect_within_the_plain_cut(got.times_cut(), plain.times_cut(),
                                        n == Notches::Removed ? plain.there_and_back() : std::set<Stretch>{}, what);
            EXPECT_TRUE(all_with_the_knife(got)) << what;
        }
    }
}

// Every hole is punched once, within a millimetre of its centre, wherever it lies.
TEST(CutSegments, EveryPunchLiesAtItsHolesCentre) {
    for (int style : {0, 1}) {
        std::mt19937 random(330 + style);
        for (int i = 0; i < 60; ++i) {
            const HoleFile f = random_hole_file(random, style == 1);
            for (uint8_t cross : {uint8_t{0}, uint8_t{1}}) {
                const Made got = cut_by_cutter(f.text, [style, cross] {
                    cfg().substitute_punch = 1;
                    cfg().punch_cross_style = static_cast<int16_t>(style);
                    cfg().remove_cross_in_drill = cross;
                });
                EXPECT_EQ(got.punches.size(), f.centres.size()) << f.text;
                for (const Point c : f.centres) {
                    const auto within_a_mm = [c](CutPoint p) { return std::hypot(p.x - c.x, p.y - c.y) <= 40; };
                    EXPECT_EQ(std::count_if(got.punches.begin(), got.punches.end(), within_a_mm), 1)
                        << pair_text(c) << " " << f.text;
                }
                EXPECT_TRUE(all_with_the_knife(got)) << f.text;
            }
        }
    }
}

namespace {

// Drill holes and arcs as pattern systems write them, on both sides of zero: full-turn arcs with
// the pen down or up (now and then more than a turn, or without a sweep), small enough to punch or
// larger, CI holes, fillets and other arcs with the pen down or up, the crosses of holes after or
// before them, outlines with notches, cuts on from where an arc leaves the pen, now and then a
// stroke of the pen, and now and then a hole first in the file.
std::string random_arc_file(std::mt19937& random) {
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const Point shift{pick(-2, 1) * 6000, pick(-2, 1) * 3000};
    auto at = [&shift](int x, int y) { return pair_text({x + shift.x, y + shift.y}); };
    const bool hole_first = pick(0, 4) == 0;
    std::string file = "IN;SP1;";
    for (int piece = 0, pieces = pick(2, 6); piece < pieces; ++piece) {
        const int cx = piece * 5000 + 2500, cy = pick(15, 30) * 100;
        if (!(hole_first && piece == 0)) {
            file += "PU" + at(cx - 2000, cy - 1400) + ";PD" + at(cx + 2000, cy - 1400) + ",";
            if (pick(0, 2) == 0) file += at(cx + 2000, cy) + "," + at(cx + 1700, cy) + ",";  // a notch
            file += at(cx + 2000, cy + 1400) + "," + at(cx - 2000, cy + 1400) + "," + at(cx - 2000, cy - 1400) + ";";
        }
        const int r = pick(0, 1) == 0 ? pick(40, 200) : pick(201, 1200);
        static const char* const kTurns[] = {"360", "-360", "360,5", "450", "-540.5", "720", "370,20"};
        std::string hole;
        switch (pick(0, 5)) {
            case 0:
                hole = "PU" + at(cx + r, cy) + ";PD;AA" + at(cx, cy) + "," + kTurns[pick(0, 6)] + ";";
                break;
            case 1: hole = "PU" + at(cx - r, cy) + ";AA" + at(cx, cy) + ",360;"; break;
            case 2: hole = "PU" + at(cx, cy) + ";CI" + std::to_string(r) + ";"; break;
            case 3: hole = "PU" + at(cx + r, cy) + ";PD;AA" + at(cx, cy) + ";"; break;
            case 4:  // a fillet, cut on from its end
                hole = "PU" + at(cx + r, cy) + ";PD;AA" + at(cx, cy) + "," + std::to_string(pick(-3500, 3500) / 10.0) +
                       (pick(0, 1) == 0 ? "," + std::to_string(pick(5, 45)) : std::string()) + ";";
                break;
            default:  // an arc with the pen up: only a move to its end
                hole = "PU" + at(cx + r, cy) + ";AA" + at(cx, cy) + "," + std::to_string(pick(-3590, 3590) / 10.0) + ";";
                break;
        }
        const int arm = std::min(r, 150);
        const std::string cross = "PU" + at(cx - arm, cy) + ";PD" + at(cx + arm, cy) + ";PU" + at(cx, cy - arm) + ";PD" +
                                  at(cx, cy + arm) + ";";
        switch (pick(0, 3)) {
            case 0: file += hole + cross; break;
            case 1: file += cross + hole; break;
            default: file += hole; break;
        }
        if (pick(0, 2) == 0) file += "PD" + at(cx + 1000, cy + 600) + ";";
        if (pick(0, 5) == 0) file += "SP2;PU" + at(cx - 1500, cy + 900) + ";PD" + at(cx - 500, cy + 900) + ";SP1;";
    }
    return file + "PU0,0;SP0;";
}

double distance_to(CutPoint p, const Stretch& s) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y, length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(s.a.x + t * dx - p.x, s.a.y + t * dy - p.y);
}

// Nothing is cut that the plain run does not cut: every cut is a stretch the plain run cuts, or lies
// along its cuts, every point of it no farther than `tolerance` from one.
void expect_cut_only_where_plain_cuts(const Made& got, const Made& plain, double tolerance, const std::string& what) {
    const Times plain_times = plain.times_cut();
    for (const auto& cut : got.cuts) {
        if (plain_times.count(cut.stretch()) != 0) continue;
        const double length = std::hypot(cut.to.x - cut.from.x, cut.to.y - cut.from.y);
        const int steps = std::max(1, static_cast<int>(length / 10));
        for (int i = 0; i <= steps; ++i) {
            const CutPoint p{static_cast<int>(std::lround(cut.from.x + (cut.to.x - cut.from.x) * double(i) / steps)),
                             static_cast<int>(std::lround(cut.from.y + (cut.to.y - cut.from.y) * double(i) / steps))};
            double nearest = 1e18;
            for (const auto& [stretch, times] : plain_times) nearest = std::min(nearest, distance_to(p, stretch));
            if (nearest > tolerance) {
                ADD_FAILURE() << cut << " is cut, and the plain run cuts nothing within " << tolerance << " units of "
                              << p << ", " << what;
                break;
            }
        }
    }
}

}  // namespace

// Files of drill holes and arcs read and written with each cleaning option on, on the pen plotter
// and both cutters, in every plot order: nothing is cut that the plain run does not cut (with Point
// Removal, nothing off the plain path by more than the removal distance).
TEST(CutSegments, CleaningOptionsCutNothingThePlainRunDoesNotCut) {
    std::mt19937 random(5300);
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int i = 0; i < 300; ++i) {
        const std::string file = random_arc_file(random);
        const int16_t model = std::array<int16_t, 3>{1, 5, 6}[static_cast<size_t>(i % 3)];
        const int order = pick(0, 2);
        auto plain_settings = [model, order] {
            cfg().plotter_model = model;
            cfg().pen_before_knife = order == 1;
            cfg().motion_optimize = order == 2;
        };
        const uint8_t no_punch = pick(0, 3) == 0, style = static_cast<uint8_t>(pick(0, 1));
        const uint8_t replace = static_cast<uint8_t>(pick(0, 1)), at_end = static_cast<uint8_t>(pick(0, 1));
        const int16_t distance = static_cast<int16_t>(pick(10, 400)), angle = static_cast<int16_t>(pick(5, 60));
        struct Cleaning {
            std::string name;
            std::function<void()> set;
            double tolerance;
        };
        const Cleaning cleanings[] = {
            {"Substitute Punch", [=] { cfg().substitute_punch = 1, cfg().no_punch = no_punch; }, 1},
            {"Remove cross in drill hole",
             [=] {
                 cfg().substitute_punch = 1, cfg().remove_cross_in_drill = 1;
                 cfg().punch_cross_style = style, cfg().no_punch = no_punch;
             },
             1},
            {"notch removal",
             [=] { cfg().remove_line_notch = 1, cfg().replace_line_notches = replace, cfg().notch_replace_at_end = at_end; },
             1},
            {"Point Removal",
             [=] {
                 cfg().point_removal = 1, cfg().point_removal_distance = distance;
                 cfg().point_removal_angle_limit = angle;
             },
             distance + 1.0},
        };
        const Made plain = cut_by_cutter(file, plain_settings);
        ASSERT_FALSE(plain.cuts.empty()) << file;
        for (const Cleaning& c : cleanings) {
            const Made got = cut_by_cutter(file, [&] {
                plain_settings();
                c.set();
            });
            expect_cut_only_where_plain_cuts(got, plain, c.tolerance,
                                             c.name + ", model " + std::to_string(model) + ", order " +
                                                 std::to_string(order) + "\n" + file);
        }
    }
}
