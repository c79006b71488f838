// What the benchmarks share: the large marker they read and write (pattern pieces side by side
// along a 20 m marker, about 2,000,000 pen moves of HP-GL), and their timing helpers.
#pragma once
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Pattern pieces side by side along a marker (by default 19 m long, in plotter units), 1.6 m wide:
// each piece a pen-up to its start and one pen-down list round a closed, slightly irregular
// outline.
inline std::string make_marker(long moves, long& pen_moves, double length = 760000.0) {
    const int points_per_piece = 200;  // 1 pen-up and 199 pen-downs
    const long pieces = moves / points_per_piece;
    const int rows = 4, columns = static_cast<int>((pieces + rows - 1) / rows);
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> wobble(-30, 30);
    std::string text = "IN;SP1;";
    text.reserve(static_cast<size_t>(moves) * 14);
    char number[48];
    pen_moves = 0;
    for (long p = 0; p < pieces; ++p) {
        const double cx = 8000 + static_cast<double>(p / rows) * (length / columns);
        const double cy = 8000 + static_cast<double>(p % rows) * 16000.0;
        const double rx = 0.45 * length / columns, ry = 7000;
        int first_x = 0, first_y = 0;
        for (int i = 0; i < points_per_piece; ++i) {
            const double a = 2 * 3.14159265358979 * i / (points_per_piece - 1);
            int x = static_cast<int>(cx + rx * std::cos(a)) + (i % 7 == 3 ? wobble(random) : 0);
            int y = static_cast<int>(cy + ry * std::sin(a)) + (i % 5 == 2 ? wobble(random) : 0);
            if (i == 0) first_x = x, first_y = y;
            if (i == points_per_piece - 1) x = first_x, y = first_y;
            if (i == 0) {
                std::snprintf(number, sizeof number, "PU%d,%d;PD", x, y);
            } else {
                std::snprintf(number, sizeof number, i + 1 < points_per_piece ? "%d,%d," : "%d,%d;\n", x, y);
            }
            text += number;
            ++pen_moves;
        }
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

}  // namespace bench
