// Reading a large marker: a generated HP-GL marker of about 2,000,000 pen moves (about 25 MB) is
// read into the vector store several times in one process: the first read (a fresh process's,
// the one an operator waits for) and the median of the reads after it give MB/s and vectors/s.
// Then whole processes in turn: this program reading the file once and hp2xx converting it, so
// that both pay for starting, reading the file and ending alike; the medians and their ratio.
//
//   read_marker_bench [--moves N] [--runs N] [--peer-runs N]
//   read_marker_bench --read-once ROOT    (one read of ROOT's marker, for the timing in turn)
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
#include "platform/files.h"
#include "timed_reads.h"

namespace fs = std::filesystem;
using bench::median;

namespace {

const char* const kMarker = "C:\\marlo_plot_files\\marker.plt";

// Reads the marker `runs` times in this process; the times of the reads, and the vectors stored.
std::vector<double> read_marker(const fs::path& root, int runs, int32_t& vectors) {
    return bench::timed_reads(root, runs, [] { plotfiles::read_plot_file(kMarker); }, vectors);
}

}  // namespace

int main(int argc, char** argv) {
    long moves = 1999000;
    int runs = 7, peer_runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        int32_t vectors = 0;
        if (option == "--read-once") return read_marker(argv[i + 1], 1, vectors).empty() || vectors == 0 ? 1 : 0;
        if (option == "--moves") moves = std::atol(argv[i + 1]);
        if (option == "--runs") runs = std::max(2, std::atoi(argv[i + 1]));
        if (option == "--peer-runs") peer_runs = std::atoi(argv[i + 1]);
    }

    fs::path root = fs::temp_directory_path() / ("marlo_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "c" / "marlo_plot_files");
    platform::files::set_root(root);
    long pen_moves = 0;
    const std::string marker = bench::make_marker(moves, pen_moves);
    const fs::path host_file = platform::files::host_path(kMarker);
    std::ofstream(host_file, std::ios::binary) << marker;
    const double megabytes = static_cast<double>(marker.size()) / 1e6;

    int32_t vectors = 0;
    const std::vector<double> times = read_marker(root, runs, vectors);
    const double steady = median(std::vector<double>(times.begin() + 1, times.end()));
    std::printf("marker: %.1f MB, %ld pen moves, %d vectors stored\n", megabytes, pen_moves, vectors);
    std::printf("marlo read_plot_file in one process: %s (%d runs)\n", bench::first_and_steady(times).c_str(), runs);
    std::printf("  steady: %.1f MB/s, %.2f million vectors/s, %.2f million pen moves/s\n", megabytes / steady,
                vectors / steady / 1e6, static_cast<double>(pen_moves) / steady / 1e6);

    if (peer_runs > 0 && std::system("command -v hp2xx >/dev/null 2>&1") == 0) {
        // hp2xx keeps a swap file in its working folder; it runs in the bench folder.
        const std::string peer = "cd '" + root.string() + "' && hp2xx -q -m hpgl -f /dev/null '" + host_file.string() + "'";
        const std::string ours = "'" + fs::read_symlink("/proc/self/exe").string() + "' --read-once '" + root.string() + "'";
        const auto [ours_mid, peer_mid] = bench::medians_in_turn(ours, peer, peer_runs);
        std::printf("whole processes in turn (%d each), median: marlo reading the file %.3f s, hp2xx -m hpgl %.3f s\n",
                    peer_runs, ours_mid, peer_mid);
        std::printf("ratio hp2xx time / marlo time: %.1f\n", peer_mid / ours_mid);
    } else {
        std::printf("hp2xx not run\n");
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
