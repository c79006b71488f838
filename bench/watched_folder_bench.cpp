// What the folder watch costs per file: 20, 200 and 2,000 small plot files dropped together into the
// watched folder, plotted one after another through the real watch, the Vizor's plot run and the
// emulated plotter on the virtual clock. The line's time is virtual, so the wall-clock time is the
// program's own work: files per second of it, and the figure per file against 20 files.
//
//   watched_folder_bench [count ...]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "viewer/plotting.h"

namespace {

double files_per_second(int count) {
    using plot_run_test::PlotRun;
    PlotRun run(1, [](Settings& s) {
        s.auto_detect_files = 1;
        s.pause_on_new_file = 0;
        s.not_first_run = 1;
    });
    plot_run_test::watch_minimized(run);
    for (int i = 0; i < count; ++i)
        run.plot_file("f" + std::to_string(100000 + i) + ".plt", plot_run_test::marker(10 + i % 50, 10));
    const auto start = std::chrono::steady_clock::now();
    const int64_t virtual_start = platform::now_ms();
    // The streams are counted as they arrive, so that the looking costs nothing against the work.
    size_t seen = 0, streams = 0;
    auto all_plotted = [&] {
        const std::string& received = run.device->received();
        for (size_t at; (at = received.find("LD", seen)) != std::string::npos; seen = at + 2) ++streams;
        seen = received.size() > 0 ? received.size() - 1 : 0;
        return streams >= static_cast<size_t>(count) && !viewer::plot_run_busy();
    };
    const bool done = run.rt.run_until(all_plotted, int64_t{24} * 3600 * 1000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%5d files: %s, %.2f s of work, %.1f files/s of work, %.0f s on the line's clock\n", count,
                done ? "all plotted" : "NOT all plotted", seconds, count / seconds,
                static_cast<double>(platform::now_ms() - virtual_start) / 1000.0);
    std::fflush(stdout);
    return count / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {20, 200, 2000};
    const double first = files_per_second(counts.front());
    for (size_t i = 1; i < counts.size(); ++i) {
        const double rate = files_per_second(counts[i]);
        std::printf("      rate per file at %d is %.2f times the rate at %d\n", counts[i], first / rate, counts.front());
    }
    return 0;
}
