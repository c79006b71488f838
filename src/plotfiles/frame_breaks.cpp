// Frame breaks: a marker longer than the plotter draws in one pass is cut at the frame break
// length along x. What lies within it is written at once; what lies beyond is shifted back by
// that length and spilled, then replayed as the next frame after a paper advance, until nothing
// spills. The spill is kept in memory: nothing else reads it.
//
// Replaying the whole spill record by record at every frame costs frames x records. Instead each
// stretch of spilled records waits, filed under the frame it first reaches, in one sequence in
// the order it was spilled. A frame replays the stretches that reach it; the ones between them,
// wholly beyond, would only be shifted back record by record, so they stay where they are and
// only give the pen's position and the tool change that the record-by-record way would give.
#include <algorithm>
#include <cmath>

#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/host.h"
#include "plotfiles/writer.h"

namespace plotfiles {

namespace {
int32_t crossing(double value) { return static_cast<int32_t>(platform::round_half_even(value)); }
double difference(int32_t a, int32_t b) { return static_cast<double>(int64_t{a} - b); }
constexpr uint64_t kOrderGap = uint64_t{1} << 32;
}  // namespace

// A punch goes to its point like a pen-up and is made there, in the frame it lies in.
void Writer::clip_to_frame(Cmd command, int32_t x, int32_t y) {
    open_frame_files();
    const int32_t L = s_.frame_break_length;
    const int32_t px = previous_x_, py = previous_y_;
    const bool move = command == cmd::PU || command == cmd::Punch;
    auto output_at = [this, command](int32_t at_x, int32_t at_y) {
        if (command == cmd::Punch) output_vector(cmd::PU, at_x, at_y);
        output_vector(command, at_x, at_y);
    };
    current_beyond_ = x > L ? 1 : 0;
    if (current_beyond_ == 1) *links_.frames_made = 1;

    if (previous_beyond_ == 0 && current_beyond_ == 0) {
        ++output_vector_count;
        output_at(x, y);
    } else if (previous_beyond_ == 0) {  // leaving the frame
        previous_beyond_ = 1;
        send_tool_on_change();
        if (move) {
            write_frame_record(command, x - L, y);
        } else {
            const double slope = x == px ? 1.0 : difference(y, py) / difference(x, px);
            const int32_t yc = crossing((static_cast<double>(L) - px) * slope + py);
            write_frame_record(cmd::PU, 0, yc);
            write_frame_record(cmd::PD, x - L, y);
            output_vector(cmd::PD, L, yc);
        }
    } else if (current_beyond_ == 0) {  // entering the frame
        send_tool_on_change();
        previous_beyond_ = 0;
        if (move) {
            output_at(x, y);
        } else {
            const double slope = x == px ? 1.0 : difference(y, py) / difference(px, x);
            const int32_t yc = crossing((static_cast<double>(px) - L) * slope + py);
            write_frame_record(cmd::PD, 0, yc);
            output_vector(cmd::PU, L, yc);
            output_vector(command, x, y);
        }
    } else {
        send_tool_on_change();
        write_frame_record(command, x - L, y);
    }
    previous_x_ = x;
    previous_y_ = y;
}

void Writer::select_tool_in_frame(int32_t tool) {
    if (tool > 0 && tool < 10) output_command(cmd::SP, tool);
    frame_tool = tool;
}

void Writer::send_tool_on_change() {
    if (frame_tool == frame_tool_sent) return;
    if (frame_tool > 0 && frame_tool < 10) write_frame_record(cmd::SP, frame_tool, 0);
    frame_tool_sent = frame_tool;
}

// A plot's first spill starts empty, and its pen starts at the origin inside the first frame.
void Writer::open_frame_files() {
    if (frame_files_open != 0) return;
    previous_beyond_ = current_beyond_ = 0;
    previous_x_ = previous_y_ = 0;
    clear_spill();
    frame_ = 1;
    too_many_frames_ = false;
    frame_overflow = 0;
    frame_files_open = 255;
}

void Writer::clear_spill() {
    spill_records_.assign(1, {});
    records_in_use_.assign(1, 0);
    std::vector<Piece>().swap(pieces_);
    std::vector<uint32_t>().swap(free_pieces_);
    first_piece_ = last_piece_ = insert_after_ = kNone;
    std::vector<std::vector<uint32_t>>().swap(reaching_);
    std::vector<Record>().swap(plain_spill_);
}

// The record goes into the next frame's coordinates. Only a spilled move makes a next frame: a
// tool change alone would advance the paper a whole frame for nothing.
void Writer::write_frame_record(Cmd command, int32_t x, int32_t y) {
    // The cut spilled after a punch chooses its tool again where the punch is made.
    if (command == cmd::Punch && s_.substitute_punch != 0) frame_tool_sent = kNoTool;
    const int32_t L = s_.frame_break_length;
    const bool tool = command == cmd::SP;
    const int32_t frame = frame_ + 1;
    const int64_t reach = tool || x <= L ? frame : frame + int64_t{x - 1} / L;
    if (reach > kMostFrames) {
        too_many_frames_ = true;
        return;
    }
    if (!tool) frame_overflow = 255;
    if (!forward_spills) {
        plain_spill_.push_back(Record{command, x, y});
        return;
    }
    const auto records = static_cast<uint32_t>(spill_records_.size() - 1);
    auto& list = spill_records_.back();
    const auto index = static_cast<uint32_t>(list.size());
    list.push_back(Record{command, x, y});
    if (insert_after_ != kNone) {
        Piece& last = pieces_[insert_after_];
        if (!tool && !last.tool && last.records == records && last.end == index && last.reach == reach) {
            ++last.end;
            return;
        }
    }
    file_piece(Piece{records, index, index + 1, frame, static_cast<int32_t>(reach), tool, true, kNone, kNone, 0, 0});
}

// A new stretch at the insertion point, in the place of one done with when there is one, filed
// under the frame it reaches.
void Writer::file_piece(const Piece& piece) {
    uint32_t id = static_cast<uint32_t>(pieces_.size());
    if (free_pieces_.empty()) {
        pieces_.push_back(piece);
    } else {
        id = free_pieces_.back();
        free_pieces_.pop_back();
        pieces_[id] = piece;
    }
    ++records_in_use_[piece.records];
    link_piece(id, insert_after_);
    insert_after_ = id;
    const auto reach = static_cast<size_t>(piece.reach);
    if (reaching_.size() <= reach) reaching_.resize(reach + 1);
    pieces_[id].filed_at = static_cast<uint32_t>(reaching_[reach].size());
    reaching_[reach].push_back(id);
}

// A stretch done with before its frame came leaves that frame's list, and its place is free.
void Writer::unfile_piece(uint32_t id) {
    std::vector<uint32_t>& filed = reaching_[static_cast<size_t>(pieces_[id].reach)];
    const uint32_t at = pieces_[id].filed_at;
    filed[at] = filed.back();
    pieces_[filed[at]].filed_at = at;
    filed.pop_back();
    free_pieces_.push_back(id);
}

void Writer::link_piece(uint32_t id, uint32_t after) {
    Piece& p = pieces_[id];
    p.prev = after;
    p.next = after == kNone ? first_piece_ : pieces_[after].next;
    (p.prev == kNone ? first_piece_ : pieces_[p.prev].next) = id;
    (p.next == kNone ? last_piece_ : pieces_[p.next].prev) = id;
    const uint64_t low = p.prev == kNone ? 0 : pieces_[p.prev].order;
    if (p.next == kNone) {
        p.order = low + kOrderGap;
    } else if (pieces_[p.next].order - low >= 2) {
        p.order = low + (pieces_[p.next].order - low) / 2;
    } else {
        renumber_pieces();
    }
}

void Writer::renumber_pieces() {
    uint64_t order = 0;
    for (uint32_t id = first_piece_; id != kNone; id = pieces_[id].next) pieces_[id].order = order += kOrderGap;
}

void Writer::unlink_piece(uint32_t id) {
    Piece& p = pieces_[id];
    (p.prev == kNone ? first_piece_ : pieces_[p.prev].next) = p.next;
    (p.next == kNone ? last_piece_ : pieces_[p.next].prev) = p.prev;
    p.waiting = false;
    --records_in_use_[p.records];
}

// The records of an earlier frame that no stretch uses any more are let go.
void Writer::release_records(uint32_t records) {
    if (records_in_use_[records] == 0 && records + 1 < spill_records_.size())
        std::vector<Record>().swap(spill_records_[records]);
}

int64_t Writer::shift_of(const Piece& piece) const { return int64_t{frame_ - piece.frame} * s_.frame_break_length; }

void Writer::write_frames() {
    const int32_t L = s_.frame_break_length;
    int32_t largest_x = 0;
    while (frame_overflow != 0 && !refused()) {
        largest_x = 0;
        frame_overflow = 0;
        output_command(cmd::FeedG, L);
        show_frame_data();
        output_vector_count = 0;
        ++frame_;
        if (forward_spills) {
            spill_records_.emplace_back();
            records_in_use_.push_back(0);
            replay_spill(largest_x);
        } else {
            std::vector<Record> replay;
            replay.swap(plain_spill_);
            for (const Record& r : replay) {
                if (r.command == cmd::SP)
                    select_tool_in_frame(r.x);
                else
                    replay_record(r, 0, largest_x);
            }
        }
    }
    if (!refused()) output_command(cmd::FeedA, largest_x);
    clear_spill();
}

void Writer::replay_record(const Record& r, int64_t shift, int32_t& largest_x) {
    const auto x = static_cast<int32_t>(r.x - shift);
    clip_to_frame(r.command, x, r.y);
    if (x > largest_x) largest_x = x;
}

// The stretches that reach this frame, in the order they were spilled, and between them the
// stretches wholly beyond it.
void Writer::replay_spill(int32_t& largest_x) {
    std::vector<uint32_t> due;
    if (static_cast<size_t>(frame_) < reaching_.size()) due.swap(reaching_[static_cast<size_t>(frame_)]);
    std::sort(due.begin(), due.end(), [this](uint32_t a, uint32_t b) { return pieces_[a].order < pieces_[b].order; });
    uint32_t at = kNone;
    for (uint32_t id : due) {
        if (!pieces_[id].waiting) continue;
        pass_far_pieces(at, id, largest_x);
        replay_due(id, largest_x);
        at = insert_after_;
    }
    pass_far_pieces(at, kNone, largest_x);
}

// Replayed record by record; what it spills takes its place in the sequence.
void Writer::replay_due(uint32_t id, int32_t& largest_x) {
    const Piece piece = pieces_[id];
    insert_after_ = piece.prev;
    unlink_piece(id);
    free_pieces_.push_back(id);  // its frame's list is the one in hand
    const auto& records = spill_records_[piece.records];
    if (piece.tool) {
        select_tool_in_frame(records[piece.begin].x);
    } else {
        const int64_t shift = shift_of(piece);
        for (uint32_t i = piece.begin; i < piece.end; ++i) replay_record(records[i], shift, largest_x);
    }
    release_records(piece.records);
}

// The stretches after `after` and before `stop` lie wholly beyond this frame. Record by record,
// the first of them would leave the frame when the pen is within it, and the first spilled
// move would carry a tool changed since the last one spilled; everything else is shifted back
// one frame, which the stretches' frame numbers already say. The pen ends at their last point.
void Writer::pass_far_pieces(uint32_t after, uint32_t stop, int32_t& largest_x) {
    uint32_t first = after == kNone ? first_piece_ : pieces_[after].next;
    if (first == stop) return;
    const uint32_t last = stop == kNone ? last_piece_ : pieces_[stop].prev;
    if (previous_beyond_ == 0) {
        Piece& piece = pieces_[first];
        const Record leaving = spill_records_[piece.records][piece.begin++];
        const int64_t shift = shift_of(piece);
        const uint32_t records = piece.records, next = piece.next;
        insert_after_ = piece.prev;
        const bool emptied = piece.begin == piece.end;
        if (emptied) {
            unlink_piece(first);
            unfile_piece(first);
        }
        replay_record(leaving, shift, largest_x);
        release_records(records);
        if (emptied && first == last) return;
        if (emptied) first = next;
    }
    if (frame_tool != frame_tool_sent) {
        insert_after_ = pieces_[first].prev;
        send_tool_on_change();
    }
    const Piece& end = pieces_[last];
    const Record& r = spill_records_[end.records][end.end - 1];
    previous_x_ = static_cast<int32_t>(r.x - shift_of(end));
    previous_y_ = r.y;
    current_beyond_ = 1;
    *links_.frames_made = 1;
    frame_overflow = 255;
}

// The viewer's output data box keeps the most pen moves of any frame so far, divided by 13.
void Writer::show_frame_data() {
    if (links_.frame_data == nullptr) return;
    if (platform::Val(links_.frame_data->text()) * 13 < output_vector_count)
        links_.frame_data->set_text(platform::CStr(platform::Int(output_vector_count / 13.0)));
}

}  // namespace plotfiles
