// Writing the plot stream of a large marker: the generated HP-GL marker of about 2,000,000 pen
// moves is read into the vector store and written as "plot.tmp", without and with frame breaks
// (20000 units, so the 19 m marker makes 38 frames), and a file with one stray point as far out
// as a file's numbers reach. Reports the stream's size, the writer's MB/s and the whole
// read-plus-write time (best and median of the runs).
//
//   write_marker_bench [--moves N] [--runs N]
#include <unistd.h>

#include <algorithm>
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
#include "plotfiles/writer.h"

namespace fs = std::filesystem;
using bench::Clock;
using bench::median;
using bench::seconds_since;

namespace {

// The new-installation values the writer reads, for a pen plotter.
void plotter_settings() {
    Settings& s = cfg();
    s.plotter_model = 1;
    s.pen_tool_number = 2;
    s.knife_tool_number = 1;
    s.frame_break_length = 20000;
    s.xadjust_factor = 1.0;
    s.skew_error = 0.0;
}

struct Timing {
    std::vector<double> write, whole;
    size_t bytes = 0;
    long lines = 0;
};

Timing run(const std::string& marker_path, const std::string& stream_path, bool frames, int runs) {
    auto& reader = plotfiles::reader();
    auto& writer = plotfiles::writer();
    auto& links = plotfiles::writer_links();
    links.unlinked.frame_break = frames ? 255 : 0;
    Timing t;
    for (int i = 0; i < runs; ++i) {
        reader.reset_current_pen();
        reader.reset_reading_for_file();
        links.unlinked.sp_keep = 100;
        links.unlinked.frames_made = 0;
        writer.reset_for_plot();
        const auto start = Clock::now();
        reader.read_plot_file(marker_path);
        const auto written = Clock::now();
        if (!writer.write_plot_output(stream_path)) std::printf("the stream was not written\n");
        t.write.push_back(seconds_since(written));
        t.whole.push_back(seconds_since(start));
        t.bytes = writer.stream().size();
        t.lines = static_cast<long>(std::count(writer.stream().begin(), writer.stream().end(), '\n'));
    }
    return t;
}

void report(const char* what, const Timing& t, double marker_mb) {
    const double mb = static_cast<double>(t.bytes) / 1e6;
    const double best = *std::min_element(t.write.begin(), t.write.end()), mid = median(t.write);
    std::printf("%s: plot.tmp %.1f MB, %ld lines\n", what, mb, t.lines);
    std::printf("  write_plot_output: best %.3f s, median %.3f s, %.1f MB/s written (median)\n", best, mid, mb / mid);
    std::printf("  read + write: best %.3f s, median %.3f s (%.1f MB read, %.1f MB written)\n",
                *std::min_element(t.whole.begin(), t.whole.end()), median(t.whole), marker_mb, mb);
}

}  // namespace

int main(int argc, char** argv) {
    long moves = 1999000;
    int runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--moves") moves = std::atol(argv[i + 1]);
        if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    }

    fs::path root = fs::temp_directory_path() / ("marlo_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "c" / "marlo_plot_files");
    platform::files::set_root(root);
    platform::files::make_folders(platform::files::current_directory());
    long pen_moves = 0;
    const std::string marker = bench::make_marker(moves, pen_moves);
    const std::string marker_path = "C:\\marlo_plot_files\\marker.plt";
    std::ofstream(platform::files::host_path(marker_path), std::ios::binary) << marker;
    const std::string stream_path = platform::files::current_directory() + "plot.tmp";

    auto host = std::make_unique<platform::ScriptedHost>();
    host->allow_ok_messages(true);
    platform::ScriptedHost& shown = *host;
    platform::Runtime runtime(std::move(host), std::make_unique<platform::RealClock>());
    plotter_settings();

    const double marker_mb = static_cast<double>(marker.size()) / 1e6;
    std::printf("marker: %.1f MB, %ld pen moves, %d runs each\n", marker_mb, pen_moves, runs);
    report("without frame breaks", run(marker_path, stream_path, false, runs), marker_mb);
    report("with frame breaks of 20000 units", run(marker_path, stream_path, true, runs), marker_mb);
    std::printf("  %d frame ends written, %d vectors stored\n", plotfiles::writer().frame_number,
                plotfiles::vector_store().vector_count);

    // One stray point as far out as a file's numbers reach makes a stream of 50,000 frames.
    const std::string stray_path = "C:\\marlo_plot_files\\stray.plt";
    std::ofstream(platform::files::host_path(stray_path), std::ios::binary) << "IN;SP1;PU0,0;PD999999989,0;PU0,0;";
    report("a stray point 999999989 units out, with frame breaks", run(stray_path, stream_path, true, runs), 0.0);
    std::printf("  %d frame ends written\n", plotfiles::writer().frame_number);
    if (!shown.messages().empty()) std::printf("message: %s\n", shown.messages().back().c_str());

    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
