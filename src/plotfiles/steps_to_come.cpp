// Steps of reading that the dashed lines, punch detection, line notches and the split marker
// provide. Until each of them is built its step here passes the points through unchanged or draws
// nothing, so that a file still reads whole.
#include "plotfiles/reader.h"

namespace plotfiles {

// Dashed lines: the segment stays whole.
void Reader::expand_dashed_line(int32_t& x, int32_t& y, int32_t& last_x, int32_t& last_y) {
    last_x = x;
    last_y = y;
}

// Punch detection: pen moves go on as they are; other commands are stored by their callers.
void Reader::filter_drill_cross(Cmd command) {
    if (command == cmd::PU || command == cmd::PD) add_vector(command, param_x, param_y);
}

// Line notches: every pair goes on as it is.
void Reader::notch_pipeline_step() { process_coordinate_pair(); }
void Reader::pen_up_with_notch_check() {}

// Split marker: everything stays in the first part.
void Reader::split_vector(Cmd command, int32_t x, int32_t y) { store_.store_vector(command, x, y); }
void Reader::split_spill(Cmd, int32_t, int32_t) {}
void Reader::split_finish() {}

}  // namespace plotfiles
