// Reading a large marker: a generated HP-GL marker of about 2,000,000 pen moves (about 25 MB) is
// read into the vector store several times; the best and the median run give MB/s and vectors/s.
// In the same run hp2xx converts the same file, and the ratio of the two times is reported.
//
//   read_marker_bench [--moves N] [--runs N] [--peer-runs N]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/scripted_host.h"
#include "plotfiles/reader.h"

namespace fs = std::filesystem;
using bench::Clock;
using bench::median;
using bench::seconds_since;

int main(int argc, char** argv) {
    long moves = 1999000;
    int runs = 7, peer_runs = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--moves") moves = std::atol(argv[i + 1]);
        if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--peer-runs") peer_runs = std::atoi(argv[i + 1]);
    }

    fs::path root = fs::temp_directory_path() / ("marlo_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "c" / "marlo_plot_files");
    platform::files::set_root(root);
    long pen_moves = 0;
    const std::string marker = bench::make_marker(moves, pen_moves);
    const std::string path = "C:\\marlo_plot_files\\marker.plt";
    const fs::path host_file = platform::files::host_path(path);
    std::ofstream(host_file, std::ios::binary) << marker;
    const double megabytes = static_cast<double>(marker.size()) / 1e6;

    auto host = std::make_unique<platform::ScriptedHost>();
    host->allow_ok_messages(true);
    platform::ScriptedHost& shown = *host;
    platform::Runtime runtime(std::move(host), std::make_unique<platform::RealClock>());
    auto& reader = plotfiles::reader();

    std::vector<double> times;
    int32_t vectors = 0;
    for (int run = 0; run < runs; ++run) {
        reader.reset_current_pen();
        reader.reset_reading_for_file();
        auto start = Clock::now();
        reader.read_plot_file(path);
        times.push_back(seconds_since(start));
        vectors = plotfiles::vector_store().vector_count;
    }
    if (!shown.messages().empty()) std::printf("message: %s\n", shown.messages().back().c_str());
    const double best = *std::min_element(times.begin(), times.end()), mid = median(times);

    std::printf("marker: %.1f MB, %ld pen moves, %d vectors stored\n", megabytes, pen_moves, vectors);
    std::printf("marlo read_plot_file: best %.3f s, median %.3f s (%d runs)\n", best, mid, runs);
    std::printf("  %.1f MB/s, %.2f million vectors/s, %.2f million pen moves/s (median)\n", megabytes / mid,
                vectors / mid / 1e6, static_cast<double>(pen_moves) / mid / 1e6);

    if (peer_runs > 0 && std::system("command -v hp2xx >/dev/null 2>&1") == 0) {
        // hp2xx keeps a swap file in its working folder; it runs in the bench folder.
        const std::string command = "cd '" + root.string() + "' && hp2xx -q -m hpgl -f /dev/null '" +
                                    host_file.string() + "' >/dev/null 2>&1";
        std::vector<double> peer;
        for (int run = 0; run < peer_runs; ++run) {
            auto start = Clock::now();
            int status = std::system(command.c_str());
            peer.push_back(seconds_since(start));
            if (status != 0) std::printf("hp2xx ended with status %d\n", status);
        }
        const double peer_mid = median(peer);
        std::printf("hp2xx -m hpgl on the same file: median %.3f s (%d runs), %.1f MB/s\n", peer_mid, peer_runs,
                    megabytes / peer_mid);
        std::printf("ratio hp2xx time / marlo time: %.1f\n", peer_mid / mid);
    } else {
        std::printf("hp2xx not run\n");
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
