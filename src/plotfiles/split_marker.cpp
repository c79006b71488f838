// The split marker: a marker wider than the paper is plotted in two halves. What lies up to the
// split width across the paper is stored at once; what lies beyond is moved down by the split width
// and spilled, and at the end of the file it is put behind the first half, further along x, with
// alignment marks on both cut edges. The spill is kept in memory and also written to "split.tmp".
#include <algorithm>

#include "platform/convert.h"
#include "platform/files.h"
#include "plotfiles/reader.h"

namespace plotfiles {

namespace {
constexpr int32_t kGap = 1524;           // between the halves (38.1 mm)
constexpr int32_t kMarkSpacing = 20000;  // between alignment marks along x
constexpr int32_t kMarkLength = 800, kMarkHeight = 400;

// Points move with the second half; a one-parameter command keeps its value (a tool number or
// a feed is no x).
bool is_point(Cmd command) { return command == cmd::PU || command == cmd::PD || command == cmd::Punch; }
}  // namespace

int32_t Reader::split_limit() const {
    const int64_t limit = int64_t{s_.split_width} * 40;
    return static_cast<int32_t>(std::clamp<int64_t>(limit, INT32_MIN, INT32_MAX));
}

// Only a pen-down crosses the split as a line: it is cut where it crosses. Any other move (a
// pen-up, a punch put in place of a move) goes to the side it lies on.
void Reader::split_vector(Cmd command, int32_t x, int32_t y) {
    const int32_t S = split_limit();
    const uint8_t beyond = y > S ? 1 : 0;
    const double px = split_previous_x, py = split_previous_y;
    const bool line = command == cmd::PD;
    if (split_previous_beyond == 0 && beyond == 0) {
        split_emit(command, x, y);
    } else if (split_previous_beyond == 0) {  // leaving
        split_previous_beyond = 1;
        if (!line) {
            split_spill(command, x, checked(int64_t{y} - S));
        } else {
            const double slope = y == py ? 1.0 : (x - px) / (y - py);
            const int32_t xc = to_coord((S - py) * slope + px);
            split_spill(cmd::PU, xc, 0);
            split_spill(cmd::PD, x, checked(int64_t{y} - S));
            split_emit(cmd::PD, xc, S);
        }
    } else if (beyond == 0) {  // entering
        split_previous_beyond = 0;
        if (!line) {
            split_emit(command, x, y);
        } else {
            const double slope = y == py ? 1.0 : (px - x) / (y - py);
            const int32_t xc = to_coord((py - S) * slope + px);
            split_spill(cmd::PD, xc, 0);
            split_emit(cmd::PU, xc, S);
            split_emit(command, x, y);
        }
    } else {
        split_spill(command, x, checked(int64_t{y} - S));
    }
    split_previous_x = x;
    split_previous_y = y;
}

// The spill of the last file is forgotten at the first spill of this one. The second half starts
// with the tool its first stroke was drawn with, not the one the first half ends with. The spill
// goes into the store at the end of the file, so it counts against the store from the start: a
// file whose halves would not fit is refused as the store refuses one.
void Reader::split_spill(Cmd command, int32_t x, int32_t y) {
    if (split_spill_open == 0) {
        split_records_.clear();
        split_spill_open = 1;
        if (split_tool != 0 && command != cmd::SP) split_records_.push_back(Vector{split_tool, 0, cmd::SP});
    }
    if (split_records_.size() + static_cast<size_t>(store_.vector_count) >= VectorStore::kCapacity) {
        store_.mark_overflowed();
        return;
    }
    split_records_.push_back(Vector{x, y, command});
}

void Reader::split_finish() {
    if (must_stop()) {  // the file is refused: nothing to replay, no spill file to leave
        std::vector<Vector>().swap(split_records_);
        return;
    }
    const int32_t S = split_limit();
    const int64_t A = total_extent_x, B = file_extent_x;
    int64_t offset = 0;
    if (A <= B) {
        split_frame_b(A, S, marker_offset().x);
        offset = A + kGap;
        split_laid_out = 1;
    } else {
        split_frame_a(A, S);
    }
    write_split_file();
    for (const Vector& v : split_records_) {
        if (must_stop()) break;
        split_emit(v.command, is_point(v.command) ? checked(v.x + offset) : v.x, v.y);
    }
    std::vector<Vector>().swap(split_records_);
}

// A triangle along x with its tip towards `direction` (+1 or -1 across the paper), and its centre
// line.
void Reader::split_draw_frame(int64_t x, int64_t y, int direction) {
    const int64_t tip = y + int64_t{kMarkHeight} * direction, middle = x + kMarkLength / 2;
    split_emit(cmd::PU, checked(x), checked(y));
    split_emit(cmd::PD, checked(x + kMarkLength), checked(y));
    split_emit(cmd::PD, checked(middle), checked(tip));
    split_emit(cmd::PD, checked(x), checked(y));
    split_emit(cmd::PU, checked(middle), checked(y));
    split_emit(cmd::PD, checked(middle), checked(tip));
    split_emit(cmd::PD, checked(middle), checked(tip));
    split_emit(cmd::PU, checked(middle), checked(tip));
}

// Without an advance in the file: marks along the cut edge of the first half, then along the cut
// edge of the second half, which follows the first after the gap. The edges start where the marker
// offset put the marker down the page, and so do their marks: from 0, the second half's first mark
// would lie on the first half once the offset passes the gap.
void Reader::split_frame_b(int64_t a, int32_t limit, int64_t shift) {
    int64_t x = 0;
    do {
        split_draw_frame(shift + x, limit, -1);
        x += kMarkSpacing;
    } while (x <= a && !must_stop());
    x = a + kGap;
    do {
        split_draw_frame(shift + x, 0, +1);
        x += kMarkSpacing;
    } while (x <= 2 * a && !must_stop());
}

// After an advance: the first half's marks lie behind the origin, and the second half is plotted
// after a paper advance.
void Reader::split_frame_a(int64_t a, int32_t limit) {
    int64_t x = -a;
    do {
        split_draw_frame(x, limit, -1);
        x += kMarkSpacing;
    } while (x <= 0 && !must_stop());
    x = kGap;
    do {
        split_draw_frame(x, 0, +1);
        x += kMarkSpacing;
    } while (x <= a && !must_stop());
    split_emit(cmd::FeedA, kGap, 0);
    split_emit(cmd::FeedB, kMarkSpacing, 0);
}

// The spill as records, one a line. Nothing reads the file back (the replay comes from memory),
// so a file that cannot be written loses nothing.
void Reader::write_split_file() {
    std::string text;
    text.reserve(split_records_.size() * 16);
    for (const Vector& v : split_records_) text += vector_record(v.command, v.x, v.y) + "\r\n";
    try {
        platform::files::write_bytes_atomic(platform::files::current_directory() + "split.tmp", text);
    } catch (const std::exception&) {
    }
}

}  // namespace plotfiles
