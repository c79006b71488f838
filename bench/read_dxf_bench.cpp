// Reading a garment DXF: a generated AAMA-style R12 file of about 1.5 MB (pieces as blocks of
// POLYLINE/VERTEX outlines with their texts, internal lines, grain lines and drill points) is read
// into the vector store several times in one process: the first read and the median of the reads
// after it give MB/s. The same file is read by python3-ezdxf's reader (ezdxf.readfile), timed
// inside Python the same way, and then both run as whole processes in turn; the ratios of the
// medians.
//
//   read_dxf_bench [--pieces N] [--runs N] [--peer-runs N]
//   read_dxf_bench --read-once ROOT    (one read of ROOT's file, for the timing in turn)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "garment_dxf.h"
#include "platform/files.h"
#include "plotfiles/dxf_reader.h"
#include "timed_reads.h"

namespace fs = std::filesystem;
using bench::median;

namespace {

const char* const kDrawing = "C:\\marlo_plot_files\\garment.dxf";
const char* const kPython = "/usr/bin/python3";

std::vector<double> read_drawing(const fs::path& root, int runs, int32_t& vectors) {
    return bench::timed_reads(root, runs, [] { plotfiles::read_dxf_file(kDrawing); }, vectors);
}

// ezdxf.readfile timed inside Python, `runs` times: the seconds of each read.
std::vector<double> ezdxf_reads(const fs::path& file, int runs) {
    const std::string command = std::string(kPython) +
                                " -c 'import sys, time, ezdxf\n"
                                "for _ in range(int(sys.argv[2])):\n"
                                "    t = time.perf_counter(); ezdxf.readfile(sys.argv[1]); print(time.perf_counter() - t)' '" +
                                file.string() + "' " + std::to_string(runs) + " 2>/dev/null";
    std::vector<double> times;
    if (FILE* p = popen(command.c_str(), "r")) {
        double t;
        while (std::fscanf(p, "%lf", &t) == 1) times.push_back(t);
        pclose(p);
    }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    int pieces = 45, runs = 9, peer_runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        int32_t vectors = 0;
        if (option == "--read-once") return read_drawing(argv[i + 1], 1, vectors).empty() || vectors == 0 ? 1 : 0;
        if (option == "--pieces") pieces = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--runs") runs = std::max(2, std::atoi(argv[i + 1]));
        if (option == "--peer-runs") peer_runs = std::atoi(argv[i + 1]);
    }

    fs::path root = fs::temp_directory_path() / ("marlo_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "c" / "marlo_plot_files");
    platform::files::set_root(root);
    garment::Options options;
    options.pieces = pieces;
    options.outline_points = 500;
    const std::string drawing = garment::make(options);
    const fs::path host_file = platform::files::host_path(kDrawing);
    std::ofstream(host_file, std::ios::binary) << drawing;
    const double megabytes = static_cast<double>(drawing.size()) / 1e6;

    int32_t vectors = 0;
    const std::vector<double> times = read_drawing(root, runs, vectors);
    const double steady = median(std::vector<double>(times.begin() + 1, times.end()));
    std::printf("garment DXF: %.2f MB, %d pieces of %d outline points, %d vectors stored\n", megabytes, pieces,
                options.outline_points, vectors);
    std::printf("marlo read_dxf_file in one process: %s (%d runs)\n", bench::first_and_steady(times).c_str(), runs);
    std::printf("  first: %.1f MB/s; steady: %.1f MB/s, %.2f million vectors/s\n", megabytes / times.front(),
                megabytes / steady, vectors / steady / 1e6);

    if (std::system((std::string(kPython) + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) != 0) {
        std::printf("python3-ezdxf not installed: not compared\n");
    } else {
        const std::vector<double> peer = ezdxf_reads(host_file, runs);
        if (peer.size() >= 2) {
            const double peer_steady = median(std::vector<double>(peer.begin() + 1, peer.end()));
            std::printf("ezdxf.readfile in one process: %s (%zu runs), steady %.2f MB/s\n",
                        bench::first_and_steady(peer).c_str(), peer.size(), megabytes / peer_steady);
            std::printf("ratio ezdxf time / marlo time, in one process: first %.0f, steady %.0f\n",
                        peer.front() / times.front(), peer_steady / steady);
        }
        if (peer_runs > 0) {
            const std::string theirs = std::string(kPython) + " -c 'import sys, ezdxf; ezdxf.readfile(sys.argv[1])' '" +
                                       host_file.string() + "'";
            const std::string ours = "'" + fs::read_symlink("/proc/self/exe").string() + "' --read-once '" + root.string() + "'";
            const auto [ours_mid, peer_mid] = bench::medians_in_turn(ours, theirs, peer_runs);
            std::printf("whole processes in turn (%d each), median: marlo %.3f s, python3 with ezdxf.readfile %.3f s\n",
                        peer_runs, ours_mid, peer_mid);
            std::printf("ratio ezdxf time / marlo time, whole processes: %.1f\n", peer_mid / ours_mid);
        }
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
