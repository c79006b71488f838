// Options together on the operator's road: the files shown in the Vizor, the options set in their
// dialogs and with their buttons, "Plot" to the emulated device, and the cuts read back. Merge with
// a dialog that reads the files again, Merge with Rotate, Flip X and Rotate with Split Marker and
// the marker offset, a file ending on its own feed after a label, the pen plotter turned, and the
// below-zero note with the origin read from the cutter.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "viewer/options_road.h"

namespace options_road {
namespace {

using plot_run_test::marker;

struct Box {
    int x0, y0, x1, y1;
};

Box box_of(const Made& made) {
    Box b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const auto& c : made.cuts)
        for (Point p : {c.from, c.to}) b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    return b;
}

int64_t length_cut(const Made& made) {
    double sum = 0;
    for (const auto& c : made.cuts) sum += std::hypot(c.to.x - c.from.x, c.to.y - c.from.y);
    return std::llround(sum);
}

}  // namespace

// With Merge on, an option dialog that reads the files again shows every marker once, and each is
// cut once.
TEST(CombinedOptionsRoad, AReloadWhileMergingShowsAndCutsEveryMarkerOnce) {
    struct Dialog {
        const char* what;
        void (*set)(PlotRun&);
    };
    const Dialog dialogs[] = {{"Filp X", flip_x},
                              {"Notch Modify", remove_notches},
                              {"Tools", substitute_punch},
                              {"Merge Settings applied", apply_merge_settings},
                              {"Up Date Position", update_position}};
    for (const Dialog& d : dialogs) {
        for (const std::vector<std::string>& files : {std::vector<std::string>{"a.plt"}, {"a.plt", "b.plt"}}) {
            const std::string what = std::string(d.what) + ", " + std::to_string(files.size()) + " file(s)";
            PlotRun run(5);
            for (const auto& name : files) run.plot_file(name, marker(100, 50));
            merge_files(run, 10);
            run.show(files);
            d.set(run);
            const Made got = plot(run);
            const auto n = static_cast<int>(files.size());
            EXPECT_EQ(got.cuts.size(), 4u * files.size()) << what;
            EXPECT_EQ(length_cut(got), n * 300 * 40) << what;
            for (const auto& [stretch, times] : got.times_cut()) EXPECT_EQ(times, 1) << what << ": " << stretch;
            expect_shown_as_cut(run, got, what);
        }
    }
}

// Turned, merged markers lie side by side across the paper as shown, the merge gap apart; a row
// that would pass the paper width starts beside the first.
TEST(CombinedOptionsRoad, TurnedMergedMarkersLieSideBySide) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> markers;  // length and width, mm
        int paper_mm;
        bool flipped;
        std::vector<Box> placed;  // on the sheet, plotter units
    };
    const std::vector<Case> cases = {
        {"100 then 300 mm", {{100, 50}, {300, 50}}, 1600, false, {{0, 0, 2000, 4000}, {0, 4400, 2000, 16400}}},
        {"100 then 300 mm, flipped", {{100, 50}, {300, 50}}, 1600, true, {{0, 0, 2000, 4000}, {0, 4400, 2000, 16400}}},
        {"three", {{100, 50}, {300, 50}, {200, 60}}, 1600, false,
         {{0, 0, 2000, 4000}, {0, 4400, 2000, 16400}, {0, 16800, 2400, 24800}}},
        {"a second row", {{100, 50}, {300, 50}}, 400, false, {{0, 8000, 2000, 12000}, {2400, 0, 4400, 12000}}},
    };
    for (const Case& c : cases) {
        PlotRun run(5);
        std::vector<std::string> files;
        for (const auto& [length, width] : c.markers) {
            files.push_back(std::string(1, static_cast<char>('a' + files.size())) + ".plt");
            run.plot_file(files.back(), marker(length, width));
        }
        merge_files(run, 10, c.paper_mm);
        run.show(files);
        if (c.flipped) flip_x(run);
        turn(run);
        const Made got = plot(run);
        std::vector<Stretch> want;
        for (const Box& b : c.placed)
            for (const Stretch& s : box_sides(b.x0, b.y0, b.x1, b.y1)) want.push_back(s);
        std::sort(want.begin(), want.end());
        EXPECT_EQ(stretches_cut(got), want) << c.what;
        expect_shown_as_cut(run, got, c.what);
    }
}

// Merged with no gap, a marker whose width is not a whole millimetre is not overlapped by the next.
TEST(CombinedOptionsRoad, MarkersMergedWithoutAGapTouchAndNeverOverlap) {
    PlotRun run(5);
    run.plot_file("a.plt", "IN;SP1;PU0,0;PD4000,0,4000,2020,0,2020,0,0;PU0,0;SP0;");
    run.plot_file("b.plt", marker(100, 50));
    merge_files(run, 0);
    run.show({"a.plt", "b.plt"});
    std::vector<Stretch> want = box_sides(0, 0, 4000, 2020);
    for (const Stretch& s : box_sides(0, 2020, 4000, 4020)) want.push_back(s);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(stretches_cut(plot(run)), want);
}

namespace {

using Options = std::function<void(PlotRun&)>;

// The file shown on the static cutter with the options set in turn, and what it cut.
struct CutRun {
    std::unique_ptr<PlotRun> run;
    Made made;
};
CutRun cut_with(const std::string& file, const std::vector<Options>& options) {
    CutRun c{std::make_unique<PlotRun>(5), {}};
    c.run->plot_file("m.plt", file);
    c.run->show({"m.plt"});
    for (const Options& o : options) o(*c.run);
    c.made = plot(*c.run);
    return c;
}

Options split(int mm) {
    return [mm](PlotRun& run) { split_at(run, mm); };
}
Options offset(int x_mm, int y_mm) {
    return [x_mm, y_mm](PlotRun& run) { marker_offset(run, x_mm, y_mm); };
}

}  // namespace

// Flipped or turned, a split or offset marker is cut as the same marker alone is cut, mirrored
// within what is placed and moved by the offset as the plain marker is: nothing below zero.
TEST(CombinedOptionsRoad, SplitAndOffsetMarkersFlipAndTurnWithinWhatIsPlaced) {
    const std::string square = marker(100, 100);
    const std::string labelled = "IN;SP1;PU0,0;PD4000,0,4000,2000,0,2000,0,0;PU3500,1000;LBAB\x03PU0,0;SP0;";
    struct Case {
        const char* what;
        std::string file;
        std::vector<Options> reference, options;
        std::function<Point(Point)> placed;  // where a point of the reference cut is cut
        Box within;
    };
    const std::vector<Case> cases = {
        {"split at 60 mm, flipped", square, {split(60)}, {split(60), flip_x},
         [](Point p) { return Point{9524 - p.x, p.y}; }, {0, 0, 9524, 2400}},
        {"split at 60 mm, turned", square, {split(60)}, {split(60), turn},
         [](Point p) { return Point{p.y, 9524 - p.x}; }, {0, 0, 2400, 9524}},
        {"split at 60 mm, turned and flipped", square, {split(60)}, {split(60), flip_x, turn},
         [](Point p) { return Point{2400 - p.y, 9524 - p.x}; }, {0, 0, 2400, 9524}},
        {"offset 10 mm down the page, flipped", square, {flip_x}, {offset(10, 0), flip_x},
         [](Point p) { return Point{p.x + 400, p.y}; }, {400, 0, 4400, 4000}},
        {"offset 10 mm down the page, turned", square, {turn}, {offset(10, 0), turn},
         [](Point p) { return Point{p.x + 400, p.y}; }, {400, 0, 4400, 4000}},
        {"offsets 10 and 5 mm, turned and flipped", square, {flip_x, turn}, {offset(10, 5), flip_x, turn},
         [](Point p) { return Point{p.x + 400, p.y + 200}; }, {400, 200, 4400, 4200}},
        {"offset 10 mm, a label near the far edge, flipped", labelled, {flip_x}, {offset(10, 0), flip_x},
         [](Point p) { return Point{p.x + 400, p.y}; }, {400, 0, 4400, 2000}},
    };
    for (const Case& c : cases) {
        const CutRun alone = cut_with(c.file, c.reference);
        const std::string size = alone.run->viewer.Text6.text();
        const Made& reference = alone.made;
        const CutRun cut = cut_with(c.file, c.options);
        const Made& got = cut.made;
        std::vector<Stretch> want;
        for (const auto& r : reference.cuts) want.emplace_back(c.placed(r.from), c.placed(r.to));
        std::sort(want.begin(), want.end());
        EXPECT_EQ(stretches_cut(got), want) << c.what;
        const Box b = box_of(got);
        EXPECT_TRUE(b.x0 == c.within.x0 && b.y0 == c.within.y0 && b.x1 == c.within.x1 && b.y1 == c.within.y1)
            << c.what << ": cut within " << b.x0 << ".." << b.x1 << ", " << b.y0 << ".." << b.y1;
        EXPECT_EQ(cut.run->viewer.Text6.text(), size) << c.what << ": the marker's size";
        expect_shown_as_cut(*cut.run, got, c.what);
    }
}

// A label counts in the marker's length where it lies: a feed of the file's own after it does not
// carry it further. Mirrored or turned, such a marker is cut within itself.
TEST(CombinedOptionsRoad, ALabelBeforeTheFilesOwnFeedCountsWhereItLies) {
    const std::string label_then_feed = "IN;SP1;PU0,0;PD40000,0,40000,4000,0,4000,0,0;PU1000,1000;LBAB\x03PU0,0;!G4000;SP0;";
    const std::string feed_then_drawing =
        "IN;SP1;PU0,0;PD40000,0,40000,4000,0,4000,0,0;PU30000,1000;LBAB\x03!G40000;PU0,0;PD1000,0,1000,1000;PU0,0;SP0;";
    struct Case {
        const char* what;
        std::string file;
        std::vector<Options> options;
        std::string length;  // Marker Size, mm
        Box within;
    };
    const std::vector<Case> cases = {
        {"as drawn", label_then_feed, {}, "1000", {0, 0, 40000, 4000}},
        {"flipped", label_then_feed, {flip_x}, "1000", {0, 0, 40000, 4000}},
        {"turned", label_then_feed, {turn}, "1000", {0, 0, 4000, 40000}},
        {"drawn on after the feed", feed_then_drawing, {}, "1025", {0, 0, 41000, 4000}},
    };
    for (const Case& c : cases) {
        const CutRun cut = cut_with(c.file, c.options);
        EXPECT_EQ(cut.run->viewer.Text6.text(), c.length) << c.what;
        const Box b = box_of(cut.made);
        EXPECT_TRUE(b.x0 >= c.within.x0 && b.y0 >= c.within.y0 && b.x1 <= c.within.x1 && b.y1 <= c.within.y1)
            << c.what << ": cut within " << b.x0 << ".." << b.x1 << ", " << b.y0 << ".." << b.y1;
    }
}

// Turned on the pen plotter, the paper advances by the turned length, and the plotter and the
// plotting log are told that length.
TEST(CombinedOptionsRoad, ThePenPlotterTurnedAdvancesByTheTurnedLength) {
    struct Case {
        const char* what;
        bool turned;
        std::string announced;
        std::vector<int> advances;
        std::string logged;
        int reach;  // the cut's far edge along the paper
    };
    const Case cases[] = {
        {"as drawn", false, "ML50;", {2000}, "Length =  5cm    m.plt", 2000},
        {"turned", true, "ML100;", {4000}, "Length =  10cm    m.plt", 4000},
    };
    for (const Case& c : cases) {
        PlotRun run(1);
        run.plot_file("m.plt", marker(50, 100));
        run.show({"m.plt"});
        if (c.turned) turn(run);
        const Made got = plot(run);
        const std::string& sent = run.device->received();
        EXPECT_NE(sent.find("\x03" + c.announced), std::string::npos) << c.what;
        EXPECT_EQ(got.advances, c.advances) << c.what;
        EXPECT_EQ(box_of(got).x1, c.reach) << c.what;
        const auto log = run.log_lines();
        ASSERT_FALSE(log.empty()) << c.what;
        EXPECT_TRUE(log.back().ends_with(c.logged)) << c.what << ": " << log.back();
    }
}

// The cutter's cut-off line lies 5 mm past the marker along the paper and runs across its width,
// turned or not.
TEST(CombinedOptionsRoad, TheCutOffOfATurnedMarkerLiesPastIt) {
    struct Case {
        const char* what;
        bool turned;
        Stretch cut_off;
    };
    const Case cases[] = {
        {"as drawn", false, Stretch({2200, 0}, {2200, 4000})},
        {"turned", true, Stretch({4200, 0}, {4200, 2000})},
    };
    for (const Case& c : cases) {
        PlotRun run(5);
        run.plot_file("m.plt", marker(50, 100));
        run.show({"m.plt"});
        run.event([&] { run.viewer.Option8.click(); });  // "Cut Off" On
        if (c.turned) turn(run);
        const Made got = plot(run);
        ASSERT_FALSE(got.cuts.empty()) << c.what;
        EXPECT_EQ(got.cuts.back().stretch(), c.cut_off) << c.what;
        Made marker_cut = got;
        marker_cut.cuts.pop_back();
        EXPECT_LT(box_of(marker_cut).x1, c.cut_off.a.x) << c.what << ": the cut-off crosses the marker";
    }
}

// A split marker is as long as it lies: both halves and the gap between them. The 100 mm square
// split at 60 mm lies 238.1 mm along the paper and 60 mm across it. The Vizor shows that size;
// the pen plotter is told it and advances by it, and the plotting log takes it; the autofeed cutter
// advances by it; turned, the halves' width runs along the paper.
TEST(CombinedOptionsRoad, ASplitMarkerAdvancesByTheLengthItLaysOut) {
    struct Case {
        const char* what;
        int model;
        bool turned;
        std::vector<int> advances;
        std::string announced, logged;  // pen plotter only
        int reach;                      // the cut's far edge along the paper
    };
    const Case cases[] = {
        {"pen plotter", 1, false, {9520}, "ML238;", "Length =  23.8cm    m.plt", 9524},
        {"pen plotter, turned", 1, true, {2400}, "ML60;", "Length =  6cm    m.plt", 2400},
        {"autofeed cutter, pen before knife", 6, false, {9520}, "", "", 9524},
        {"autofeed cutter, pen before knife, turned", 6, true, {2400}, "", "", 2400},
    };
    for (const Case& c : cases) {
        PlotRun run(c.model);
        run.plot_file("m.plt", marker(100, 100));
        run.show({"m.plt"});
        split_at(run, 60);
        if (c.model == 6) plot_run_test::pen_before_knife(run);
        EXPECT_EQ(run.viewer.Text6.text(), "238") << c.what;
        EXPECT_EQ(run.viewer.Text7.text(), "60") << c.what;
        if (c.turned) turn(run);
        const Made got = plot(run);
        EXPECT_EQ(got.advances, c.advances) << c.what;
        EXPECT_EQ(box_of(got).x1, c.reach) << c.what;
        if (c.model != 1) continue;
        EXPECT_NE(run.device->received().find("\x03" + c.announced), std::string::npos) << c.what;
        const auto log = run.log_lines();
        ASSERT_FALSE(log.empty()) << c.what;
        EXPECT_TRUE(log.back().ends_with(c.logged)) << c.what << ": " << log.back();
    }
}

// The static cutter's cut-off lies 5 mm past the split marker's second half and runs across the
// width the halves take, turned or not.
TEST(CombinedOptionsRoad, TheCutOffOfASplitMarkerLiesPastBothHalves) {
    struct Case {
        const char* what;
        bool turned;
        Stretch cut_off;
    };
    const Case cases[] = {
        {"as laid out", false, Stretch({9720, 0}, {9720, 2400})},
        {"turned", true, Stretch({2600, 0}, {2600, 9520})},
    };
    for (const Case& c : cases) {
        PlotRun run(5);
        run.plot_file("m.plt", marker(100, 100));
        run.show({"m.plt"});
        split_at(run, 60);
        run.event([&] { run.viewer.Option8.click(); });  // "Cut Off" On
        if (c.turned) turn(run);
        const Made got = plot(run);
        ASSERT_FALSE(got.cuts.empty()) << c.what;
        EXPECT_EQ(got.cuts.back().stretch(), c.cut_off) << c.what;
        Made marker_cut = got;
        marker_cut.cuts.pop_back();
        EXPECT_LT(box_of(marker_cut).x1, c.cut_off.a.x) << c.what << ": the cut-off crosses the marker";
    }
}

// A split marker with a marker offset: the offset moves it as it moves a plain marker, flipped and
// turned too. Flipped or turned, it is cut as the same split marker with its offset alone, mirrored
// or turned within what its halves span and moved by the offset down the page: it starts at the
// offset, and nothing lies below zero. Across the page the split falls where the offset put the
// marker, so the halves keep their places across. The paper advances by the length laid out.
TEST(CombinedOptionsRoad, AnOffsetSplitMarkerFlipsAndTurnsFromTheOffset) {
    struct Case {
        const char* what;
        int model;
        Point offset;  // mm
        bool flipped, turned;
        std::function<Point(Point)> placed;  // where a point of the split marker alone is cut
        Box within;
        std::vector<int> advances;
    };
    // The square split at 60 mm and offset 10 mm down the page lies from x 400 to 9924.
    const std::vector<Case> cases = {
        {"flipped", 5, {10, 0}, true, false, [](Point p) { return Point{10324 - p.x, p.y}; }, {400, 0, 9924, 2400}, {}},
        {"offsets 10 and 5 mm, flipped", 5, {10, 5}, true, false, [](Point p) { return Point{10324 - p.x, p.y}; },
         {400, 0, 9924, 2400}, {}},
        {"turned", 5, {10, 0}, false, true, [](Point p) { return Point{p.y + 400, 9924 - p.x}; }, {400, 0, 2800, 9524}, {}},
        {"turned and flipped", 5, {10, 0}, true, true, [](Point p) { return Point{2800 - p.y, 9924 - p.x}; },
         {400, 0, 2800, 9524}, {}},
        {"pen plotter, turned", 1, {10, 0}, false, true, [](Point p) { return Point{p.y + 400, 9924 - p.x}; },
         {400, 0, 2800, 9524}, {2400}},
        {"autofeed cutter, turned", 6, {10, 0}, false, true, [](Point p) { return Point{p.y + 400, 9924 - p.x}; },
         {400, 0, 2800, 9524}, {}},
    };
    for (const Case& c : cases) {
        auto split_with_offset = [&](bool flipped, bool turned) {
            CutRun cut{std::make_unique<PlotRun>(c.model), {}};
            PlotRun& run = *cut.run;
            run.plot_file("m.plt", marker(100, 100));
            run.show({"m.plt"});
            marker_offset(run, c.offset.x, c.offset.y);
            split_at(run, 60);
            if (flipped) flip_x(run);
            if (turned) turn(run);
            cut.made = plot(run);
            return cut;
        };
        const CutRun alone = split_with_offset(false, false);
        EXPECT_EQ(box_of(alone.made).x0, c.offset.x * 40) << c.what << ": the split marker alone starts at the offset";
        const CutRun cut = split_with_offset(c.flipped, c.turned);
        const Made& got = cut.made;
        std::vector<Stretch> want;
        for (const auto& r : alone.made.cuts) want.emplace_back(c.placed(r.from), c.placed(r.to));
        std::sort(want.begin(), want.end());
        EXPECT_EQ(stretches_cut(got), want) << c.what;
        const Box b = box_of(got);
        EXPECT_TRUE(b.x0 == c.within.x0 && b.y0 == c.within.y0 && b.x1 == c.within.x1 && b.y1 == c.within.y1)
            << c.what << ": cut within " << b.x0 << ".." << b.x1 << ", " << b.y0 << ".." << b.y1;
        EXPECT_EQ(got.advances, c.advances) << c.what;
        if (c.model == 5) expect_shown_as_cut(*cut.run, got, c.what);
    }
}

// The below-zero note counts from the origin read with "Up Date Position": it goes when the marker
// clears the paper's edge, in the Vizor and before the plot; the cut itself is the same.
TEST(CombinedOptionsRoad, TheBelowZeroNoteCountsFromTheOriginRead) {
    const std::string file = "IN;SP1;PU-7084,-4864;PD-3084,-4864,-3084,-2864;PU0,0;PD4000,0;PU0,0;SP0;";
    const std::string shift = " mm in Y: it is cut off the paper unless Move Origin shifts it";
    struct Case {
        const char* what;
        std::vector<std::string> origin;  // the cutter's answer to "!H;"; none: not read
        std::string note;
    };
    const std::vector<Case> cases = {
        {"not read", {}, "Marker reaches below zero by 177.1 mm in X and 121.6" + shift},
        {"read at 180, 125 mm", {"7200", "5000"}, ""},
        {"read at 100, 125 mm", {"4000", "5000"}, "Marker reaches below zero by 77.1 mm in X and 0" + shift},
        {"read at 180, 100 mm", {"7200", "4000"}, "Marker reaches below zero by 0 mm in X and 21.6" + shift},
    };
    std::string plain_cut;
    for (const Case& c : cases) {
        PlotRun run(5, {}, [&](emulator::Profile& p) {
            if (!c.origin.empty()) p.fields['H'] = c.origin;
        });
        run.plot_file("m.plt", file);
        run.show({"m.plt"});
        if (!c.origin.empty()) update_position(run);
        EXPECT_EQ(run.viewer.Label36.caption(), c.note) << c.what;
        std::vector<std::string> said;
        const size_t before = run.device->received().size();
        plot(run, &said);
        EXPECT_EQ(said, c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{"m.plt: " + c.note})
            << c.what;
        const std::string cut = run.device->received().substr(before);
        if (plain_cut.empty()) plain_cut = cut;
        EXPECT_EQ(cut, plain_cut) << c.what;
    }
}

}  // namespace options_road
