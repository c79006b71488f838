// What a large source costs in memory: a plot head followed by holes (a sparse file), each case in
// a process of its own, reporting its time and the process's peak memory (resident set). The
// cases: the copy into the last-plotted folder of a source of 100 MB (under the 128 MB bound of the
// plot stream), and the refusal of a source of 200 MB (over it) by the plot file reader.
//
//   large_source_bench [--case NAME]
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "core/config_file.h"
#include "core/settings.h"
#include "fresh_plot.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/scripted_host.h"
#include "plotfiles/reader.h"
#include "viewer/last_plotted.h"

namespace fs = std::filesystem;

namespace {

struct Case {
    const char* name;
    const char* what;
    uintmax_t bytes;
};

const Case kCases[] = {
    {"copy-100mb", "copy into the last-plotted folder of a plot head and 100 MB of holes", 100000000},
    {"refuse-200mb", "refusal by the reader of a plot head and 200 MB of holes", 200000000},
};

// A plot head, then holes up to the size: the file takes almost no room on the disk.
void write_sparse(const fs::path& file, uintmax_t bytes) {
    std::ofstream(file, std::ios::binary) << "IN;SP1;PU0,0;PD4000,0,4000,2000,0,2000,0,0;PU0,0;SP0;";
    fs::resize_file(file, bytes);
}

void run_case(const Case& c) {
    const fs::path root = fs::temp_directory_path() / ("marlo_large_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "c" / "marlo_plot_files");
    platform::files::set_root(root);
    platform::files::make_folders(platform::files::current_directory());
    const std::string path = "C:\\marlo_plot_files\\large.plt";
    write_sparse(platform::files::host_path(path), c.bytes);

    auto host = std::make_unique<platform::ScriptedHost>();
    host->allow_ok_messages(true);
    platform::ScriptedHost& shown = *host;
    platform::Runtime runtime(std::move(host), std::make_unique<platform::RealClock>());
    Settings& s = cfg();
    set_new_installation_defaults(s);
    bench::plotter_settings();
    s.user_files_folder = "C:\\marlo_config\\marlo_user_files";

    const double before = bench::peak_megabytes();
    const auto start = bench::Clock::now();
    std::string outcome;
    if (std::string(c.name).rfind("copy", 0) == 0) {
        const bool copied = viewer::copy_to_last_plotted(path, "large.plt", [&](const std::string& t, bool) { outcome = t; });
        if (copied) outcome = "copied, " + std::to_string(platform::files::file_length(viewer::last_plotted_path("large.plt"))) + " bytes";
    } else {
        bench::start_fresh_plot();
        plotfiles::reader().read_plot_file(path);
        outcome = plotfiles::vector_store().vector_count > 0 ? "read" : "refused";
        if (!shown.messages().empty()) outcome += ": " + shown.messages().back();
    }
    const double seconds = bench::seconds_since(start);
    std::printf("%s:\n  %s\n  %.2f s, peak memory %.0f MB (%.0f MB before it began)\n", c.what, outcome.c_str(), seconds,
                bench::peak_megabytes(), before);
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace

int main(int argc, char** argv) { return bench::run_cases_in_fresh_processes(argc, argv, kCases, run_case); }
