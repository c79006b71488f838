// The vector display: the walk over the vector store that draws every pen move into the Vizor
// window in the colour of its tool, marks frame advances with a red line and punches with a blue
// cross; slowed down per Vector, the same walk is "Simulate Plotting".
#pragma once
#include <cstdint>

#include "plotfiles/vector_store.h"

namespace viewer {

struct Display {
    int32_t display_count = 0;            // Vectors read by the last redraw (the viewer's Text9)
    plotfiles::Cmd display_last_cmd = plotfiles::cmd::None;
    int32_t display_last_x = 0, display_last_y = 0;
    double display_x = 0;                 // scaled x of the move handed to the viewer last
    uint8_t simulate_speed = 0;           // ms waited before each Vector while simulating
    int32_t frame_advance_length = 0;     // running x shift of the drawing, plotter units
    uint64_t redraw_serial = 0;           // counts redraws, so a newer one ends an older one
};

Display& display();

// Redraws the border, start and cut-off lines and every stored Vector; does not clear first.
void display_plot();
// One "PU"/"PD" move (plotter units) turned, flipped, scaled and handed to the viewer's screen.
void draw_display_vector(plotfiles::Cmd command, int32_t x, int32_t y);
// A blue cross 200 plotter units wide centred on the point.
void draw_punch_marker(int32_t x, int32_t y);
// The viewer's drawing colour for a tool and the current model.
void set_display_pen(uint8_t tool);
// A red line across the paper at the running frame advance.
void draw_plot_limits();
void reset_cross_buffer();

}  // namespace viewer
