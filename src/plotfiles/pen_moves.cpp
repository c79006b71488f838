// Pen moves: every coordinate pair of a pen command is cleaned (very close points, knife lifts,
// Point Removal or redundant points), turned into plotter units, scaled, made absolute, shifted by
// the marker offset and handed on to the road into the store. The drawing's extents are kept here.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/convert.h"
#include "plotfiles/reader.h"

namespace plotfiles {

namespace {
constexpr double kPi = 3.1415926;  // the program's own value, kept so that angles match
// The empty box of a PADS hole: its first point sets both ends, wherever it lies.
constexpr int32_t kNoBoxMin = INT32_MAX;
constexpr int32_t kNoBoxMax = INT32_MIN;
// The reference of the cleaning when no point is known: no pair read can lie there, its numbers
// stopping at nine digits.
constexpr int32_t kNoPoint = INT32_MIN;
}  // namespace

void Reader::run_pen_command() {
    // An x without its y at the end of a command ("PD4000,0,4000;", or a file cut off after
    // "PD4000") is no point: drawn to y = 0 it would be a cut across the piece. The command is
    // read as one without numbers.
    if (param_digit_seen == 1 && y_digit_seen == 0) {
        param_x = previous_param_x;
        param_y = previous_param_y;
        param_digit_seen = 0;
    }
    if (s_.remove_line_notch == 1)
        notch_pipeline_step();
    else
        process_coordinate_pair();
}

// Decided once per file from the settings, which no command of the file changes.
void Reader::decide_roads() {
    plain_pairs_ = fast_roads && s_.remove_line_notch != 1 && s_.very_close_removal != 1 &&
                   s_.knife_lift_remove != 1 && s_.point_removal != 1 && s_.redundant_points_remove != 1;
    plain_road_ = fast_roads && s_.scale_plot != 1 && s_.marker_offset_x == 0 && s_.marker_offset_y == 0 &&
                  pads_text_punch != 1 && s_.substitute_punch == 0 && s_.change_drill_tool == 0 &&
                  s_.display_tool_only == 0 && s_.merge_nest != 1 && s_.split_marker != 1 && merge_pass == 1;
}

// What add_plot_point does with a point of a file whose road is plain (no offset, punch, drill
// tool, tool filter, merge or split), drawn with a solid line.
inline void Reader::add_plain_point() {
    auto& c = carried;
    if (unit_scale != 1.0) scale_point(param_x, param_y);  // the user scale is off
    update_position_and_extents();
    c.dash_last_x = param_x;
    c.dash_last_y = param_y;
    c.drill_shape_skip = 0;
    c.sp3_punch_made = 0;
    add_vector(pen_state, param_x, param_y);
    if (c.mnemonic[0] == 'P') {
        label_anchor_x = param_x;
        label_anchor_y = param_y;
        label_origin_set = 0;
    }
    c.drill_centre_x = param_x;
    c.drill_centre_y = param_y;
}

// A pair of a plain PU or PD list when no cleaning is on: what process_coordinate_pair does then.
void Reader::pen_pair_step() {
    auto& c = carried;
    const int32_t x = param_x, y = param_y;
    if (plain_road_ && line_type == 0) {
        pen_state = c.mnemonic[1] == 'U' ? cmd::PU : cmd::PD;
        add_plain_point();
    } else {
        plain_pen_step(c.mnemonic[1]);
    }
    c.removal_ref_x = x;
    c.removal_ref_y = y;
}

void Reader::process_coordinate_pair() {
    auto& c = carried;
    char letter = c.mnemonic[1];
    const bool relative = letter == 'R' || (relative_mode == 1 && (letter == 'U' || letter == 'D'));
    if (relative || param_digit_seen != 1) {
        pass_uncleaned(letter, relative);
        return;
    }
    const int32_t d = s_.very_close_distance;
    if (s_.very_close_removal == 1 && std::llabs(static_cast<int64_t>(param_x) - c.removal_ref_x) < d &&
        std::llabs(static_cast<int64_t>(param_y) - c.removal_ref_y) < d) {
        param_x = c.removal_ref_x;
        param_y = c.removal_ref_y;
    }
    // A lift to the point where the cut ended becomes a zero-length cut: the knife stays down.
    bool lift_dropped = false;
    if (s_.knife_lift_remove == 1) {
        if (letter == 'U' && c.lift_ref_letter == 'D' && param_x == c.lift_ref_x && param_y == c.lift_ref_y) {
            letter = 'D';
            lift_dropped = true;
        }
        c.lift_ref_x = param_x;
        c.lift_ref_y = param_y;
        c.lift_ref_letter = letter;
    }
    const int32_t x = param_x, y = param_y;
    if (s_.point_removal == 1 && c.current_pen < 3) {
        point_removal_step(letter);
    } else if (s_.redundant_points_remove == 1) {
        redundant_removal_step(letter);
    } else {
        plain_pen_step(letter);
    }
    // Only that one point stays down: the file lifted the pen, so the moves after it are moves,
    // not cuts.
    if (lift_dropped) pen_state = cmd::PU;
    c.removal_ref_x = x;
    c.removal_ref_y = y;
}

// Pairs that are no point of the drawing are not cleaned. A pen command without numbers only
// sets the pen (a bare "PU;" stays a lift: taken for a lift back to where a cut ended, it would
// leave the knife down for the moves after it). A relative pair is an offset from the pen:
// snapping, comparing or dropping it would shift everything drawn after it, so what was held
// back is drawn first and the cleaning starts again from no known point.
void Reader::pass_uncleaned(char letter, bool relative) {
    auto& c = carried;
    if (relative) {
        const uint8_t digits = param_digit_seen;
        flush_held_points();
        param_digit_seen = digits;  // an offset without numbers moves nowhere
        c.removal_run_count = 0;
        plain_pen_step(letter);
        c.removal_ref_x = c.removal_ref_y = kNoPoint;
        c.redundant_held_x = c.redundant_held_y = kNoPoint;
        c.lift_ref_letter = 0;
        return;
    }
    if (letter != 'D') {
        c.removal_run_count = 0;
        flush_held_points();
    }
    plain_pen_step(letter);
}

// U and D set the pen, A and R absolute or relative moves; other letters add nothing.
void Reader::plain_pen_step(char letter) {
    if (letter == 'U' || letter == 'D') {
        pen_state = letter == 'U' ? cmd::PU : cmd::PD;
        add_plot_point();
    } else if (letter == 'A' || letter == 'R') {
        relative_mode = letter == 'R';
        add_plot_point();
    }
}

void Reader::point_removal_step(char letter) {
    auto& c = carried;
    if (letter == 'D') {
        pen_state = cmd::PD;  // the pen is down from here, whether or not this point is held back
        ++c.removal_run_count;
        c.removal_dx = static_cast<int64_t>(param_x) - c.removal_ref_x;
        c.removal_dy = static_cast<int64_t>(param_y) - c.removal_ref_y;
        const double dx = static_cast<double>(c.removal_dx), dy = static_cast<double>(c.removal_dy);
        const double length = std::sqrt(dx * dx + dy * dy);
        c.removal_accum = static_cast<int64_t>(platform::round_half_even(static_cast<double>(c.removal_accum) + length));
        compute_vector_angle();
        if (c.removal_held == 1 && c.turn_angle > s_.point_removal_angle_limit) {
            // The path turns at the point held back: it is put back.
            pen_state = cmd::PD;
            param_digit_seen = 1;
            c.redundant_held_x = c.removal_ref_x;
            c.redundant_held_y = c.removal_ref_y;
            add_pen_down_point();
        }
        if (c.removal_accum <= s_.point_removal_distance && c.removal_run_count >= 3) {
            c.removal_held = 1;
        } else {
            pen_state = cmd::PD;
            add_plot_point();
            c.removal_accum = 0;
            c.removal_held = 0;
        }
        return;
    }
    c.removal_run_count = 0;
    flush_removal_held();
    plain_pen_step(letter);
}

// The last point held back by Point Removal is plotted before any other pair and at the end of
// the file, so that no segment goes missing.
void Reader::flush_removal_held() {
    auto& c = carried;
    if (c.removal_accum > 0) {
        param_digit_seen = 1;
        c.redundant_held_x = c.removal_ref_x;
        c.redundant_held_y = c.removal_ref_y;
        add_pen_down_point();
    }
    c.removal_accum = 0;
    c.removal_held = 0;
}

void Reader::compute_vector_angle() {
    auto& c = carried;
    const double ax = std::fabs(static_cast<double>(c.removal_dx));
    const double ay = std::fabs(static_cast<double>(c.removal_dy));
    int a = 90;
    if (ax != 0 && ay / ax <= 32) a = static_cast<int>(platform::round_half_even(std::atan(ay / ax) * 180 / kPi));
    const int64_t dx = c.removal_dx, dy = c.removal_dy;
    int direction = a;
    if (dx < 0 && dy >= 1)
        direction = 180 - a;
    else if (dx <= 0 && dy <= 0)
        direction = 180 + a;
    else if (dx >= 1 && dy < 0)
        direction = 360 - a;
    int turn = std::abs(direction - c.vector_direction);
    if (turn > 180) turn = 360 - turn;
    c.turn_angle = static_cast<int16_t>(turn);
    c.vector_direction = static_cast<int16_t>(direction);
}

// Interior points of runs along one x or one y are held back; the end of a run is plotted when
// the run breaks or turns back along its own line. The point held back is never lost: any other
// pair (a pen-up, an absolute or relative move ...) and the end of the file plot it first, and the
// run ends there.
void Reader::redundant_removal_step(char letter) {
    auto& c = carried;
    int16_t& sx = c.redundant_state_x;
    int16_t& sy = c.redundant_state_y;
    const int32_t x = param_x, y = param_y;
    if (letter == 'D') {
        pen_state = cmd::PD;
        track_run(sx, sy, c.redundant_way_x, c.redundant_held_x, x, int64_t{y} - c.redundant_held_y);
        track_run(sy, sx, c.redundant_way_y, c.redundant_held_y, y, int64_t{x} - c.redundant_held_x);
        if (sx == 0 && sy == 0) add_plot_point();
        c.redundant_pending = sx != 0 || sy != 0;
    } else {
        flush_redundant_held();
        plain_pen_step(letter);
    }
    c.redundant_held_x = x;
    c.redundant_held_y = y;
}

// One axis of a run: its state goes 1 at the first point on the held point's line and 2 while the
// run goes on along it; a point off the line ends the run and plots the held point. A step back
// along the line makes the held point a turning point: it is plotted, and a new run starts there.
// `way` is the direction of the run's last step along the line (`step`), 0 while it has none.
void Reader::track_run(int16_t& state, int16_t& other_state, int8_t& way, int32_t held, int32_t value,
                       int64_t step) {
    const int8_t step_way = static_cast<int8_t>((step > 0) - (step < 0));
    if (state == 0) {
        if (held == value) {
            state = 1;
            way = step_way;
        }
    } else if (held == value) {
        if (step_way != 0 && way != 0 && step_way != way) {
            emit_held_point();
            state = 1;
        } else {
            state = 2;
        }
        if (step_way != 0) way = step_way;
        other_state = 0;
    } else {
        if (other_state < 2) emit_held_point();
        state = 0;
    }
}

void Reader::flush_redundant_held() {
    if (carried.redundant_pending == 1) emit_held_point();
    carried.redundant_state_x = carried.redundant_state_y = 0;
}

void Reader::emit_held_point() {
    param_digit_seen = 1;
    add_pen_down_point();
    carried.redundant_pending = 0;
}

void Reader::add_pen_down_point() {
    const int32_t keep_x = param_x, keep_y = param_y;
    const Cmd keep_state = pen_state;
    param_x = carried.redundant_held_x;
    param_y = carried.redundant_held_y;
    pen_state = cmd::PD;
    add_plot_point();
    // The pen is at the held point now, whatever the command that had it plotted: a label after it
    // starts there.
    label_anchor_x = param_x;
    label_anchor_y = param_y;
    label_origin_set = 0;
    param_x = keep_x;
    param_y = keep_y;
    pen_state = keep_state;
}

void Reader::flush_held_points() {
    flush_removal_held();
    flush_redundant_held();
}

// A command that is no pen move ends the run of points: what the notch line, the cleaning and the
// punch detection hold back is plotted now, and the command keeps its own numbers.
void Reader::end_held_run() {
    const uint8_t digits = param_digit_seen;
    drain_notch_line();
    flush_held_points();
    end_punch_shape();
    param_digit_seen = digits;
}

void Reader::add_plot_point() {
    auto& c = carried;
    const bool adds_point = param_digit_seen == 1 || file_language == 2;
    if (adds_point && plain_road_ && line_type == 0) {
        add_plain_point();
        return;
    }
    if (adds_point) {
        scale_point(param_x, param_y);
        update_position_and_extents();
        offset_point(param_x, param_y);
        if (line_type > 0 && s_.line_type_gap > 0 && s_.line_type_length > 0 &&
            (param_x != c.dash_last_x || param_y != c.dash_last_y))
            expand_dashed_line(param_x, param_y, c.dash_last_x, c.dash_last_y);
        c.dash_last_x = param_x;
        c.dash_last_y = param_y;
        if (s_.change_drill_tool == 0) c.drill_shape_skip = 0;
        route_point();
    }
    // Labels start at the pen; like the point, their strokes get the merge offsets on the road.
    if (c.mnemonic[0] == 'P') {
        label_anchor_x = param_x;
        label_anchor_y = param_y;
        label_origin_set = 0;
    }
    if (s_.change_drill_tool == 1) drill_tool_step();
    // The pen position, where a circle is centred and an arc starts, whatever the drill tool.
    if (adds_point) {
        c.drill_centre_x = param_x;
        c.drill_centre_y = param_y;
    }
}

void Reader::scale_point(int32_t& x, int32_t& y) {
    if (unit_scale != 1.0) {
        x = to_coord(x * unit_scale);
        y = to_coord(y * unit_scale);
    }
    user_scale_point(x, y);
}

void Reader::user_scale_point(int32_t& x, int32_t& y) {
    if (s_.scale_plot == 1) {
        x = to_coord(x * s_.scale_factor);
        y = to_coord(y * s_.scale_factor);
    }
}

void Reader::offset_point(int32_t& x, int32_t& y) {
    const Offset offset = marker_offset();
    if (s_.marker_offset_x != 0) x = checked(x + offset.x);
    if (s_.marker_offset_y != 0) y = checked(y + offset.y);
}

// With the sensor the offset counts from its marks; an offset of 0 moves nothing either way.
Reader::Offset Reader::marker_offset() const {
    const int64_t mark_x = s_.use_sensor == 1 ? s_.sensor_mark_1 : 0;
    const int64_t mark_y = s_.use_sensor == 1 ? s_.sensor_mark_2 : 0;
    return {s_.marker_offset_x != 0 ? (s_.marker_offset_x - mark_x) * 40 : 0,
            s_.marker_offset_y != 0 ? (s_.marker_offset_y - mark_y) * 40 : 0};
}

// A split marker spans what its halves take, the gap between them counted. Down the page it is
// laid out from the marker offset, which moves it as it moves a plain marker. Across the page the
// split falls where the offset put the marker: the halves lie from 0 with the offset in them.
Reader::Placement Reader::placement() const {
    const Offset offset = marker_offset();
    if (split_laid_out == 1) return {int64_t{split_reach_x} - offset.x, split_reach_y, offset.x, 0};
    return {total_extent_x, total_extent_y, offset.x, offset.y};
}

// A dash is a piece of the line it cuts up: it goes where that line goes. In the PADS text mode
// nothing drawn is kept, and pen-3 lines are punched, not drawn.
void Reader::route_dash_piece(Cmd command, int32_t x, int32_t y) {
    auto& c = carried;
    if (pads_text_punch == 1 || c.drill_shape_skip == 1 || (s_.substitute_punch == 2 && c.current_pen == 3)) return;
    if (s_.substitute_punch == 1)
        filter_drill_cross(command, x, y);
    else if (shows_current_pen())
        add_vector(command, x, y);
}

bool Reader::shows_current_pen() const {
    return s_.display_tool_only == 0 || s_.display_tool_only == carried.current_pen;
}

// Where the point goes: punch markers in place of shapes, or the drawn Vector.
void Reader::route_point() {
    auto& c = carried;
    const char letter = c.mnemonic[1];
    if (pads_text_punch == 1) {
        if (letter == 'D') {
            ++c.pads_count;
            c.pads_min_x = std::min(c.pads_min_x, param_x);
            c.pads_max_x = std::max(c.pads_max_x, param_x);
            c.pads_min_y = std::min(c.pads_min_y, param_y);
            c.pads_max_y = std::max(c.pads_max_y, param_y);
        } else if (letter == 'U') {
            if (c.pads_count == 8 && param_x == c.pads_start_x && param_y == c.pads_start_y) {
                const double cx = (static_cast<double>(c.pads_max_x) - c.pads_min_x) / 2 + c.pads_min_x;
                const double cy = (static_cast<double>(c.pads_max_y) - c.pads_min_y) / 2 + c.pads_min_y;
                add_vector(cmd::Punch, to_coord(cx), to_coord(cy));
            }
            c.pads_min_x = c.pads_min_y = kNoBoxMin;
            c.pads_max_x = c.pads_max_y = kNoBoxMax;
            c.pads_start_x = param_x;
            c.pads_start_y = param_y;
            c.pads_count = 0;
        }
    } else if (s_.substitute_punch == 1) {
        filter_drill_cross(pen_state, param_x, param_y);
        // A Gerber punch is a punch already: it ends the shape before it and is kept.
        if (pen_state == cmd::Punch) {
            flush_cross_buffer();
            add_vector(cmd::Punch, param_x, param_y);
        }
    } else if (c.drill_shape_skip == 1) {
    } else if (s_.substitute_punch == 2 && c.current_pen == 3) {
        if (pen_state == cmd::PU) c.sp3_punch_made = 0;
        if (c.sp3_punch_made == 0 && s_.no_punch != 1) add_vector(cmd::Punch, checked(param_x - 15LL), param_y);
        c.sp3_punch_made = 1;
    } else {
        c.sp3_punch_made = 0;
        if (shows_current_pen()) add_vector(pen_state, param_x, param_y);
    }
}

void Reader::drill_tool_step() {
    auto& c = carried;
    const char letter = c.mnemonic[1];
    if (letter == 'U') {
        if (c.drill_pen == 1 && c.drill_start_pending == 1) store_command(cmd::SP, 1);
        c.drill_start_pending = 0;
        c.drill_shape_skip = 0;
        add_vector(pen_state, param_x, param_y);
    } else if (letter == 'D' && c.drill_start_pending == 1) {
        c.drill_start_pending = 0;
        if (s_.drill_hole_size > 0) {
            make_drill_sp();
            store_command(cmd::SP, 2);
            add_vector(cmd::PU, param_x, param_y);
            c.drill_shape_skip = 1;
            store_command(cmd::SP, 3);
        }
    }
}

void Reader::update_position_and_extents() {
    if (relative_mode == 1) {
        param_x = checked(static_cast<int64_t>(param_x) + last_abs_x);
        param_y = checked(static_cast<int64_t>(param_y) + last_abs_y);
    }
    last_abs_x = param_x;
    last_abs_y = param_y;
    raise_extents(param_x, param_y);
}

void Reader::raise_extents(int32_t x, int32_t y) {
    auto& c = carried;
    const int32_t t = std::max(x, label_extent_x);
    // Without an advance or a file unit the sums are the point's own x.
    if (t > advance_extent_x) {
        advance_extent_x = t;
        total_extent_x = advance_offset == 0 ? t : to_coord(t + advance_offset * unit_scale);
    }
    if (t > file_extent_x) {
        file_extent_x = t;
        if (c.input_window_on != 1) c.display_extent_x = unit_scale == 1.0 ? t : to_coord(t * unit_scale);
    }
    total_extent_y = std::max({total_extent_y, y, label_extent_y});
}

}  // namespace plotfiles
