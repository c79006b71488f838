/*
 * Records drawing calls as DrawOp entries in scale units and tells the front end through notify
 * when there is something to paint. add is the one path for lines, boxes and points: it stamps the
 * current draw width on each op and sends no further notice until painted() clears paint_pending_.
 * Changes to the whole picture (clear, background, reset to design) go through changed_whole,
 * which bumps generation_ so a painter starts over. Scale and size changes bump generation_
 * without a notice. The to_px and from_px pairs use the scale, or plain pixels when its width or
 * height is 0.
 */
#include "platform/drawing.h"

#include <algorithm>

#include "platform/controls.h"

namespace platform {

DrawingSurface::DrawingSurface(Form* f, std::string name) : Control(f, nullptr, std::move(name), ControlKind::DrawingSurface) {}
DrawingSurface::DrawingSurface(Frame& fr, std::string name)
    : Control(&fr.form(), &fr, std::move(name), ControlKind::DrawingSurface) {}

void DrawingSurface::capture_design() {
    design_ = s_;
    common_design_ = common_;
}

// Also drops the recorded ops and the current point, which SurfaceState does not hold; mouse_icon_
// is kept as it is.
void DrawingSurface::reset_to_design() {
    s_ = design_;
    common_ = common_design_;
    ops_.clear();
    cur_x_ = cur_y_ = 0;
    changed_whole();
}

void DrawingSurface::changed_whole() {
    ++generation_;
    paint_pending_ = true;
    notify();
}

// An unchanged size returns early, so on_resize runs only on a real change.
void DrawingSurface::set_client_size(int width_px, int height_px) {
    if (width_px == width_px_ && height_px == height_px_) return;
    width_px_ = width_px;
    height_px_ = height_px;
    ++generation_;
    if (on_resize) on_resize();
}

void DrawingSurface::set_scale(double left, double top, double width, double height) {
    touch();
    s_.scale_left = left;
    s_.scale_top = top;
    s_.scale_width = width;
    s_.scale_height = height;
    ++generation_;
}

void DrawingSurface::reset_scale() { set_scale(0, 0, 0, 0); }

double DrawingSurface::scale_width() const {
    touch();
    // A width of 0 means pixels, so the client width is returned instead; a default surface gives
    // 800.
    return s_.scale_width != 0 ? s_.scale_width : width_px_;
}

double DrawingSurface::scale_height() const {
    touch();
    return s_.scale_height != 0 ? s_.scale_height : height_px_;
}

void DrawingSurface::set_current(double x, double y) {
    touch();
    cur_x_ = x;
    cur_y_ = y;
}

void DrawingSurface::add(DrawOp op) {
    touch();
    // Clamped to 255 to fit the uint8_t; set_draw_width already keeps it at 1 or more.
    op.width = static_cast<uint8_t>(std::min(s_.draw_width, 255));
    ops_.push_back(op);
    // A paint is already owed, so further ops add no notices until painted() is called.
    if (paint_pending_) return;
    paint_pending_ = true;
    notify();
}

void DrawingSurface::line_to(double x, double y, int32_t color) {
    // Starts at the current point and moves it to the end, so chained calls draw a connected path.
    add({cur_x_, cur_y_, x, y, color, DrawOp::Kind::Line});
    cur_x_ = x;
    cur_y_ = y;
}

void DrawingSurface::line(double x1, double y1, double x2, double y2, int32_t color) {
    add({x1, y1, x2, y2, color, DrawOp::Kind::Line});
    cur_x_ = x2;
    cur_y_ = y2;
}

void DrawingSurface::box(double x1, double y1, double x2, double y2, int32_t color) {
    // Like line, leaves the current point at the second corner.
    add({x1, y1, x2, y2, color, DrawOp::Kind::Box});
    cur_x_ = x2;
    cur_y_ = y2;
}

void DrawingSurface::point(double x, double y, int32_t color) {
    add({x, y, x, y, color, DrawOp::Kind::Point});
    cur_x_ = x;
    cur_y_ = y;
}

void DrawingSurface::clear() {
    touch();
    ops_.clear();
    cur_x_ = cur_y_ = 0;
    changed_whole();
}

void DrawingSurface::set_draw_width(int w) {
    touch();
    s_.draw_width = w < 1 ? 1 : w;
}

void DrawingSurface::set_back_color(int32_t c) {
    touch();
    s_.back_color = c;
    changed_whole();
}

void DrawingSurface::set_mouse_pointer(int p) {
    touch();
    s_.mouse_pointer = p;
    notify();
}

void DrawingSurface::set_mouse_icon(std::string image) {
    touch();
    mouse_icon_ = std::move(image);
    notify();
}

double DrawingSurface::to_px_x(double x) const {
    // With scale_left 0 and scale_width 100 on 800 px, x 25 maps to 200 px, and from_px_x(200)
    // gives back 25.
    return s_.scale_width != 0 ? (x - s_.scale_left) * width_px_ / s_.scale_width : x;
}
double DrawingSurface::to_px_y(double y) const {
    return s_.scale_height != 0 ? (y - s_.scale_top) * height_px_ / s_.scale_height : y;
}
double DrawingSurface::from_px_x(double px) const {
    return s_.scale_width != 0 ? px * s_.scale_width / width_px_ + s_.scale_left : px;
}
double DrawingSurface::from_px_y(double py) const {
    return s_.scale_height != 0 ? py * s_.scale_height / height_px_ + s_.scale_top : py;
}

}  // namespace platform
