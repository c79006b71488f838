// Punch and cross detection: pattern CAD systems mark a drill hole by drawing a small circle,
// often with a cross through or beside it. With "Substitute Punch for drill holes" on, a small
// closed pen-down shape becomes a punch marker between tool changes, and with "Remove cross in
// drill hole" on the cross strokes after the circle (StyleCad) or before it (PADS) are not cut.
#include <algorithm>
#include <cstdlib>

#include "plotfiles/reader.h"

namespace plotfiles {

namespace {
// An empty box: the first point of a shape sets both ends, wherever it lies.
constexpr int32_t kNoBoxMin = INT32_MAX;
constexpr int32_t kNoBoxMax = INT32_MIN;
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
    if (command == cmd::PD) release_held_pen_up();
    detect_circle_punch(command, x, y);
}

void Reader::release_held_pen_up() {
    auto& p = punch;
    if (p.held_pu_pending != 1) return;
    p.held_pu_pending = 0;
    detect_circle_punch(cmd::PU, p.held_pu_x, p.held_pu_y);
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
        // A shape that can no longer be a hole goes on as it comes: no outline waits in memory. A
        // single cut after a hole waits for its end, as it may be a stroke of the hole's cross.
        const bool may_be_cross = cross_strokes_pending() && p.shape.size() == 1;
        if (!may_be_cross &&
            (circle_started == 1 || p.shape.size() > static_cast<size_t>(std::max<int16_t>(s_.circle_max_vectors, 0))))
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
        if (cross_strokes_pending()) drop_cross_stroke();
        pass_shape_on();
    } else {
        const double cx = (static_cast<double>(p.max_x) - p.min_x) / 2 + p.min_x;
        const double cy = (static_cast<double>(p.max_y) - p.min_y) / 2 + p.min_y;
        punch_hole(to_coord(cx), to_coord(cy), std::min(int64_t{p.max_x} - p.min_x, int64_t{p.max_y} - p.min_y));
    }
    p.shape.clear();
    p.shape_passed_on = 0;
    p.min_x = p.min_y = kNoBoxMin;
    p.max_x = p.max_y = kNoBoxMax;
    circle_started = 0;
    p.start_x = next_start_x;
    p.start_y = next_start_y;
}

// A hole of the given size (the smaller side of its box) at (cx, cy) becomes a punch with the
// punch tool; the strokes of its cross may follow (StyleCad) or came before it (PADS).
void Reader::punch_hole(int32_t cx, int32_t cy, int64_t size) {
    auto& p = punch;
    p.hole_x = cx;
    p.hole_y = cy;
    p.hole_size = size;
    if (s_.no_punch != 1) {
        buffer_vector_for_cross_removal(cmd::SP, 2, 0);
        buffer_vector_for_cross_removal(cmd::Punch, cx, cy);
        buffer_vector_for_cross_removal(cmd::SP, 1, 0);
    }
    circle_vector_count = s_.punch_cross_style == 0 ? 2 : -1;
}

// A drill circle drawn by a command (CI, a DMPL circle, a Gerber drill code) is a hole already:
// punched at its centre when it is no larger than a hole found in a drawn shape, with its cross
// looked for as after such a hole. False when it is to be drawn.
bool Reader::punch_drill_circle(int32_t cx, int32_t cy, int32_t radius) {
    if (s_.substitute_punch != 1 || radius <= 0 || 2 * int64_t{radius} > int64_t{s_.circle_max_diameter} * 40)
        return false;
    auto& p = punch;
    release_held_pen_up();  // the pen goes to the hole first
    p.last_x = cx;  // its cross starts near the hole
    p.last_y = cy;
    punch_hole(cx, cy, 2 * int64_t{radius});
    return true;
}

// After a hole of the StyleCad kind its cross may still come: the next strokes that start near it.
bool Reader::cross_strokes_pending() const { return s_.remove_cross_in_drill == 1 && circle_vector_count >= 1; }

// The stroke buffered after a hole is left uncut when it is a stroke of the hole's cross; any
// other stroke ends the cross.
void Reader::drop_cross_stroke() {
    auto& p = punch;
    if (p.shape_passed_on == 0 && p.shape.size() == 1 &&
        is_cross_stroke(p.start_x, p.start_y, p.shape[0].x, p.shape[0].y)) {
        p.shape.clear();
        --circle_vector_count;
    } else if (!p.shape.empty() || p.shape_passed_on == 1) {
        circle_vector_count = -1;
    }
}

// One cut of the last hole's cross: through the hole's centre or ending there (within an eighth
// of the hole's size, as a drawn circle's box centre lies off the true one), and with both ends
// within a cross's reach of the centre.
bool Reader::is_cross_stroke(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    const auto& p = punch;
    auto near_centre = [&p](int32_t x, int32_t y) {
        return std::llabs(int64_t{x} - p.hole_x) <= kCrossReach && std::llabs(int64_t{y} - p.hole_y) <= kCrossReach;
    };
    if (!near_centre(x1, y1) || !near_centre(x2, y2)) return false;
    const double ax = static_cast<double>(int64_t{x1} - p.hole_x), ay = static_cast<double>(int64_t{y1} - p.hole_y);
    const double dx = static_cast<double>(int64_t{x2} - x1), dy = static_cast<double>(int64_t{y2} - y1);
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(-(ax * dx + ay * dy) / length2, 0.0, 1.0) : 0.0;
    const double ox = ax + t * dx, oy = ay + t * dy;
    const double tolerance = std::max(1.0, static_cast<double>(p.hole_size) / 8);
    return ox * ox + oy * oy <= tolerance * tolerance;
}

void Reader::pass_shape_on() {
    auto& p = punch;
    for (const Vector& v : p.shape) buffer_vector_for_cross_removal(v.command, v.x, v.y);
    p.shape.clear();
    p.shape_passed_on = 1;
}

// Files of the PADS kind draw the cross before the circle: everything waits here until a punch,
// whose cross (the two strokes before the pen-up to the circle's start) becomes moves to that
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
        const auto m = static_cast<size_t>(cross_buffer_count - 1);
        if (m >= 6 && cross_before_hole(buffer, m)) {
            const Vector start = buffer[m - 2];
            for (size_t k = 3; k <= 6; ++k) buffer[m - k] = {start.x, start.y, cmd::PU};
        }
        flush_cross_buffer();
    } else if (command == cmd::SP && x == 0) {
        flush_cross_buffer();
    }
}

// The four vectors before the pen-up to the circle's start of the punch at m are the hole's cross:
// two strokes of one cut each, both of them cross strokes of that hole.
bool Reader::cross_before_hole(const std::vector<Vector>& buffer, size_t m) const {
    const Vector& a = buffer[m - 6];
    const Vector& b = buffer[m - 5];
    const Vector& c = buffer[m - 4];
    const Vector& d = buffer[m - 3];
    return buffer[m - 2].command == cmd::PU && a.command == cmd::PU && b.command == cmd::PD &&
           c.command == cmd::PU && d.command == cmd::PD && is_cross_stroke(a.x, a.y, b.x, b.y) &&
           is_cross_stroke(c.x, c.y, d.x, d.y);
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

// Everything the filters hold goes on: at the end of the file, where the last piece is never left
// waiting, and before a circle drawn past them, which starts where the pen-up before it went.
void Reader::flush_punch_filters() {
    release_held_pen_up();
    end_punch_shape();
}

}  // namespace plotfiles
