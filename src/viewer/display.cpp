#include "viewer/display.h"

#include "core/link.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/runtime.h"
#include "plotfiles/reader.h"
#include "plotfiles/writer.h"
#include "viewer/below_zero.h"
#include "viewer/form13.h"

namespace viewer {

namespace {
Form13& viewer_window() { return forms::get<Form13>(); }

constexpr int32_t kBlack = 0, kWhite = 16777215;

// What a redraw reaches for every Vector, looked up once.
struct Redraw {
    Form13& viewer = viewer_window();
    Display& shown = display();
    const Link& origin = link();
    const Settings& settings = cfg();
    plotfiles::Writer& writer = plotfiles::writer();

    void move(plotfiles::Cmd command, int32_t x, int32_t y) const {
        const bool flip = settings.flip_x == 1 && (command == plotfiles::cmd::PU || command == plotfiles::cmd::PD);
        const plotfiles::SheetTurn turn{viewer.rotate == 1,  flip,          viewer.turn_length,
                                        viewer.turn_width,   viewer.turn_offset_x, viewer.turn_offset_y};
        const plotfiles::SheetPoint p = turn(x, y);
        shown.display_x = viewer.show_scale * (static_cast<double>(p.x) + origin.origin_x + shown.frame_advance_length);
        viewer.screen(command, shown.display_x, viewer.show_scale * (static_cast<double>(p.y) + origin.origin_y));
    }

    // One Vector of the redraw, by its command.
    void vector(plotfiles::Cmd command, int32_t x, int32_t y) const {
        namespace cmd = plotfiles::cmd;
        switch (command) {
            case cmd::PU:
            case cmd::PD: move(command, x, y); break;
            case cmd::FeedA:
            case cmd::FeedG:
                shown.frame_advance_length += x;
                draw_plot_limits();
                break;
            case cmd::SP:
                writer.map_pen_to_tool(x);
                set_display_pen(writer.current_tool);
                break;
            case cmd::EndOfFile: shown.frame_advance_length = 0; break;
            case cmd::Punch: draw_punch_marker(x, y); break;
            default: break;
        }
    }
};
}  // namespace

Display& display() { return platform::instance<Display>(); }

void display_plot() {
    Display& d = display();
    Form13& v = viewer_window();
    Settings& s = cfg();
    plotfiles::Reader& r = plotfiles::reader();
    plotfiles::VectorStore& store = plotfiles::vector_store();
    // A newer redraw (started from an event served during a simulated one) ends this one.
    const uint64_t serial = ++d.redraw_serial;
    r.cross_buffer_count = 0;
    v.no_scan = 0;
    v.Label36.set_caption(below_zero_note());
    // A drawing area or a frame without a size has no scale to draw at.
    if (!v.drawing_area_ready()) return;
    v.border();
    v.refresh_start();
    if (s.cut_off_on == 1) v.refresh_cut_off();
    d.frame_advance_length = 0;
    r.advance_offset = 0;
    store.vector_read_index = 0;
    v.Frame9.set_visible(false);
    v.Frame11.set_visible(false);
    d.display_count = 0;
    if (s.plotter_model > 3) {
        plotfiles::writer().map_pen_to_tool(0);
        set_display_pen(plotfiles::writer().current_tool);
    }
    const Redraw redraw;
    // An empty store has nothing to draw: its first entry may be left from an earlier file.
    while (store.vector_read_index < store.vector_count) {
        ++d.display_count;
        if (s.simulate_on == 1) {
            platform::sleep_ms(d.simulate_speed);
            if (s.simulate_on == 1) platform::do_events();
            if (d.redraw_serial != serial) return;
        }
        store.next_vector();
        d.display_last_cmd = store.next_cmd;
        d.display_last_x = store.next_x;
        d.display_last_y = store.next_y;
        redraw.vector(store.next_cmd, store.next_x, store.next_y);
    }
    v.Text9.set_text(std::to_string(d.display_count));
}

void draw_display_vector(plotfiles::Cmd command, int32_t x, int32_t y) { Redraw().move(command, x, y); }

// The cuts after a punch are drawn in the colour of the tool in hand before it, which the cutter
// chooses again for them.
void draw_punch_marker(int32_t x, int32_t y) {
    Form13& v = viewer_window();
    const int32_t tool_colour = v.color;
    v.color = Form13::kBlue;
    draw_display_vector(plotfiles::cmd::PU, x - 100, y - 100);
    draw_display_vector(plotfiles::cmd::PD, x + 100, y + 100);
    draw_display_vector(plotfiles::cmd::PU, x + 100, y - 100);
    draw_display_vector(plotfiles::cmd::PD, x - 100, y + 100);
    v.color = tool_colour;
}

void set_display_pen(uint8_t tool) {
    const int16_t model = cfg().plotter_model;
    int32_t colour = kBlack;
    if (tool == 2 && model != 4) colour = kWhite;
    if (tool != 1 && tool != 2 && (model == 5 || model == 6)) colour = Form13::kRed;
    viewer_window().color = colour;
}

void draw_plot_limits() {
    Form13& v = viewer_window();
    v.fr = 0;
    const double a = v.show_scale * display().frame_advance_length;
    const double b = v.show_scale * plotfiles::reader().total_extent_y;
    v.make_border(a, 0, Form13::kRed);
    v.make_border(a, b, Form13::kRed);
    v.fr = 0;
}

void reset_cross_buffer() { plotfiles::reader().cross_buffer_count = 0; }

}  // namespace viewer
