// The small files under tests/data that tests compare against, read byte for byte.
#pragma once
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>

// A file of tests/data by its path below that folder ("core/new_installation.cfg").
inline std::string fixture(const std::string& path) {
    std::ifstream in(std::string(MARLO_SOURCE_DIR) + "/tests/data/" + path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Short pen moves, at least `bytes` of them: a plot still going out while a test clicks at a dialog.
inline std::string long_plot_stream(size_t bytes = 3000) {
    std::string stream;
    for (int i = 0; stream.size() < bytes; ++i) stream += "PD" + std::to_string(i) + ",0;";
    return stream;
}
