// Reading a plot stream the way the queue window does, and the store as text for comparisons.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/config_file.h"
#include "core/settings.h"
#include "plotfiles/reader.h"
#include "support/test_runtime.h"

namespace plotfiles_test {

// The stored Vectors as records ("PU,0,0").
inline std::vector<std::string> stored() {
    const auto& store = plotfiles::vector_store();
    std::vector<std::string> out;
    for (int32_t i = 0; i < store.vector_count; ++i) {
        const auto& v = store.at(i);
        out.push_back(plotfiles::vector_record(v.command, v.x, v.y));
    }
    return out;
}

// Writes the bytes as a plot file and reads it after the per-file resets.
inline std::vector<std::string> read_stream(TestRuntime& rt, const std::string& bytes,
                                            const std::string& path = "C:\\marlo_plot_files\\test.plt") {
    rt.write_file(path, bytes);
    auto& r = plotfiles::reader();
    r.reset_current_pen();
    r.reset_reading_for_file();
    r.read_plot_file(path);
    return stored();
}

using Records = std::vector<std::string>;

// The records of a, then those of b.
inline Records operator+(Records a, const Records& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Reads the bytes in a fresh run with new-installation settings and the given changes.
inline Records read_fresh(const std::string& bytes, const std::function<void()>& settings) {
    TestRuntime rt;
    set_new_installation_defaults(cfg());
    settings();
    return read_stream(rt, bytes);
}

// A closed hexagon 6 mm across round (cx, cy), drawn from its left point: a drill hole as pattern
// systems draw it.
inline std::string drawn_hole(int cx, int cy) {
    std::string text = "PU" + std::to_string(cx - 120) + "," + std::to_string(cy) + ";";
    for (int i = 1; i <= 6; ++i) {
        const double a = 3.14159265358979 * (1 - 2.0 * i / 6);
        text += "PD" + std::to_string(cx + static_cast<int>(std::lround(120 * std::cos(a)))) + "," +
                std::to_string(cy + static_cast<int>(std::lround(120 * std::sin(a)))) + ";";
    }
    return text;
}

// An empty store and a road as at the start of a run, with the label state at its defaults: what
// is drawn next is drawn alone.
inline void start_alone() {
    auto& r = plotfiles::reader();
    plotfiles::vector_store().vector_count = 0;
    r.reset_label_state();
    r.reset_last_vector();
    r.carried.last_add_command = plotfiles::cmd::None;
    r.carried.pending_pu_held = 0;
}

struct ReadCase {
    std::string stream;
    Records want;
    std::function<void()> settings = [] {};
    std::string what = "";
};

// Reads each case in a fresh run, after the settings common to all and the case's own.
inline void expect_reads(const std::vector<ReadCase>& cases, const std::function<void()>& common = [] {}) {
    for (const auto& c : cases) {
        TestRuntime rt;
        common();
        c.settings();
        EXPECT_EQ(read_stream(rt, c.stream), c.want) << (c.what.empty() ? c.stream : c.what);
    }
}

}  // namespace plotfiles_test
