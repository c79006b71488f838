// What the plots the program refuses cost before they are refused: each case reads its plot file
// and writes its plot stream in a process of its own, and reports the outcome, the time and the
// process's peak memory (resident set). The cases: 2,000 strokes of 3,999,000 units with frame
// breaks of 40 units (1 mm, 99,975 frames each); 2,000 strokes of 99,999,999 units with the
// new-installation frame breaks of 20000 units; and a marker split at 100 mm whose far half is
// two dashed lines of 7.5 km.
//
//   refused_plots_bench [--case NAME]
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "fresh_plot.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/scripted_host.h"
#include "plotfiles/reader.h"
#include "plotfiles/writer.h"

namespace fs = std::filesystem;

namespace {

struct Case {
    const char* name;
    const char* what;
    int32_t frame_length;  // 0: no frame breaks
    int32_t split_width;   // mm; 0: no split
};

const Case kCases[] = {
    {"strokes-1mm-frames", "2,000 strokes of 3,999,000 units, frame breaks of 40 units", 40, 0},
    {"strokes-default-frames", "2,000 strokes of 99,999,999 units, frame breaks of 20000 units", 20000, 0},
    {"split-spill", "split at 100 mm, two dashed lines of 7.5 km across the paper", 0, 100},
};

std::string strokes(int32_t length) {
    std::string text = "IN;SP1;";
    for (int i = 0; i < 2000; ++i) {
        const std::string y = std::to_string(40 * i);
        text += "PU0," + y + ";PD" + std::to_string(length) + "," + y + ";\n";
    }
    return text + "PU0,0;SP0;";
}

std::string plot_file(const std::string& name) {
    if (name == "strokes-1mm-frames") return strokes(3999000);
    if (name == "strokes-default-frames") return strokes(99999999);
    return "IN;SP1;LT3;PU100,100;PR;PD0,301001000;PD0,301001000;PA;LT;PU0,0;SP0;";
}

void run_case(const Case& c) {
    fs::path root = fs::temp_directory_path() / ("marlo_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "c" / "marlo_plot_files");
    platform::files::set_root(root);
    platform::files::make_folders(platform::files::current_directory());
    const std::string path = "C:\\marlo_plot_files\\plot_file.plt";
    std::ofstream(platform::files::host_path(path), std::ios::binary) << plot_file(c.name);
    const std::string stream_path = platform::files::current_directory() + "plot.tmp";

    auto host = std::make_unique<platform::ScriptedHost>();
    host->allow_ok_messages(true);
    platform::ScriptedHost& shown = *host;
    platform::Runtime runtime(std::move(host), std::make_unique<platform::RealClock>());
    bench::plotter_settings();
    Settings& s = cfg();
    s.line_type_gap = s.line_type_length = 200;
    if (c.frame_length > 0) s.frame_break_length = c.frame_length;
    s.split_marker = c.split_width > 0 ? 1 : 0;
    s.split_width = c.split_width;
    plotfiles::writer_links().unlinked.frame_break = c.frame_length > 0 ? 255 : 0;

    bench::start_fresh_plot();
    const auto start = bench::Clock::now();
    plotfiles::reader().read_plot_file(path);
    const bool read = plotfiles::vector_store().vector_count > 0;
    const bool written = read && plotfiles::writer().write_plot_output(stream_path);
    const double seconds = bench::seconds_since(start);
    std::printf("%s:\n  ", c.what);
    if (written)
        std::printf("written, %.1f MB", static_cast<double>(plotfiles::writer().stream().size()) / 1e6);
    else
        std::printf("refused: %s", shown.messages().empty() ? "" : shown.messages().back().c_str());
    std::printf("\n  %.2f s, peak memory %.0f MB\n", seconds, bench::peak_megabytes());
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace

int main(int argc, char** argv) { return bench::run_cases_in_fresh_processes(argc, argv, kCases, run_case); }
