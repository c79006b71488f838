#include "viewer/form13.h"

#include "plotfiles/window_links.h"

Form13::Form13() : Form("Form13", "Vizor") {
    hints.columns = 2;
    hints.fill_surface = true;
    Option7.set_value(true);
    link_writer();
}

// The plot stream writer reads and sets these values of the window for the whole run.
void Form13::link_writer() {
    auto& links = plotfiles::writer_links();
    links.start_point = &start_point;
    links.frame_break = &frame_break;
    links.frames_made = &frames_made;
    links.rotate = &rotate;
    links.xm = &xm;
    links.last_in_queue = &last_in_queue;
    links.frame_break_internal = &frame_break_internal;
    links.marker_length = &Text6;
    links.frame_data = &Text12;
}
