// The pattern-card scanner and the digitiser tablet that share the program's second serial port.
// The scanner answers its commands: a scan sends the records of the card it was given ("code,x,y"
// with CR LF) in chunks of random size, as a real line delivers them in pieces; the bed test,
// the lamp, the light-level calibration, its stored factors and the link's "!O;" and "!o;"
// queries. The digitiser sends a five-byte packet for each press of its puck.
#pragma once
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/line_device.h"
#include "emulator/outbox.h"

namespace emulator {

struct Scanner {
    // The records of the card the next scan reads, as the scanner writes them without their CR LF
    // ("1,150,45"); the card's last record should carry code 5.
    std::vector<std::string> card;
    // How a scan's records reach the line: in chunks of 1 to max_chunk bytes drawn from the seed,
    // the first scan_delay_ms after the command, then one every chunk_gap_ms.
    uint32_t seed = 1;
    int max_chunk = 9;
    int64_t scan_delay_ms = 200;
    int64_t chunk_gap_ms = 3;
    // What the bed-clear test "!T3;" finds, and when its record comes.
    bool bed_clear = true;
    int64_t bed_test_ms = 500;
    // The light-level calibration "!T4;": its answer ("5" stored, "7" failed) and when it comes.
    std::string ccd_result = "5";
    int64_t ccd_ms = 3000;
    // The replies of "!O;" (1 -, 2 X factor, 3 Y factor, 4 scan join + 500, 5 firmware x 10) and
    // "!o;" (1 -, 2 CCD threshold, 3 Y mis-match), which "!M", "!X", "!L" and "!Y" change.
    std::map<char, std::vector<std::string>> fields{{'O', {"0", "10000", "10000", "500", "23"}},
                                                    {'o', {"1", "60", "0"}}};
    bool silent = false;  // answers nothing at all
    bool lamp_on = false;
    // Every command it took, as received ("!G600;", ESC ".S").
    std::vector<std::string> commands;
};

// A card of 100 mm by 100 mm as the scanner reads it: X in steps of 0.2 mm and Y in steps of
// 0.25 mm (the scan file holds them times 8 and times 10, in plotter units of 0.025 mm).
std::vector<std::string> square_card();

// The five bytes of a puck press: header (153 to 156 for buttons 1 to 4), then X and Y each as
// a low and a high part of 127.
std::string digitiser_packet(int header, int x, int y);
// A puck press in the text form: the button as a letter ("A" to "D" for 1 to 4), X, a comma, Y,
// CR LF ("A264,147").
std::string digitiser_text(int button, int x, int y);

class SecondPort : public LineDevice {
public:
    Scanner scanner;
    // The digitiser's form: the text form, which a new installation reads (`digitiser_mode` 0),
    // or five-byte packets (`digitiser_mode` 2).
    bool digitiser_packets = false;

    // The digitiser: a press of button 1 to 4 at (x, y) in its form, or any bytes as they stand,
    // leaving at `at_ms`.
    void press(int button, int x, int y, int64_t at_ms);
    void emit(std::string_view bytes, int64_t at_ms);
    // The scanner sends bytes at `at_ms` in the chunks its settings draw; returns when the last
    // chunk leaves.
    int64_t send_in_chunks(std::string_view bytes, int64_t at_ms);

    void set_line_rate(int baud) override { line_rate_ = baud; }
    int line_rate() const { return line_rate_; }
    void receive(std::string_view bytes, int64_t now_ms) override;
    void advance(int64_t now_ms) override { now_ = std::max(now_, now_ms); }
    bool has_output(int64_t now_ms) const override { return scanner_out_.has(now_ms) || digitiser_out_.has(now_ms); }
    std::string take_output(int64_t now_ms) override {
        return Outbox::take_merged(digitiser_out_, scanner_out_, now_ms);
    }

    // Everything the program sent, as it came.
    const std::string& received() const { return received_; }

private:
    enum class Parse { Idle, Command, Escape, EscapeDot };
    void take(char c, int64_t t);
    void command(int64_t t);
    void scan_card(int64_t t);
    void reply(char query, int64_t t);
    void set_fields(char query, int first, const std::string& values);
    void stop(int64_t t);
    void send(std::string_view bytes, int64_t at);

    Outbox scanner_out_, digitiser_out_;
    Parse parse_ = Parse::Idle;
    std::string token_;
    std::string received_;
    int line_rate_ = 9600;
    int64_t now_ = 0;
    uint32_t chunk_state_ = 0;
};

}  // namespace emulator
