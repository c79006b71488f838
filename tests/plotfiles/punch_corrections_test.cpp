// Random garment-like markers with their own punches (the file's "!*"), cut on the cutter with the
// options that place a piece (scale, marker offset, merge) and that correct it (distance factor,
// skew, backlash, the turn of a sheet the registration marks found), in every order (pen before
// knife, nearest first) and frame, against each marker cut alone and plain: every stretch cut as
// often as the plain cut cuts it, with the same tool (the knife chosen again after every punch),
// every punch on its hole as the piece is placed and corrected, and the same bytes for the same
// plot sent twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "calibration/form47.h"
#include "core/settings.h"
#include "reading.h"
#include "support/received_cuts.h"
#include "viewer/operator_options.h"
#include "writing.h"

using namespace plotfiles_test;

namespace {

using received_cuts::Made;
using received_cuts::Move;
using received_cuts::Point;
using received_cuts::Stretch;
using received_cuts::Times;

std::string pair_text(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

struct PunchedMarker {
    std::string text;
    std::vector<Point> punches;  // where the file punches
};

// Pieces side by side along the marker, as pattern systems write them: the outline with the knife,
// now and then with a corner cut off, internal lines with the knife or the pen, and the piece's own
// punches between the strokes: after a pen-up to the hole, straight after a cut, or followed at once
// by a cut from the hole. Every point lies on the 100-unit grid.
PunchedMarker random_punched_marker(std::mt19937& random) {
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    PunchedMarker m{"IN;SP1;", {}};
    for (int piece = 0, pieces = pick(2, 4); piece < pieces; ++piece) {
        const int x0 = 1000 + piece * 6000 + pick(0, 10) * 100, y0 = pick(0, 30) * 100;
        const int w = pick(20, 45) * 100, h = pick(20, 60) * 100;
        auto inside = [&] { return Point{x0 + pick(3, w / 100 - 3) * 100, y0 + pick(3, h / 100 - 3) * 100}; };
        std::vector<std::string> strokes;
        std::string outline = "PU" + pair_text({x0, y0}) + ";PD" + pair_text({x0 + w, y0}) + ",";
        if (pick(0, 1) == 0)
            outline += pair_text({x0 + w, y0 + h - 300}) + "," + pair_text({x0 + w - 300, y0 + h}) + ",";
        else
            outline += pair_text({x0 + w, y0 + h}) + ",";
        strokes.push_back(outline + pair_text({x0, y0 + h}) + "," + pair_text({x0, y0}) + ";");
        for (int line = pick(0, 2); line > 0; --line) {
            const bool pen = pick(0, 2) == 0;
            strokes.push_back(std::string(pen ? "SP2;" : "") + "PU" + pair_text(inside()) + ";PD" + pair_text(inside()) +
                              ";" + (pen ? "SP1;" : ""));
        }
        for (int punch = pick(1, 3); punch > 0; --punch) {
            const Point p = inside();
            m.punches.push_back(p);
            const std::string own = "!*" + pair_text(p) + ";";
            switch (pick(0, 2)) {
                case 0: strokes.push_back("PU" + pair_text(p) + ";" + own); break;
                case 1: strokes.push_back("PU" + pair_text(inside()) + ";PD" + pair_text(inside()) + ";" + own); break;
                default: strokes.push_back("PU" + pair_text(p) + ";" + own + "PD" + pair_text(inside()) + ";"); break;
            }
        }
        std::shuffle(strokes.begin(), strokes.end(), random);
        for (const auto& s : strokes) m.text += s;
    }
    m.text += "PU0,0;SP0;";
    return m;
}

// The marker read and written as the plot run does, with the settings given: the stream of one
// plot, and of the same plot written again.
struct Written {
    std::string stream, again;
};
Written write_marker(int model, const std::string& file, const std::function<void()>& settings) {
    WriterRun run(model);
    settings();
    read_stream(run.rt, file);
    Written out;
    run.press_plot();
    EXPECT_TRUE(run.w.make_plot_stream());
    out.stream = run.w.stream();
    run.press_plot();
    EXPECT_TRUE(run.w.make_plot_stream());
    out.again = run.w.stream();
    return out;
}

Made cut_of(int model, const std::string& file, const std::function<void()>& settings) {
    const Written w = write_marker(model, file, settings);
    EXPECT_EQ(w.again, w.stream) << "the same plot written twice";
    return received_cuts::made_of(w.stream);
}

Made plain_cut(const std::string& file) { return cut_of(5, file, [] {}); }

// The plain cut with every point placed or corrected.
Made moved(const Made& plain, const std::function<Point(Point)>& place) {
    Made out;
    for (const auto& c : plain.cuts) out.cuts.push_back({c.tool, place(c.from), place(c.to), c.lifted});
    for (Point p : plain.punches) out.punches.push_back(place(p));
    return out;
}

std::vector<Point> sorted(std::vector<Point> points) {
    std::sort(points.begin(), points.end());
    return points;
}

// How far p lies from the stretch, in units.
double off_the_stretch(const Stretch& s, Point p) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y, len2 = dx * dx + dy * dy;
    const double t = len2 == 0 ? 0 : std::clamp(((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / len2, 0.0, 1.0);
    return std::hypot(p.x - (s.a.x + t * dx), p.y - (s.a.y + t * dy));
}
double length_of(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Every cut lies on a stretch the expected cut cuts, with the tool that cuts it there; each
// stretch is covered as often as it is cut there, however frame breaks cut it into pieces; no cut
// is made without a tool; the punches are the expected ones.
void expect_cut_as(const Made& got, const Made& want, const std::string& what) {
    std::map<Stretch, int> tool_of;
    for (const auto& c : want.cuts) tool_of[c.stretch()] = c.tool;
    const Times times = want.times_cut();
    std::map<Stretch, double> covered;
    for (const auto& c : got.cuts) {
        EXPECT_NE(c.tool, 0) << c << " cut without a tool, " << what;
        auto on = std::find_if(times.begin(), times.end(), [&](const auto& t) {
            return off_the_stretch(t.first, c.from) <= 1.5 && off_the_stretch(t.first, c.to) <= 1.5 &&
                   tool_of[t.first] == c.tool;
        });
        if (on == times.end()) {
            ADD_FAILURE() << c << " is cut where the plain cut cuts nothing with that tool, " << what;
            continue;
        }
        covered[on->first] += length_of(c.from, c.to);
    }
    for (const auto& [stretch, n] : times) {
        const double want_length = n * length_of(stretch.a, stretch.b);
        EXPECT_NEAR(covered[stretch], want_length, 3.0) << stretch << " cut " << covered[stretch] << " of "
                                                         << want_length << ", " << what;
    }
    EXPECT_EQ(sorted(got.punches), sorted(want.punches)) << what;
}

// The orderings of the stream: plain, the pen before the knife, nearest first.
struct Order {
    const char* name;
    uint8_t pen_before_knife, motion_optimize;
};
constexpr Order kOrders[] = {{"plain order", 0, 0}, {"pen before knife", 1, 0}, {"nearest first", 0, 1}};

void set_order(const Order& order) {
    cfg().pen_before_knife = order.pen_before_knife;
    cfg().motion_optimize = order.motion_optimize;
}

}  // namespace

// A file's own punch puts the knife down like a substituted one: with substitution off, in every
// order and frame and on both cutters, every stretch is cut as the plain cut cuts it, with its tool.
TEST(OwnPunches, EveryCutAfterAFilesOwnPunchHasItsTool) {
    std::mt19937 random(4401);
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int i = 0; i < 20; ++i) {
        const PunchedMarker m = random_punched_marker(random);
        const Made plain = plain_cut(m.text);
        ASSERT_EQ(sorted(plain.punches), sorted(m.punches)) << m.text;
        const int32_t frame = pick(3000, 12000);
        for (const Order& order : kOrders)
            for (int model : {5, 6})
                for (bool frames : {false, true}) {
                    const Made got = cut_of(model, m.text, [&] {
                        set_order(order);
                        cfg().frame_break_length = frame;
                        forms::get<Form13>().frame_break = frames ? 255 : 0;
                    });
                    expect_cut_as(got, plain,
                                  std::string(order.name) + ", model " + std::to_string(model) +
                                      (frames ? ", frames of " + std::to_string(frame) : "") + "\n" + m.text);
                }
    }
}

// Scaled or offset, a marker's own punches stay on their holes: the cut is the plain cut with every
// point, punches too, scaled or moved.
TEST(OwnPunches, PunchesScaleAndMoveWithTheirPieces) {
    std::mt19937 random(4402);
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int i = 0; i < 30; ++i) {
        const PunchedMarker m = random_punched_marker(random);
        const Made plain = plain_cut(m.text);
        const double factor = std::vector<double>{0.5, 1.5, 2.0}[static_cast<size_t>(pick(0, 2))];
        const int ox = pick(-20, 60), oy = pick(-20, 60);
        const Order& order = kOrders[pick(0, 2)];
        const Made scaled = cut_of(5, m.text, [&] {
            set_order(order);
            cfg().scale_plot = 1;
            cfg().scale_factor = factor;
        });
        auto scale = [factor](Point p) {
            return Point{static_cast<int>(std::lround(p.x * factor)), static_cast<int>(std::lround(p.y * factor))};
        };
        expect_cut_as(scaled, moved(plain, scale), "scale " + std::to_string(factor) + ", " + order.name + "\n" + m.text);
        const Made offset = cut_of(5, m.text, [&] {
            set_order(order);
            cfg().marker_offset_x = ox;
            cfg().marker_offset_y = oy;
        });
        auto shift = [ox, oy](Point p) { return Point{p.x + ox * 40, p.y + oy * 40}; };
        expect_cut_as(offset, moved(plain, shift),
                      "offset " + std::to_string(ox) + "," + std::to_string(oy) + " mm, " + order.name + "\n" + m.text);
    }
}

namespace {

// Where the merge put a marker: the shift that lays all its plain cuts on cuts made.
std::optional<Point> placed_at(const Made& merged, const Made& plain) {
    const Times made = merged.times_cut();
    const auto& first = plain.cuts.front();
    for (const auto& c : merged.cuts) {
        const Point d{c.from.x - first.from.x, c.from.y - first.from.y};
        if (Point{c.to.x - d.x, c.to.y - d.y} != first.to) continue;
        const bool all = std::all_of(plain.cuts.begin(), plain.cuts.end(), [&](const auto& p) {
            return made.count(Stretch({p.from.x + d.x, p.from.y + d.y}, {p.to.x + d.x, p.to.y + d.y})) == 1;
        });
        if (all) return d;
    }
    return std::nullopt;
}

}  // namespace

// Two or three markers merged through the queue window: each is cut where the merge put it, its
// own punches with it, nothing lost and nothing cut twice, and the same bytes when plotted again.
TEST(OwnPunches, MergedMarkersTakeTheirPunchesAlong) {
    using plot_run_test::PlotRun;
    std::mt19937 random(4403);
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int i = 0; i < 8; ++i) {
        std::vector<PunchedMarker> markers;
        std::vector<std::string> names;
        for (int k = pick(2, 3); k > 0; --k) {
            markers.push_back(random_punched_marker(random));
            names.push_back("m" + std::to_string(k) + ".plt");
        }
        PlotRun run(5, [](Settings& s) { s.frame_break_length = 400000; });  // the merged markers in one frame
        for (size_t k = 0; k < markers.size(); ++k) run.plot_file(names[k], markers[k].text);
        run.show(names);
        plot_run_test::merge_shown_files(run, pick(5, 30));
        auto plot = [&run] {
            const size_t before = run.device->received().size();
            run.event([&] { run.viewer.Command6.click(); });
            EXPECT_TRUE(run.run_to_end());
            return run.device->received().substr(run.device->received().find("!Z", before));
        };
        const std::string bytes = plot();
        EXPECT_EQ(plot(), bytes) << "the same merged plot sent twice";
        const Made got = received_cuts::made_of(bytes);
        Made want;
        for (const auto& m : markers) {
            const Made plain = plain_cut(m.text);
            const std::optional<Point> at = placed_at(got, plain);
            ASSERT_TRUE(at.has_value()) << "a merged marker is not cut whole\n" << m.text;
            const Made placed = moved(plain, [d = *at](Point p) { return Point{p.x + d.x, p.y + d.y}; });
            want.cuts.insert(want.cuts.end(), placed.cuts.begin(), placed.cuts.end());
            want.punches.insert(want.punches.end(), placed.punches.begin(), placed.punches.end());
        }
        expect_cut_as(got, want, "merged");
        EXPECT_EQ(got.times_cut(), want.times_cut());
    }
}

namespace {

// The distance factor and the skew of a point, as the calibration defines them.
Point calibrated(Point p, double factor, int32_t paper_width, double skew) {
    double x = p.x;
    if (factor != 1.0) {
        const double d = std::abs(factor) - 1, w = paper_width * 40.0;
        x = std::floor(x * (factor > 0 ? 1 - d * p.y / w : 1 + d * p.y / w));
    }
    if (skew != 0.0) {
        if (skew < 0) x += std::abs(skew / 2 * 120);
        x += p.y * (skew / 2 / 800);
    }
    return {static_cast<int>(std::round(x)), p.y};
}

// The backlash of every move as the head makes it, in the order sent: the x correction while it
// travels +x, the y correction (after a +x move or any other) while it travels +y, none on the way
// back; a punch is made where the move to it took the head.
std::vector<Move> with_backlash(const std::vector<Move>& moves, int x_corr, int y_pos, int y_neg) {
    std::vector<Move> out;
    Point last{0, 0}, last_corrected{0, 0};
    int xo = 0, yo = 0, previous_dx = 0;
    for (const Move& m : moves) {
        if (m.kind == '*' && m.to == last) {
            out.push_back({'*', last_corrected});
            continue;
        }
        const int dx = m.to.x - last.x, dy = m.to.y - last.y;
        if (dx != 0) xo = dx > 0 ? x_corr : 0;
        if (dy != 0) yo = dy > 0 ? (previous_dx > 0 ? y_pos : y_neg) : 0;
        last_corrected = {m.to.x + xo, m.to.y + yo};
        out.push_back({m.kind, last_corrected});
        previous_dx = dx;
        last = m.to;
    }
    return out;
}

}  // namespace

// The distance factor and the skew move every point of the plot, punches as the cuts around them,
// in every order and frame, on both cutters; plotted twice, the same bytes.
TEST(CorrectedPunches, CalibrationMovesPunchesWithTheirPieces) {
    std::mt19937 random(4404);
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    struct Calibration {
        double factor, skew;
    };
    const Calibration calibrations[] = {{1.02, 0}, {-1.015, 0}, {1.0, 4}, {1.0, -3}, {1.01, 2}};
    for (int i = 0; i < 12; ++i) {
        const PunchedMarker m = random_punched_marker(random);
        const Calibration cal = calibrations[pick(0, 4)];
        const int32_t frame = pick(0, 1) == 0 ? 400000 : pick(4000, 12000);
        const Made want =
            moved(plain_cut(m.text), [&](Point p) { return calibrated(p, cal.factor, 1600, cal.skew); });
        for (const Order& order : kOrders)
            for (int model : {5, 6}) {
                const Made got = cut_of(model, m.text, [&] {
                    set_order(order);
                    forms::get<Form13>().frame_break = 255;
                    cfg().frame_break_length = frame;
                    cfg().paper_width = 1600;
                    cfg().xadjust_factor = cal.factor;
                    cfg().skew_error = cal.skew;
                });
                expect_cut_as(got, want,
                              "factor " + std::to_string(cal.factor) + ", skew " + std::to_string(cal.skew) + ", " +
                                  order.name + ", model " + std::to_string(model) + ", frames of " +
                                  std::to_string(frame) + "\n" + m.text);
            }
    }
}

namespace {

// The sheet as the registration marks found it: moved by mark A's deviation and turned by the
// slope about the knife over mark A (the centre, before the move).
struct FoundSheet {
    double dx, dy, slope, cx, cy;
    Point operator()(Point p) const {
        const double x = p.x + dx, y = p.y + dy;
        return {static_cast<int>(std::round(x + slope * (y - cy))), static_cast<int>(std::round(y - slope * (x - cx)))};
    }
    // What the two searches leave in the sensor dialog for this sheet, and "Use Sensor " ticked.
    void found() const {
        Form47& sensor = forms::get<Form47>();
        sensor.a_offset_x = dx;
        sensor.a_offset_y = dy;
        sensor.skew_slope = slope;
        sensor.skew_abs = std::abs(slope);
        sensor.skew_shift_x = cy * std::abs(slope);
        sensor.skew_shift_y = cx * std::abs(slope);
        cfg().use_sensor = 1;
    }
};

}  // namespace

// The backlash follows the moves as they are sent, punches included, whatever the order; and every
// plot starts from the origin, so a plot sent again is the same bytes. On a sheet the registration
// marks found turned, every order turns each move after its backlash, as the plain order does: the
// same sheet is cut the same way whatever the order.
TEST(CorrectedPunches, BacklashFollowsTheMovesAsSent) {
    std::mt19937 random(4405);
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int i = 0; i < 12; ++i) {
        const PunchedMarker m = random_punched_marker(random);
        const int x_corr = pick(1, 60), y_pos = pick(0, 60), y_neg = pick(0, 60);
        std::optional<FoundSheet> sheet;
        if (pick(0, 1) == 1)
            sheet = FoundSheet{pick(-80, 80) / 2.0, pick(-80, 80) / 2.0, (pick(0, 1) == 0 ? -1 : 1) * pick(5, 40) / 10000.0,
                               static_cast<double>(pick(0, 20000)), static_cast<double>(pick(0, 8000))};
        for (const Order& order : kOrders)
            for (int model : {5, 6}) {
                auto settings = [&](bool corrected) {
                    return [&, corrected] {
                        set_order(order);
                        forms::get<Form13>().frame_break = 255;
                        cfg().frame_break_length = 400000;
                        cfg().hys_x_correction = corrected ? x_corr : 0;
                        cfg().hys_y_correction_pos = corrected ? y_pos : 0;
                        cfg().hys_y_correction_neg = corrected ? y_neg : 0;
                        if (corrected && sheet) sheet->found();
                    };
                };
                const Made plain = cut_of(model, m.text, settings(false));
                const Made got = cut_of(model, m.text, settings(true));
                std::string what = "backlash " + std::to_string(x_corr) + "/" + std::to_string(y_pos) + "/" +
                                   std::to_string(y_neg) + ", " + order.name + ", model " + std::to_string(model);
                if (sheet)
                    what += ", sheet moved " + std::to_string(sheet->dx) + "," + std::to_string(sheet->dy) +
                            " and turned by " + std::to_string(sheet->slope) + " about " + std::to_string(sheet->cx) +
                            "," + std::to_string(sheet->cy);
                what += "\n" + m.text;
                std::vector<Move> want = with_backlash(plain.moves, x_corr, y_pos, y_neg);
                if (sheet)
                    for (Move& w : want) w.to = (*sheet)(w.to);
                ASSERT_EQ(got.moves.size(), want.size()) << what;
                for (size_t k = 0; k < want.size(); ++k) {
                    // The moves back to the origin between the tool groups and at the end are sent as they
                    // stand.
                    if (plain.moves[k] == Move{'U', {0, 0}}) continue;
                    // The turn rounds once, to the nearest unit.
                    const Move& g = got.moves[k];
                    EXPECT_TRUE(g.kind == want[k].kind && std::abs(g.to.x - want[k].to.x) <= (sheet ? 1 : 0) &&
                                std::abs(g.to.y - want[k].to.y) <= (sheet ? 1 : 0))
                        << "move " << k << " is " << g << ", not " << want[k] << ", " << what;
                }
            }
    }
}
