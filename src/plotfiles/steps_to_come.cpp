// Steps of reading that the dashed lines and the split marker provide. Until each of them is built
// its step here passes the points through unchanged or draws nothing, so that a file still reads
// whole.
#include "plotfiles/reader.h"

namespace plotfiles {

// Dashed lines: the segment stays whole.
void Reader::expand_dashed_line(int32_t& x, int32_t& y, int32_t& last_x, int32_t& last_y) {
    last_x = x;
    last_y = y;
}

// Split marker: everything stays in the first part.
void Reader::split_vector(Cmd command, int32_t x, int32_t y) { store_.store_vector(command, x, y); }
void Reader::split_spill(Cmd, int32_t, int32_t) {}
void Reader::split_finish() {}

}  // namespace plotfiles
