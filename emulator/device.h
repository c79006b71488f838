// An emulated plotter or cutter as the program sees it on its serial line: stored parameters that
// the "!" queries answer, set commands, the store command and a power cycle, a receive buffer that
// the device works off at the line rate with XON/XOFF around it, the ESC sequences, a log of every
// byte received, and faults to inject. Time is given by the caller in milliseconds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "emulator/line_device.h"
#include "emulator/outbox.h"

namespace emulator {

constexpr char XON = 17;
constexpr char XOFF = 19;
constexpr char ESC = 27;
constexpr char ETX = 3;

// Where the values of a set command go: the query whose reply shows them, and its first field.
struct FieldTarget {
    char query;
    int field;
    int second = 0;  // field of the second value when it is not the next one ("!X" x "," y); -1: none
};

// One line the pen drew, in plotter units as they came out on the paper.
struct Stroke {
    double x0, y0, x1, y1;
};

// A straight line on the sheet that the cutter's mark sensor can see, in plotter units: along Y
// (a pass along X crosses it) or along X, centred on `at`, from `from` to `to` along its length.
struct SheetLine {
    bool along_y;
    double at, from, to, width;
};

// The sheet on the cutter's bed as its mark sensor sees it: the printed registration marks.
struct Sheet {
    std::vector<SheetLine> lines;
    // A printed cross centred on (cx, cy): two lines `width` wide reaching `arm` either side.
    void add_mark(double cx, double cy, double width = 40, double arm = 400);
};

// The four kinds of device behind the model codes: a letter can mean one thing to one kind and
// another to the next ("!T" is the take-up on a plotter and the blade on a cutter).
enum class DeviceType { PenPlotter, Inkora, StaticCutter, AutofeedCutter };
DeviceType device_type(int model);
bool is_cutter(int model);

struct Profile {
    int model = 1;            // 1 to 6, as the program's model codes
    double firmware = 52.1;   // "!O;" field 5 is ten times this (a hundred times with two decimals)
    int baud = 9600;          // the device's own line rate ("!b" changes it)
    // Stored reply fields of each query "!<letter>;", field 1 first.
    std::map<char, std::vector<std::string>> fields;
    // Set commands "!<letter>v1,v2;" and where their values go.
    std::map<char, FieldTarget> setters;
    // Commands with values that are queries all the same, by their text between "!" and ";" (the
    // jet report "g0" and the jet scan "g3" of the inkjet plotter), with their replies.
    std::map<std::string, std::vector<std::string>> command_replies;
    size_t buffer_size = 16384;
    size_t high_water = 12288;  // XOFF once more than this waits
    size_t low_water = 4096;    // XON once fewer than this wait after an XOFF
    // Bytes a second it works off its buffer; 0 = as fast as its line brings them. A plotter that
    // draws slower than its line fills its buffer even from a sender that keeps to the line rate.
    int work_rate = 0;
    // How far off true it draws: a move comes out as commanded x factor / 10000 x this, the
    // factors being "!O;" fields 2 (X) and 3 (Y). 1.002 draws 0.2 % long.
    double draw_error_x = 1.0;
    double draw_error_y = 1.0;
    // How far from the knife the cutter's mark sensor sees, beyond the offset "!X" gives it: a
    // sensor pass reports every edge shifted by this plus that offset ("!O;" field 4 less 500 in
    // X, field 1 in Y).
    double sensor_error_x = 0;
    double sensor_error_y = 0;
};

// A plausible device of the model and firmware, with the queries and set commands of its kind;
// tests change what they need.
Profile make_profile(int model, double firmware);

struct Faults {
    bool silent = false;           // sends nothing at all
    bool no_cr = false;            // replies lack their closing CR
    bool cr_in_middle = false;     // a CR after the first field as well as at the end
    int64_t reply_delay_ms = 0;    // replies leave this much later
    bool strict_baud = false;      // hears only at its own line rate (Profile::baud)
    int reply_fields = 0;          // replies padded with "0" fields up to this many
};

// How the flow control went: what tests and the benchmark measure.
struct FlowFigures {
    int xoffs = 0;                // XOFFs sent
    size_t most_after_xoff = 0;   // most bytes taken in between an XOFF and the XON that followed it
    size_t taken_in = 0;          // every byte that came over the line
    int64_t first_in_ms = -1;     // when the first byte came
    int64_t last_worked_ms = -1;  // when the last byte was worked off
};

struct LogEntry {
    int64_t at_ms;
    std::string bytes;    // what it took in for this entry
    std::string meaning;  // what it understood
    int line_rate;        // the rate the line ran at
};

class Device : public LineDevice {
public:
    explicit Device(Profile p);

    Faults faults;

    // The host's end of the line.
    void set_line_rate(int baud) override;
    int line_rate() const { return line_rate_; }
    void receive(std::string_view bytes, int64_t now_ms) override;
    // Works off the buffer up to now.
    void advance(int64_t now_ms) override;
    bool has_output(int64_t now_ms) const override;
    // Bytes sent towards the host up to now, in the order they left.
    std::string take_output(int64_t now_ms) override;
    // Sends bytes towards the host as they stand: a stray answer or line noise.
    void emit(std::string_view bytes, int64_t now_ms);
    // Switched off and on: the working values become the stored ones, everything in flight is lost.
    void power_cycle(int64_t now_ms);
    // The operator's pause and continue on the device's own panel: it stops working off its
    // buffer, which fills and holds the host with XOFF, and later starts again.
    void panel_pause(bool paused, int64_t now_ms);

    // What it holds and what it saw.
    const std::string& received() const { return received_; }
    // The bytes it worked off, in order (ESC sequences are acted on when they arrive).
    const std::string& consumed() const { return consumed_; }
    const std::vector<LogEntry>& log() const { return log_; }
    std::vector<std::string> meanings() const;
    size_t buffered() const { return buffer_.size(); }
    size_t lost() const { return lost_; }
    bool holding() const { return xoff_sent_; }
    const FlowFigures& flow() const { return flow_; }
    bool paused() const { return paused_; }
    int baud() const { return working_.baud; }
    const Profile& working() const { return working_; }
    const Profile& stored() const { return stored_; }
    std::string field(char query, int n) const;
    // Sets fields from n on ("1,2" sets two); set_reply gives a query its whole reply.
    void set_field(char query, int n, const std::string& value);
    void set_reply(char query, std::vector<std::string> fields) { working_.fields[query] = std::move(fields); }
    // The reply to a query that carries values ("g0": the reply to "!g0;").
    void set_command_reply(const std::string& command, std::vector<std::string> fields) {
        working_.command_replies[command] = std::move(fields);
    }
    // The lines the pen drew since the last clear (only while keep_history is on).
    const std::vector<Stroke>& drawn() const { return drawn_; }
    void clear_drawn() { drawn_.clear(); }
    // The sheet on the bed. A sensor pass "!S" x "," y ";" looks over the square from (x, y) to
    // (x + sensor_reach, y + sensor_reach): travelling along X it crosses the lines along Y whose
    // centre lies in it, along Y the lines along X; it answers the first and the last edge each
    // way crossed ("x1,x2,y1,y2"), a pair left empty when it crossed nothing that way, and an
    // empty line when it crossed nothing at all. The lines its pen drew are on the sheet too.
    Sheet sheet;
    double sensor_reach = 1000;
    // Called with every log entry as it is made (the pseudo-terminal server prints them).
    std::function<void(const LogEntry&)> on_log;
    // False: received(), consumed() and log() keep nothing (a long-running server).
    bool keep_history = true;

private:
    enum class Esc { None, Escape, Dot, DotO };
    enum class Parse { Idle, Bang, BangValues, Mnemonic, Params, Label };

    void take_in(char c, int64_t t);
    bool escape_byte(char c, int64_t t);
    void work_off(char c, int64_t t);
    void end_command(int64_t t);
    void device_command(int64_t t);
    void plot_command(int64_t t);
    void reply(const std::vector<std::string>& fields, int64_t t);
    void send(std::string_view bytes, int64_t due);
    void note(int64_t t, std::string bytes, std::string meaning);
    void set_values(FieldTarget to, const std::string& values);
    void move_pen(const std::vector<std::string>& pairs, bool down);
    std::vector<std::string> sensor_pass(double x, double y) const;
    double factor(int n) const;  // "!O;" field n as a scale (10000 = 1)
    bool idle() const { return buffer_.empty() && parse_ == Parse::Idle; }
    int64_t rate() const;

    Profile working_, stored_;
    int line_rate_ = 9600;
    int64_t now_ = 0;
    std::string received_, consumed_;
    std::deque<char> buffer_;
    int64_t anchor_ = 0;       // time from which the bytes now waiting are worked off
    int64_t worked_since_anchor_ = 0;
    bool xoff_sent_ = false;
    size_t after_xoff_ = 0;    // bytes taken in since the XOFF now in force
    FlowFigures flow_;
    bool paused_ = false;
    size_t lost_ = 0;
    Esc esc_ = Esc::None;
    Parse parse_ = Parse::Idle;
    std::string token_;        // the command being read
    Outbox out_;  // bytes towards the host with the time they leave
    std::vector<LogEntry> log_;
    // The pen: where it stands (commanded units) and where "!G" has moved the origin to.
    double pen_x_ = 0, pen_y_ = 0, origin_x_ = 0;
    std::vector<Stroke> drawn_;
};

}  // namespace emulator
