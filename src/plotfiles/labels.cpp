// Labels: text of a plot file drawn as pen strokes in the stroke font. A label is placed once by
// its origin code (LO) and direction (DI), then each character is drawn and the start moves on.
#include <cmath>

#include "plotfiles/reader.h"
#include "plotfiles/stroke_font.h"

namespace plotfiles {

namespace {
constexpr int kCellSteps = 6;     // one character cell of the layout, in grid steps
constexpr int kAdvanceSteps = 5;  // what one character moves the start on
constexpr int kLineFeedSteps = 12;
constexpr int kLowerCaseDrop = -2;  // lower-case glyphs have their baseline two steps up
constexpr double kSteepDirection = 32000;  // the turn of a DI straight up or down
}  // namespace

void Reader::layout_label_char() {
    const double run = di_run, rise = di_rise;
    if (run > 0 && rise == 0)
        label_direction = 0;
    else if (run < 0 && rise == 0)
        label_direction = 180;
    else if (run == 0 && rise > 0)
        label_direction = 90;
    else if (run == 0 && rise < 0)
        label_direction = 270;
    else
        label_direction = 45;
    if (s_.text_height >= 1) {
        char_height = to_coord(s_.text_height * 40 / 6.0);
        char_width = to_coord(s_.text_height * 30 / 6.0);
    }
    const int64_t cell_w = int64_t{kCellSteps} * char_width, cell_h = int64_t{kCellSteps} * char_height;
    int64_t dx = 0, dy = 0;
    if (label_origin >= 4 && label_origin <= 6) {
        dx = (label_count * cell_w - 2 * int64_t{char_width}) / 2;
        dy = label_origin == 5 ? cell_h / 2 : label_origin == 6 ? cell_h : 0;
    } else {
        dy = label_origin == 2 ? cell_h / 2 : label_origin == 3 ? cell_h : 0;
    }
    // The start is turned with the text. The anchor the start comes from has the queue's merge
    // offsets taken off already, and the road into the store adds them back: nothing of the merge
    // is added here.
    int64_t x = label_start_x, y = label_start_y;
    switch (label_direction) {
    case 0:
        x -= dx, y -= dy;
        break;
    case 90:
        x += dy, y -= dx;
        break;
    case 180:
        x += dx, y += dy;
        break;
    case 270:
        x -= dy, y += dx;
        break;
    default:
        break;
    }
    label_start_x = checked(x);
    label_start_y = checked(y);
}

void Reader::draw_label_text(std::string_view text) {
    for (char c : text) draw_label_char(c);
}

void Reader::draw_label_char(char c) {
    if (c == '}') c = ')';
    if (c == '{') c = '(';
    const int code = static_cast<unsigned char>(c);
    if (!has_glyph(code)) {
        if (code == '\n') label_line_feed();
        if (code == '\r') label_carriage_return();
        return;
    }
    // On a grid of no size (a DXF text of no height) every stroke is one point, a plunge of the knife.
    if (char_width == 0 && char_height == 0) return;
    // A DI direction turns the glyph about the anchor from the nearest of the four directions.
    double turn = 0;
    if (label_direction_set == 1) {
        const double run = di_run, rise = di_rise;
        if (std::abs(run) > std::abs(rise)) {
            turn = rise / run;
            label_direction = run > 0 ? 0 : 180;
        } else {
            turn = rise == 0 ? kSteepDirection : run / rise;
            label_direction = rise > 0 ? 90 : 270;
        }
    }
    const int shift = code >= 'a' && code <= 'z' ? kLowerCaseDrop : 0;
    const int64_t sx = label_start_x, sy = label_start_y, w = char_width, h = char_height;
    // The label starts at the pen, which the marker offset has moved; the extents are the drawing's
    // own, as a point's are, without it.
    const Offset offset = marker_offset();
    for (const GlyphPoint& p : glyph_points(code)) {
        const int64_t gx = p.x, gy = p.y + shift;
        int64_t x, y;
        switch (label_direction) {
        case 90:
            x = sx - h * gy, y = sy + w * gx;
            break;
        case 180:
            x = sx - w * gx, y = sy + 6 - h * gy;
            break;
        case 270:
            x = sx + h * gy, y = sy + 6 - w * gx;
            break;
        default:
            x = sx + w * gx, y = sy + h * gy;
            break;
        }
        int32_t px = checked(x), py = checked(y);
        if (turn != 0) {
            const double ax = px, ay = py;
            const double along = turn * (ay - label_anchor_y), across = turn * (ax - label_anchor_x);
            const bool level = label_direction == 0 || label_direction == 180;
            px = to_coord(level ? ax - along : ax + along);
            py = to_coord(level ? ay + across : ay - across);
        }
        label_extent_x = std::max(label_extent_x, checked(px - offset.x));
        label_extent_y = std::max(label_extent_y, checked(py - offset.y));
        add_vector(p.pen_down ? cmd::PD : cmd::PU, px, py);
        if (must_stop()) return;
    }
    const int64_t advance = int64_t{kAdvanceSteps} * char_width;
    switch (label_direction) {
    case 90:
        label_start_y = checked(sy + advance);
        break;
    case 180:
        label_start_x = checked(sx - advance);
        break;
    case 270:
        label_start_y = checked(sy - advance);
        break;
    default:
        label_start_x = checked(sx + advance);
        break;
    }
}

void Reader::label_line_feed() {
    const int64_t d = int64_t{kLineFeedSteps} * char_height;
    switch (label_direction) {
    case 90:
        label_start_x = checked(label_start_x + d);
        break;
    case 180:
        label_start_y = checked(label_start_y + d);
        break;
    case 270:
        label_start_x = checked(label_start_x - d);
        break;
    default:
        label_start_y = checked(label_start_y - d);
        break;
    }
}

void Reader::label_carriage_return() {
    if (label_direction == 90 || label_direction == 270)
        label_start_y = label_anchor_y;
    else
        label_start_x = label_anchor_x;
}

}  // namespace plotfiles
