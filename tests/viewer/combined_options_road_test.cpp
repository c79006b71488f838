// Options together on the operator's road: the files shown in the Vizor, the options set in their
// dialogs and with their buttons, "Plot" to the emulated device, and the cuts read back. Merge with
// a dialog that reads the files again, Merge with Rotate, Flip X and Rotate with Split Marker and
// the marker offset, a file ending on its own feed after a label, the advance and cut-off of a
// turned or split marker or of one flipped or turned up from below zero, the below-zero note with
// the origin read from the cutter, the pen put away after every copy and every queued file, and a
// sheet cut on its registration marks with backlash in every order.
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

// The file shown with the options set in turn, and what the static cutter (or another model) cut.
struct CutRun {
    std::unique_ptr<PlotRun> run;
    Made made;
};
CutRun cut_with(const std::string& file, const std::vector<Options>& options, int model = 5) {
    CutRun c{std::make_unique<PlotRun>(model), {}};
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
// within what is placed and moved by the offset as the plain marker is: nothing below zero. The
// square split at 60 mm lies 238.1 mm along the paper; a marker offset down the page moves it, its
// alignment marks too, flipped or turned, on the pen plotter and the cutters alike. Across the page
// the split falls where the offset put the square, so the halves keep that offset in them.
TEST(CombinedOptionsRoad, SplitAndOffsetMarkersFlipAndTurnWithinWhatIsPlaced) {
    const std::string square = marker(100, 100);
    const std::string labelled = "IN;SP1;PU0,0;PD4000,0,4000,2000,0,2000,0,0;PU3500,1000;LBAB\x03PU0,0;SP0;";
    struct Case {
        const char* what;
        std::string file;
        std::vector<Options> reference, options;
        std::function<Point(Point)> placed;  // where a point of the reference cut is cut
        Box within;
        int model = 5;
    };
    auto down_the_page = [](Point p) { return Point{p.x + 400, p.y}; };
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
        {"split at 60 mm, offset 10 mm down the page", square, {split(60)}, {offset(10, 0), split(60)},
         down_the_page, {400, 0, 9924, 2400}},
        {"split at 60 mm, offset 10 mm down the page, flipped", square, {split(60), flip_x},
         {offset(10, 0), split(60), flip_x}, down_the_page, {400, 0, 9924, 2400}},
        {"split at 60 mm, offset 10 mm down the page, turned", square, {split(60), turn}, {offset(10, 0), split(60), turn},
         down_the_page, {400, 0, 2800, 9524}},
        {"split at 60 mm, offset 10 mm down the page, turned and flipped", square, {split(60), flip_x, turn},
         {offset(10, 0), split(60), flip_x, turn}, down_the_page, {400, 0, 2800, 9524}},
        {"split at 60 mm, offsets 10 and 5 mm, flipped", square, {offset(10, 5), split(60)},
         {offset(10, 5), split(60), flip_x}, [](Point p) { return Point{10324 - p.x, p.y}; }, {400, 0, 9924, 2400}},
        {"pen plotter, split at 60 mm, offset 10 mm down the page", square, {split(60)}, {offset(10, 0), split(60)},
         down_the_page, {400, 0, 9924, 2400}, 1},
        {"pen plotter, split at 60 mm, offset 10 mm down the page, turned", square, {split(60), turn},
         {offset(10, 0), split(60), turn}, down_the_page, {400, 0, 2800, 9524}, 1},
        {"autofeed cutter, split at 60 mm, offset 10 mm down the page, turned", square, {split(60), turn},
         {offset(10, 0), split(60), turn}, down_the_page, {400, 0, 2800, 9524}, 6},
    };
    for (const Case& c : cases) {
        const CutRun alone = cut_with(c.file, c.reference, c.model);
        const std::string size = alone.run->viewer.Text6.text();
        const Made& reference = alone.made;
        const CutRun cut = cut_with(c.file, c.options, c.model);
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

// The paper advances by the length the marker takes along it, and the plotter and the plotting log
// are told that length: turned, the marker's width runs along the paper; split, both halves and the
// gap between them lie along it (the 50 by 100 mm marker split at 60 mm lies 138.1 mm along the paper
// and 60 mm across it, as the Vizor shows). The autofeed cutter advances so with pen before knife.
TEST(CombinedOptionsRoad, ThePaperAdvancesByTheLengthTheMarkerTakes) {
    struct Case {
        const char* what;
        int model;
        int split_mm;  // 0: not split
        bool turned;
        std::string length, width;  // Marker Size shown, mm
        std::string announced;      // pen plotter only
        std::vector<int> advances;
        std::string logged;
        int reach;  // the cut's far edge along the paper
    };
    const Case cases[] = {
        {"as drawn", 1, 0, false, "50", "100", "ML50;", {2000}, "Length =  5cm    m.plt", 2000},
        {"turned", 1, 0, true, "50", "100", "ML100;", {4000}, "Length =  10cm    m.plt", 4000},
        {"split", 1, 60, false, "138", "60", "ML138;", {5520}, "Length =  13.8cm    m.plt", 5524},
        {"split, turned", 1, 60, true, "138", "60", "ML60;", {2400}, "Length =  6cm    m.plt", 2400},
        {"autofeed cutter, split", 6, 60, false, "138", "60", "", {5520}, "Length =  13.8cm    m.plt", 5524},
        {"autofeed cutter, split, turned", 6, 60, true, "138", "60", "", {2400}, "Length =  6cm    m.plt", 2400},
    };
    for (const Case& c : cases) {
        PlotRun run(c.model);
        run.plot_file("m.plt", marker(50, 100));
        run.show({"m.plt"});
        if (c.split_mm != 0) split_at(run, c.split_mm);
        if (c.model == 6) plot_run_test::pen_before_knife(run);
        EXPECT_EQ(run.viewer.Text6.text(), c.length) << c.what;
        EXPECT_EQ(run.viewer.Text7.text(), c.width) << c.what;
        if (c.turned) turn(run);
        const Made got = plot(run);
        if (!c.announced.empty()) {
            EXPECT_NE(run.device->received().find("\x03" + c.announced), std::string::npos) << c.what;
        }
        EXPECT_EQ(got.advances, c.advances) << c.what;
        EXPECT_EQ(box_of(got).x1, c.reach) << c.what;
        const auto log = run.log_lines();
        ASSERT_FALSE(log.empty()) << c.what;
        EXPECT_TRUE(log.back().ends_with(c.logged)) << c.what << ": " << log.back();
    }
}

// The cutter's cut-off line lies 5 mm past the marker along the paper and runs across its width,
// turned or not: split, past the second half and across the halves' width.
TEST(CombinedOptionsRoad, TheCutOffLiesPastTheMarkerTurnedOrSplit) {
    struct Case {
        const char* what;
        int split_mm;  // 0: not split
        bool turned;
        Stretch cut_off;
    };
    const Case cases[] = {
        {"as drawn", 0, false, Stretch({2200, 0}, {2200, 4000})},
        {"turned", 0, true, Stretch({4200, 0}, {4200, 2000})},
        {"split", 60, false, Stretch({5720, 0}, {5720, 2400})},
        {"split, turned", 60, true, Stretch({2600, 0}, {2600, 5520})},
    };
    for (const Case& c : cases) {
        PlotRun run(5);
        run.plot_file("m.plt", marker(50, 100));
        run.show({"m.plt"});
        if (c.split_mm != 0) split_at(run, c.split_mm);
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

namespace options_road {

// A marker that reaches below zero is brought onto the paper by Flip X, or by Rotate with Flip X,
// beyond its own length: the paper advances to its far edge, and the plotter ("ML"), the plotting
// log, the frame feed and the cut-off count to there, on every model. Flip X is the cutter's menu;
// the other models take it as the settings left it.
TEST(CombinedOptionsRoad, AMarkerBroughtUpFromBelowZeroAdvancesToItsFarEdge) {
    const std::string below_in_x = "IN;SP1;PU-4000,0;PD4000,0,4000,2000,-4000,2000,-4000,0;PU0,0;SP0;";
    const std::string below_in_y = "IN;SP1;PU0,-2000;PD4000,-2000,4000,2000,0,2000,0,-2000;PU0,0;SP0;";
    struct Case {
        const char* what;
        int model;
        std::string file;
        int32_t frame_length;  // 0: the model's
        uint8_t feed_after_file;
        std::vector<Options> options;
        std::string sent;    // everything of the plot, after the firmware query
        std::string logged;  // the plotting log's length
    };
    const Case cases[] = {
        {"pen plotter, flipped", 1, below_in_x, 0, 0, {},
         "LDm\x03ML200;!Z0;\r\n!B30400;\r\nPU8000,0;\r\nPD0,0;\r\nPD0,2000;\r\nPD8000,2000;\r\nPD8000,0;\r\n"
         "PU4000,0;\r\n!A8000;\r\nPU0,0;\r\nSP0;\r\n",
         "Length =  20cm    m.plt"},
        {"pen plotter, flipped, in frames of 75 mm", 1, below_in_x, 3000, 0, {},
         "LDm\x03ML200;!Z0;\r\n!B30400;\r\nPU3000,0;\r\nPD0,0;\r\nPD0,2000;\r\nPD3000,2000;\r\n!G3000;\r\n"
         "PU3000,0;\r\nPD0,0;\r\nPU0,2000;\r\nPD3000,2000;\r\nPU1000,0;\r\n!G3000;\r\nPU2000,0;\r\nPD0,0;\r\n"
         "PU0,2000;\r\nPD2000,2000;\r\nPD2000,0;\r\n!A2000;\r\nPU0,0;\r\nSP0;\r\n",
         "Length =  20cm    m.plt"},
        {"pen plotter, turned and flipped", 1, below_in_y, 0, 0, {turn},
         "LDm\x03ML100;!Z0;\r\n!B30400;\r\nPU4000,4000;\r\nPD4000,0;\r\nPD0,0;\r\nPD0,4000;\r\nPD4000,4000;\r\n"
         "PU2000,4000;\r\n!A4000;\r\nPU0,0;\r\nSP0;\r\n",
         "Length =  10cm    m.plt"},
        {"autofeed cutter, flipped, fed after the file", 6, below_in_x, 10000, 1, {},
         "!Z0;\r\nSP1;\r\nPU8000,0;\r\nPD0,0;\r\nPD0,2000;\r\nPD8000,2000;\r\nPD8000,0;\r\nPU4000,0;\r\nPU0,0;\r\n"
         "SP0;\r\n!A8000;PU0,0;SP0;",
         "Length =  20cm    m.plt"},
        {"cutter, flipped, with the cut-off", 5, below_in_x, 0, 0,
         {flip_x, [](PlotRun& run) { run.event([&] { run.viewer.Option8.click(); }); }},  // "Cut Off" On
         "!Z0;\r\nSP1;\r\nPU8000,0;\r\nPD0,0;\r\nPD0,2000;\r\nPD8000,2000;\r\nPD8000,0;\r\nPU0,0;\r\nSP0;\r\n"
         "PU8200,0;PD8200,2000;PU0,0;",
         "Length =  20cm    m.plt"},
    };
    for (const Case& c : cases) {
        PlotRun run(c.model, [&c](Settings& s) {
            s.flip_x = c.model == 5 ? 0 : 1;
            if (c.frame_length > 0) s.frame_break_length = c.frame_length;
            s.frame_advance_each_file = c.feed_after_file;
        });
        run.plot_file("m.plt", c.file);
        run.show({"m.plt"});
        for (const Options& o : c.options) o(run);
        plot(run);
        const std::string& got = run.device->received();
        ASSERT_EQ(got.rfind(";!O;", 0), 0u) << c.what;
        EXPECT_EQ(got.substr(4), c.sent) << c.what;
        ASSERT_FALSE(run.log_lines().empty()) << c.what;
        EXPECT_TRUE(run.log_lines().back().ends_with(c.logged)) << c.what << ": " << run.log_lines().back();
    }
}

namespace {

// The Vizor's "Tools": "Substitute Punch for drill holes" and "Remove cross in drill hole" ticked.
void punch_without_crosses(PlotRun& run) {
    run.event([&] { run.viewer.Command24.click(); });
    auto& tools = forms::get<Form15>();
    run.event([&] { tools.Check2.click(); });
    run.event([&] { tools.Check3.click(); });
    run.event([&] { tools.Command2.click(); });
}

}  // namespace

// A drill hole written as an arc of a full turn, with "Substitute Punch" and "Remove cross in drill
// hole" ticked, is never joined to the last cut: the pen-up before it reaches the device as in the
// plain run, on the cutters and the pen plotter, in every plot order and turned, with the pen down
// or up before the arc and with the hole first in the file. One of the punch's size is punched.
TEST(CombinedOptionsRoad, AFullTurnHoleIsNeverJoinedToTheLastCut) {
    struct File {
        const char* what;
        std::string text;
        size_t punches;
    };
    const File files[] = {
        {"a 50 mm hole, the pen down",
         "IN;SP1;PU1000,1000;PD2000,1000;PU8000,4000;PD;AA7000,4000,360;PU;PU9000,1000;PD12000,1000;PU0,0;SP0;", 0},
        {"a 50 mm hole, the pen up",
         "IN;SP1;PU1000,1000;PD2000,1000;PU8000,4000;AA7000,4000,360;PU;PU9000,1000;PD12000,1000;PU0,0;SP0;", 0},
        {"a 50 mm hole first in the file", "IN;SP1;PU8000,4000;PD;AA7000,4000,360;PU;PU9000,1000;PD12000,1000;PU0,0;SP0;",
         0},
        {"a 5 mm hole, cut on from the pen",
         "IN;SP1;PU1000,1000;PD2000,1000;PU7100,4000;PD;AA7000,4000,360;PD9000,1000;PU0,0;SP0;", 1},
    };
    struct Order {
        const char* what;
        std::vector<Options> set;
        bool cutters_only = false;  // the pen plotter has no plot order to choose
    };
    const Order orders[] = {{"plain order", {}},
                            {"nearest first", {plot_run_test::nearest_first}},
                            {"pen before knife", {plot_run_test::pen_before_knife}, true},
                            {"turned", {turn}}};
    for (const File& f : files)
        for (int model : {5, 6, 1})
            for (const Order& o : orders) {
                if (o.cutters_only && model == 1) continue;
                const std::string what = std::string(f.what) + ", model " + std::to_string(model) + ", " + o.what;
                const Made plain = cut_with(f.text, o.set, model).made;
                std::vector<Options> options = o.set;
                options.push_back(punch_without_crosses);
                const CutRun cut = cut_with(f.text, options, model);
                const auto plain_times = plain.times_cut();
                for (const auto& c : cut.made.cuts)
                    EXPECT_EQ(plain_times.count(c.stretch()), 1u) << what << ": " << c << " is not cut plainly";
                EXPECT_EQ(cut.made.cuts.size() + (f.punches == 1 ? 36 : 0), plain.cuts.size()) << what;
                EXPECT_EQ(cut.made.punches.size(), f.punches) << what;
            }
}

// Every plot of a run ends as the first does, its pen put away: each copy of a file and each file
// of a queue, on the pen plotter.
TEST(CombinedOptionsRoad, EveryPlotAndEveryCopyEndsWithThePenPutAway) {
    // The stream of a marker(length, width) on the pen plotter, announced.
    auto drawn = [](const std::string& name, int length_mm, int width_mm) {
        const std::string x = std::to_string(length_mm * 40), y = std::to_string(width_mm * 40);
        return "LD" + name + "\x03ML" + std::to_string(length_mm) + ";!Z0;\r\n!B30400;\r\nPU0,0;\r\nPD" + x +
               ",0;\r\nPD" + x + "," + y + ";\r\nPD0," + y + ";\r\nPD0,0;\r\nPU0,0;\r\n!A" + x +
               ";\r\nPU0,0;\r\nSP0;\r\n";
    };
    struct Case {
        const char* what;
        std::vector<std::string> queue;
        int copies;  // "Copy #" of the first entry
        std::string sent;
    };
    const Case cases[] = {
        {"two copies of a file", {"a.plt"}, 2, drawn("a", 100, 50) + drawn("a", 100, 50) + drawn("a", 100, 50)},
        {"a queue of two files", {"a.plt", "b.plt"}, 0, drawn("a", 100, 50) + drawn("b", 60, 30)},
    };
    for (const Case& c : cases) {
        PlotRun run(1);
        run.plot_file("a.plt", marker(100, 50));
        run.plot_file("b.plt", marker(60, 30));
        run.queue_entries(c.queue);
        if (c.copies > 0) plot_run_test::copies_of(run, 0, c.copies);
        run.event([&] { run.queue.Command2.click(); });  // "Show File's"
        ASSERT_TRUE(plot_run_test::plot_all_files(run)) << c.what;
        EXPECT_EQ(run.device->received(), ";!O;" + c.sent) << c.what;
    }
}

// With the registration-mark sensor and backlash, the sheet is cut the same way in every order: the
// marks found turn each move after its backlash, with Nearest First or the pen before the knife as
// without them. The sheet lies 1.5 mm along and 1 mm across and is turned by 0.002 about mark A, so
// the piece's sides across the paper lean; each keeps the backlash of the move before it (the side
// at x 12000 is cut to x 12412 in every order).
TEST(CombinedOptionsRoad, OnTheMarksTheSheetIsCutTheSameWayInEveryOrder) {
    const std::string sheet = "IN;SP1;PU4000,4000;PD12000,4000,12000,8000,4000,8000,4000,4000;PU0,0;SP0;";
    const std::string piece = "PU4420,4965@PD12420,4981@PD12412,8981@PD4372,8965@PD4380,4965@";
    auto lines = [](std::string text, const char* ending) {
        for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, ending);
        return text;
    };
    struct Order {
        const char* what;
        std::function<void(PlotRun&)> set;
        std::string sent;  // the plot stream, after the mark searches
    };
    const Order orders[] = {
        {"plain order", {}, "!Z0;\r\nSP1;\r\n" + lines(piece, ";\r\n") + "PU70,-44;\r\nSP0;\r\n"},
        {"nearest first", plot_run_test::nearest_first,
         "!Z0;\r\nSP1;\r\nPU70,-44\r\n" + lines(piece, "\r\n") + "SP0;\r\n"},
        {"pen before knife", plot_run_test::pen_before_knife,
         "!Z0;\r\nSP1;\r\nPU70,-44;\r\n" + lines(piece, "\r\n") + "PU70,-44\r\nPU0,0;SP0;\r\nSP0;\r\n"},
    };
    for (const Order& o : orders) {
        PlotRun run(5, [](Settings& s) {
            s.plot_options_hidden = 1;
            s.frame_break_length = 400000;
            s.marker_offset_x = 50;
            s.marker_offset_y = 120;
        });
        const double turn = 0.002, ax = 50 * 40 + 60, ay = 4800 - 40, span = (406 - 42) * 40;
        run.device->sheet.add_mark(ax, ay, 20);
        run.device->sheet.add_mark(ax + span * std::cos(std::asin(turn)), ay + span * turn, 20);
        run.plot_file("sheet.plt", sheet);
        run.show({"sheet.plt"});
        plot_run_test::use_sensor(run);
        plot_run_test::backlash(run, 40, 0, 0);
        if (o.set) o.set(run);
        ASSERT_TRUE(plot_run_test::plot_on_marks(run)) << o.what;
        const std::string& got = run.device->received();
        const size_t searched = got.rfind(";!S ");
        ASSERT_NE(searched, std::string::npos) << o.what;
        EXPECT_EQ(got.substr(got.find("!Z0;", searched)), o.sent) << o.what;
    }
}

}  // namespace options_road
