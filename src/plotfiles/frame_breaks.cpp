// Frame breaks: a marker longer than the plotter draws in one pass is cut at the frame break
// length along x. What lies within it is written at once; what lies beyond is shifted back by
// that length and spilled, then replayed as the next frame after a paper advance, until nothing
// spills. The spills are kept in memory: nothing else reads them.
#include <algorithm>
#include <cmath>

#include "platform/controls.h"
#include "platform/convert.h"
#include "plotfiles/writer.h"

namespace plotfiles {

namespace {
int32_t crossing(double value) { return static_cast<int32_t>(platform::round_half_even(value)); }
double difference(int32_t a, int32_t b) { return static_cast<double>(int64_t{a} - b); }
}  // namespace

void Writer::clip_to_frame(Cmd command, int32_t x, int32_t y) {
    open_frame_files();
    const int32_t L = s_.frame_break_length;
    const int32_t px = previous_x_, py = previous_y_;
    current_beyond_ = x > L ? 1 : 0;
    if (current_beyond_ == 1) *links_.frames_made = 1;

    if (previous_beyond_ == 0 && current_beyond_ == 0) {
        ++output_vector_count;
        output_vector(command, x, y);
    } else if (previous_beyond_ == 0) {  // leaving the frame
        previous_beyond_ = 1;
        send_tool_on_change();
        if (command == cmd::PU) {
            write_frame_record(cmd::PU, x - L, y);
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
        if (command == cmd::PU) {
            output_vector(cmd::PU, x, y);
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
    spill_records_.clear();
    spill_records_.emplace_back();
    spill_.clear();
    frame_overflow = 0;
    frame_files_open = 255;
}

// Only a spilled move makes a next frame: a tool change alone would advance the paper a whole
// frame for nothing.
void Writer::write_frame_record(Cmd command, int32_t x, int32_t y) {
    auto& records = spill_records_.back();
    const auto index = static_cast<uint32_t>(records.size());
    const auto pass = static_cast<uint32_t>(spill_records_.size() - 1);
    records.push_back(Record{command, x, y});
    if (command == cmd::SP) {
        spill_.push_back(Piece{pass, index, index + 1, 0, kToolPiece});
        return;
    }
    const int32_t L = s_.frame_break_length;
    const int32_t beyond = x <= L ? 0 : (x - 1) / L;
    Piece* last = spill_.empty() ? nullptr : &spill_.back();
    if (last != nullptr && last->records == pass && last->end == index && last->shift == 0 &&
        last->frames_beyond == beyond)
        ++last->end;
    else
        spill_.push_back(Piece{pass, index, index + 1, 0, beyond});
    frame_overflow = 255;
}

void Writer::write_frames() {
    const int32_t L = s_.frame_break_length;
    int32_t largest_x = 0;
    while (frame_overflow != 0) {
        largest_x = 0;
        frame_overflow = 0;
        output_command(cmd::FeedG, L);
        show_frame_data();
        output_vector_count = 0;

        replay_.swap(spill_);
        spill_.clear();
        spill_records_.emplace_back();
        for (const Piece& piece : replay_) replay_piece(piece, largest_x);
        release_unreplayed_records();
        replay_.clear();
    }
    output_command(cmd::FeedA, largest_x);
}

// A stretch wholly beyond the frame, met while the pen is beyond it, would only be shifted back
// by one frame length record by record: it is handed on whole. The largest x it skips matters
// only in the last frame, which hands nothing on.
void Writer::replay_piece(const Piece& piece, int32_t& largest_x) {
    const auto& records = spill_records_[piece.records];
    if (piece.frames_beyond == kToolPiece) {
        select_tool_in_frame(records[piece.begin].x);
        return;
    }
    uint32_t i = piece.begin;
    if (forward_spills && piece.frames_beyond > 0) {
        if (previous_beyond_ == 0) replay_record(records[i++], piece.shift, largest_x);
        if (i < piece.end) forward_piece(Piece{piece.records, i, piece.end, piece.shift, piece.frames_beyond});
        return;
    }
    for (; i < piece.end; ++i) replay_record(records[i], piece.shift, largest_x);
}

void Writer::replay_record(const Record& r, int32_t shift, int32_t& largest_x) {
    const int32_t x = r.x - shift;
    clip_to_frame(r.command, x, r.y);
    if (x > largest_x) largest_x = x;
}

// What clip_to_frame does for each record of the stretch, all beyond and the pen beyond.
void Writer::forward_piece(const Piece& piece) {
    const int32_t L = s_.frame_break_length;
    current_beyond_ = 1;
    *links_.frames_made = 1;
    send_tool_on_change();
    spill_.push_back(Piece{piece.records, piece.begin, piece.end, piece.shift + L, piece.frames_beyond - 1});
    frame_overflow = 255;
    const Record& last = spill_records_[piece.records][piece.end - 1];
    previous_x_ = last.x - piece.shift;
    previous_y_ = last.y;
}

// The records of the stretches just replayed that no stretch still to be replayed refers to.
// Only those passes are looked at, so that a marker of very many frames costs no more per frame.
void Writer::release_unreplayed_records() {
    std::vector<uint32_t> referred;
    referred.reserve(spill_.size());
    for (const Piece& piece : spill_) referred.push_back(piece.records);
    std::sort(referred.begin(), referred.end());
    for (const Piece& piece : replay_)
        if (!std::binary_search(referred.begin(), referred.end(), piece.records))
            std::vector<Record>().swap(spill_records_[piece.records]);
}

// The viewer's output data box keeps the most pen moves of any frame so far, divided by 13.
void Writer::show_frame_data() {
    if (links_.frame_data == nullptr) return;
    if (platform::Val(links_.frame_data->text()) * 13 < output_vector_count)
        links_.frame_data->set_text(platform::CStr(platform::Int(output_vector_count / 13.0)));
}

}  // namespace plotfiles
