// What a copy into the last-plotted folder holds in memory: a plot head followed by holes up to
// just under the plot stream's bound (a sparse file, so it costs the disk nothing to make), copied
// as a plotted file is copied. Prints the process's peak memory (resident set) before and after.
//
//   copy_memory_bench [megabytes]
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace {
double peak_megabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}
}  // namespace

int main(int argc, char** argv) {
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 127;
    const fs::path root = fs::temp_directory_path() / ("marlo_copy_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "c" / "marlo_plot_files");
    fs::create_directories(root / "c" / "marlo_config" / "marlo_user_files");
    platform::files::set_root(root);
    const fs::path source = root / "c" / "marlo_plot_files" / "holes.plt";
    std::ofstream(source, std::ios::binary) << "IN;SP1;PU0,0;PD4000,0;PU0,0;SP0;";
    fs::resize_file(source, static_cast<uintmax_t>(megabytes) * 1000000);
    const double before = peak_megabytes();
    const auto start = std::chrono::steady_clock::now();
    platform::files::copy_file("C:\\marlo_plot_files\\holes.plt", "C:\\marlo_config\\marlo_user_files\\holes.plt");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("copy of a %ld MB source: %.2f s, peak memory %.1f MB before the copy, %.1f MB after\n", megabytes,
                seconds, before, peak_megabytes());
    fs::remove_all(root);
    return 0;
}
