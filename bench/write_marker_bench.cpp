// Writing the plot stream "plot.tmp" of large markers read into the vector store. Each case runs
// in a process of its own, so that its first write is the one an operator waits for after
// starting the program; the median of the runs after it is the steady figure. The cases: the
// generated 19 m marker of about 2,000,000 pen moves without and with frame breaks of 20000
// units (38 frames); the same moves along a 1.1 km marker (2,200 frames), without and with
// frame breaks; one short segment in each of 50,000 frames; and a stray point far out with the
// shortest frames the frame size dialog takes, which needs more frames than any sheet holds and
// is refused. Reported: the stream's size, the frame ends, the write alone and the read plus
// write. First, for the garment marker of the reading benchmark (outlines, labels and drill holes)
// and its outline-only twin, whole processes in turn: this program reading the file and writing
// its plot stream once, and hp2xx converting it to HP-GL; the medians, their ratio and the peak
// resident memory of the process that reads and writes.
//
//   write_marker_bench [--moves N] [--runs N] [--peer-runs N] [--case NAME]
//   write_marker_bench --read-write-once ROOT NAME   (C:\marlo_plot_files\NAME under ROOT, once)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "fresh_plot.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/scripted_host.h"
#include "plotfiles/reader.h"
#include "plotfiles/writer.h"

namespace fs = std::filesystem;
using bench::Clock;
using bench::first_and_steady;
using bench::seconds_since;

namespace {

struct Case {
    const char* name;
    const char* what;
    int32_t frame_length;  // 0: no frame breaks
};

const Case kCases[] = {
    {"garment", "19 m garment marker with labels and drill holes, no frame breaks", 0},
    {"marker", "19 m marker, no frame breaks", 0},
    {"marker-frames", "19 m marker, frame breaks of 20000 units", 20000},
    {"long-marker", "1.1 km marker, no frame breaks", 0},
    {"long-marker-frames", "1.1 km marker, frame breaks of 20000 units", 20000},
    {"one-segment-a-frame", "one short segment in each of 50,000 frames of 20000 units", 20000},
    {"stray-point", "a stray point 999999989 units out, frame breaks of 2000 units", 2000},
};

std::string plot_file(const std::string& name, long moves, double& megabytes) {
    long pen_moves = 0;
    std::string text;
    if (name == "garment") text = bench::make_garment_marker(moves, pen_moves);
    if (name.rfind("marker", 0) == 0) text = bench::make_marker(moves, pen_moves);
    if (name.rfind("long-marker", 0) == 0) text = bench::make_marker(moves, pen_moves, 44000000.0);
    if (name == "one-segment-a-frame") text = bench::make_one_segment_a_frame(50000);
    if (name == "stray-point") text = "IN;SP1;PU0,0;PD999999989,0;PU0,0;";
    megabytes = static_cast<double>(text.size()) / 1e6;
    return text;
}

void run_case(const Case& c, long moves, int runs) {
    fs::path root = fs::temp_directory_path() / ("marlo_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "c" / "marlo_plot_files");
    platform::files::set_root(root);
    platform::files::make_folders(platform::files::current_directory());
    double megabytes = 0;
    const std::string path = "C:\\marlo_plot_files\\plot_file.plt";
    std::ofstream(platform::files::host_path(path), std::ios::binary) << plot_file(c.name, moves, megabytes);
    const std::string stream_path = platform::files::current_directory() + "plot.tmp";

    auto host = std::make_unique<platform::ScriptedHost>();
    host->allow_ok_messages(true);
    platform::ScriptedHost& shown = *host;
    platform::Runtime runtime(std::move(host), std::make_unique<platform::RealClock>());
    bench::plotter_settings();
    if (c.frame_length > 0) cfg().frame_break_length = c.frame_length;
    auto& reader = plotfiles::reader();
    auto& writer = plotfiles::writer();
    auto& links = plotfiles::writer_links();
    links.unlinked.frame_break = c.frame_length > 0 ? 255 : 0;

    std::vector<double> write, whole;
    bool written = true;
    for (int i = 0; i < runs; ++i) {
        bench::start_fresh_plot();
        const auto start = Clock::now();
        reader.read_plot_file(path);
        const auto read = Clock::now();
        written = writer.write_plot_output(stream_path);
        write.push_back(seconds_since(read));
        whole.push_back(seconds_since(start));
    }
    std::printf("%s: %.1f MB read, %d vectors stored\n", c.what, megabytes, plotfiles::vector_store().vector_count);
    if (written)
        std::printf("  plot.tmp %.1f MB, %d frame ends\n", static_cast<double>(writer.stream().size()) / 1e6,
                    writer.frame_number);
    else
        std::printf("  not written: %s\n", shown.messages().empty() ? "" : shown.messages().back().c_str());
    std::printf("  write_plot_output: %s\n", first_and_steady(write).c_str());
    std::printf("  read + write:      %s\n", first_and_steady(whole).c_str());
    std::error_code ec;
    fs::remove_all(root, ec);
}

// One read and write of C:\marlo_plot_files\NAME under ROOT, as a process of its own.
int read_write_once(const fs::path& root, const std::string& name) {
    platform::files::set_root(root);
    platform::files::make_folders(platform::files::current_directory());
    auto host = std::make_unique<platform::ScriptedHost>();
    host->allow_ok_messages(true);
    platform::Runtime runtime(std::move(host), std::make_unique<platform::RealClock>());
    bench::plotter_settings();
    bench::start_fresh_plot();
    plotfiles::reader().read_plot_file("C:\\marlo_plot_files\\" + name);
    const bool written = plotfiles::writer().write_plot_output(platform::files::current_directory() + "plot.tmp");
    return written && plotfiles::vector_store().vector_count > 0 ? 0 : 1;
}

void compare_processes(const std::string& kind, long moves, int peer_runs) {
    fs::path root = fs::temp_directory_path() / ("marlo_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "c" / "marlo_plot_files");
    platform::files::set_root(root);
    const std::string name = kind + ".plt";
    const fs::path host_file = platform::files::host_path("C:\\marlo_plot_files\\" + name);
    long pen_moves = 0;
    double megabytes = 0;
    {
        const std::string text =
            kind == "garment" ? bench::make_garment_marker(moves, pen_moves) : bench::make_marker(moves, pen_moves);
        std::ofstream(host_file, std::ios::binary) << text;
        megabytes = static_cast<double>(text.size()) / 1e6;
    }
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::vector<std::string>> programs{{self, "--read-write-once", root.string(), name}};
    const bool have_hp2xx = std::system("command -v hp2xx >/dev/null 2>&1") == 0;
    // hp2xx keeps a swap file in its working folder; it writes its HP-GL beside it.
    if (have_hp2xx) programs.push_back({"hp2xx", "-q", "-m", "hpgl", "-f", "converted.hpgl", host_file.string()});
    const auto runs = bench::runs_in_turn(programs, peer_runs, root.string());
    const double ours = bench::median_seconds(runs[0]);
    std::printf("%s marker, %.1f MB: whole processes in turn (%d rounds), median: marlo reading it and writing the plot "
                "stream %.3f s (first %.3f s)",
                kind.c_str(), megabytes, peer_runs, ours, runs[0].front().seconds);
    if (have_hp2xx) {
        const double theirs = bench::median_seconds(runs[1]);
        std::printf(", hp2xx -m hpgl %.3f s\n  ratio hp2xx time / marlo time: %.1f\n", theirs, theirs / ours);
    } else {
        std::printf("; hp2xx not run\n");
    }
    const double peak = bench::largest_peak_mb(runs[0]) * 1.048576;
    std::printf("  peak memory of the reading and writing process: %.1f MB, %.2f x the file\n", peak, peak / megabytes);
    std::fflush(stdout);
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--read-write-once") return read_write_once(argv[2], argv[3]);
    long moves = 1999000;
    int runs = 5, peer_runs = 5;
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--moves") moves = std::atol(argv[i + 1]);
        if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--peer-runs") peer_runs = std::atoi(argv[i + 1]);
        if (option == "--case") only = argv[i + 1];
    }
    if (!only.empty()) {
        for (const Case& c : kCases)
            if (only == c.name) run_case(c, moves, runs);
        return 0;
    }
    if (peer_runs > 0)
        for (const char* kind : {"garment", "outline"}) compare_processes(kind, moves, peer_runs);
    std::printf("%ld pen moves in the markers; each case in a fresh process, %d runs: the first, and the median of "
                "the others\n",
                moves, runs);
    std::fflush(stdout);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    for (const Case& c : kCases) {
        const std::string command = "'" + self + "' --case " + c.name + " --moves " + std::to_string(moves) +
                                    " --runs " + std::to_string(runs);
        if (std::system(command.c_str()) != 0) std::printf("%s: the case failed\n", c.name);
        std::fflush(stdout);
    }
    return 0;
}
