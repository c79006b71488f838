// HP-GL files that other programs wrote: the examples that come with hp2xx and what GNU
// plotutils' graph writes. They read without a message, and where they draw neither labels nor
// arcs, the pen-down length in the store matches the length hp2xx draws for the same file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "hp2xx.h"
#include "plotfiles/reader.h"
#include "reading.h"

using namespace plotfiles;
using namespace plotfiles_test;
namespace fs = std::filesystem;

namespace {
const fs::path kExamples = "/usr/share/doc/hp2xx/hp-tests";

// The example's bytes, unpacked when it is kept compressed.
std::string example(const std::string& name) {
    fs::path plain = kExamples / name, packed = kExamples / (name + ".gz");
    if (fs::exists(plain)) {
        std::ifstream in(plain, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    if (fs::exists(packed)) return run_command("gzip -dc '" + packed.string() + "'");
    return "";
}

struct RealFile {
    std::string name;
    std::string bytes;
    bool compare_length;  // no labels, arcs or scaling that this program leaves out
};

// Plots of GNU plotutils' graph, without labels: data, and the axes it draws round them.
std::vector<RealFile> graph_files() {
    std::vector<RealFile> files;
    if (!have_program("graph")) return files;
    const char* plots[][2] = {
        {"sine.hpgl", "awk 'BEGIN{for(i=0;i<=400;i++) print i/20, sin(i/20)}' | graph -T hpgl -N x -N y"},
        {"boxes.hpgl", "printf '0 0\\n1 0\\n1 1\\n0 1\\n0 0\\n\\n2 2\\n3 2\\n3 3\\n2 2\\n' | graph -T hpgl -N x -N y -B"},
        {"axes.hpgl", "printf '0 0\\n10 4\\n20 1\\n30 9\\n' | graph -T hpgl -m 2"},
    };
    for (auto& plot : plots) {
        files.push_back({plot[0], run_command(plot[1]), false});
        // The same plot as hp2xx writes it back: plain absolute moves with fractions, scaling done.
        files.push_back({std::string("hp2xx_") + plot[0], run_command(std::string(plot[1]) + " | hp2xx -q -m hpgl -t -f - -"), true});
    }
    return files;
}
}  // namespace

TEST(RealFiles, ReadWithoutAMessageAndDrawAsLongAsHp2xx) {
    if (!fs::exists(kExamples) || !have_program("hp2xx")) GTEST_SKIP() << "hp2xx and its examples are not installed";
    // Solid lines: hp2xx draws line types as dashes, this program only on request.
    std::string inter = std::regex_replace(example("inter.hp"), std::regex("LT4,2.5;"), "LT;");
    std::vector<RealFile> files = {
        {"colors.hp", example("colors.hp"), true},
        {"mycolors.hp", example("mycolors.hp"), true},
        {"inter.hp", inter, true},
        {"acad.hp", example("acad.hp"), true},
        {"miter.hp", example("miter.hp"), true},
        // Labels, arcs, symbols, scaling or clipping that this program leaves to other steps.
        {"at.hpg", example("at.hpg"), false},
        {"win_1.hp", example("win_1.hp"), false},
        {"symbols.hp", example("symbols.hp"), false},
        {"arcs.hp", example("arcs.hp"), false},
        {"286x192.5_lq.hpg", example("286x192.5_lq.hpg"), false},
        {"iw.hp", example("iw.hp"), false},
    };
    for (auto& f : graph_files()) files.push_back(f);
    for (const auto& f : files) {
        ASSERT_FALSE(f.bytes.empty()) << f.name;
        TestRuntime rt;
        read_stream(rt, f.bytes, "C:\\marlo_plot_files\\" + f.name);
        EXPECT_TRUE(rt.host.messages().empty()) << f.name;
        EXPECT_GT(vector_store().vector_count, 0) << f.name;
        double ours = pen_down_length(stored_moves());
        double theirs = pen_down_length(hp2xx_moves(rt.host_path("C:\\marlo_plot_files\\" + f.name)));
        if (f.compare_length) {
            EXPECT_NEAR(ours, theirs, theirs * 0.001) << f.name;
        }
    }
}
