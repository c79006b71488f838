// Drill holes and circles: HP-GL CI, DMPL circles and Gerber drill codes are drawn as short strokes,
// a polygon of chords on the cutters and a diamond with a cross on the pen plotters.
#include <cmath>

#include "core/settings.h"
#include "platform/convert.h"
#include "plotfiles/reader.h"

namespace plotfiles {

namespace {
constexpr double kDrillPi = 3.141593;  // the program's own value, kept so that the chords match
constexpr int kStartAngle = 90;
constexpr int16_t kDefaultDrillHole = 3;  // mm, taken when the size is 0

int32_t chord_offset(double trig, int32_t radius) {
    return static_cast<int32_t>(platform::round_half_even(trig * radius));
}
}  // namespace

Reader::ChordEnd Reader::chord_circle(int32_t cx, int32_t cy, int32_t radius, int start_angle, int step) {
    ChordEnd end{cx, cy};
    int a = start_angle;
    for (int i = 0; i < 360 / step; ++i) {
        a += step;
        if (a > 360) a = 0;
        const double angle = a * kDrillPi / 180;
        end = {checked(int64_t{cx} + chord_offset(std::sin(angle), radius)),
               checked(int64_t{cy} + chord_offset(std::cos(angle), radius))};
        add_vector(cmd::PD, end.x, end.y);
    }
    return end;
}

int Reader::drill_chord_step() const { return s_.drill_hole_size >= 10 ? 10 : 20; }

int32_t Reader::drill_radius() const { return int32_t{s_.drill_hole_size} * 20; }

void Reader::file_point_to_plotter(int32_t& x, int32_t& y) {
    scale_point(x, y);
    offset_point(x, y);
}

// A CI, or a DMPL circle, without its radius draws nothing: the numbers of the command before it are
// no radius.
void Reader::Make_drill() {
    if (file_language != 2 && param_digit_seen != 1) return;
    if (s_.drill_hole_size == 0) cfg().drill_hole_size = kDefaultDrillHole;
    end_punch_shape();  // a Gerber hole needs no command before it to end the shape it follows
    show_info(InfoLabel::Drill, "Internal");
    int32_t r = 0, cx = 0, cy = 0;
    switch (file_language) {
    case 2:  // Gerber: the hole of the set size at the block's point
        r = drill_radius();
        cx = gerber_x, cy = gerber_y;
        file_point_to_plotter(cx, cy);
        break;
    case 1:  // DMPL: the circle's own radius about its centre
        r = to_coord(param_x * unit_scale);
        cx = dmpl_circle_x, cy = dmpl_circle_y;
        file_point_to_plotter(cx, cy);
        break;
    default:  // HP-GL: the CI radius about the pen position
        r = param_x;
        cx = carried.drill_centre_x, cy = carried.drill_centre_y;
        break;
    }
    if (punch_drill_circle(cx, cy, r)) return;
    flush_punch_filters();
    if (s_.plotter_model == 5 || s_.plotter_model == 6) {
        add_vector(cmd::PU, checked(int64_t{cx} + r), cy);
        chord_circle(cx, cy, r, kStartAngle, drill_chord_step());
        add_vector(cmd::PD, checked(int64_t{cx} + r), cy);
        add_vector(cmd::PU, cx, cy);
        return;
    }
    const int64_t d = 2 * int64_t{r};
    auto at = [this, cx, cy](Cmd command, int64_t dx, int64_t dy) {
        add_vector(command, checked(cx + dx), checked(cy + dy));
    };
    at(cmd::PU, r, 0);
    at(cmd::PD, 0, r);
    at(cmd::PD, -int64_t{r}, 0);
    at(cmd::PD, 0, -int64_t{r});
    at(cmd::PD, r, 0);
    at(cmd::PU, d, 0);
    at(cmd::PD, -d, 0);
    at(cmd::PU, 0, d);
    at(cmd::PD, 0, -d);
    at(cmd::PU, 0, -d);
    at(cmd::PU, 0, 0);  // the pen is left at the centre, as the file leaves it
}

void Reader::make_drill_sp() {
    show_info(InfoLabel::Drill, "Internal");
    const int32_t r = drill_radius(), cx = carried.drill_centre_x, cy = carried.drill_centre_y;
    store_command(cmd::SP, 2);
    add_vector(cmd::PU, checked(int64_t{cx} + r), cy);
    const ChordEnd last = chord_circle(cx, cy, r, kStartAngle, drill_chord_step());
    add_vector(cmd::PD, checked(int64_t{cx} + r), cy);
    add_vector(cmd::PU, last.x, last.y);
}

}  // namespace plotfiles
