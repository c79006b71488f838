// The small files under tests/data that tests compare against, read byte for byte.
#pragma once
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
