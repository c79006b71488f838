// hp2xx as the reference reader of HP-GL: what it draws for a file, as the absolute moves of the
// HP-GL it writes back (true size), against what this program stores.
#pragma once
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "plotfiles/vector_store.h"

namespace plotfiles_test {

inline std::string run_command(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

inline bool have_program(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

struct Move {
    bool down;
    double x, y;
};

// The moves hp2xx draws for a file.
inline std::vector<Move> hp2xx_moves(const std::filesystem::path& file) {
    const std::string out = run_command("hp2xx -q -m hpgl -t -f - '" + file.string() + "' 2>/dev/null");
    static const std::regex move("P([UD])(-?[0-9.]+),(-?[0-9.]+);");
    std::vector<Move> moves;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), move); it != std::sregex_iterator(); ++it)
        moves.push_back({(*it)[1] == "D", std::stod((*it)[2]), std::stod((*it)[3])});
    return moves;
}

// The moves of the vector store.
inline std::vector<Move> stored_moves() {
    const auto& store = plotfiles::vector_store();
    std::vector<Move> moves;
    for (int32_t i = 0; i < store.vector_count; ++i) {
        const auto& v = store.at(i);
        if (v.command == plotfiles::cmd::PU || v.command == plotfiles::cmd::PD)
            moves.push_back({v.command == plotfiles::cmd::PD, double(v.x), double(v.y)});
    }
    return moves;
}

// Pen-down length of moves made from the origin.
inline double pen_down_length(const std::vector<Move>& moves) {
    double length = 0, x = 0, y = 0;
    for (const auto& m : moves) {
        if (m.down) length += std::hypot(m.x - x, m.y - y);
        x = m.x;
        y = m.y;
    }
    return length;
}

}  // namespace plotfiles_test
