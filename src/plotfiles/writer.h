// The plot stream writer: turns the vector store into the plotter's command stream "plot.tmp",
// one command per line with CR LF, with the set-up commands first and the closing commands last.
// Every stored Vector passes the output stage (rotation, Flip X, pen-to-tool mapping) and, when
// frame breaks are in force, the clipping to frames of the paper's length.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "plotfiles/vector_store.h"
#include "plotfiles/window_links.h"

namespace plotfiles {

// A point on the sheet, plotter units.
struct SheetPoint {
    int32_t x, y;
};

// Where a point of the drawing goes with Rotate and Flip X, on the screen and on the sheet alike.
// Rotate turns the drawing a quarter within its length; Flip X mirrors it along x within its own
// extent there: its length, or turned, its width. So the far edge lands at 0, never below. The
// marker offset stays down and across the page: the drawing is turned as it lies without it, then
// moved by it as a plain drawing is.
struct SheetTurn {
    bool rotate = false, flip = false;
    int64_t length = 0, width = 0;       // the drawing's, from the origin
    int64_t offset_x = 0, offset_y = 0;  // the marker offset its points carry
    SheetPoint operator()(int32_t x, int32_t y) const;
};

class Writer {
public:
    Writer();

    // Writes the whole plot stream of the vector store to the file (Windows-style path). The
    // stream is made in memory and the file replaced whole, so it never holds half a stream.
    // When the file cannot be written the operator is told, the old file is removed so that no
    // earlier plot can be sent in its place, and the result is false.
    bool write_plot_output(const std::string& path);
    // The stream of the vector store made in memory (stream()) without writing it; false, with
    // the operator told, when the plot is refused.
    bool make_plot_stream();
    // What the viewer sets before each plot: the first "SP" always written, frame counts and
    // the frame tools cleared, spill files not yet opened.
    void reset_for_plot();

    // ---- Output stage ------------------------------------------------------------------------
    void output_transformed_vector(Cmd command, int32_t x, int32_t y);
    void map_pen_to_tool(int32_t pen);
    void output_vector(Cmd command, int32_t x, int32_t y);
    // Where the backlash correction hands each move it made: to the frame clipping, or, with an
    // ordering on, to the stream in the order the moves are sent.
    void take_corrected_move(Cmd command, int32_t x, int32_t y);
    void output_command(Cmd command, double value);
    void write_vector_line(Cmd command, int32_t x, int32_t y);
    // One line of the stream as it stands; CR LF is added.
    void write_line(std::string_view text);

    // ---- Frame breaks ------------------------------------------------------------------------
    void clip_to_frame(Cmd command, int32_t x, int32_t y);
    void select_tool_in_frame(int32_t tool);
    void write_frames();
    void send_tool_on_change();
    void open_frame_files();
    void write_frame_record(Cmd command, int32_t x, int32_t y);

    // ---- Plot order and tool groups, which the writer diverts to when they are on -------------
    // Motion Optimization: pen moves are collected as polylines (a pen-up and the moves after it)
    // and written nearest first at each frame end and tool change.
    void collect_polyline(Cmd command, int32_t x, int32_t y);
    void order_polylines();
    void write_tool_select(double tool);
    // Tool groups: the tool-2 work of a frame is written before the tool-1 work.
    void tool_groups_reset();
    void tool_groups_set_tool(double tool);
    void tool_groups_add(Cmd command, int32_t x, int32_t y);
    void tool_groups_write();
    // Polylines collected and not yet written.
    size_t polylines_waiting() const { return polyline_begin_.size(); }

    // ---- State ---------------------------------------------------------------------------------
    uint8_t current_tool = 0;        // tool of the last "SP" mapped
    uint8_t last_output_tool = 10;   // tool last passed on; 10 lets the first "SP" through
    int32_t frame_number = 0;        // frame ends written in this plot
    int32_t output_vector_count = 0; // pen moves passed to the output in the current frame
    uint8_t frame_files_open = 0;    // 255 once this plot's first spill was opened
    uint8_t frame_overflow = 0;      // 255 when a move went to the spill being written
    uint64_t plot_serial = 0;        // plot streams begun in this run
    static constexpr int32_t kNoTool = -1;
    int32_t frame_tool = kNoTool;       // tool remembered by select_tool_in_frame
    int32_t frame_tool_sent = kNoTool;  // tool last written into a spill

    // The lowest x and y (each 0 at most) of the cuts and punches of the store as they go out,
    // turned and mirrored.
    SheetPoint lowest_cut_point() const;
    // How far the store's pen moves and punches reach along the paper as they go out, turned and
    // mirrored: their largest x, counted from the marker offset down the page as the marker's
    // length is; 0 at the least.
    int64_t reach_along_paper() const;
    // How the stored drawing is turned and mirrored onto the sheet for this plot.
    SheetTurn sheet_turn() const;

    // The stream made by the last write_plot_output (what went into the file).
    const std::string& stream() const { return out_; }

    // Spilled stretches wait, filed by the frame they first reach, until that frame is written:
    // each frame touches only what reaches it. Off, every frame replays the whole spill record by
    // record; the stream is the same either way (tests compare both).
    bool forward_spills = true;

    // The most frames a plot may need: more than any sheet could hold (5 km of paper at the
    // shortest frame the frame size dialog takes), so a plot that would need more comes from a
    // stray far point or a wrong frame length, and is refused instead of filling the memory.
    static constexpr int32_t kMostFrames = 100000;
    // The most a plot stream may hold: room for every Vector the store takes, cut at frame edges
    // several times over (37 hours at 9600 baud). Long lines across many frames, each within the
    // frame cap, would otherwise cut into a stream of gigabytes; such a plot is refused too.
    static constexpr size_t kMostStreamBytes = 128000000;
    // The bound in force: tests try the refusal on a smaller one, so as not to make 128 MB first.
    size_t most_stream_bytes = kMostStreamBytes;

private:
    struct Record {
        Cmd command;
        int32_t x;
        int32_t y;
    };
    // A stretch of spilled records: records begin to end of the ones spilled while one frame was
    // written, their x in the coordinates of `frame`. All of them first lie within the frame
    // `reach`; a tool change stands alone. The stretches waiting form one sequence in the order
    // they were spilled (prev, next), and `order` ranks them in it.
    struct Piece {
        uint32_t records;
        uint32_t begin, end;
        int32_t frame;
        int32_t reach;
        bool tool;
        bool waiting;
        uint32_t prev, next;
        uint64_t order;
        uint32_t filed_at;  // its place in the list of the frame it reaches
    };
    static constexpr uint32_t kNone = UINT32_MAX;

    // The line forms: command x "," y ";" and command value ";".
    void write_pair_line(Cmd command, int32_t x, int32_t y);
    // A pair line as it is sent, through the backlash correction when that follows the order sent.
    void send_move(Cmd command, int32_t x, int32_t y, std::string_view ending, bool write);
    void append_sent(Cmd command, int32_t x, int32_t y);
    bool sensor_turns() const;
    void write_move_to_origin(std::string_view text);
    void correct_and_clip(Cmd command, int32_t x, int32_t y);
    bool backlash_set() const;
    // command x "," y and the ending, without allocating.
    void append_pair(Cmd command, int32_t x, int32_t y, std::string_view ending);
    void write_value_line(Cmd command, double value);
    void write_number(double value);
    void write_integer(int64_t value);
    bool stream_room(size_t bytes);
    void grow_stream(size_t bytes);
    void write_vectors();
    void frame_end_steps();
    bool punch_puts_tool_down() const;
    void tool_put_down();
    void note_tool_written(double tool);
    void select_tool_again();
    void show_frame_data();
    void replay_spill(int32_t& largest_x);
    void replay_due(uint32_t id, int32_t& largest_x);
    void pass_far_pieces(uint32_t after, uint32_t stop, int32_t& largest_x);
    void replay_record(const Record& r, int64_t shift, int32_t& largest_x);
    int64_t shift_of(const Piece& piece) const;
    void file_piece(const Piece& piece);
    void unfile_piece(uint32_t id);
    void link_piece(uint32_t id, uint32_t after);
    void unlink_piece(uint32_t id);
    void release_records(uint32_t records);
    void renumber_pieces();
    void clear_spill();
    double marker_length() const;
    bool decide_frame_breaks();
    void remove_stale_stream(const std::string& path);

    const Settings& s_;
    VectorStore& store_;
    WriterLinks& links_;
    std::string out_;

    bool frames_in_force_ = false;
    // The tool the stream last chose, and whether a punch made since has put it down: the next
    // cut chooses it again, whatever order or frame the cut is written in.
    double tool_in_hand_ = 0;
    bool tool_down_ = false;
    // With an ordering on, the backlash is worked out as the lines are sent, on the whole sheet:
    // the paper advanced so far in this stream, where the corrected moves go, the line ending
    // of the move being sent, and the last move sent, as given and as corrected (frame x).
    bool corrects_as_sent_ = false;
    int64_t advanced_ = 0;
    struct SentMove {
        int64_t sheet_x = 0;
        int32_t y = 0;
        SheetPoint corrected{0, 0};
    } sent_;
    enum class CorrectedTo { Frames, Stream, Nowhere };
    CorrectedTo corrected_to_ = CorrectedTo::Frames;
    std::string_view sent_ending_;
    bool turning_sent_ = false;  // the sensor's turn of a move being sent writes it to the stream
    bool told_no_frame_length_ = false;

    // The spill, in memory: nothing outside the writer reads it. The records spilled while each
    // frame was written (with the stretches still using them), the stretches, the ends of their
    // sequence, where the next spilled record goes (after `insert_after_`), and the stretches
    // filed by the frame they reach. The places of stretches done with are taken again
    // (`free_pieces_`), so what the spill holds follows what still waits, not every stretch ever
    // spilled. `plain_spill_` is the spill of the record-by-record way.
    std::vector<std::vector<Record>> spill_records_;
    std::vector<uint32_t> records_in_use_;
    std::vector<Piece> pieces_;
    std::vector<uint32_t> free_pieces_;
    uint32_t first_piece_ = kNone, last_piece_ = kNone;
    uint32_t insert_after_ = kNone;
    std::vector<std::vector<uint32_t>> reaching_;
    std::vector<Record> plain_spill_;
    int32_t frame_ = 1;                // the frame being written, from 1
    bool too_many_frames_ = false;     // a spilled record lay beyond kMostFrames
    bool too_long_ = false;            // the stream outgrew most_stream_bytes
    bool refused() const { return too_many_frames_ || too_long_; }
    uint8_t previous_beyond_ = 0;
    uint8_t current_beyond_ = 0;
    int32_t previous_x_ = 0, previous_y_ = 0;

    bool motion_optimizing() const { return s_.motion_optimize == 1; }
    bool grouping_tools() const {
        return !motion_optimizing() && (s_.autofeed_inkjet_head == 1 || s_.pen_before_knife == 1);
    }
    // A polyline or tool-list line: command x "," y, with ";" only after a punch.
    void write_held_line(const Record& r);
    void write_tool_group(const std::vector<Record>& lines);
    void finish_orderings();

    // Motion Optimization: the entries of the polylines collected since the last ordering, one
    // polyline after the other; polyline p begins at entry polyline_begin_[p].
    std::vector<Record> polyline_entries_;
    std::vector<uint32_t> polyline_begin_;
    int32_t collected_x_ = 0, collected_y_ = 0;  // the last point given to the polylines

    // Tool groups: the lists of tool 1 and tool 2, the group collecting, the group that
    // collected last, whether tool 2 did any work, the pen-up that preceded a tool change,
    // the last line given and where the tool-1 list starts.
    std::vector<Record> tool_group_a_, tool_group_b_;
    int32_t tool_group_ = 0;
    int32_t last_group_ = 0;
    char tool2_drawn_ = 'U';
    uint8_t pending_move_ = 0;
    Record last_given_{cmd::None, 0, 0};
    int32_t tool1_start_x_ = 0, tool1_start_y_ = 0;
};

// The writer of this run.
Writer& writer();

// The writer as the plot run calls it.
inline bool write_plot_output(const std::string& path) { return writer().write_plot_output(path); }

}  // namespace plotfiles
