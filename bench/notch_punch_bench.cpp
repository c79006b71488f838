// A cutting marker of a few thousand pattern pieces, each with line notches and drill holes with
// their crosses, through the whole road to "plot.tmp": read with the notches removed and replayed
// after each piece and the holes punched without their crosses, then written for the cutter. The
// same marker read with all of that off is the plain figure the processing is measured against.
//
// The budget: the whole road of 3,000 pieces within one second, and the processing costing no
// more than the plain reading again (processed read at most twice the plain read).
//
//   notch_punch_bench [--pieces N] [--runs N]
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
#include "notched_marker.h"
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

constexpr double kRoadBudget = 1.0;      // seconds for read + write of 3,000 pieces
constexpr double kProcessingBudget = 2;  // processed read / plain read

void cutter_settings(bool processing) {
    Settings& s = cfg();
    s.plotter_model = 5;
    s.pen_tool_number = 2;
    s.knife_tool_number = 1;
    s.frame_break_length = 20000;
    s.xadjust_factor = 1.0;
    s.circle_min_vectors = 4;
    s.circle_max_vectors = 10;
    s.circle_max_diameter = 10;
    s.remove_line_notch = s.replace_line_notches = 0;
    s.substitute_punch = s.remove_cross_in_drill = 0;
    if (processing) bench::process_notches_and_holes(s);
}

struct Times {
    std::vector<double> read, write;
};

Times run(const std::string& path, const std::string& stream_path, bool processing, int runs) {
    cutter_settings(processing);
    auto& reader = plotfiles::reader();
    auto& writer = plotfiles::writer();
    Times t;
    for (int i = 0; i < runs; ++i) {
        bench::start_fresh_plot();
        const auto start = Clock::now();
        reader.read_plot_file(path);
        const auto read = Clock::now();
        writer.write_plot_output(stream_path);
        t.read.push_back(std::chrono::duration<double>(read - start).count());
        t.write.push_back(seconds_since(read));
    }
    return t;
}

long count_lines_starting(const std::string& stream, const char* start) {
    long n = 0;
    for (size_t at = 0; at < stream.size();) {
        if (stream.compare(at, std::char_traits<char>::length(start), start) == 0) ++n;
        const size_t end = stream.find('\n', at);
        at = end == std::string::npos ? stream.size() : end + 1;
    }
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    long pieces = 3000;
    int runs = 7;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--pieces") pieces = std::atol(argv[i + 1]);
        if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    }
    fs::path root = fs::temp_directory_path() / ("marlo_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "c" / "marlo_plot_files");
    platform::files::set_root(root);
    platform::files::make_folders(platform::files::current_directory());
    const bench::NotchedMarker marker = bench::make_notched_marker(pieces);
    const std::string path = "C:\\marlo_plot_files\\notched.plt";
    std::ofstream(platform::files::host_path(path), std::ios::binary) << marker.hpgl;
    const std::string stream_path = platform::files::current_directory() + "plot.tmp";

    auto host = std::make_unique<platform::ScriptedHost>();
    host->allow_ok_messages(true);
    platform::ScriptedHost& shown = *host;
    platform::Runtime runtime(std::move(host), std::make_unique<platform::RealClock>());

    const Times plain = run(path, stream_path, false, runs);
    const Times processed = run(path, stream_path, true, runs);
    if (!shown.messages().empty()) std::printf("message: %s\n", shown.messages().back().c_str());

    const std::string& stream = plotfiles::writer().stream();
    std::printf("marker: %ld pieces, %zu notches, %zu drill holes, %.1f MB of HP-GL\n", pieces,
                marker.notch_tips.size(), marker.hole_centres.size(), static_cast<double>(marker.hpgl.size()) / 1e6);
    std::printf("processed: %d vectors stored, plot.tmp %.1f MB with %ld punches\n",
                plotfiles::vector_store().vector_count, static_cast<double>(stream.size()) / 1e6,
                count_lines_starting(stream, "!*"));
    const double plain_read = median(plain.read), read = median(processed.read), write = median(processed.write);
    std::printf("plain read (no notches, no punches): median %.3f s\n", plain_read);
    std::printf("read with notches and punches:       median %.3f s (%.2f x plain)\n", read, read / plain_read);
    std::printf("write for the cutter:                median %.3f s\n", write);
    std::printf("whole road:                          median %.3f s (%d runs)\n", read + write, runs);
    const double scaled_budget = kRoadBudget * static_cast<double>(pieces) / 3000;
    const bool within = read + write <= scaled_budget && read <= kProcessingBudget * plain_read;
    std::printf("budget: whole road %.2f s, processed read %.0f x plain: %s\n", scaled_budget, kProcessingBudget,
                within ? "within" : "OVER");
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
