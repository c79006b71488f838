// What the benchmarks share: the large marker they read and write (pattern pieces side by side
// along a 20 m marker, about 2,000,000 pen moves of HP-GL), and their timing helpers.
#pragma once
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Where piece p of `pieces` lies on a marker of the length, 1.6 m wide, in four rows: its centre
// and its radii along and across.
struct PiecePlace {
    double cx, cy, rx, ry;
};

inline PiecePlace place_of_piece(long p, long pieces, double length) {
    const int rows = 4;
    const auto columns = static_cast<double>((pieces + rows - 1) / rows);
    return {8000 + static_cast<double>(p / rows) * (length / columns), 8000 + static_cast<double>(p % rows) * 16000.0,
            0.45 * length / columns, 7000};
}

// A pen-up to the start of the piece and one pen-down list round its closed, slightly irregular
// outline of `points` points.
inline void add_outline(std::string& text, const PiecePlace& at, int points, std::mt19937& random, long& pen_moves) {
    std::uniform_int_distribution<int> wobble(-30, 30);
    char number[48];
    int first_x = 0, first_y = 0;
    for (int i = 0; i < points; ++i) {
        const double a = 2 * 3.14159265358979 * i / (points - 1);
        int x = static_cast<int>(at.cx + at.rx * std::cos(a)) + (i % 7 == 3 ? wobble(random) : 0);
        int y = static_cast<int>(at.cy + at.ry * std::sin(a)) + (i % 5 == 2 ? wobble(random) : 0);
        if (i == 0) first_x = x, first_y = y;
        if (i == points - 1) x = first_x, y = first_y;
        if (i == 0)
            std::snprintf(number, sizeof number, "PU%d,%d;PD", x, y);
        else
            std::snprintf(number, sizeof number, i + 1 < points ? "%d,%d," : "%d,%d;\n", x, y);
        text += number;
        ++pen_moves;
    }
}

// Pattern pieces side by side along a marker (by default 19 m long, in plotter units), 1.6 m wide:
// each piece a pen-up to its start and one pen-down list round a closed, slightly irregular
// outline.
inline std::string make_marker(long moves, long& pen_moves, double length = 760000.0) {
    const int points_per_piece = 200;  // 1 pen-up and 199 pen-downs
    const long pieces = moves / points_per_piece;
    std::mt19937 random(12345);
    std::string text = "IN;SP1;";
    text.reserve(static_cast<size_t>(moves) * 14);
    pen_moves = 0;
    for (long p = 0; p < pieces; ++p) add_outline(text, place_of_piece(p, pieces, length), points_per_piece, random, pen_moves);
    text += "PU0,0;SP0;";
    return text;
}

// A garment marker as pattern CAD systems plot it for a cutter with a pen: pattern pieces side by
// side along a marker (by default 19 m long), 1.6 m wide; each piece cut with the knife (SP1) as
// one pen-down list round its outline, then with the pen (SP2) its label (piece number and size
// in the stroke font) and two drill holes (CI). About 2,000,000 vectors for the default
// number of moves.
inline std::string make_garment_marker(long moves, long& pen_moves, double length = 760000.0) {
    const long pieces = moves / 385;
    std::mt19937 random(4711);
    std::string text = "IN;";
    text.reserve(static_cast<size_t>(moves) * 11);
    char command[64];
    pen_moves = 0;
    for (long p = 0; p < pieces; ++p) {
        const PiecePlace at = place_of_piece(p, pieces, length);
        text += "SP1;";
        add_outline(text, at, 300, random, pen_moves);
        std::snprintf(command, sizeof command, "SP2;PU%d,%d;LBP%ld S38\x03", static_cast<int>(at.cx - at.rx / 2),
                      static_cast<int>(at.cy), p % 40 + 1);
        text += command;
        for (int h = -1; h <= 1; h += 2) {
            std::snprintf(command, sizeof command, "PU%d,%d;CI60;", static_cast<int>(at.cx + h * at.rx / 2),
                          static_cast<int>(at.cy - 3000));
            text += command;
            pen_moves += 2;
        }
        text += "\n";
    }
    text += "PU0,0;SP0;";
    return text;
}

// One short segment in each frame of 20000 units: frames of one segment each.
inline std::string make_one_segment_a_frame(int frames) {
    std::string text = "IN;SP1;";
    char pair[64];
    for (int k = 0; k < frames; ++k) {
        const long x = static_cast<long>(k) * 20000 + 7000, y = 1000 + k * 37 % 3000;
        std::snprintf(pair, sizeof pair, "PU%ld,%ld;PD%ld,%ld;\n", x, y, x + 150, y + 40);
        text += pair;
    }
    return text + "PU0,0;SP0;";
}

using Clock = std::chrono::steady_clock;

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The first of the times (the first run of a fresh process) and the median of the others.
inline std::string first_and_steady(const std::vector<double>& t) {
    char text[96];
    if (t.size() < 2) {
        std::snprintf(text, sizeof text, "first %.3f s", t.front());
    } else {
        std::snprintf(text, sizeof text, "first %.3f s, steady median %.3f s", t.front(),
                      median(std::vector<double>(t.begin() + 1, t.end())));
    }
    return text;
}

// Runs a whole program through the shell and gives its wall-clock time; its output is dropped.
inline double time_process(const std::string& command) {
    const auto start = Clock::now();
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    const double t = seconds_since(start);
    if (status != 0) std::printf("  (%s ended with status %d)\n", command.c_str(), status);
    return t;
}

// Runs two commands in turn, `runs` times each, so that both meet the same load: the medians of
// their wall-clock times.
inline std::pair<double, double> medians_in_turn(const std::string& first, const std::string& second, int runs) {
    std::vector<double> first_times, second_times;
    for (int run = 0; run < runs; ++run) {
        first_times.push_back(time_process(first));
        second_times.push_back(time_process(second));
    }
    return {median(first_times), median(second_times)};
}

// The least a reader of the file must do, as a program of its own: the file read in pieces of
// 1 MB and every byte looked at once, the numbers in it taken digit by digit (their sum is
// printed, so that none of the work can be left out).
inline int scan_numbers(const char* host_file) {
    const int fd = ::open(host_file, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    std::vector<char> piece(1 << 20);
    uint64_t sum = 0, value = 0, numbers = 0;
    bool in_number = false;
    for (ssize_t got; (got = ::read(fd, piece.data(), piece.size())) > 0;) {
        for (ssize_t i = 0; i < got; ++i) {
            const unsigned digit = static_cast<unsigned char>(piece[static_cast<size_t>(i)]) - '0';
            if (digit < 10) {
                value = value * 10 + digit;
                in_number = true;
            } else if (in_number) {
                sum += value;
                ++numbers;
                value = 0;
                in_number = false;
            }
        }
    }
    ::close(fd);
    std::printf("%llu numbers, sum %llu\n", static_cast<unsigned long long>(numbers), static_cast<unsigned long long>(sum));
    return 0;
}

// The peak of this process's resident memory so far, in MB.
inline double peak_megabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// A whole program run once: its wall-clock time and the peak of its resident memory.
struct ProcessRun {
    double seconds = 0;
    double peak_mb = 0;
};

// Runs the program (arguments as given, no shell) in `folder`, its output dropped.
inline ProcessRun run_process(const std::vector<std::string>& argv, const std::string& folder = ".") {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    ProcessRun run{seconds_since(start), static_cast<double>(usage.ru_maxrss) / 1024.0};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::printf("  (%s ended with status %d)\n", argv[0].c_str(), status);
    return run;
}

// Several programs run in turn, `runs` rounds, so that all meet the same load: each one's runs.
inline std::vector<std::vector<ProcessRun>> runs_in_turn(const std::vector<std::vector<std::string>>& programs,
                                                         int runs, const std::string& folder = ".") {
    std::vector<std::vector<ProcessRun>> out(programs.size());
    for (int round = 0; round < runs; ++round)
        for (size_t k = 0; k < programs.size(); ++k) out[k].push_back(run_process(programs[k], folder));
    return out;
}

inline double median_seconds(const std::vector<ProcessRun>& runs) {
    std::vector<double> t;
    for (const auto& r : runs) t.push_back(r.seconds);
    return median(t);
}

inline double largest_peak_mb(const std::vector<ProcessRun>& runs) {
    double peak = 0;
    for (const auto& r : runs) peak = std::max(peak, r.peak_mb);
    return peak;
}

// Runs each case in a fresh process of this program ("--case NAME"), so that the peak memory each
// reports is its own; with "--case NAME" given, runs that case here.
template <class Cases, class RunCase>
int run_cases_in_fresh_processes(int argc, char** argv, const Cases& cases, RunCase run_case) {
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::string(argv[i]) == "--case") only = argv[i + 1];
    if (!only.empty()) {
        for (const auto& c : cases)
            if (only == c.name) run_case(c);
        return 0;
    }
    std::fflush(stdout);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    for (const auto& c : cases) {
        const std::string command = "'" + self + "' --case " + c.name;
        if (std::system(command.c_str()) != 0) std::printf("%s: the case failed\n", c.name);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace bench
