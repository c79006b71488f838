// Reading a plot stream (HP-GL with the device's "!" commands, DMPL, Gerber) into the vector store:
// the tokenizer, the interpreter, the pen moves with their point cleaning, and the road of every
// Vector into the store. All the reading state is here, in one place; what is carried from one
// file to the next is kept apart in `carried`.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "platform/convert.h"
#include "plotfiles/vector_store.h"
#include "plotfiles/window_links.h"

namespace plotfiles {

constexpr int kLabelCapacity = 500;  // characters of one label; later ones are dropped

// The texts of the viewer's information labels that reading writes for every command; one object
// each, so that a label already showing one is known by its address.
namespace info_text {
inline constexpr char kHpgl[] = "HPGL";
inline constexpr char kPlotterUnit[] = "0.025mm";
}  // namespace info_text

class Reader {
public:
    Reader();

    // ---- Entry points ----------------------------------------------------------------------
    // Reads the whole file (Windows-style path) into the vector store.
    void read_plot_file(const std::string& path);
    // Reads a DXF drawing (Windows-style path) into the vector store.
    void read_dxf_file(const std::string& path);
    // The resets the queue window makes before each file it reads (open_file).
    void reset_reading_for_file();
    // The label parameters to their defaults (before each file).
    void reset_label_state();
    // The first Vector of the next file is never taken for a repeat.
    void reset_last_vector();
    // Drill pen forgotten; the next drill shape starts with its tool change.
    void reset_current_pen();

    // ---- Tokenizer steps ---------------------------------------------------------------------
    void end_hpgl_parameter();
    void next_parameter();
    void set_negative_sign();
    void start_decimal_fraction();
    void add_parameter_digit(int digit);
    void add_mnemonic_char(char c);
    void begin_label_text();
    void end_label_text();

    // ---- Interpreter -------------------------------------------------------------------------
    void interpret_hpgl_command();
    void read_units_command();
    void interpret_gerber_block();
    void interpret_bang_command();
    void read_advance_option(double value);

    // ---- Pen moves ---------------------------------------------------------------------------
    void run_pen_command();
    void process_coordinate_pair();
    void add_plot_point();
    void add_pen_down_point();
    void compute_vector_angle();
    void update_position_and_extents();
    // The extents reach the point and every label drawn so far.
    void raise_extents(int32_t x, int32_t y);
    // The marker offset every point of a file is moved by, plotter units.
    struct Offset {
        int64_t x, y;
    };
    Offset marker_offset() const;
    // What the drawing read last spans, for turning and mirroring it on the sheet: its length and
    // width from the origin, and the marker offset its points carry, which moves it as it is.
    struct Placement {
        int64_t length, width, offset_x, offset_y;
    };
    Placement placement() const;

    // ---- The road into the store ---------------------------------------------------------------
    // Every drawn Vector passes these two, so they are defined here, where each caller sees them.
    // A run of pen-ups reaches the store as its first and its last move.
    void add_vector(Cmd command, int32_t x, int32_t y) {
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
    // Repeats dropped, the merge offsets added, then the split marker or the store.
    void emit_vector(Cmd command, int32_t x, int32_t y) {
        if (command == last_emitted_cmd && x == last_emitted_x && y == last_emitted_y) return;
        last_emitted_cmd = command;
        last_emitted_x = x;
        last_emitted_y = y;
        if (merge_pass != 1) return;
        // A tool change that a processing step puts between the vectors carries a pen number, not
        // a point: it gets no offsets and is kept as the file's own tool changes are.
        if (command != cmd::PU && command != cmd::PD && command != cmd::Punch) {
            keep_command(command, x, y);
            return;
        }
        int64_t wide_x = x, wide_y = y;
        add_queue_merge(wide_x, wide_y);
        if (wide_x > marker_max_x) marker_max_x = checked(wide_x);
        wide_x += merge_offset_x;
        const int32_t out_x = checked(wide_x), out_y = checked(wide_y);
        if (s_.split_marker == 1)
            split_vector(command, out_x, out_y);
        else
            store_.store_vector(command, out_x, out_y);
    }
    // The queue window's place for this file among the merged ones.
    void add_queue_merge(int64_t& x, int64_t& y) const {
        if (s_.merge_nest != 1) return;
        x += *links_.x_merge;
        y += *links_.y_merge;
    }
    void store_marker_vector(Cmd command, int32_t x, int32_t y);
    void store_command(Cmd command, int32_t value);

    // ---- Labels in the stroke font -------------------------------------------------------------
    // Places the captured label (label_count characters) by label_origin and the DI direction.
    void layout_label_char();
    // Draws one character at label_start_x, label_start_y in label_direction, char_width by
    // char_height plotter units per grid step, and moves the start on; line feed and carriage
    // return move it only. Every stroke point goes to add_vector. Another reader sets those
    // values (and label_origin_set) and calls this, or draw_label_text, for its own text.
    void draw_label_char(char c);
    void draw_label_text(std::string_view text);

    // ---- Drill holes and circles -----------------------------------------------------------------
    void Make_drill();     // CI, a DMPL circle or a Gerber drill hole
    void Make_drill_aa();  // AA: an arc, or a full circle for a full turn
    void make_drill_sp();  // the drill tool's circle about the last point

    // ---- Line notches ------------------------------------------------------------------------------
    // One pair of a pen command through the delay line that takes spikes out of the outline.
    void notch_pipeline_step();
    // The flush before a page, frame, merge or "!" command and before SP0: what the line still
    // holds goes on, the notches saved are plotted when they are to be replaced, the line restarts.
    void pen_up_with_notch_check();
    void reset_notch_history();
    void replay_saved_notches_for_piece();
    void replay_saved_notches();

    // ---- Punch and cross detection ----------------------------------------------------------------
    // Every point and command on its way to the store while drill holes are punched: a pen-up
    // holder, the circle detector and the cross buffer of files of the PADS kind.
    void filter_drill_cross(Cmd command, int32_t x, int32_t y);
    void detect_circle_punch(Cmd command, int32_t x, int32_t y);
    void buffer_vector_for_cross_removal(Cmd command, int32_t x, int32_t y);

    // ---- Dashed lines ----------------------------------------------------------------------------
    // A pen-down segment from (last_x, last_y) to (x, y) drawn as dashes of the line-type settings,
    // up to its last piece, which the caller draws; the dashes pass the filters of the line's own
    // point. last_x, last_y become x, y.
    void expand_dashed_line(int32_t& x, int32_t& y, int32_t& last_x, int32_t& last_y);

    // ---- Split marker ------------------------------------------------------------------------------
    // Routes a Vector by y: up to the split width it is stored, beyond it is spilled, moved down by
    // the split width, and split_finish puts it behind the first half with alignment marks.
    void split_vector(Cmd command, int32_t x, int32_t y);
    void split_spill(Cmd command, int32_t x, int32_t y);
    void split_finish();

    // How many bytes of the file are read at a time (tests make it small).
    size_t piece_size = size_t{1} << 20;
    // The short roads of a plain list of pairs and of a point with nothing on its road for the
    // file; off, every byte and every point takes the whole road (tests compare the two).
    bool fast_roads = true;

    // ---- Tokenizer state (per file) ------------------------------------------------------------
    uint8_t previous_char = 0;
    uint8_t mnemonic_started = 0, mnemonic_complete = 0;
    int32_t x_accum = 0, y_accum = 0;
    double x_fraction = 0, y_fraction = 0;
    int32_t x_divisor = 0, y_divisor = 0;
    uint8_t x_in_fraction = 0, y_in_fraction = 0;
    uint8_t x_negative = 0, y_negative = 0;
    uint8_t param_digit_seen = 0, y_digit_seen = 0;
    uint8_t second_param = 0;
    // A blank, tab or carriage return after a digit separated the numbers: one comma after it
    // separates nothing more ("PU4000 , 4000" is one pair).
    uint8_t blank_separated = 0;
    int32_t param_x = 0, param_y = 0;  // the last closed pair, file units
    // What param_x and param_y held before the last pair closed: a lone x is read as a command
    // without numbers, which sees these.
    int32_t previous_param_x = 0, previous_param_y = 0;
    // A command that takes its numbers in one (AA, CI, LT): 1 while its first pair is held, 2 once
    // its third and fourth numbers are in too; the digit-seen flags of that pair.
    uint8_t own_numbers_held = 0;
    uint8_t held_digit_seen = 0, held_y_digit_seen = 0;
    // Its third and fourth numbers, with their signs and fractions: more_count of them were given.
    std::array<double, 2> more_numbers{};
    uint8_t more_count = 0;
    // A word where an arc's sweep or chord angle stands, held until it ends; and the arc read
    // with a word that is no number ("nan", "inf"), which is not drawn.
    std::array<char, 8> number_word{};
    size_t number_word_length = 0;
    uint8_t arc_number_unreadable = 0;
    bool unreadable_arcs = false;  // the file has such an arc: the operator is told
    uint8_t dmpl_start_seen = 0;
    uint8_t in_comment = 0;
    uint8_t raw_mode = 0, dt_pending = 0, label_mode = 0, escape_mode = 0;
    uint8_t sm_pending = 0;      // the character after SM is its symbol, not a command letter
    uint8_t escape_numbers = 0;  // the device-control sequence carries numbers up to its ":"
    // ESC "%": a printer-job language switch, a number and the letter that ends it
    // (ESC "%-12345X", ESC "%0B"); 2 once a digit of it was read.
    uint8_t escape_percent = 0;
    int32_t escape_length = 0;
    uint8_t skipping_job_line = 0;  // inside a printer-job line, up to its line feed
    char label_terminator = 3;
    uint8_t dmpl_text_mode = 0;
    // The character that ends DMPL text ("_", or the one-digit text of ET's number); -1 when ET
    // gave a longer text, which no single character can match.
    int dmpl_text_terminator = '_';
    std::array<char, kLabelCapacity + 1> label_text{};  // from index 1
    int16_t label_count = 0;
    int16_t label_index = 0;

    // ---- Interpreter state (per file) ----------------------------------------------------------
    uint8_t file_language = 0;  // 0 HP-GL, 1 DMPL, 2 Gerber
    int32_t line_type = 0;      // 0 solid, 1 to 6 the LT type: every file starts solid
    double unit_scale = 1.0;    // plotter units per file unit
    Cmd pen_state = cmd::PU;
    uint8_t iw_first_corner = 0;
    // PR in force (IN ends it), and the last absolute point, the base of relative moves. Every
    // file starts absolute at the origin, whatever the file before it left.
    uint8_t relative_mode = 0;
    int32_t last_abs_x = 0, last_abs_y = 0;
    int32_t gerber_x = 0, gerber_y = 0;
    uint8_t gerber_point_pending = 0, gerber_skip_x = 0;
    char dmpl_prev_letter = 0;
    uint8_t dmpl_circle_pending = 0;
    int32_t dmpl_circle_x = 0, dmpl_circle_y = 0;

    // Label parameters.
    int32_t char_width = 28, char_height = 25;  // plotter units per step of the font grid
    int32_t si_unit_x = 100, si_unit_y = 67;
    double dmpl_size_x = 1.75, dmpl_size_y = 1.167;
    double di_run = 1.0, di_rise = 0.0;
    int16_t label_direction = 0;
    uint8_t label_direction_set = 0;  // a DI was read: labels are turned by di_run, di_rise
    int32_t label_origin = 0;
    int32_t label_start_x = 0, label_start_y = 0;
    uint8_t label_origin_set = 0;
    int32_t label_anchor_x = 0, label_anchor_y = 0;  // the point of the last pen command

    // Extents of the drawing read so far, plotter units.
    int32_t advance_extent_x = 0;  // largest x since the last advance
    int32_t total_extent_x = 0;    // largest x plus the advance offset
    int32_t file_extent_x = 0;     // largest x of the file
    int32_t total_extent_y = 0;    // largest y
    int32_t advance_offset = 0;
    int32_t label_extent_x = 0;    // right-most label x
    int32_t label_extent_y = 0;    // top-most label y

    // The road: the last Vector let through, and the merge of several markers.
    Cmd last_emitted_cmd = cmd::None;
    int32_t last_emitted_x = 0, last_emitted_y = 0;
    uint8_t merge_pass = 1;        // 0 while the queue only measures a file
    int32_t marker_max_x = 0;      // largest x of the current marker
    int32_t merge_offset_x = 0;    // added to every x of the current marker
    uint8_t split_spill_open = 0;
    // The split marker's previous point and whether it lay beyond the split; every file starts
    // inside at the origin.
    uint8_t split_previous_beyond = 0;
    int32_t split_previous_x = 0, split_previous_y = 0;
    // The file's tool at the moment, so that its second half starts with the tool of its first
    // spilled stroke.
    int32_t split_tool = 0;
    // The largest x and y stored for the split marker; `split_laid_out` once its halves lie side
    // by side along x (a file without advances of its own).
    int32_t split_reach_x = INT32_MIN, split_reach_y = INT32_MIN;
    uint8_t split_laid_out = 0;

    // Set by the tools dialog; 0 at every start.
    uint8_t pads_text_punch = 0;

    // Line notches: the last four pairs (1 newest; 0 unused), the spikes found, the notches saved
    // (tip, then the outline point it returns to).
    struct NotchPoint {
        char letter;
        int32_t x, y;
    };
    struct LineNotches {
        std::array<NotchPoint, 5> history{};
        int32_t history_count = 0;
        int16_t skip_count = 0;  // releases still to be suppressed after a spike
        NotchPoint last{};       // the last pair seen
        NotchPoint released{};   // where the line left the pen; no letter: not known
        NotchPoint return_to{};  // the outline the pen is to go back to before it cuts on; no letter: none
        uint8_t active = 0;      // a pair entered since the last reset
        std::vector<NotchPoint> saved;
    } notches;

    // Punch and cross detection. The viewer's open and restore commands and the tools dialog set
    // circle_vector_count (pen-down vectors still to drop as cross lines; -1 none) and
    // circle_started; every redraw of the viewer starts the cross buffer again.
    int32_t circle_vector_count = 0;
    uint8_t circle_started = 0;  // the shape buffered can no longer be a hole
    int32_t cross_buffer_count = 0;
    struct PunchDetection {
        int32_t held_pu_x = 0, held_pu_y = 0;
        uint8_t held_pu_pending = 0;
        std::vector<Vector> shape;  // pen-down vectors since the last other command
        uint8_t shape_passed_on = 0;  // the shape could be no hole and went on as it came
        int32_t start_x = 0, start_y = 0;
        // The box of the shape's points near its start; empty until its first point.
        int32_t min_x = INT32_MAX, min_y = INT32_MAX, max_x = INT32_MIN, max_y = INT32_MIN;
        int32_t last_x = 0, last_y = 0;  // last pen-down point
        int64_t dist_x = 0, dist_y = 0;  // of the last pen-down point from the start point
        int32_t pen_x = 0, pen_y = 0;    // the last point seen
        int32_t hole_x = 0, hole_y = 0;  // centre of the last hole punched
        int64_t hole_size = 0;           // the smaller side of its box
        std::vector<Vector> cross_buffer;  // cross_buffer_count entries in use
    } punch;

    // ---- Carried from one file to the next ------------------------------------------------------
    struct Carried {
        std::array<char, 2> mnemonic{};  // letters of the last command; a list of pairs reuses them
        // add_vector: the last pen-up of a run, held back, and the last command given.
        int32_t pending_pu_x = 0, pending_pu_y = 0;
        uint8_t pending_pu_held = 0;
        Cmd last_add_command = cmd::None;
        int32_t current_pen = 0;
        int32_t drill_pen = 0;
        uint8_t drill_start_pending = 0;
        uint8_t input_window_on = 0;
        int32_t display_extent_x = 0;
        int32_t feed_value = 0;
        // Point cleaning.
        int32_t removal_ref_x = 0, removal_ref_y = 0;
        int64_t removal_accum = 0;
        int32_t removal_run_count = 0;
        uint8_t removal_held = 0;
        int64_t removal_dx = 0, removal_dy = 0;
        int16_t vector_direction = 0, turn_angle = 0;
        int32_t lift_ref_x = 0, lift_ref_y = 0;
        char lift_ref_letter = 0;
        int32_t redundant_held_x = 0, redundant_held_y = 0;
        int16_t redundant_state_x = 0, redundant_state_y = 0;
        int8_t redundant_way_x = 0, redundant_way_y = 0;  // -1, 0, 1: the last step along each run
        uint8_t redundant_pending = 0;  // the held point is not plotted yet
        int32_t dash_last_x = 0, dash_last_y = 0;
        // Punch and drill.
        uint8_t sp3_punch_made = 0;
        int32_t pads_count = 0;
        int32_t pads_start_x = 0, pads_start_y = 0;
        int32_t pads_min_x = 0, pads_max_x = 0, pads_min_y = 0, pads_max_y = 0;
        uint8_t drill_shape_skip = 0;
        int32_t drill_centre_x = 0, drill_centre_y = 0;
    } carried;

    // Set when a coordinate left the 32-bit range; the file is then refused.
    bool coordinates_overflowed = false;

private:
    friend class DxfReader;

    // Reads the file whole and hands its bytes to `parse`; an empty, unreadable or too large file,
    // or one whose vectors or coordinates do not fit, is refused with a message.
    void read_whole_file(const std::string& path, bool show_notice,
                         const std::function<void(std::string_view)>& parse);
    void begin_read(bool show_notice);
    // What ends every file: "!E" after a merged file, and the second half of a split marker.
    void end_of_file_steps();
    // Reads the file piece by piece into the vector store; the messages of read_whole_file.
    void read_in_pieces(const std::string& path, bool show_notice);
    // Runs `first_bytes` (opening the file and reading its first bytes): false, with the operator
    // told, when the file cannot be read or is empty.
    bool opened(const std::string& path, const std::function<size_t()>& first_bytes);
    // The notice hidden; a file that could not be read or held whole, or whose vectors or
    // coordinates do not fit, refused.
    void end_read(const std::string& path, bool readable, bool held);
    // The bytes taken from one piece: all of them, except when the piece ends within the first four
    // bytes of what may be a printer-job line and the file goes on.
    size_t read_stream(std::string_view bytes, bool file_ends);
    const char* pass_job_line(const char* p, const char* end);
    // A run of digits of the number in hand.
    const char* read_digits(const char* p, const char* end);
    // Pairs of a plain PU or PD list, straight to the pen step; where they start.
    const char* read_pen_pairs(const char* p, const char* end);
    bool pen_pairs_ready() const;
    void pen_pair_step();
    void add_plain_point();
    // What is on the road of every point of this file, decided once when it is opened.
    void decide_roads();
    void classify_char(uint8_t c);
    void separate_after_digit(uint8_t separated);
    void end_command();
    // False when the character is to be read again, in the mode the raw text left.
    bool raw_char(uint8_t c);
    bool starts_number_word(uint8_t c) const;
    void begin_number_word(uint8_t c);
    bool take_number_word_char(uint8_t c);
    void end_number_word();
    // The numbers in hand become the pair (param_x, param_y); after the command, none are in hand.
    void close_pair();
    void clear_numbers();
    bool takes_own_numbers() const;
    void hold_own_numbers();
    void end_own_numbers();
    void take_more_numbers();
    void drop_numbers_in_hand();
    void escape_char(uint8_t c);
    void draw_captured_label(bool test_display_tool);
    void finish_file();
    void flush_held_points();
    void end_held_run();
    // Line notches: one pair of the line processed as it was read; what the line holds goes on.
    void release_notch_point(NotchPoint point);
    void release_history_point(NotchPoint point);
    void drain_notch_line();
    void shift_notch_history(char letter);
    void save_notch_point(int32_t x, int32_t y);
    void replay_notches();
    void replay_notches_before_tool_change();
    // After notches replayed half-way along an outline: the pen back where the outline stands.
    void go_back_to_outline();
    // Punch detection: the decision on the shape buffered, the shape as it was drawn, the cross
    // buffer emptied; the end of a run of pen moves, and the end of the file.
    void end_circle_shape(int32_t next_start_x, int32_t next_start_y);
    void pass_shape_on();
    void punch_hole(int32_t cx, int32_t cy, int64_t size);
    bool punch_drill_circle(int32_t cx, int32_t cy, int32_t radius);
    bool cross_strokes_pending() const;
    void drop_cross_stroke();
    bool is_cross_stroke(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    bool cross_before_hole(const std::vector<Vector>& buffer, size_t m) const;
    void flush_cross_buffer();
    void end_punch_shape();
    void release_held_pen_up();
    void flush_punch_filters();
    void discard_punch_buffers();
    void punch_sees_command(Cmd command, int32_t x, int32_t y);
    void keep_command(Cmd command, int32_t x, int32_t y);
    void refuse_file(const std::string& message);
    void tell_refusal(const std::string& message);
    bool must_stop() const { return coordinates_overflowed || store_.overflowed(); }

    void hpgl_table();
    void select_pen(int32_t pen);
    void feed_command(Cmd command, double value, bool advances);
    void pass_uncleaned(char letter, bool relative);
    void plain_pen_step(char letter);
    void point_removal_step(char letter);
    void redundant_removal_step(char letter);
    void emit_held_point();
    void track_run(int16_t& state, int16_t& other_state, int8_t& way, int32_t held, int32_t value, int64_t step);
    void flush_removal_held();
    void flush_redundant_held();
    void route_point();
    void route_dash_piece(Cmd command, int32_t x, int32_t y);
    bool shows_current_pen() const;
    void drill_tool_step();
    // A file's point in plotter units (the file's unit, then the user scale); the user scale
    // alone; the marker offset.
    void scale_point(int32_t& x, int32_t& y);
    void user_scale_point(int32_t& x, int32_t& y);
    void offset_point(int32_t& x, int32_t& y);

    void label_line_feed();
    void label_carriage_return();

    struct ChordEnd {
        int32_t x, y;
    };
    // Pen-down chords round (cx, cy), from the angle after start_angle on, 360 / step of them.
    ChordEnd chord_circle(int32_t cx, int32_t cy, int32_t radius, int start_angle, int step);
    void drill_circle_about_centre();
    void draw_arc(double sweep, double chord);
    int drill_chord_step() const;
    int32_t drill_radius() const;
    void file_point_to_plotter(int32_t& x, int32_t& y);

    // Numbers of a command that may come without any: HP-GL's default of 0 then, never the
    // numbers of the command before.
    int32_t n() const { return param_digit_seen ? param_x : 0; }
    int32_t m() const { return y_digit_seen ? param_y : 0; }
    // Rounded (halves to even) or summed in 64 bits; outside 32 bits the file is refused.
    int32_t to_coord(double value) {
        const double r = platform::round_half_even(value);
        if (!(r >= INT32_MIN && r <= INT32_MAX)) {
            coordinates_overflowed = true;
            return 0;
        }
        return static_cast<int32_t>(r);
    }
    int32_t checked(int64_t value) {
        if (value < INT32_MIN || value > INT32_MAX) {
            coordinates_overflowed = true;
            return 0;
        }
        return static_cast<int32_t>(value);
    }

    void show_info(InfoLabel which, const char* text) {
        if (shown_info_[static_cast<size_t>(which)] != text) update_info(which, text);
    }
    void update_info(InfoLabel which, const char* text);

    void split_emit(Cmd command, int32_t x, int32_t y) {
        if (command == cmd::PU || command == cmd::PD || command == cmd::Punch) {
            split_reach_x = std::max(split_reach_x, x);
            split_reach_y = std::max(split_reach_y, y);
        }
        store_.store_vector(command, x, y);
    }
    void split_draw_frame(int64_t x, int64_t y, int direction);
    void split_frame_a(int64_t a, int32_t limit);
    void split_frame_b(int64_t a, int32_t limit, int64_t shift);
    void write_split_file();
    int32_t split_limit() const;

    const Settings& s_;
    VectorStore& store_;
    WindowLinks& links_;
    std::array<const char*, 4> shown_info_{};
    // No cleaning of the pairs (very close points, knife lifts, Point Removal, redundant points,
    // notches); no offset, punch, drill tool, tool filter, merge or split on the road of a point.
    bool plain_pairs_ = false;
    bool plain_road_ = false;
    // The spilled half of a split marker, in the order it was spilled ("split.tmp" holds it too).
    std::vector<Vector> split_records_;
};

// The reader of this run.
Reader& reader();

// A plot file larger than the plot stream may be (128 MB) is refused before anything of it is read,
// by both windows: the message that says so.
constexpr int64_t kMostSourceBytes = 128000000;
std::string oversized_message(const std::string& path);

// The stream reader as the queue window calls it.
inline void read_plot_file(const std::string& path) { reader().read_plot_file(path); }

}  // namespace plotfiles
