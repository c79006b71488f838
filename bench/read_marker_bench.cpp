// Reading large markers: a garment marker of about 2,000,000 vectors (outlines, labels and drill
// holes, about 20 MB of HP-GL) and its outline-only twin (about 2,000,000 pen moves, 25 MB).
// First whole processes in turn, each marker `--peer-runs` rounds: this program reading the file
// once (start, read, end, as an operator's first read of the day), hp2xx converting it, and a
// byte scan of it (the file read in 1 MB pieces and its numbers taken digit by digit: the least
// any reader does); the medians, the ratios and the peak resident memory of the reading process
// against the file's size. Then the file read into the vector store several times in one process:
// the first read and the median of the reads after it give MB/s and vectors/s.
//
//   read_marker_bench [--moves N] [--runs N] [--peer-runs N] [--marker garment|outline]
//   read_marker_bench --read-once ROOT NAME   (one read of C:\marlo_plot_files\NAME under ROOT)
//   read_marker_bench --scan-once FILE        (the byte scan of a host file)
#include <unistd.h>

#include <algorithm>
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

std::string marker_path(const std::string& name) { return "C:\\marlo_plot_files\\" + name; }

// Reads the marker `runs` times in this process; the times of the reads, and the vectors stored.
std::vector<double> read_marker(const fs::path& root, const std::string& name, int runs, int32_t& vectors) {
    const std::string path = marker_path(name);
    return bench::timed_reads(root, runs, [&path] { plotfiles::read_plot_file(path); }, vectors);
}

void compare_processes(const fs::path& root, const std::string& name, const fs::path& host_file, double megabytes,
                       int peer_runs) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::vector<std::string>> programs{{self, "--read-once", root.string(), name},
                                                   {self, "--scan-once", host_file.string()}};
    const bool have_hp2xx = std::system("command -v hp2xx >/dev/null 2>&1") == 0;
    // hp2xx keeps a swap file in its working folder; all of them run in the bench folder.
    if (have_hp2xx) programs.push_back({"hp2xx", "-q", "-m", "hpgl", "-f", "/dev/null", host_file.string()});
    const auto runs = bench::runs_in_turn(programs, peer_runs, root.string());
    const double ours = bench::median_seconds(runs[0]), scan = bench::median_seconds(runs[1]);
    std::printf("whole processes in turn (%d rounds), median: marlo reading the file %.3f s (first %.3f s), "
                "byte scan %.3f s",
                peer_runs, ours, runs[0].front().seconds, scan);
    if (have_hp2xx) std::printf(", hp2xx -m hpgl %.3f s", bench::median_seconds(runs[2]));
    std::printf("\n");
    if (have_hp2xx) std::printf("  ratio hp2xx time / marlo time: %.1f\n", bench::median_seconds(runs[2]) / ours);
    std::printf("  ratio marlo time / byte scan time: %.2f (%.0f MB/s against %.0f MB/s)\n", ours / scan,
                megabytes / ours, megabytes / scan);
    const double peak = bench::largest_peak_mb(runs[0]);
    std::printf("  peak memory of the reading process: %.1f MB, %.2f x the file\n", peak * 1.048576,
                peak * 1.048576 / megabytes);
}

void bench_marker(const fs::path& root, const std::string& kind, long moves, int runs, int peer_runs) {
    long pen_moves = 0;
    const std::string name = kind + ".plt";
    const fs::path host_file = platform::files::host_path(marker_path(name));
    double megabytes = 0;
    {
        const std::string marker =
            kind == "garment" ? bench::make_garment_marker(moves, pen_moves) : bench::make_marker(moves, pen_moves);
        std::ofstream(host_file, std::ios::binary) << marker;
        megabytes = static_cast<double>(marker.size()) / 1e6;
    }
    std::printf("%s marker: %.1f MB\n", kind.c_str(), megabytes);
    std::fflush(stdout);
    // The processes first, while this one holds little: a child starts with its parent's memory.
    if (peer_runs > 0) compare_processes(root, name, host_file, megabytes, peer_runs);

    int32_t vectors = 0;
    const std::vector<double> times = read_marker(root, name, runs, vectors);
    const double steady = median(std::vector<double>(times.begin() + 1, times.end()));
    std::printf("  %d vectors stored\n", vectors);
    std::printf("  read_plot_file in one process: %s (%d runs)\n", bench::first_and_steady(times).c_str(), runs);
    std::printf("  steady: %.1f MB/s, %.2f million vectors/s\n", megabytes / steady, vectors / steady / 1e6);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--read-once") {
        int32_t vectors = 0;
        return read_marker(argv[2], argv[3], 1, vectors).empty() || vectors == 0 ? 1 : 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--scan-once") return bench::scan_numbers(argv[2]);
    long moves = 1999000;
    int runs = 7, peer_runs = 5;
    std::vector<std::string> kinds{"garment", "outline"};
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--moves") moves = std::atol(argv[i + 1]);
        if (option == "--runs") runs = std::max(2, std::atoi(argv[i + 1]));
        if (option == "--peer-runs") peer_runs = std::atoi(argv[i + 1]);
        if (option == "--marker") kinds = {argv[i + 1]};
    }

    fs::path root = fs::temp_directory_path() / ("marlo_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "c" / "marlo_plot_files");
    platform::files::set_root(root);
    for (const std::string& kind : kinds) bench_marker(root, kind, moves, runs, peer_runs);
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
