// Punch and cross detection: pattern CAD systems mark a drill hole by drawing a small circle,
// often with a cross through or beside it. With "Substitute Punch for drill holes" on, a small
// closed pen-down shape becomes a punch marker between tool changes, and with "Remove cross in
// drill hole" on the cross strokes after the circle (StyleCad) or before it (PADS) are not cut.
#include <algorithm>
#include <cstdlib>

#include "plotfiles/reader.h"

namespace plotfiles {

namespace {
constexpr int32_t kNoBoxMin = 200000000;
constexpr int64_t kCrossReach = 500;  // a cross stroke starts this close to the hole's last point
}  // namespace

// With cross removal a run of pen-ups reaches the detector as its last member, just before the
// pen-down that follows it.
void Reader::filter_drill_cross(Cmd command, int32_t x, int32_t y) {
    auto& p = punch;
    if (s_.remove_cross_in_drill != 1) {
        detect_circle_punch(command, x, y);
        return;
    }
    if (command == cmd::PU) {
        if (x == 0 && y == 0) {
            // The pen goes home at once; a pen-up held before it is no longer where the pen is.
            p.held_pu_pending = 0;
            detect_circle_punch(command, x, y);
        } else {
            p.held_pu_x = x;
            p.held_pu_y = y;
            p.held_pu_pending = 1;
        }
        return;
    }
    if (command == cmd::PD && p.held_pu_pending == 1) {
        p.held_pu_pending = 0;
        detect_circle_punch(cmd::PU, p.held_pu_x, p.held_pu_y);
    }
    detect_circle_punch(command, x, y);
}

void Reader::detect_circle_punch(Cmd command, int32_t x, int32_t y) {
    auto& p = punch;
    if (command == cmd::PD) {
        p.pen_x = p.last_x = x;
        p.pen_y = p.last_y = y;
        p.dist_x = std::llabs(int64_t{x} - p.start_x);
        p.dist_y = std::llabs(int64_t{y} - p.start_y);
        const int64_t reach = int64_t{s_.circle_max_diameter} * 40;
        if (p.dist_x <= reach) {
            p.min_x = std::min(p.min_x, x);
            p.max_x = std::max(p.max_x, x);
        } else {
            circle_started = 1;
        }
        if (p.dist_y <= reach) {
            p.min_y = std::min(p.min_y, y);
            p.max_y = std::max(p.max_y, y);
        } else {
            circle_started = 1;
        }
        p.shape.push_back(Vector{x, y, cmd::PD});
        // A shape that can no longer be a hole goes on as it comes: no outline waits in memory.
        if (circle_started == 1 || p.shape.size() > static_cast<size_t>(std::max<int16_t>(s_.circle_max_vectors, 0)))
            pass_shape_on();
        return;
    }
    // The next shape starts at a pen-up's point; any other command leaves the pen where it was.
    if (command == cmd::PU) {
        p.pen_x = x;
        p.pen_y = y;
    }
    end_circle_shape(p.pen_x, p.pen_y);
    if (command == cmd::PU) {
        buffer_vector_for_cross_removal(cmd::PU, x, y);
        // What follows a hole is a cross only when it starts at the hole.
        if (s_.remove_cross_in_drill == 1 && circle_vector_count >= 1 &&
            (std::llabs(int64_t{x} - p.last_x) > kCrossReach || std::llabs(int64_t{y} - p.last_y) > kCrossReach))
            circle_vector_count = -1;
    } else if ((command == cmd::SP && x == 0) || command == cmd::FeedG) {
        buffer_vector_for_cross_removal(cmd::SP, 0, 0);
    }
}

// The decision on the shape buffered: a hole (closed, small, of few vectors) becomes a punch
// with the punch tool; anything else goes on as it was drawn.
void Reader::end_circle_shape(int32_t next_start_x, int32_t next_start_y) {
    auto& p = punch;
    if (p.dist_x > 0 || p.dist_y > 0) circle_started = 1;
    const auto count = static_cast<int64_t>(p.shape.size());
    const bool hole = p.shape_passed_on == 0 && count >= 1 && count >= s_.circle_min_vectors &&
                      count <= s_.circle_max_vectors && circle_started != 1;
    if (!hole) {
        pass_shape_on();
    } else {
        if (s_.no_punch != 1) {
            const double cx = (static_cast<double>(p.max_x) - p.min_x) / 2 + p.min_x;
            const double cy = (static_cast<double>(p.max_y) - p.min_y) / 2 + p.min_y;
            buffer_vector_for_cross_removal(cmd::SP, 2, 0);
            buffer_vector_for_cross_removal(cmd::Punch, to_coord(cx), to_coord(cy));
            buffer_vector_for_cross_removal(cmd::SP, 1, 0);
        }
        circle_vector_count = s_.punch_cross_style == 0 ? 2 : -1;
    }
    p.shape.clear();
    p.shape_passed_on = 0;
    p.min_x = p.min_y = kNoBoxMin;
    p.max_x = p.max_y = 0;
    circle_started = 0;
    p.start_x = next_start_x;
    p.start_y = next_start_y;
}

// The shape as drawn, less the cross strokes still to be dropped after a hole.
void Reader::pass_shape_on() {
    auto& p = punch;
    for (const Vector& v : p.shape) {
        if (s_.remove_cross_in_drill == 1 && circle_vector_count >= 1)
            --circle_vector_count;
        else
            buffer_vector_for_cross_removal(v.command, v.x, v.y);
    }
    p.shape.clear();
    p.shape_passed_on = 1;
}

// Files of the PADS kind draw the cross before the circle: everything waits here until a punch,
// whose cross (the four vectors before the pen-up to the circle's start) becomes moves to that
// start, or until a pen is put away.
void Reader::buffer_vector_for_cross_removal(Cmd command, int32_t x, int32_t y) {
    if (s_.remove_cross_in_drill != 1 || s_.punch_cross_style != 1) {
        add_vector(command, x, y);
        return;
    }
    auto& buffer = punch.cross_buffer;
    const Vector v{x, y, command};
    if (static_cast<size_t>(cross_buffer_count) < buffer.size())
        buffer[static_cast<size_t>(cross_buffer_count)] = v;
    else
        buffer.push_back(v);
    ++cross_buffer_count;
    if (command == cmd::Punch) {
        const int32_t m = cross_buffer_count - 1;
        if (m >= 2) {
            const Vector start = buffer[static_cast<size_t>(m - 2)];
            for (int32_t k = 3; k <= 6 && m - k >= 0; ++k) buffer[static_cast<size_t>(m - k)] = {start.x, start.y, cmd::PU};
        }
        flush_cross_buffer();
    } else if (command == cmd::SP && x == 0) {
        flush_cross_buffer();
    }
}

void Reader::flush_cross_buffer() {
    const int32_t count = std::min(cross_buffer_count, static_cast<int32_t>(punch.cross_buffer.size()));
    cross_buffer_count = 0;
    for (int32_t i = 0; i < count; ++i) {
        const Vector v = punch.cross_buffer[static_cast<size_t>(i)];
        add_vector(v.command, v.x, v.y);
    }
}

// Something is drawn or stored that does not pass the detector: the shape buffered and the cross
// buffer go first, so that nothing is drawn out of its place.
void Reader::end_punch_shape() {
    if (!punch.shape.empty() || punch.shape_passed_on == 1) end_circle_shape(punch.pen_x, punch.pen_y);
    flush_cross_buffer();
}

// A file refused part-way leaves nothing held for the next one.
void Reader::discard_punch_buffers() {
    punch.held_pu_pending = 0;
    punch.shape.clear();
    punch.shape_passed_on = 0;
    cross_buffer_count = 0;
}

// The end of the file: the last piece is never left waiting.
void Reader::flush_punch_filters() {
    auto& p = punch;
    if (p.held_pu_pending == 1) {
        p.held_pu_pending = 0;
        detect_circle_punch(cmd::PU, p.held_pu_x, p.held_pu_y);
    }
    end_punch_shape();
}

}  // namespace plotfiles
