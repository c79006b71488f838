// Random garment-like markers cut with options together on the operator's road (files shown in the
// Vizor, options set by their dialogs and buttons, "Plot" to the emulated device, cuts read back),
// against each file cut alone and plain: merged two or three at a time, with and without Rotate
// and Flip X; split or offset, flipped and turned; below zero with an origin read from the cutter;
// and on the pen plotter, turned, and split, and in runs of queued or copied markers flipped or
// turned up from below zero. Nothing is lost or cut twice, merged markers never overlap, nothing
// lies below zero, an offset moves a flipped or turned marker as a plain one, the same plot sent
// twice is the same bytes, the paper advances by the length cut, and every plot ends with its pen
// put away.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "viewer/options_road.h"

namespace options_road {
namespace {

using Cut = received_cuts::Cut;

int pick(std::mt19937& random, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

std::string pair_text(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// One piece inside its cell: an outline through points on the cell's sides, in order round it, with
// notches cut in and straight back out now and then; a grain line; now and then its name in the
// middle. Every point of the piece is the end of a cut.
std::string piece(std::mt19937& random, int x0, int y0, int x1, int y1) {
    const int inset = 200;  // 5 mm from the cell's edge, at the most
    x0 += pick(random, 40, inset), y0 += pick(random, 40, inset), x1 -= pick(random, 40, inset), y1 -= pick(random, 40, inset);
    std::vector<Point> outline;
    const int per_side = pick(random, 1, 3);
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k < per_side; ++k) {
            const int along = pick(random, 0, 1000);
            const int x = side == 0 ? x0 + (x1 - x0) * along / 1000 : side == 1 ? x1 : side == 2 ? x1 - (x1 - x0) * along / 1000 : x0;
            const int y = side == 0 ? y0 : side == 1 ? y0 + (y1 - y0) * along / 1000 : side == 2 ? y1 : y1 - (y1 - y0) * along / 1000;
            outline.push_back({x, y});
        }
    std::sort(outline.begin() + 0, outline.begin() + per_side, [](Point a, Point b) { return a.x < b.x; });
    std::sort(outline.begin() + per_side, outline.begin() + 2 * per_side, [](Point a, Point b) { return a.y < b.y; });
    std::sort(outline.begin() + 2 * per_side, outline.begin() + 3 * per_side, [](Point a, Point b) { return a.x > b.x; });
    std::sort(outline.begin() + 3 * per_side, outline.end(), [](Point a, Point b) { return a.y > b.y; });
    outline.erase(std::unique(outline.begin(), outline.end()), outline.end());
    const Point centre{(x0 + x1) / 2, (y0 + y1) / 2};
    std::string text = "PU" + pair_text(outline.front()) + ";PD";
    for (size_t i = 1; i <= outline.size(); ++i) {
        const Point at = outline[i % outline.size()];
        if (pick(random, 0, 3) == 0) {  // a notch towards the middle and back
            const Point tip{at.x + (centre.x > at.x ? 1 : -1) * pick(random, 40, 200), at.y};
            text += pair_text(at) + "," + pair_text(tip) + ",";
        }
        text += pair_text(at) + (i < outline.size() ? "," : ";");
    }
    text += "PU" + pair_text({centre.x, y0 + (y1 - y0) / 4}) + ";PD" + pair_text({centre.x, y1 - (y1 - y0) / 4}) + ";";
    if (pick(random, 0, 2) == 0) text += "PU" + pair_text({centre.x - 400, centre.y}) + ";LBP" + std::to_string(pick(random, 1, 99)) + "\x03";
    return text;
}

// A marker of pieces in a grid of cells, from the origin up to its length and width (mm), shifted
// by (dx, dy) plotter units.
std::string garment_marker(std::mt19937& random, int length_mm, int width_mm, Point shift = {0, 0}) {
    const int columns = pick(random, 1, 3), rows = pick(random, 1, 3);
    const int length = length_mm * 40 + pick(random, 0, 39), width = width_mm * 40 + pick(random, 0, 39);
    std::string text = "IN;SP1;";
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            text += piece(random, shift.x + length * c / columns, shift.y + width * r / rows,
                          shift.x + length * (c + 1) / columns, shift.y + width * (r + 1) / rows);
    return text + "PU0,0;SP0;";
}

struct Box {
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    void take(Point p) { x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y); }
};
Box box_of(const std::vector<Cut>& cuts) {
    Box b;
    for (const Cut& c : cuts) b.take(c.from), b.take(c.to);
    return b;
}

// Where a point of a drawing spanning `extent` from the origin goes, turned and mirrored within it.
Point turned(Point p, bool rotate, bool flip, const Box& extent) {
    if (rotate && flip) return {extent.y1 - p.y, extent.x1 - p.x};
    if (rotate) return {p.y, extent.x1 - p.x};
    if (flip) return {extent.x1 - p.x, p.y};
    return p;
}

// The cuts of `plain` turned and mirrored within their own extent, then moved.
std::vector<Cut> placed(const std::vector<Cut>& plain, bool rotate, bool flip, Point by) {
    const Box extent = box_of(plain);
    std::vector<Cut> out;
    for (Cut c : plain) {
        const Point a = turned(c.from, rotate, flip, extent), b = turned(c.to, rotate, flip, extent);
        out.push_back({c.tool, {a.x + by.x, a.y + by.y}, {b.x + by.x, b.y + by.y}, c.lifted});
    }
    return out;
}

// The cuts of a marker laid out from `offset` down the page, turned and mirrored within what they
// span from there, then moved by the offset again: as the offset moves a plain marker.
std::vector<Cut> placed_from(const std::vector<Cut>& laid_out, bool rotate, bool flip, Point offset) {
    return placed(placed(laid_out, false, false, {-offset.x, -offset.y}), rotate, flip, offset);
}

// Where each cut runs, whatever the tool: the pen plotter draws what a cutter cuts.
std::vector<std::pair<Point, Point>> runs_of(const std::vector<Cut>& cuts) {
    std::vector<std::pair<Point, Point>> runs;
    for (const Cut& c : cuts) runs.emplace_back(c.from, c.to);
    return runs;
}

// The plot's own bytes: from its announcement, or its first command on the cutters (the version
// query of a run's first plot comes before it).
std::string plot_bytes(const std::string& received) {
    const size_t at = std::min(received.find("LD"), received.find("!Z"));
    return at == std::string::npos ? received : received.substr(at);
}

// A run of the device with its queue, plotting what is shown and keeping what it cut.
struct Road {
    std::unique_ptr<PlotRun> run;
    // The device's frame is longer than any marker here: every cut is made whole.
    explicit Road(int model, const std::vector<std::string>& origin = {},
                  const std::function<void(Settings&)>& change = {}) {
        run = std::make_unique<PlotRun>(
            model,
            [&](Settings& s) {
                s.frame_break_length = 80000;
                if (change) change(s);
            },
            [&](emulator::Profile& p) {
                if (!origin.empty()) p.fields['H'] = origin;
            });
    }
    void files(const std::vector<std::string>& texts) {
        for (size_t i = 0; i < texts.size(); ++i) run->plot_file(name(i), texts[i]);
    }
    static std::string name(size_t i) { return std::string(1, static_cast<char>('a' + i)) + ".plt"; }
    void show(size_t files) {
        std::vector<std::string> names;
        for (size_t i = 0; i < files; ++i) names.push_back(name(i));
        run->show(names);
    }
    // "Plot" twice: the cut made, and the same bytes both times.
    Made plot_twice(const std::string& what, std::vector<std::string>* said = nullptr) {
        const size_t before = run->device->received().size();
        const Made made = plot(*run, said);
        const std::string first = plot_bytes(run->device->received().substr(before));
        const size_t between = run->device->received().size();
        plot(*run);
        EXPECT_EQ(plot_bytes(run->device->received().substr(between)), first) << what << ": sent twice";
        return made;
    }
};

// The file alone on the static cutter, shown and cut with nothing set.
std::vector<Cut> plain_cut(const std::string& file) {
    Road road(5);
    road.files({file});
    road.show(1);
    return plot(*road.run).cuts;
}

void expect_on_the_paper(const std::vector<Cut>& cuts, const std::string& what) {
    const Box b = box_of(cuts);
    EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0) << what << ": cut from " << b.x0 << "," << b.y0;
}

// How far apart two boxes lie (negative: they overlap).
int apart(const Box& a, const Box& b) {
    return std::max(std::max(b.x0 - a.x1, a.x0 - b.x1), std::max(b.y0 - a.y1, a.y0 - b.y1));
}

std::string text_of(const std::vector<std::string>& files) {
    std::string all;
    for (const auto& f : files) all += "\n" + f;
    return all;
}

}  // namespace

// Two or three markers merged, with and without Rotate and Flip X: each is cut as it is cut alone,
// turned and mirrored as the whole is, every cut once, in its own place the merge gap from the
// others (to the whole millimetre the Vizor shows sizes in), none below zero.
TEST(CombinedOptions, MergedMarkersAreEachCutOnceApartAndOnThePaper) {
    std::mt19937 random(4401);
    for (int set = 0; set < 12; ++set) {
        std::vector<std::string> files;
        std::vector<std::vector<Cut>> plain;
        for (int f = pick(random, 2, 3); f > 0; --f) {
            files.push_back(garment_marker(random, pick(random, 60, 400), pick(random, 60, 300)));
            plain.push_back(plain_cut(files.back()));
        }
        const int gap = pick(random, 0, 3) == 0 ? 0 : pick(random, 1, 25);
        const int paper = pick(random, 0, 2) == 0 ? pick(random, 500, 900) : 1600;
        for (const bool rotate : {false, true})
            for (const bool flip : {false, true}) {
                const std::string what = "set " + std::to_string(set) + (rotate ? ", turned" : "") +
                                          (flip ? ", flipped" : "") + ", gap " + std::to_string(gap) + ", paper " +
                                          std::to_string(paper) + text_of(files);
                Road road(5);
                road.files(files);
                merge_files(*road.run, gap, paper);
                road.show(files.size());
                if (flip) flip_x(*road.run);
                if (rotate) turn(*road.run);
                const Made got = road.plot_twice(what);
                expect_on_the_paper(got.cuts, what);
                std::vector<Box> boxes;
                size_t at = 0;
                for (const auto& alone : plain) {
                    ASSERT_LE(at + alone.size(), got.cuts.size()) << what << ": cuts lost";
                    const std::vector<Cut> part(got.cuts.begin() + static_cast<std::ptrdiff_t>(at),
                                                got.cuts.begin() + static_cast<std::ptrdiff_t>(at + alone.size()));
                    at += alone.size();
                    const std::vector<Cut> shaped = placed(alone, rotate, flip, {0, 0});
                    const Point by{part.front().from.x - shaped.front().from.x, part.front().from.y - shaped.front().from.y};
                    EXPECT_EQ(part, placed(alone, rotate, flip, by)) << what;
                    boxes.push_back(box_of(part));
                }
                EXPECT_EQ(at, got.cuts.size()) << what << ": cuts beyond the files'";
                for (size_t i = 0; i < boxes.size(); ++i)
                    for (size_t j = i + 1; j < boxes.size(); ++j)
                        EXPECT_GE(apart(boxes[i], boxes[j]), std::max(0, gap * 40 - 39)) << what << ": " << i << ", " << j;
                expect_shown_as_cut(*road.run, got, what);
            }
    }
}

// A marker offset, flipped or turned: cut as the plain marker turned and mirrored within itself, then
// moved by the offset down and across the page, as the plain marker is moved.
TEST(CombinedOptions, OffsetMarkersTurnAndFlipWithinThemselvesAndMoveByTheOffset) {
    std::mt19937 random(4402);
    for (int i = 0; i < 12; ++i) {
        const std::string file = garment_marker(random, pick(random, 60, 500), pick(random, 60, 400));
        const std::vector<Cut> plain = plain_cut(file);
        const Point offset{pick(random, 0, 60), pick(random, 0, 60)};
        for (const bool rotate : {false, true})
            for (const bool flip : {false, true}) {
                const std::string what = "offset " + pair_text(offset) + (rotate ? ", turned" : "") +
                                         (flip ? ", flipped" : "") + "\n" + file;
                Road road(5);
                road.files({file});
                road.show(1);
                marker_offset(*road.run, offset.x, offset.y);
                if (flip) flip_x(*road.run);
                if (rotate) turn(*road.run);
                const Made got = road.plot_twice(what);
                EXPECT_EQ(got.cuts, placed(plain, rotate, flip, {offset.x * 40, offset.y * 40})) << what;
                expect_on_the_paper(got.cuts, what);
                expect_shown_as_cut(*road.run, got, what);
            }
    }
}

// A split marker, with and without an offset, flipped or turned: cut as it is split alone, turned
// and mirrored within what its halves span and moved by the offset down the page as a plain marker
// is (across the page the split falls where the offset put the marker: the halves keep the offset
// in them). It starts at the offset, nothing lies below zero, and the paper advances by the length
// the halves and the gap take along it (in the whole millimetres the Vizor and "ML" give).
TEST(CombinedOptions, SplitMarkersTurnAndFlipWithinWhatTheirHalvesSpan) {
    std::mt19937 random(4403);
    for (int i = 0; i < 10; ++i) {
        const int width = pick(random, 150, 500);
        const std::string file = garment_marker(random, pick(random, 60, 500), width);
        const int split = pick(random, 50, width - 20);
        const Point offset = pick(random, 0, 1) == 0 ? Point{0, 0} : Point{pick(random, 0, 60), pick(random, 0, 60)};
        const Point down_the_page{offset.x * 40, 0};
        auto split_alone = [&](Road& road) {
            road.files({file});
            road.show(1);
            if (offset != Point{0, 0}) marker_offset(*road.run, offset.x, offset.y);
            split_at(*road.run, split);
        };
        Road alone(5);
        split_alone(alone);
        const std::vector<Cut> reference = plot(*alone.run).cuts;
        for (const bool rotate : {false, true})
            for (const bool flip : {false, true}) {
                const std::string what = "split " + std::to_string(split) + ", offset " + pair_text(offset) +
                                         (rotate ? ", turned" : "") + (flip ? ", flipped" : "") + "\n" + file;
                Road road(5);
                split_alone(road);
                if (flip) flip_x(*road.run);
                if (rotate) turn(*road.run);
                const Made got = road.plot_twice(what);
                EXPECT_EQ(got.cuts, placed_from(reference, rotate, flip, down_the_page)) << what;
                expect_on_the_paper(got.cuts, what);
                EXPECT_EQ(box_of(got.cuts).x0, down_the_page.x) << what << ": the offset down the page";
                expect_shown_as_cut(*road.run, got, what);
            }
        // The pen plotter (which has no Flip X) draws it as the cutter cuts it and advances by it.
        for (const bool rotate : {false, true}) {
            const std::string what = "pen plotter, split " + std::to_string(split) + ", offset " + pair_text(offset) +
                                     (rotate ? ", turned" : "") + "\n" + file;
            Road road(1);
            split_alone(road);
            if (rotate) turn(*road.run);
            const size_t before = road.run->device->received().size();
            const Made got = road.plot_twice(what);
            EXPECT_EQ(runs_of(got.cuts), runs_of(placed_from(reference, rotate, false, down_the_page))) << what;
            expect_on_the_paper(got.cuts, what);
            const int length = box_of(got.cuts).x1 - down_the_page.x;
            ASSERT_EQ(got.advances.size(), 1u) << what;
            const int advance = got.advances.front();
            EXPECT_LE(std::abs(length - advance), rotate ? 39 : 20) << what << ": advance " << advance << ", laid out "
                                                                      << length;
            EXPECT_NE(road.run->device->received().find("ML" + std::to_string(advance / 40) + ";", before),
                      std::string::npos)
                << what;
        }
    }
}

// A marker below zero, with the origin read from the cutter with "Up Date Position": the Vizor's
// note and the box before the plot count from that origin and go when the marker clears the edge;
// the cut is the marker's own, as without the origin.
TEST(CombinedOptions, TheBelowZeroNoteCountsFromTheOriginRead) {
    std::mt19937 random(4404);
    for (int i = 0; i < 16; ++i) {
        const Point shift{-40 * pick(random, 0, 200) - pick(random, 0, 39), -40 * pick(random, 0, 120) - pick(random, 0, 39)};
        const std::string file = garment_marker(random, pick(random, 60, 400), pick(random, 60, 300), shift);
        const std::vector<Cut> plain = plain_cut(file);
        const Box lowest = box_of(plain);
        const Point origin{pick(random, 0, 9000), pick(random, 0, 6000)};
        const std::string what = "origin " + pair_text(origin) + "\n" + file;
        Road road(5, {std::to_string(origin.x), std::to_string(origin.y)});
        road.files({file});
        road.show(1);
        update_position(*road.run);
        const int64_t x = int64_t{lowest.x0} + origin.x, y = int64_t{lowest.y0} + origin.y;
        std::string note;
        if (x < -40 || y < -40) {
            auto mm = [](int64_t v) { return v >= 0 ? 0.0 : std::ceil(static_cast<double>(-v) / 4.0) / 10; };
            note = "Marker reaches below zero by" + platform::Str(mm(x)) + " mm in X and" + platform::Str(mm(y)) +
                   " mm in Y: it is cut off the paper unless Move Origin shifts it";
        }
        EXPECT_EQ(road.run->viewer.Label36.caption(), note) << what;
        std::vector<std::string> said;
        const Made got = road.plot_twice(what, &said);
        EXPECT_EQ(said, note.empty() ? std::vector<std::string>{} : std::vector<std::string>{"a.plt: " + note}) << what;
        EXPECT_EQ(got.cuts, plain) << what;
    }
}

// The pen plotter, turned: the marker is drawn turned within itself, and the paper advances by the
// length drawn along it (in the whole millimetres the plotter is told, "ML"), as unturned.
TEST(CombinedOptions, ThePenPlotterTurnedAdvancesByTheLengthDrawn) {
    std::mt19937 random(4405);
    for (int i = 0; i < 16; ++i) {
        const std::string file = garment_marker(random, pick(random, 60, 460), pick(random, 60, 460));
        std::vector<Cut> plain;
        for (const bool rotate : {false, true}) {
            const std::string what = std::string(rotate ? "turned" : "as drawn") + "\n" + file;
            Road road(1);
            road.files({file});
            road.show(1);
            if (rotate) turn(*road.run);
            const size_t before = road.run->device->received().size();
            const Made got = road.plot_twice(what);
            if (!rotate) plain = got.cuts;
            EXPECT_EQ(got.cuts, placed(plain, rotate, false, {0, 0})) << what;
            expect_on_the_paper(got.cuts, what);
            const int reach = box_of(got.cuts).x1;
            ASSERT_EQ(got.advances.size(), 1u) << what;
            const int advance = got.advances.front();
            EXPECT_LE(std::abs(reach - advance), rotate ? 39 : 20) << what << ": advance " << advance << ", cut to " << reach;
            EXPECT_NE(road.run->device->received().find("ML" + std::to_string(advance / 40) + ";", before),
                      std::string::npos)
                << what;
        }
    }
}

// The pen plotter plotting a run of markers, now and then reaching below zero, flipped (as the
// settings left Flip X) or turned or both, as a queue of two files or as copies of one: every plot
// advances the paper to the far edge of where its pen went, the plotter ("ML") and the plotting log
// are told that length (in the whole millimetres "ML" gives: to the nearest, turned down as the
// width box), every plot ends with its pen put away, and every copy is the same bytes.
TEST(CombinedOptions, ThePenPlotterAdvancesEveryPlotOfARunToItsFarEdge) {
    std::mt19937 random(4406);
    for (int set = 0; set < 16; ++set) {
        std::vector<std::string> files;
        for (int f = 0; f < 2; ++f) {
            const Point below{-40 * pick(random, 0, 200) - pick(random, 0, 39), -40 * pick(random, 0, 120) - pick(random, 0, 39)};
            files.push_back(garment_marker(random, pick(random, 60, 400), pick(random, 60, 300),
                                           pick(random, 0, 2) == 0 ? Point{0, 0} : below));
        }
        const bool flip = pick(random, 0, 1) == 1, rotate = pick(random, 0, 1) == 1;
        const int copies = pick(random, 0, 2);  // "Copy #" of the first file; 0: both files queued
        const std::string what = "set " + std::to_string(set) + (rotate ? ", turned" : "") + (flip ? ", flipped" : "") +
                                 (copies > 0 ? ", " + std::to_string(copies) + " copies" : ", two files") +
                                 text_of(files);
        Road road(1, {}, [flip](Settings& s) { s.flip_x = flip ? 1 : 0; });
        PlotRun& run = *road.run;
        road.files(files);
        run.queue_entries(copies > 0 ? std::vector<std::string>{"a.plt"} : std::vector<std::string>{"a.plt", "b.plt"});
        if (copies > 0) plot_run_test::copies_of(run, 0, copies);
        run.event([&] { run.queue.Command2.click(); });  // "Show File's"
        if (rotate) turn(run);
        run.rt.host.allow_ok_messages(true);  // the note of a marker left below zero
        ASSERT_TRUE(plot_run_test::plot_all_files(run)) << what;
        const std::vector<std::string> streams = run.streams();
        const std::vector<std::string> log = run.log_lines();
        ASSERT_EQ(streams.size(), copies > 0 ? size_t(copies + 1) : 2u) << what;
        ASSERT_EQ(log.size(), streams.size()) << what;
        for (size_t k = 0; k < streams.size(); ++k) {
            const std::string& stream = streams[k];
            const std::string plot = what + "\nplot " + std::to_string(k) + ":\n" + stream;
            EXPECT_TRUE(stream.ends_with("PU0,0;\r\nSP0;\r\n")) << plot;
            if (copies > 0) {
                EXPECT_EQ(stream, streams[0]) << plot;
            }
            const Made made = received_cuts::made_of(stream);
            int far = 0;
            for (const auto& m : made.moves) far = std::max(far, m.to.x);
            ASSERT_EQ(made.advances.size(), 1u) << plot;
            const int advance = made.advances.front();
            EXPECT_GE(far - advance, rotate ? 0 : -20) << plot << "advance " << advance << ", far edge " << far;
            EXPECT_LE(far - advance, rotate ? 39 : 20) << plot << "advance " << advance << ", far edge " << far;
            const size_t ml = stream.find("\x03ML");
            ASSERT_NE(ml, std::string::npos) << plot;
            EXPECT_EQ(stream.substr(ml + 3, stream.find(';', ml) - ml - 3), std::to_string(advance / 40)) << plot;
            EXPECT_TRUE(log[k].find("Length = " + platform::Str(advance / 400.0) + "cm") != std::string::npos)
                << plot << log[k];
        }
    }
}

}  // namespace options_road
