// The road of every drawn Vector into the store (add_vector and emit_vector, in reader.h): runs of
// pen-ups thinned, repeats dropped, merge offsets added; and the two short roads of punch markers
// and one-parameter commands.
#include "plotfiles/reader.h"

namespace plotfiles {

// A punch is placed with its marker as the pen moves are. With the marker split, it goes to the
// half it lies in, moved with it like a pen move, and counts in what the halves span: kept in both
// halves it would be punched a second time where the other half has nothing.
void Reader::store_marker_vector(Cmd command, int32_t x, int32_t y) {
    punch_sees_command(command, x, y);
    if (merge_pass != 1) return;
    int64_t wide_x = x, wide_y = y;
    add_queue_merge(wide_x, wide_y);
    x = checked(wide_x + merge_offset_x);
    y = checked(wide_y);
    const int32_t S = split_limit();
    if (s_.split_marker != 1)
        store_.store_vector(command, x, y);
    else if (y > S)
        split_spill(command, x, checked(int64_t{y} - S));
    else
        split_emit(command, x, y);
}

void Reader::store_command(Cmd command, int32_t value) {
    punch_sees_command(command, value, 0);
    keep_command(command, value, 0);
}

// Commands pass no offsets and no split routing: they are kept for both parts of a split.
void Reader::keep_command(Cmd command, int32_t x, int32_t y) {
    if (merge_pass != 1) return;
    if (split_spill_open == 1) split_spill(command, x, y);
    if (command == cmd::SP) split_tool = x;
    store_.store_vector(command, x, y);
}

// The punch detection ends its shape at the command; what it holds goes on before the command is
// stored, so that a tool change or a feed stays where the file has it.
void Reader::punch_sees_command(Cmd command, int32_t x, int32_t y) {
    if (s_.substitute_punch != 1) return;
    filter_drill_cross(command, x, y);
    flush_cross_buffer();
}

void Reader::reset_last_vector() {
    last_emitted_cmd = cmd::None;
    last_emitted_x = last_emitted_y = 0;
}

void Reader::reset_current_pen() {
    carried.drill_pen = 0;
    carried.drill_start_pending = 1;
}

}  // namespace plotfiles
