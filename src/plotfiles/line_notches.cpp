// Line notches: a notch drawn as a spike out of a pattern outline (out to its tip and straight
// back) would be cut into the piece. With "Remove Line Notches" on every pair of a pen command
// passes a delay line two pairs long that finds such spikes, takes them out of the outline and
// keeps them; with "Replace Modified Line Notches" on they are plotted again as strokes of their
// own, after each piece or at the end of the marker.
#include <algorithm>

#include "plotfiles/reader.h"

namespace plotfiles {

namespace {
// No pair read can lie here: numbers stop at nine digits.
constexpr Reader::NotchPoint kNoPair{0, 1000000000, 2000000000};

bool same_point(const Reader::NotchPoint& a, const Reader::NotchPoint& b) { return a.x == b.x && a.y == b.y; }

// Out from the outline point (entry 3) to the tip (entry 2) and straight back, cutting both ways. A
// stroke with a pen-up back to its start is how internal lines leave a shared point: no notch.
bool is_spike(const std::array<Reader::NotchPoint, 5>& h) {
    return same_point(h[1], h[3]) && h[2].letter == 'D' && h[1].letter == 'D';
}
}  // namespace

void Reader::notch_pipeline_step() {
    auto& n = notches;
    const char letter = carried.mnemonic[1];
    // Only absolute pen-up and pen-down points can be part of a spike. A pair without numbers,
    // an offset or another pen command (PA, PR ...) ends the line: what it holds goes on first,
    // then the pair, so modes and pens change where they stand in the file.
    if (param_digit_seen != 1 || (letter != 'U' && letter != 'D') || relative_mode == 1) {
        drain_notch_line();
        process_coordinate_pair();
        return;
    }
    const NotchPoint pair{letter, param_x, param_y};
    if (same_point(pair, n.last)) {  // a repeated point never enters the history
        n.last.letter = letter;
        return;
    }
    n.active = 1;
    shift_notch_history(letter);
    const auto h = n.history;
    // The way back of the spike just found is no way out of another: out, back and out again along
    // one stretch is one notch, kept once for the replay.
    if (is_spike(h) && n.skip_count < 2) {
        // The outline goes on from the point it left.
        n.skip_count = 2;
        save_notch_point(h[2].x, h[2].y);
        save_notch_point(h[3].x, h[3].y);
        release_notch_point(h[3]);
    } else if (n.skip_count >= 1) {
        --n.skip_count;
    } else if (n.history_count > 2) {
        release_history_point(h[3]);
    }
    n.last = pair;
}

// A pen-up leaves the piece: the notches of the piece just finished are plotted before it, when
// they are replaced after each piece.
void Reader::release_history_point(NotchPoint point) {
    if (point.letter == 'U' && s_.notch_replace_at_end == 0 && s_.replace_line_notches == 1)
        replay_saved_notches_for_piece();
    release_notch_point(point);
}

void Reader::shift_notch_history(char letter) {
    auto& h = notches.history;
    std::copy_backward(h.begin() + 1, h.begin() + 4, h.begin() + 5);
    h[1] = NotchPoint{letter, param_x, param_y};
    ++notches.history_count;
}

// The pair goes on as if the file had it here; the pair being read keeps its own letters and
// numbers.
void Reader::release_notch_point(NotchPoint point) {
    auto& mnemonic = carried.mnemonic;
    const auto keep_mnemonic = mnemonic;
    const int32_t keep_x = param_x, keep_y = param_y;
    const uint8_t keep_digits = param_digit_seen;
    mnemonic = {'P', point.letter};
    param_x = point.x;
    param_y = point.y;
    param_digit_seen = 1;
    process_coordinate_pair();
    mnemonic = keep_mnemonic;
    param_x = keep_x;
    param_y = keep_y;
    param_digit_seen = keep_digits;
}

// Entry 3 has always gone on (or was a spike's tip or return, suppressed); entries 2 and 1 go on
// now, oldest first, except those a spike found just before still suppresses. The line restarts
// empty, so that no spike is ever made of pairs that have already gone on.
void Reader::drain_notch_line() {
    auto& n = notches;
    if (n.history_count == 0) return;
    const auto h = n.history;
    int16_t skip = n.skip_count;
    for (int32_t i = std::min<int32_t>(n.history_count, 2); i >= 1; --i) {
        if (skip > 0)
            --skip;
        else
            release_history_point(h[static_cast<size_t>(i)]);
    }
    n.history.fill(kNoPair);
    n.last = kNoPair;
    n.history_count = 0;
    n.skip_count = 0;
}

void Reader::pen_up_with_notch_check() {
    auto& n = notches;
    if (n.active != 1 || s_.remove_line_notch != 1) {
        n.history_count = 0;
        return;
    }
    drain_notch_line();
    if (s_.replace_line_notches == 1) replay_saved_notches();
    reset_notch_history();
    // A point that the cleaning holds back from the replay goes on before the command that
    // flushed the line.
    end_held_run();
}

void Reader::reset_notch_history() {
    auto& n = notches;
    n.history.fill(kNoPair);
    n.last = kNoPair;
    n.history_count = 0;
    n.skip_count = 0;
    n.active = 0;
    n.saved.clear();
}

void Reader::save_notch_point(int32_t x, int32_t y) { notches.saved.push_back(NotchPoint{0, x, y}); }

void Reader::replay_saved_notches_for_piece() { replay_notches(); }

// A tool change of the file ends the piece: replayed after each piece, its notches are cut with the
// tool that cut its outline, before the next tool draws.
void Reader::replay_notches_before_tool_change() {
    if (s_.remove_line_notch != 1 || s_.replace_line_notches != 1 || s_.notch_replace_at_end != 0) return;
    if (notches.saved.empty()) return;
    replay_saved_notches_for_piece();
    end_held_run();
}

void Reader::replay_saved_notches() {
    if (notches.saved.empty()) return;
    replay_notches();
    release_notch_point(NotchPoint{'U', 0, 0});
}

// Each notch from its tip to the outline point.
void Reader::replay_notches() {
    auto& saved = notches.saved;
    for (size_t i = 0; i + 1 < saved.size(); i += 2) {
        release_notch_point(NotchPoint{'U', saved[i].x, saved[i].y});
        release_notch_point(NotchPoint{'D', saved[i + 1].x, saved[i + 1].y});
    }
    saved.clear();
}

}  // namespace plotfiles
