// The Vizor window's mouse over its canvas: a click zooms in (left) or out (any other button) about
// the clicked point, a drag pans, the cursor position is shown in millimetres, and "Measure" takes
// the distance between two clicked points. Only the view changes; the drawing is drawn again.
#include <cmath>
#include <cstdlib>

#include "core/form1.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "viewer/display.h"
#include "viewer/form13.h"

namespace {
// Where the canvas meets the panel: the strip left of this keeps the ordinary pointer.
constexpr double kPanelEdge = 1350;

double whole(double v) { return platform::round_half_even(v); }
double tenths_down(double v) { return std::floor(v * 10) / 10; }
}  // namespace

// The icon is read once in a run: a missing or unreadable one leaves the ordinary pointer.
void Form13::load_zoom_icon() {
    if (zoom_icon_tried_) return;
    zoom_icon_tried_ = true;
    try {
        Picture1.set_mouse_icon(platform::files::read_bytes(forms::get<Form1>().current_directory + kZoomIcon));
    } catch (const platform::RuntimeError&) {
    }
}

void Form13::show_zoom_pointer() {
    Picture1.set_mouse_pointer(Picture1.mouse_icon().empty() ? platform::vbDefault : platform::vbCustom);
}

bool Form13::over_panel_edge(double x) const { return x < kPanelEdge; }

void Form13::Form_MouseDown(int button, int shift, double x, double y) {
    (void)button;
    (void)shift;
    last_centx = centx;
    last_centy = centy;
    press_x = static_cast<int32_t>(whole(x));
    press_y = static_cast<int32_t>(whole(y));
    if (mode != 5) {
        Picture1.set_mouse_pointer(platform::vbSizeAll);
        moving = 0;
        mouse_down = 1;
        return;
    }
    if (measure_started == 0) {
        measure_x_mm = cursor_x_mm;
        measure_y_mm = cursor_y_mm;
        measure_started = 1;
        return;
    }
    const double dx = std::abs(platform::Val(Text1.text())), dy = std::abs(platform::Val(Text17.text()));
    const double d = tenths_down(std::sqrt(dx * dx + dy * dy));
    measure_started = 0;
    Frame17.set_visible(false);
    mode = 3;
    platform::MsgBox("Distance between the two points = " + platform::CStr(d) + "mm");
}

void Form13::Form_MouseMove(int button, int shift, double x, double y) {
    (void)button;
    (void)shift;
    if (mouse_down == 1) {
        centx = last_centx + (whole(x) - press_x);
        centy = last_centy + (whole(y) - press_y);
        Cls();
        viewer::display_plot();
        moving = 1;
        mode = 7;
        Picture1.set_mouse_pointer(platform::vbSizeAll);
    }
    if (mode != 5) {
        if (over_panel_edge(x))
            Picture1.set_mouse_pointer(platform::vbDefault);
        else if (mode == 3)
            show_zoom_pointer();
    }
    show_cursor_position(x, y);
}

// The inverse of the view transform, in millimetres cut down to one decimal.
void Form13::show_cursor_position(double x, double y) {
    cursor_x_mm = tenths_down((x / zoom - view_margin_x - centx / zoom) * show_res);
    cursor_y_mm = tenths_down((client_height() - y / zoom - view_margin_y + centy / zoom) * show_res);
    Text2.set_text(platform::CStr(cursor_x_mm));
    Text3.set_text(platform::CStr(cursor_y_mm));
    Text1.set_text(platform::CStr(std::abs(cursor_x_mm - measure_x_mm)));
    Text17.set_text(platform::CStr(std::abs(cursor_y_mm - measure_y_mm)));
}

// Only the release of a press made outside measure mode acts: the press that ends a measure
// neither zooms nor pans.
void Form13::Form_MouseUp(int button, int shift, double x, double y) {
    (void)shift;
    if (mode == 5 || mouse_down != 1) return;
    mouse_down = 0;
    Picture1.set_current(x, y);
    if (moving == 0) zoom_about(button, whole(x), whole(y));
    last_centx = centx;
    last_centy = centy;
    Cls();
    viewer::display_plot();
    moving = 0;
    mode = 3;
}

// Zooming by zoom_scale keeps the clicked point under the pointer both ways, so a zoom in and a
// zoom out at the same point give the old view back. The first left click only arms zooming.
void Form13::zoom_about(int button, double x, double y) {
    const double step = zoom_scale;
    if (button != 1) {
        show_zoom_pointer();
        if (zoom / step < kMinZoom) return;
        zoom /= step;
        centx = whole((x + last_centx) / step);
        centy = whole((y + last_centy) / step);
    } else if (mode == 3) {
        show_zoom_pointer();
        if (zoom * step > kMaxZoom) return;
        zoom *= step;
        centx = whole(last_centx * step - x);
        centy = whole(last_centy * step - y);
    }
}

// "Measure": the next two clicks give the distance between them.
void Form13::Command9_Click() {
    Frame17.set_visible(true);
    Picture1.set_mouse_pointer(platform::vbCrosshair);
    measure_started = 0;
    mode = 5;
}
