// Ordering the polylines of a large marker nearest first (Motion Optimization): 50,000 pattern
// pieces lying in no particular order over a 20 m by 1.6 m marker, each a polyline that ends a
// little way from its start. Times the indexed order against the plain quadratic rule, checks
// that both give the same order, and times writing the whole plot stream of such a marker with
// Motion Optimization on. Then the shapes a tree cannot prune: the spokes of a wheel, drawn from the
// hub outwards and from the rim inwards (every start at one distance from where the last spoke
// ended), ordered by the plain rule and the indexed order.
//
//   order_marker_bench [--polylines N] [--runs N] [--points N] [--spokes N]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_support.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/scripted_host.h"
#include "plotfiles/nearest_first.h"
#include "plotfiles/writer.h"

namespace fs = std::filesystem;
using bench::Clock;
using bench::median;
using bench::seconds_since;

namespace {

plotfiles::PolylineEnds make_marker(int polylines) {
    std::mt19937 random(2024);
    std::uniform_int_distribution<int32_t> along(0, 800000), across(0, 64000), reach(-1500, 1500);
    plotfiles::PolylineEnds batch;
    for (int p = 0; p < polylines; ++p) {
        const plotfiles::OrderPoint start{along(random), across(random)};
        batch.starts.push_back(start);
        batch.ends.push_back({start.x + reach(random), std::max(0, start.y + reach(random))});
    }
    return batch;
}

// The marker as a vector store: each polyline a pen-up and `points` pen-downs to its end.
void store_marker(const plotfiles::PolylineEnds& batch, int points) {
    auto& store = plotfiles::vector_store();
    store.vector_count = 0;
    for (size_t p = 0; p < batch.starts.size(); ++p) {
        const auto a = batch.starts[p], b = batch.ends[p];
        store.store_vector(plotfiles::cmd::PU, a.x, a.y);
        for (int i = 1; i <= points; ++i)
            store.store_vector(plotfiles::cmd::PD, a.x + (b.x - a.x) * i / points + (i % 2) * 40,
                               a.y + (b.y - a.y) * i / points);
    }
}

// The spokes of a wheel of radius 1 m about (1 m, 1 m): from the hub outwards, or from the rim in.
plotfiles::PolylineEnds make_wheel(int spokes, bool from_hub) {
    plotfiles::PolylineEnds batch;
    const double pi = 3.14159265358979, centre = 40000, radius = 40000;
    const plotfiles::OrderPoint hub{static_cast<int32_t>(centre), static_cast<int32_t>(centre)};
    for (int k = 0; k < spokes; ++k) {
        const double a = 2 * pi * k / spokes;
        const plotfiles::OrderPoint rim{static_cast<int32_t>(std::lround(centre + radius * std::cos(a))),
                                        static_cast<int32_t>(std::lround(centre + radius * std::sin(a)))};
        batch.starts.push_back(from_hub ? hub : rim);
        batch.ends.push_back(from_hub ? rim : hub);
    }
    return batch;
}

bool compare_on_wheel(int spokes, bool from_hub, int runs) {
    const auto batch = make_wheel(spokes, from_hub);
    std::vector<double> indexed, plain;
    std::vector<uint32_t> order, plain_order;
    for (int r = 0; r < runs; ++r) {
        auto start = Clock::now();
        order = plotfiles::order_nearest_first(batch);
        indexed.push_back(seconds_since(start));
        start = Clock::now();
        plain_order = plotfiles::order_by_plain_rule(batch);
        plain.push_back(seconds_since(start));
    }
    std::printf("%d spokes of a wheel, drawn %s: indexed order median %.4f s, plain rule median %.4f s (%d runs "
                "each, in turn); ratio %.2f; same order: %s\n",
                spokes, from_hub ? "from the hub outwards" : "from the rim inwards", median(indexed), median(plain),
                runs, median(indexed) / median(plain), order == plain_order ? "yes" : "NO");
    return order == plain_order;
}

}  // namespace

int main(int argc, char** argv) {
    int polylines = 50000, runs = 5, points = 38, spokes = 25000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--polylines") polylines = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--points") points = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--spokes") spokes = std::max(1, std::atoi(argv[i + 1]));
    }
    const auto batch = make_marker(polylines);

    std::vector<double> indexed;
    std::vector<uint32_t> order;
    for (int r = 0; r < runs; ++r) {
        const auto start = Clock::now();
        order = plotfiles::order_nearest_first(batch);
        indexed.push_back(seconds_since(start));
    }
    const auto plain_start = Clock::now();
    const auto plain_order = plotfiles::order_by_plain_rule(batch);
    const double plain = seconds_since(plain_start);

    const double best = *std::min_element(indexed.begin(), indexed.end()), mid = median(indexed);
    std::printf("%d polylines over a 20 m x 1.6 m marker\n", polylines);
    std::printf("  indexed order:     best %.4f s, median %.4f s (%d runs)\n", best, mid, runs);
    std::printf("  plain rule:        %.3f s (1 run)\n", plain);
    std::printf("  ratio:             the indexed order takes %.5f of the plain rule's time (%.0f x faster)\n",
                mid / plain, plain / mid);
    std::printf("  same order:        %s\n", order == plain_order ? "yes" : "NO");

    // The whole stream of such a marker with Motion Optimization on.
    fs::path root = fs::temp_directory_path() / ("marlo_bench_" + std::to_string(::getpid()));
    platform::files::set_root(root);
    platform::files::make_folders(platform::files::current_directory());
    auto host = std::make_unique<platform::ScriptedHost>();
    host->allow_ok_messages(true);
    platform::Runtime runtime(std::move(host), std::make_unique<platform::RealClock>());
    Settings& s = cfg();
    s.plotter_model = 5;
    s.motion_optimize = 1;
    s.knife_tool_number = 1;
    s.pen_tool_number = 2;
    store_marker(batch, points);
    std::vector<double> writes;
    const std::string stream_path = platform::files::current_directory() + "plot.tmp";
    for (int r = 0; r < runs; ++r) {
        plotfiles::writer().reset_for_plot();
        const auto start = Clock::now();
        if (!plotfiles::writer().write_plot_output(stream_path)) std::printf("the stream was not written\n");
        writes.push_back(seconds_since(start));
    }
    std::printf("  write_plot_output with Motion Optimization, %d pen moves: median %.3f s, %.1f MB\n",
                plotfiles::vector_store().vector_count, median(writes),
                static_cast<double>(plotfiles::writer().stream().size()) / 1e6);
    std::error_code ec;
    fs::remove_all(root, ec);
    std::fflush(stdout);
    bool same = order == plain_order;
    for (bool from_hub : {true, false}) same = compare_on_wheel(spokes, from_hub, std::min(runs, 3)) && same;
    return same ? 0 : 1;
}
