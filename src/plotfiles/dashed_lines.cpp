// Dashed lines: with a line type in force every pen-down segment is drawn as one fixed pattern,
// pen down for the gap setting and up for the length setting along the segment's longer axis,
// starting afresh at each segment and ending with a drawn piece up to its end point.
#include <cstdlib>

#include "platform/convert.h"
#include "plotfiles/reader.h"

namespace plotfiles {

void Reader::expand_dashed_line(int32_t& x, int32_t& y, int32_t& last_x, int32_t& last_y) {
    const int32_t end_x = x, end_y = y, start_x = last_x, start_y = last_y;
    last_x = x;
    last_y = y;
    if (pen_state != cmd::PD) return;
    const int64_t dx = int64_t{end_x} - start_x, dy = int64_t{end_y} - start_y;
    const bool along_y = std::llabs(dx) <= std::llabs(dy);
    const int64_t major = along_y ? dy : dx, minor = along_y ? dx : dy;
    const int64_t major_start = along_y ? start_y : start_x, minor_start = along_y ? start_x : start_y;
    const double slope = major == 0 ? 0.0 : static_cast<double>(minor) / static_cast<double>(major);
    int64_t drawn = s_.line_type_gap, moved = s_.line_type_length;
    if (drawn + moved > std::llabs(major)) {
        drawn = moved = static_cast<int64_t>(platform::round_half_even(static_cast<double>(std::llabs(major)) / 2));
    }
    // A segment of one unit has no room for a dash: it is drawn solid (the steps would be 0).
    if (drawn + moved == 0) {
        if (along_y) route_dash_piece(cmd::PD, x, y);
        return;
    }
    // A dash pattern needs two Vectors per step: one that cannot fit the store refuses the file
    // instead of being worked through.
    if (std::llabs(major) / (drawn + moved) >= VectorStore::kCapacity / 2) {
        store_.mark_overflowed();
        return;
    }
    const int64_t s = major < 0 ? -1 : 1;
    const int64_t last_start = major_start + major - s * (drawn + moved);
    auto add_piece = [&](Cmd command, int64_t t) {
        const int64_t along = major_start + s * t;
        const int64_t across = minor_start + static_cast<int64_t>(platform::round_half_even(static_cast<double>(s * t) * slope));
        if (along_y)
            route_dash_piece(command, checked(across), checked(along));
        else
            route_dash_piece(command, checked(along), checked(across));
        return along;
    };
    int64_t t = 0, reached = 0;
    do {
        t += drawn;
        add_piece(cmd::PD, t);
        t += moved;
        reached = add_piece(cmd::PU, t);
    } while (s > 0 ? reached < last_start : reached > last_start);
    if (along_y) route_dash_piece(cmd::PD, x, y);
}

}  // namespace plotfiles
