// The road of every drawn Vector into the store: runs of pen-ups thinned, repeats dropped, merge
// offsets added; and the two short roads of punch markers and one-parameter commands.
#include "plotfiles/reader.h"

namespace plotfiles {

void Reader::add_vector(Cmd command, int32_t x, int32_t y) {
    auto& c = carried;
    if (command == cmd::PU && c.last_add_command == cmd::PU) {
        c.pending_pu_x = x;
        c.pending_pu_y = y;
        c.pending_pu_held = 1;
    } else if (c.pending_pu_held == 1) {
        emit_vector(cmd::PU, c.pending_pu_x, c.pending_pu_y);
        emit_vector(command, x, y);
        c.pending_pu_held = 0;
    } else {
        emit_vector(command, x, y);
    }
    c.last_add_command = command;
}

void Reader::emit_vector(Cmd command, int32_t x, int32_t y) {
    if (command == last_emitted_cmd && x == last_emitted_x && y == last_emitted_y) return;
    last_emitted_cmd = command;
    last_emitted_x = x;
    last_emitted_y = y;
    if (merge_pass != 1) return;
    // A tool change that a processing step puts between the vectors carries a pen number, not a
    // point: it gets no offsets and is kept as the file's own tool changes are.
    if (command != cmd::PU && command != cmd::PD && command != cmd::Punch) {
        keep_command(command, x, y);
        return;
    }
    int64_t wide_x = x, wide_y = y;
    if (s_.merge_nest == 1) {
        wide_x += *links_.x_merge;
        wide_y += *links_.y_merge;
    }
    if (wide_x > marker_max_x) marker_max_x = checked(wide_x);
    wide_x += merge_offset_x;
    const int32_t out_x = checked(wide_x), out_y = checked(wide_y);
    if (s_.split_marker == 1)
        split_vector(command, out_x, out_y);
    else
        store_.store_vector(command, out_x, out_y);
}

// With the marker split, a punch goes to the half it lies in, moved with it like a pen move: kept
// in both halves it would be punched a second time where the other half has nothing.
void Reader::store_marker_vector(Cmd command, int32_t x, int32_t y) {
    punch_sees_command(command, x, y);
    if (merge_pass != 1) return;
    const int32_t S = split_limit();
    if (s_.split_marker == 1 && y > S)
        split_spill(command, x, checked(int64_t{y} - S));
    else
        store_.store_vector(command, x, y);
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
