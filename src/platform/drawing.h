// A surface the forms draw on in their own scale units. It records what was drawn since the last
// clear, so tests read it and the front end paints it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/form.h"

namespace platform {

struct DrawOp {
    enum class Kind : uint8_t { Line, Box, Point };
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // scale units
    int32_t color = 0;                        // 0x00BBGGRR, as the forms write colours
    Kind kind = Kind::Line;
    uint8_t width = 1;
};

// Pointer shapes by their usual numbers.
enum MousePointer { vbDefault = 0, vbCrosshair = 2, vbSizeAll = 5, vbCustom = 99 };

struct SurfaceState {
    double scale_left = 0, scale_top = 0;
    double scale_width = 0, scale_height = 0;  // 0: pixels
    int draw_width = 1;
    int32_t fore_color = 0;
    int32_t back_color = 0xFFFFFF;
    int mouse_pointer = 0;
};

class DrawingSurface : public Control {
public:
    DrawingSurface(Form* f, std::string name);
    DrawingSurface(Frame& fr, std::string name);

    // Client size in pixels, as the front end (or a test) lays it out.
    void set_client_size(int width_px, int height_px);
    int client_width_px() const { return width_px_; }
    int client_height_px() const { return height_px_; }

    // Scale: user units over the client area; without one the units are pixels.
    void set_scale(double left, double top, double width, double height);
    void reset_scale();
    double scale_width() const;
    double scale_height() const;
    double scale_left() const { return s_.scale_left; }
    double scale_top() const { return s_.scale_top; }

    double current_x() const { return cur_x_; }
    double current_y() const { return cur_y_; }
    void set_current(double x, double y);
    void line_to(double x, double y, int32_t color);          // from the current point
    void line(double x1, double y1, double x2, double y2, int32_t color);
    void box(double x1, double y1, double x2, double y2, int32_t color);
    void point(double x, double y, int32_t color);
    void clear();

    int draw_width() const { return s_.draw_width; }
    void set_draw_width(int w);
    int32_t fore_color() const { return s_.fore_color; }
    void set_fore_color(int32_t c) { s_.fore_color = c; }
    int32_t back_color() const { return s_.back_color; }
    void set_back_color(int32_t c);
    int mouse_pointer() const { return s_.mouse_pointer; }
    void set_mouse_pointer(int p);
    // The image of the custom pointer (an icon file's bytes); empty: none.
    const std::string& mouse_icon() const { return mouse_icon_; }
    void set_mouse_icon(std::string image);

    const std::vector<DrawOp>& ops() const { return ops_; }
    // Changes whenever what was drawn can no longer be painted on top of: a clear, a new scale,
    // size or background. Until it changes, ops() only grows, so a painter may paint the new ops
    // alone.
    uint64_t generation() const { return generation_; }
    // The front end has painted everything: the next op tells it again that there is more. A long
    // drawing thus costs one notice per paint, not one per op.
    void painted() { paint_pending_ = false; }
    // Scale units to pixels and back.
    double to_px_x(double x) const;
    double to_px_y(double y) const;
    double from_px_x(double px) const;
    double from_px_y(double py) const;

    // Mouse events in scale units: button 1 left, 2 right, 4 middle; shift 1 shift, 2 ctrl, 4 alt.
    std::function<void(int button, int shift, double x, double y)> on_mouse_down;
    std::function<void(int button, int shift, double x, double y)> on_mouse_move;
    std::function<void(int button, int shift, double x, double y)> on_mouse_up;
    std::function<void()> on_resize;
    std::function<void()> on_paint;

    void capture_design() override;
    void reset_to_design() override;

private:
    void add(DrawOp op);
    void changed_whole();
    SurfaceState s_, design_;
    std::vector<DrawOp> ops_;
    std::string mouse_icon_;
    uint64_t generation_ = 0;
    bool paint_pending_ = false;
    double cur_x_ = 0, cur_y_ = 0;
    int width_px_ = 800, height_px_ = 600;
};

// Colour as the forms write it: red in the low byte.
constexpr int32_t RGB(int r, int g, int b) { return (b << 16) | (g << 8) | r; }

}  // namespace platform
