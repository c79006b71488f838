#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "plotfiles/nearest_first.h"
#include "writing.h"

using namespace plotfiles;
using namespace plotfiles_test;

namespace {

// A cutter run (no "!B" set-up line) with Motion Optimization on.
struct OrderRun : WriterRun {
    OrderRun(int model = 5) : WriterRun(model) { cfg().motion_optimize = 1; }
};

// A cutter run with the pen written before the knife.
struct GroupRun : WriterRun {
    GroupRun(int model = 5) : WriterRun(model) { cfg().pen_before_knife = 1; }
};

PolylineEnds batch_of(const std::vector<OrderPoint>& starts) { return PolylineEnds{starts, starts}; }

}  // namespace

TEST(PlotOrder, NearestStartFirstFromTheOrigin) {
    // The closing pen-up to the origin is a polyline of its own, at distance 0.
    OrderRun run;
    EXPECT_EQ(run.write({"PU,5000,0", "PD,5100,0", "PU,100,100", "PD,200,100", "PU,300,0", "PD,400,0"}),
              Lines({"!Z0;", "PU0,0", "PU100,100", "PD200,100", "PU300,0", "PD400,0", "PU5000,0", "PD5100,0",
                     "SP0;"}));
}

TEST(PlotOrder, FarPolylinesAreWrittenToo) {
    OrderRun run;
    EXPECT_EQ(run.write({"PU,400000,0", "PD,400100,0", "PU,-150000,0", "PD,-150000,10"}),
              Lines({"!Z0;", "PU0,0", "PU-150000,0", "PD-150000,10", "PU400000,0", "PD400100,0", "SP0;"}));
}

TEST(PlotOrder, DistancesComeFromAbsoluteCoordinates) {
    // (-100,0) counts as (100,0): nearer the origin than (0,150) and at distance 0 from (100,0).
    OrderRun run;
    EXPECT_EQ(run.write({"PU,0,150", "PD,0,160", "PU,-100,0", "PD,100,0", "PU,100,0", "PD,100,5"}),
              Lines({"!Z0;", "PU0,0", "PU-100,0", "PD100,0", "PU100,0", "PD100,5", "PU0,150", "PD0,160", "SP0;"}));
}

TEST(PlotOrder, APenDownBeforeAnyPenUpDrawsFromWhereThePenWas) {
    OrderRun run(1);
    EXPECT_EQ(run.write({"PD,700,0", "PD,700,50"}),
              Lines({"!Z0;", "!B30400;", "PU0,0", "PD700,0", "PD700,50", "PU0,0", "SP0;"}));
}

TEST(PlotOrder, SetUpLinesSpeedsAndPunchesKeepTheirPlaces) {
    OrderRun run(1);
    cfg().top_pen_speed = 30;
    cfg().marker_space = 5;
    EXPECT_EQ(run.write({"PU,900,0", "PD,950,0", "!*,50,50"}),
              Lines({"!Z0;", "!V30,2;", "!B30400;", "!B200;", "PU0,0", "PU50,50", "!*50,50;", "PU900,0", "PD950,0",
                     "SP0;"}));
}

TEST(PlotOrder, AToolChangeFirstWritesWhatTheToolBeforeCollected) {
    // Pen 1 is the knife (tool 1), pen 2 the pen (tool 2): each tool's polylines are ordered on
    // their own, behind their own tool select.
    OrderRun run;
    EXPECT_EQ(run.write({"SP,1,0", "PU,500,0", "PD,600,0", "PU,100,0", "PD,200,0", "SP,2,0", "PU,50,0", "PD,60,0"}),
              Lines({"!Z0;", "SP1;", "PU100,0", "PD200,0", "PU500,0", "PD600,0", "SP2;", "PU0,0", "PU50,0", "PD60,0",
                     "SP0;"}));
}

TEST(PlotOrder, EachFrameIsOrderedOnItsOwn) {
    OrderRun run(1);
    run.viewer.frame_break = 255;
    EXPECT_EQ(run.write({"PU,15000,0", "PD,15000,10", "PU,100,0", "PD,25000,0"}),
              Lines({"!Z0;", "!B30400;", "PU100,0", "PD20000,0", "PU15000,0", "PD15000,10", "!G20000;", "PU0,0",
                     "PD5000,0", "!A5000;", "PU0,0", "SP0;"}));
    EXPECT_EQ(run.w.frame_number, 2);
}

TEST(PlotOrder, AnInkjetRunBeforeItsLastEntryStillWritesWhatItCollected) {
    OrderRun run(4);
    EXPECT_EQ(run.write({"PU,10,0", "PD,20,0"}), Lines({"!Z0;", "!B30400;", "PU0,0", "PU10,0", "PD20,0"}));
    EXPECT_EQ(run.w.polylines_waiting(), 0u);
}

// The rule compares each distance with the best so far rounded to a whole number: of (10,4) at
// 10.77 and (9,6) at 10.82 the later wins (10.82 < 11); of (10,3) at 10.44 and (7,8) at 10.63 the
// earlier stays (10.63 is not below 10).
TEST(PlotOrder, TheRuleComparesWithTheRoundedBest) {
    for (auto order : {order_by_plain_rule, order_nearest_first}) {
        EXPECT_EQ(order(batch_of({{10, 4}, {9, 6}}))[0], 1u);
        EXPECT_EQ(order(batch_of({{10, 3}, {7, 8}}))[0], 0u);
        EXPECT_EQ(order(batch_of({{-7, 8}, {7, -8}, {7, 8}}))[0], 2u);  // the same distance: the last
    }
}

// Random markers of several kinds: the indexed order must be the plain rule's, step for step.
TEST(PlotOrder, IndexedOrderEqualsThePlainRuleOnRandomMarkers) {
    struct Kind {
        const char* what;
        int polylines;
        int32_t low, high;   // coordinate range
        int32_t reach;       // how far a polyline's end lies from its start
        int clusters;        // 0 = spread evenly
    };
    const Kind kinds[] = {
        {"small grid, many equal and nearly equal distances", 400, -25, 25, 6, 0},
        {"pieces of a marker", 3000, 0, 800000, 20000, 0},
        {"dense clusters", 2000, -5000, 5000, 300, 12},
        {"many starts on few points", 1500, 0, 3, 2, 0},
        {"the whole range of the coordinates", 800, INT32_MIN, INT32_MAX, INT32_MAX, 0},
    };
    for (const Kind& k : kinds) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::string(k.what) + ", seed " + std::to_string(seed));
            std::mt19937 random(seed);
            std::uniform_int_distribution<int32_t> any(k.low, k.high);
            std::uniform_int_distribution<int32_t> step(-k.reach, k.reach);
            std::vector<OrderPoint> centres;
            for (int c = 0; c < k.clusters; ++c) centres.push_back({any(random), any(random)});
            auto clamp = [&](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, k.low, k.high)); };
            PolylineEnds batch;
            for (int p = 0; p < k.polylines; ++p) {
                OrderPoint start{any(random), any(random)};
                if (!centres.empty()) {
                    const OrderPoint c = centres[static_cast<size_t>(p) % centres.size()];
                    start = {clamp(int64_t{c.x} + step(random)), clamp(int64_t{c.y} + step(random))};
                }
                batch.starts.push_back(start);
                batch.ends.push_back({clamp(int64_t{start.x} + step(random)), clamp(int64_t{start.y} + step(random))});
            }
            EXPECT_EQ(order_nearest_first(batch), order_by_plain_rule(batch));
        }
    }
}

// The spokes of wheels: drawn in towards the hub every start lies about one distance from where the
// last spoke ended, and the tree cannot skip any box; the order is still the plain rule's.
TEST(PlotOrder, IndexedOrderEqualsThePlainRuleOnTheSpokesOfAWheel) {
    const double pi = 3.14159265358979;
    for (int32_t centre : {0, 40000}) {
        for (bool from_hub : {true, false}) {
            for (int spokes : {7, 600, 1201}) {
                PolylineEnds batch;
                for (int k = 0; k < spokes; ++k) {
                    const double a = 2 * pi * k / spokes;
                    const OrderPoint hub{centre, centre};
                    const OrderPoint rim{static_cast<int32_t>(std::lround(centre + 40000 * std::cos(a))),
                                         static_cast<int32_t>(std::lround(centre + 40000 * std::sin(a)))};
                    batch.starts.push_back(from_hub ? hub : rim);
                    batch.ends.push_back(from_hub ? rim : hub);
                }
                EXPECT_EQ(order_nearest_first(batch), order_by_plain_rule(batch))
                    << spokes << " spokes about " << centre << (from_hub ? ", from the hub" : ", to the hub");
            }
        }
    }
}

TEST(ToolGroups, PenWorkIsWrittenBeforeKnifeWork) {
    GroupRun run;
    auto& w = run.w;
    w.tool_groups_reset();
    w.output_command(cmd::SP, 2);
    w.write_vector_line(cmd::PU, 0, 0);
    w.write_vector_line(cmd::PD, 100, 0);
    w.output_command(cmd::SP, 1);
    w.write_vector_line(cmd::PD, 200, 0);
    w.output_command(cmd::SP, 0);
    EXPECT_EQ(WriterRun::lines(w.stream()), Lines({"SP2;", "PU0,0", "PD100,0", "PU0,0;SP0;", "SP1;", "PU100,0;",
                                                  "PD200,0", "PU0,0;SP0;", "SP0;"}));
}

TEST(ToolGroups, WhatTheStreamWritesForEachKindOfWork) {
    struct Case {
        std::string what;
        std::vector<std::string> store;
        Lines want;
    };
    const Case cases[] = {
        {"pen moves without a pen-down are not written",
         {"SP,2,0", "PU,5,5", "SP,1,0", "PU,10,0", "PD,20,0"},
         {"!Z0;", "!V7,2;", "SP1;", "PU5,5;", "PU5,5", "PU10,0", "PD20,0", "PU0,0", "PU0,0;SP0;", "SP0;"}},
        {"a punch is pen work and keeps its \";\"",
         {"SP,1,0", "PU,10,0", "PD,20,0", "SP,2,0", "PU,50,50", "!*,50,50", "SP,1,0", "PD,30,0"},
         {"!Z0;", "!V7,2;", "SP2;", "PU50,50", "PU50,50", "!*50,50;", "PU0,0;SP0;", "SP1;", "PU50,50;", "PU10,0",
          "PD20,0", "PD30,0", "PU0,0", "PU0,0;SP0;", "SP0;"}},
        {"moves before any tool is chosen go out as they come",
         {"PU,10,0", "PD,20,0", "SP,1,0", "PD,30,0"},
         {"!Z0;", "!V7,2;", "PU10,0;", "PD20,0;", "SP1;", "PU0,0;", "PD30,0", "PU0,0", "PU0,0;SP0;", "SP0;"}},
    };
    for (const Case& c : cases) {
        GroupRun run;
        cfg().top_pen_speed = 7;
        EXPECT_EQ(run.write(c.store), c.want) << c.what;
    }
}

TEST(ToolGroups, PenPlottersGetTheSetUpLines) {
    GroupRun run(1);
    EXPECT_EQ(run.write({"SP,1,0", "PU,1,1", "PD,2,2"}),
              Lines({"!Z0;", "!B30400;", "SP1;", "PU0,0;", "PU1,1", "PD2,2", "PU0,0", "PU0,0;SP0;", "SP0;"}));
}
