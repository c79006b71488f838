// HP-GL arcs (AA): an arc of less than a full turn is cut from the pen about its centre by its
// sweep; a full turn is a drill circle.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "plotfiles/reader.h"

namespace plotfiles {

namespace {
constexpr int kArcStep = 10;
// An arc's chords: 10 degrees unless the file gives its own, which is kept within these.
constexpr double kSmallestChord = 0.5, kLargestChord = 180;
}  // namespace

// AA of a full turn or more, or without its sweep, is a drill hole: a full circle about its centre
// through the pen, wherever the centre lies, drawn past the punch detection or punched as a CI of
// its size; the rest of a sweep beyond whole turns is then an arc from the pen, which leaves the pen
// where the file does. Less than a full turn is the arc the file draws.
void Reader::Make_drill_aa() {
    if (arc_number_unreadable == 1) {
        unreadable_arcs = true;
        return;
    }
    const bool swept = more_count >= 1;
    const double chord = more_count >= 2 ? more_numbers[1] : kArcStep;
    if (swept && std::fabs(more_numbers[0]) < 360) {
        draw_arc(more_numbers[0], chord);
        return;
    }
    go_back_to_outline();
    if (param_digit_seen != 1 || y_digit_seen != 1) return;  // no centre
    drill_circle_about_centre();
    const double rest = swept ? std::fmod(more_numbers[0], 360) : 0;
    if (rest != 0) draw_arc(rest, chord);
}

// The full turn from the pen about (n, m), its radius the distance across x.
void Reader::drill_circle_about_centre() {
    const int32_t sx = carried.drill_centre_x, sy = carried.drill_centre_y;
    int32_t cx = n(), cy = m();
    file_point_to_plotter(cx, cy);
    int64_t r = int64_t{cx} - sx;
    int start_angle = 270;
    if (r <= 0) {
        start_angle = 90;
        r = -r;
    }
    // A hole no larger than a CI the punch takes is punched as that CI is; the pen stays where the
    // file leaves it.
    if (punch_drill_circle(cx, cy, checked(r))) {
        filter_drill_cross(cmd::PU, sx, sy);
        return;
    }
    flush_punch_filters();
    add_vector(cmd::PD, sx, sy);
    chord_circle(cx, cy, checked(r), start_angle, kArcStep);
    add_vector(cmd::PD, sx, sy);
}

// The arc from the pen about (n, m), counter-clockwise for a positive sweep, in equal chords of at
// most the chord angle; the pen stays at its end. Its points are pen pairs of the file, so they
// take the road of every pen point: units, scale, offsets, cleaning, dashes and punches apply to
// them as to the lines round them. With the pen up only the arc's end is reached. The centre is
// absolute while relative moves are in force too, and the moves after the arc start from its end.
void Reader::draw_arc(double sweep, double chord) {
    const double scale = unit_scale * (s_.scale_plot == 1 ? s_.scale_factor : 1.0);
    const double cx = n(), cy = m();
    // The pen in the file's units: the point of the last pen move before its scaling and offset.
    const double sx = last_abs_x / scale, sy = last_abs_y / scale;
    const double radius = std::hypot(sx - cx, sy - cy);
    if (sweep == 0 || !std::isfinite(radius) || radius == 0) return;
    const bool cuts = pen_state == cmd::PD;
    chord = std::clamp(std::fabs(chord), kSmallestChord, kLargestChord);
    const int chords = cuts ? std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / chord - 1e-9))) : 1;
    const double start = std::atan2(sy - cy, sx - cx), turn = sweep * std::numbers::pi / 180;

    const auto mnemonic = carried.mnemonic;
    const int32_t keep_x = param_x, keep_y = param_y;
    const uint8_t keep_digits = param_digit_seen, keep_y_digits = y_digit_seen, relative = relative_mode;
    relative_mode = 0;
    carried.mnemonic = {'P', cuts ? 'D' : 'U'};
    for (int i = 1; i <= chords && !must_stop(); ++i) {
        const double a = start + turn * i / chords;
        param_x = to_coord(cx + radius * std::cos(a));
        param_y = to_coord(cy + radius * std::sin(a));
        param_digit_seen = y_digit_seen = 1;
        run_pen_command();
    }
    // What the cleaning holds back is absolute: it goes on before relative moves start again.
    if (relative == 1) end_held_run();
    relative_mode = relative;
    carried.mnemonic = mnemonic;
    param_x = keep_x;
    param_y = keep_y;
    param_digit_seen = keep_digits;
    y_digit_seen = keep_y_digits;
}

}  // namespace plotfiles
