// A real-size cutting marker through the whole road: a few thousand pieces with line notches and
// drill holes read, processed and written as the plot stream of the cutter.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "core/config_file.h"
#include "notched_marker.h"
#include "plotfiles/reader.h"
#include "plotfiles/writer.h"
#include "reading.h"
#include "writing.h"

using namespace plotfiles;

TEST(RealSizeMarker, NotchesLeaveTheOutlinesAndHolesArePunchedWithoutTheirCrosses) {
    plotfiles_test::WriterRun run(5);
    bench::process_notches_and_holes(cfg());
    const bench::NotchedMarker marker = bench::make_notched_marker(3000);
    plotfiles_test::read_stream(run.rt, marker.hpgl, "C:\\marlo_plot_files\\marker.plt");
    ASSERT_TRUE(run.rt.host.messages().empty());

    const VectorStore& store = vector_store();
    using Points = std::set<std::pair<int, int>>;
    Points tips, crosses, punches, pen_down;
    std::multiset<std::pair<int, int>> tip_moves;
    for (auto p : marker.notch_tips) tips.insert({p.x, p.y});
    for (auto p : marker.cross_ends) crosses.insert({p.x, p.y});
    for (int32_t i = 0; i < store.vector_count; ++i) {
        const Vector& v = store.at(i);
        if (v.command == cmd::Punch) punches.insert({v.x, v.y});
        if (v.command == cmd::PD) pen_down.insert({v.x, v.y});
        if (v.command == cmd::PU && tips.count({v.x, v.y}) == 1) tip_moves.insert({v.x, v.y});
    }
    // Every notch is cut once, from its tip, and never as part of its outline.
    EXPECT_EQ(tip_moves.size(), marker.notch_tips.size());
    EXPECT_EQ(Points(tip_moves.begin(), tip_moves.end()), tips);
    EXPECT_TRUE(std::none_of(tips.begin(), tips.end(), [&](auto p) { return pen_down.count(p) == 1; }));
    // Every hole is punched at its centre, and neither it nor its cross is cut.
    EXPECT_EQ(punches.size(), marker.hole_centres.size());
    for (auto c : marker.hole_centres) EXPECT_EQ(punches.count({c.x, c.y}), 1u) << c.x << "," << c.y;
    EXPECT_TRUE(std::none_of(crosses.begin(), crosses.end(), [&](auto p) { return pen_down.count(p) == 1; }));

    // The stream the cutter gets punches each hole once with the punch tool.
    const plotfiles_test::Lines stream = run.write();
    EXPECT_EQ(std::count_if(stream.begin(), stream.end(), [](const std::string& l) { return l.rfind("!*", 0) == 0; }),
              static_cast<long>(marker.hole_centres.size()));
}
