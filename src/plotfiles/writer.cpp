// The plot stream writer: set-up lines, the output stage of every stored Vector, the closing
// lines, and the three small writers all lines go through.
#include "plotfiles/writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/process.h"
#include "platform/runtime.h"

namespace plotfiles {

namespace {

const Cmd kResetCommand = command_code("!Z");
const Cmd kSpeedCommand = command_code("!V");

bool is_frame_end(Cmd command) { return command == cmd::FeedG || command == cmd::FeedA; }

// The longest two-value line: a two-letter command, two 32-bit numbers with their signs, ",", ";"
// and CR LF. The stream is made room for once, from the number of vectors.
constexpr size_t kLongestPairLine = 2 + 11 + 1 + 11 + 3;
// The room a value line takes at the most besides its command: a number's shortest text of 15
// significant digits with sign, point and exponent, ";" and CR LF.
constexpr size_t kLongestValueLine = 32;

constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The decimal text of v written backwards so that it ends at `end`; where it starts.
char* number_ending_at(char* end, int32_t v) {
    uint32_t rest = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    while (rest >= 100) {
        const uint32_t two = rest % 100;
        rest /= 100;
        end -= 2;
        std::memcpy(end, &kDigitPairs[2 * two], 2);
    }
    if (rest >= 10) {
        end -= 2;
        std::memcpy(end, &kDigitPairs[2 * rest], 2);
    } else {
        *--end = static_cast<char>('0' + rest);
    }
    if (v < 0) *--end = '-';
    return end;
}

// The main window's last tool written when no tool is in hand: the next "SP" is written whatever it is.
constexpr int16_t kNoToolInHand = 100;

// A sheet coordinate kept inside 32 bits.
int32_t on_sheet(int64_t v) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v < lo ? lo : v > hi ? hi : v);
}

// A paper advance in whole units, whatever the value written.
int64_t advance_units(double value) {
    return std::isfinite(value) ? static_cast<int64_t>(std::clamp(std::round(value), -1e15, 1e15)) : 0;
}

}  // namespace

Writer::Writer() : s_(cfg()), store_(vector_store()), links_(writer_links()) {}

Writer& writer() { return platform::instance<Writer>(); }

SheetPoint SheetTurn::operator()(int32_t x, int32_t y) const {
    if (!rotate && !flip) return {x, y};
    const int64_t dx = x - offset_x, dy = y - offset_y;
    if (rotate && flip) return {on_sheet(width - dy + offset_x), on_sheet(length - dx + offset_y)};
    if (rotate) return {on_sheet(dy + offset_x), on_sheet(length - dx + offset_y)};
    return {on_sheet(length - dx + offset_x), on_sheet(dy + offset_y)};
}

WriterLinks::WriterLinks()
    : start_point(&unlinked.start_point),
      frame_break(&unlinked.frame_break),
      frames_made(&unlinked.frames_made),
      rotate(&unlinked.rotate),
      turn_length(&unlinked.turn_length),
      turn_width(&unlinked.turn_width),
      turn_offset_x(&unlinked.turn_offset_x),
      turn_offset_y(&unlinked.turn_offset_y),
      last_in_queue(&unlinked.last_in_queue),
      frame_break_internal(&unlinked.frame_break_internal),
      sp_keep(&unlinked.sp_keep) {}

WriterLinks& writer_links() { return platform::instance<WriterLinks>(); }

void Writer::reset_for_plot() {
    last_output_tool = 10;
    frame_number = 0;
    output_vector_count = 0;
    frame_tool = frame_tool_sent = kNoTool;
    frame_files_open = 0;
    frame_overflow = 0;
    polyline_begin_.clear();
    polyline_entries_.clear();
    collected_x_ = collected_y_ = 0;
}

bool Writer::write_plot_output(const std::string& path) {
    if (!make_plot_stream()) {
        remove_stale_stream(path);
        return false;
    }
    try {
        platform::files::write_bytes_replacing(path, out_);
    } catch (const platform::RuntimeError& e) {
        platform::MsgBox("Plot File Write Error " + std::string(e.what()));
        remove_stale_stream(path);
        return false;
    }
    return true;
}

bool Writer::make_plot_stream() {
    ++plot_serial;
    out_.clear();
    out_.reserve(static_cast<size_t>(store_.vector_count) * kLongestPairLine + 256);
    frames_in_force_ = decide_frame_breaks();
    too_many_frames_ = too_long_ = false;
    tool_groups_reset();
    tool_in_hand_ = 0;
    tool_down_ = false;
    advanced_ = 0;
    sent_ = SentMove{};
    corrected_to_ = CorrectedTo::Frames;
    corrects_as_sent_ = frames_in_force_ && backlash_set() && links_.plot_hys &&
                        (motion_optimizing() || grouping_tools());
    // Every plot starts from the origin, the backlash taking nothing over from the plot before.
    if (links_.hys_from_origin) links_.hys_from_origin();
    store_.vector_read_index = 0;

    output_command(kResetCommand, 0);
    const std::pair<int16_t, int32_t> speeds[] = {
        {s_.top_pen_speed, 2}, {s_.top_knife_speed, 1}, {s_.curve_speed, 10}, {s_.start_speed, 11}};
    for (auto [speed, selector] : speeds)
        if (speed > 0) write_vector_line(kSpeedCommand, speed, selector);
    if (s_.plotter_model < 5) output_command(cmd::FeedB, 30400);

    write_vectors();

    const double length = marker_length() * 40;
    if (length < s_.frame_break_length && s_.plotter_model < 5 && *links_.frame_break_internal == 1)
        output_command(cmd::FeedA, length);
    if (frames_in_force_ && frame_overflow == 255) write_frames();
    too_long_ = too_long_ || out_.size() > most_stream_bytes;
    if (refused()) {
        std::string().swap(out_);
        clear_spill();
        if (too_many_frames_)
            platform::MsgBox("The plot needs more than " + std::to_string(kMostFrames) +
                             " frames, more than any sheet could hold, and was not written: look for a stray point "
                             "far out in the file, and check the Frame Break length");
        else
            platform::MsgBox("The plot needs more than " + std::to_string(most_stream_bytes / 1000000) +
                             " MB of plotter commands, more than any sheet could hold, and was not written: look for "
                             "long lines far out in the file, and check the Frame Break length");
        return false;
    }
    output_vector(cmd::PU, 0, 0);
    if (s_.marker_space > 0) {
        output_command(cmd::FeedB, s_.marker_space * 40.0);
        if (*links_.frames_made == 1) output_command(cmd::FeedA, s_.marker_space * 40.0);
    }
    if (!(s_.plotter_model == 4 && *links_.last_in_queue != 1)) output_command(cmd::SP, 0);
    finish_orderings();
    return true;
}

// The stream of the plot before must not go out in place of the one that failed.
void Writer::remove_stale_stream(const std::string& path) {
    try {
        if (platform::files::exists(path)) platform::files::remove_file(path);
    } catch (const platform::RuntimeError&) {
    }
}

// The cutter lifts its knife once for a run of pen-ups: only the last of the run is written,
// and a run at the end of the store not at all. A punch for a drill hole is made by the punch
// head: the tool change stored just before it is not written.
void Writer::write_vectors() {
    const bool thin_pen_ups = s_.plotter_model == 5;
    bool held = false;
    int32_t held_x = 0, held_y = 0;
    for (int32_t i = 0; i < store_.vector_count; ++i) {
        store_.next_vector();
        const Cmd command = store_.next_cmd;
        if (command == cmd::SP && s_.substitute_punch != 0 && i + 1 < store_.vector_count &&
            store_.at(i + 1).command == cmd::Punch)
            continue;
        if (thin_pen_ups) {
            if (command == cmd::PU) {
                held = true;
                held_x = store_.next_x;
                held_y = store_.next_y;
                continue;
            }
            if (held) output_transformed_vector(cmd::PU, held_x, held_y);
            held = false;
        }
        output_transformed_vector(command, store_.next_x, store_.next_y);
    }
}

// A frame break length of 0 or less would cut frames for ever: the plot is then written
// without frame breaks, and the operator is told once.
bool Writer::decide_frame_breaks() {
    if (*links_.frame_break != 255) return false;
    if (s_.frame_break_length > 0) return true;
    if (!told_no_frame_length_) {
        told_no_frame_length_ = true;
        platform::MsgBox("Frame Break length is 0 or less, plotting without Frame Breaks");
    }
    return false;
}

SheetTurn Writer::sheet_turn() const {
    return {*links_.rotate != 0, s_.flip_x == 1,          *links_.turn_length,
            *links_.turn_width,  *links_.turn_offset_x, *links_.turn_offset_y};
}

SheetPoint Writer::lowest_cut_point() const {
    SheetPoint lowest{0, 0}, at{0, 0};
    const SheetTurn turn = sheet_turn();
    auto reach = [&lowest](SheetPoint p) { lowest = {std::min(lowest.x, p.x), std::min(lowest.y, p.y)}; };
    for (int32_t i = 0; i < store_.vector_count; ++i) {
        const Vector& v = store_.at(i);
        if (v.command != cmd::PU && v.command != cmd::PD && v.command != cmd::Punch) continue;
        const SheetPoint p = turn(v.x, v.y);
        if (v.command != cmd::PU) {  // a cut reaches from where the pen was; a punch is made where it is
            if (v.command == cmd::PD) reach(at);
            reach(p);
        }
        at = p;
    }
    return lowest;
}

int64_t Writer::reach_along_paper() const {
    const SheetTurn turn = sheet_turn();
    int64_t reach = 0;
    for (int32_t i = 0; i < store_.vector_count; ++i) {
        const Vector& v = store_.at(i);
        if (v.command == cmd::PU || v.command == cmd::PD || v.command == cmd::Punch)
            reach = std::max<int64_t>(reach, turn(v.x, v.y).x - turn.offset_x);
    }
    return reach;
}

double Writer::marker_length() const { return links_.marker_length ? links_.marker_length() : 0.0; }

void Writer::output_transformed_vector(Cmd command, int32_t x, int32_t y) {
    // The marker between merged files is the store's own; the plotter never sees it.
    if (command == cmd::EndOfFile) return;
    const bool pen_move = command == cmd::PU || command == cmd::PD;
    // A punch mark lies on the drawing like a pen move, and turns and mirrors with it.
    const bool placed = pen_move || command == cmd::Punch;
    int32_t tx = x, ty = y;
    if (placed) {
        const SheetPoint p = sheet_turn()(x, y);
        tx = p.x;
        ty = p.y;
    }

    if (placed && frames_in_force_) {
        correct_and_clip(command, tx, ty);
        return;
    }
    if (pen_move) {
        output_vector(command, tx, ty);
        ++output_vector_count;
        return;
    }
    if (command == cmd::SP) {
        map_pen_to_tool(tx);
        if (!frames_in_force_) {
            if (current_tool != 0 && current_tool != last_output_tool) {
                output_command(cmd::SP, current_tool);
                last_output_tool = current_tool;
            }
        } else if (s_.plotter_model == 6 || (s_.plotter_model == 5 && s_.blade_type != 1)) {
            select_tool_in_frame(current_tool);
        }
        return;
    }
    if (command == cmd::Punch) {
        output_vector(cmd::PU, tx, ty);
        output_vector(cmd::Punch, tx, ty);
        return;
    }
    if (frames_in_force_) return;
    output_command(command, tx);
}

bool Writer::backlash_set() const {
    return s_.hys_x_correction >= 1 || s_.hys_y_correction_pos >= 1 || s_.hys_y_correction_neg >= 1 ||
           s_.wiggle_amplitude >= 1;
}

// A pen move or a punch under frame breaks: the backlash and wiggle, or else the distance and skew
// calibration, then the frame. A punch is corrected as the cuts around it are, so that the hole
// keeps its place in the corrected piece. With an ordering on, the backlash waits for the order the
// moves are sent in.
void Writer::correct_and_clip(Cmd command, int32_t x, int32_t y) {
    if (backlash_set()) {
        if (links_.plot_hys && !corrects_as_sent_) {
            links_.plot_hys(command, x, y);
            return;
        }
    } else if ((s_.skew_error != 0.0 || s_.xadjust_factor != 1.0) && links_.make_xadjust) {
        links_.make_xadjust(command, x, y);
        return;
    }
    clip_to_frame(command, x, y);
}

void Writer::take_corrected_move(Cmd command, int32_t x, int32_t y) {
    if (corrected_to_ == CorrectedTo::Frames) return clip_to_frame(command, x, y);
    const auto frame_x = on_sheet(x - advanced_);
    sent_.corrected = {frame_x, y};
    if (corrected_to_ == CorrectedTo::Stream) append_sent(command, frame_x, y);
}

// A corrected move as it goes out: on the sheet the registration marks found, turned after the
// backlash, as the plot is without an ordering.
void Writer::append_sent(Cmd command, int32_t x, int32_t y) {
    if (!sensor_turns()) return append_pair(command, x, y, sent_ending_);
    turning_sent_ = true;
    links_.make_adjust(command, x, y);
    turning_sent_ = false;
}

bool Writer::sensor_turns() const { return s_.use_sensor == 1 && links_.make_adjust; }

// A move the orderings send, corrected for the backlash as the head makes it: its x on the whole
// sheet is the frame's x plus the paper advanced so far. The fixed moves to a frame's origin are
// only followed (`write`: false): their text stays as it is. A punch is made where the move to its
// point took the head, as it is without an ordering.
void Writer::send_move(Cmd command, int32_t x, int32_t y, std::string_view ending, bool write) {
    const bool move = command == cmd::PU || command == cmd::PD || command == cmd::Punch;
    if (!corrects_as_sent_ || !move) {
        if (write) append_pair(command, x, y, ending);
        return;
    }
    const int64_t sheet_x = x + advanced_;
    if (command == cmd::Punch && sheet_x == sent_.sheet_x && y == sent_.y) {
        sent_ending_ = ending;
        if (write) append_sent(command, sent_.corrected.x, sent_.corrected.y);
        return;
    }
    sent_.sheet_x = sheet_x;
    sent_.y = y;
    corrected_to_ = write ? CorrectedTo::Stream : CorrectedTo::Nowhere;
    sent_ending_ = ending;
    links_.plot_hys(command, on_sheet(sheet_x), y);
    corrected_to_ = CorrectedTo::Frames;
}

void Writer::map_pen_to_tool(int32_t pen) {
    if (pen < 0) return;
    const bool cutter = s_.plotter_model == 5 || s_.plotter_model == 6;
    if (pen == 1)
        current_tool = s_.knife_tool_number;
    else if (pen == 2 || !cutter)
        current_tool = s_.pen_tool_number;
    else
        current_tool = s_.no_tool_number;
}

// With an ordering and backlash, the sheet's turn waits for the backlash, which is made as the
// moves are sent.
void Writer::output_vector(Cmd command, int32_t x, int32_t y) {
    if (s_.use_sensor == 1) {
        if (sensor_turns() && !corrects_as_sent_)
            links_.make_adjust(command, x, y);
        else
            write_vector_line(command, x, y);
    } else if (frame_number >= *links_.start_point) {
        write_vector_line(command, x, y);
    }
    if (command == cmd::Punch) tool_put_down();
}

// A cutter has no tool in hand after a punch, the file's own or one made for a drill hole: the
// tool of the next cut is chosen again, in this frame and in the next one its spilled cuts reach.
// A pen plotter has no punch: a file's own "!*" goes to it as it stands.
bool Writer::punch_puts_tool_down() const {
    return s_.substitute_punch != 0 || s_.plotter_model == 5 || s_.plotter_model == 6;
}

void Writer::tool_put_down() {
    if (!punch_puts_tool_down()) return;
    last_output_tool = 10;
    *links_.sp_keep = kNoToolInHand;
    frame_tool_sent = kNoTool;
}

// The orderings hold the pen moves back; the set-up commands ("!Z", "!B") are written at once as
// without them, and a tool change first writes what was collected with the tool before.
void Writer::output_command(Cmd command, double value) {
    const bool ends_frame_or_tools = is_frame_end(command) || (command == cmd::SP && value == 0);
    const bool set_up = command == kResetCommand || command == cmd::FeedB;
    if (motion_optimizing()) {
        if (ends_frame_or_tools) {
            order_polylines();
            write_value_line(command, value);
        } else if (command == cmd::SP) {
            order_polylines();
            write_tool_select(value);
        } else if (set_up) {
            write_value_line(command, value);
        }
    } else if (grouping_tools()) {
        if (ends_frame_or_tools) {
            tool_groups_write();
            if (*links_.frames_made == 0 && s_.plotter_model == 6) {
                if (stream_room(kLongestValueLine + 20)) {
                    out_ += "!A";
                    write_number(marker_length() * 40);
                    advanced_ += advance_units(marker_length() * 40);
                    send_move(cmd::PU, 0, 0, "", false);
                    out_ += ";SP1;PU0,0;SP0;SP0;\r\n";
                    note_tool_written(0);
                }
            } else {
                write_value_line(command, value);
            }
        } else if (command == cmd::SP) {
            tool_groups_set_tool(value);
        } else if (set_up) {
            write_value_line(command, value);
        }
    } else if (frame_number < *links_.start_point) {
        if (command == cmd::FeedB) write_value_line(command, value);
    } else if (command == cmd::SP) {
        // The tool is put away at the end of every plot, also when the plot before ended so: a
        // copy or the next file of a run ends as the first does.
        if (value != *links_.sp_keep || value == 0) {
            write_value_line(command, value);
            *links_.sp_keep = static_cast<int16_t>(value);
        }
        note_tool_written(value);
    } else {
        write_value_line(command, value);
    }
    // Frames are counted (and paused after) with the orderings too, or a plot started at a later
    // frame would write nothing.
    if (is_frame_end(command)) frame_end_steps();
}

void Writer::frame_end_steps() {
    if (s_.frame_pause == 1) platform::MsgBox("Frame end - Paused\rClick OK for next Frame");
    ++frame_number;
    if (s_.plotter_model == 6) write_move_to_origin("PU0,0;");
    if (out_.size() > most_stream_bytes) too_long_ = true;
}

// The speeds of the set-up go out at once whatever ordering is on.
void Writer::write_vector_line(Cmd command, int32_t x, int32_t y) {
    if (turning_sent_)
        append_pair(command, x, y, sent_ending_);
    else if (command == kSpeedCommand)
        write_pair_line(command, x, y);
    else if (motion_optimizing())
        collect_polyline(command, x, y);
    else if (grouping_tools())
        tool_groups_add(command, x, y);
    else
        write_pair_line(command, x, y);
}

void Writer::write_line(std::string_view text) {
    if (!stream_room(text.size() + 2)) return;
    out_ += text;
    out_ += "\r\n";
}

void Writer::write_pair_line(Cmd command, int32_t x, int32_t y) { send_move(command, x, y, ";\r\n", true); }

// A fixed text that ends with the head at the frame's origin.
void Writer::write_move_to_origin(std::string_view text) {
    send_move(cmd::PU, 0, 0, "", false);
    write_line(text);
}

void Writer::append_pair(Cmd command, int32_t x, int32_t y, std::string_view ending) {
    if (command == cmd::PD && tool_down_) select_tool_again();
    if (command == cmd::Punch && punch_puts_tool_down()) tool_down_ = true;
    char text[40];
    char* const end = text + sizeof text;
    char* p = end - ending.size();
    std::memcpy(p, ending.data(), ending.size());
    p = number_ending_at(p, y);
    *--p = ',';
    p = number_ending_at(p, x);
    const std::string& name = command_name(command);
    if (!stream_room(name.size() + static_cast<size_t>(end - p))) return;
    if (name.size() <= static_cast<size_t>(p - text)) {
        p -= name.size();
        std::memcpy(p, name.data(), name.size());
    } else {
        out_ += name;
    }
    out_.append(p, end);
}

void Writer::write_value_line(Cmd command, double value) {
    if (!stream_room(command_name(command).size() + kLongestValueLine)) return;
    out_ += command_name(command);
    write_number(value);
    out_ += ";\r\n";
    if (command == cmd::SP) note_tool_written(value);
    if (is_frame_end(command)) advanced_ += advance_units(value);
}

void Writer::note_tool_written(double tool) {
    tool_in_hand_ = tool;
    tool_down_ = false;
}

// The tool a punch put down is chosen again just before the next cut. The tool groups are
// written at a frame end, behind the store's tool changes: the group the store's cuts go to is
// not the tool written last.
void Writer::select_tool_again() {
    tool_down_ = false;
    if (tool_in_hand_ <= 0) return;
    write_value_line(cmd::SP, tool_in_hand_);
    *links_.sp_keep = static_cast<int16_t>(tool_in_hand_);
    if (!grouping_tools()) last_output_tool = static_cast<uint8_t>(tool_in_hand_);
}

void Writer::write_number(double value) {
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        write_integer(static_cast<int64_t>(value));
    else
        out_ += platform::number_text(value);
}

void Writer::write_integer(int64_t value) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_.append(digits, end);
}

// Before each line: false once the stream has outgrown its bound, as the plot is then refused and
// nothing more of it is kept; else there is room for the line.
bool Writer::stream_room(size_t bytes) {
    if (out_.size() > most_stream_bytes) too_long_ = true;
    if (too_long_) return false;
    if (out_.size() + bytes > out_.capacity()) grow_stream(bytes);
    return true;
}

// The room doubles while it is small; past a quarter of the bound it is made the bound at once,
// so that a stream about to be refused is never copied into twice its size.
void Writer::grow_stream(size_t bytes) {
    const size_t needed = out_.size() + bytes;
    const size_t bound = most_stream_bytes + kLongestValueLine + kLongestPairLine;
    size_t room = std::max(needed, out_.capacity() * 2);
    if (room > bound / 4) room = std::max(needed, bound);
    out_.reserve(room);
}

}  // namespace plotfiles
