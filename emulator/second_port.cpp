/*
 * Parses the bytes the program sends into "!...;" commands and the ESC ".S" stop, and answers as
 * the scanner by queueing replies in scanner_out_ at future times; puck presses go to
 * digitiser_out_, and take_output merges the two by leave time. A stop and each new scan drop
 * scanner bytes not yet sent, so a stopped scan goes quiet mid-card. Every byte received is kept
 * in received_ and every command in scanner.commands.
 */
#include "emulator/second_port.h"

#include <algorithm>
#include <cstdlib>
#include <random>

namespace emulator {

namespace {

constexpr char ESC = 27;

// Empty values survive: "1,,2" gives three strings, the middle one empty, and an empty input gives
// one empty string.
std::vector<std::string> split_values(std::string_view values) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i <= values.size(); ++i) {
        if (i == values.size() || values[i] == ',') {
            out.emplace_back(values.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> square_card() {
    return {"1,0,0", "1,500,0", "1,500,400", "1,0,400", "1,0,0", "5,0,0"};
}

std::string digitiser_text(int button, int x, int y) {
    return std::string(1, static_cast<char>('A' + button - 1)) + std::to_string(x) + "," + std::to_string(y) + "\r\n";
}

std::string digitiser_packet(int header, int x, int y) {
    std::string p;
    // X and Y go as remainder and quotient of 127: an x of 264 gives 10 then 2.
    for (int b : {header, x % 127, x / 127, y % 127, y / 127}) p += static_cast<char>(static_cast<unsigned char>(b));
    return p;
}

void SecondPort::press(int button, int x, int y, int64_t at_ms) {
    emit(digitiser_packets ? digitiser_packet(152 + button, x, y) : digitiser_text(button, x, y), at_ms);
}

void SecondPort::emit(std::string_view bytes, int64_t at_ms) { digitiser_out_.send(bytes, at_ms); }

void SecondPort::send(std::string_view bytes, int64_t at) {
    if (!scanner.silent) scanner_out_.send(bytes, at);
}

int64_t SecondPort::send_in_chunks(std::string_view bytes, int64_t at_ms) {
    // The draw state lives across calls, so successive scans continue one sequence from the seed
    // and a given seed repeats the same chunking; a zero seed is taken as 1.
    if (chunk_state_ == 0) chunk_state_ = scanner.seed == 0 ? 1 : scanner.seed;
    std::minstd_rand draw(chunk_state_);
    std::uniform_int_distribution<int> size(1, std::max(1, scanner.max_chunk));
    int64_t t = at_ms;
    // t moves on after every chunk, so the returned time is one gap past the last chunk: 20 bytes
    // cut as 9, 9, 2 from 200 with a 3 ms gap leave at 200, 203 and 206, and 209 is returned.
    for (size_t done = 0; done < bytes.size(); t += scanner.chunk_gap_ms) {
        size_t n = std::min(bytes.size() - done, static_cast<size_t>(size(draw)));
        send(bytes.substr(done, n), t);
        done += n;
    }
    chunk_state_ = static_cast<uint32_t>(draw());
    return t;
}

void SecondPort::receive(std::string_view bytes, int64_t now_ms) {
    // Bytes are parsed at now_, which never moves back, so a receive with an earlier time acts at
    // the latest time seen.
    advance(now_ms);
    received_ += bytes;
    for (char c : bytes) take(c, now_);
}

void SecondPort::take(char c, int64_t t) {
    switch (parse_) {
        case Parse::Idle:
            if (c == '!') {
                parse_ = Parse::Command;
                token_.assign(1, c);
            } else if (c == ESC) {
                parse_ = Parse::Escape;
            }
            return;  // the link's leading ";" and anything else between commands
        case Parse::Command:
            token_ += c;
            if (c == ';') {
                command(t);
                parse_ = Parse::Idle;
            } else if (token_.size() > 64) {
                parse_ = Parse::Idle;  // not a command of ours
            }
            return;
        case Parse::Escape:
            parse_ = c == '.' ? Parse::EscapeDot : Parse::Idle;
            return;
        case Parse::EscapeDot:
            parse_ = Parse::Idle;
            if (c == 'S') {
                scanner.commands.push_back("\x1b.S");
                scanner.lamp_on = false;
                stop(t);
            }
            return;
    }
}

void SecondPort::command(int64_t t) {
    scanner.commands.push_back(token_);
    if (token_.size() < 3) return;  // "!;"
    char letter = token_[1];
    // Strips "!", the letter and ";": "!T3;" gives values "3" and n 3.
    std::string values = token_.substr(2, token_.size() - 3);
    int n = std::atoi(values.c_str());
    switch (letter) {
        case 'G':
        case 'C':
            scan_card(t);
            break;
        case 'T':
            if (n == 1) scanner.lamp_on = true;
            if (n == 2) scan_card(t);
            if (n == 3) send(scanner.bed_clear ? "5,0,0\r\n" : "6,0,0\r\n", t + scanner.bed_test_ms);
            if (n == 4) send(scanner.ccd_result + "\r\n", t + scanner.ccd_ms);
            break;
        case 'S':
            stop(t);
            break;
        case 'O':
        case 'o':
            // Only the bare query answers; "!O" with values is recorded and otherwise ignored.
            if (values.empty()) reply(letter, t);
            break;
        case 'M':
            set_fields('O', 2, values);
            break;
        case 'X':
            set_fields('O', 4, values);
            break;
        case 'L':
            set_fields('o', 2, values);
            break;
        case 'Y':
            set_fields('o', 3, values);
            break;
        default:
            break;
    }
}

// A new scan command ends the scan the scanner was still sending.
void SecondPort::scan_card(int64_t t) {
    stop(t);
    std::string records;
    for (const std::string& r : scanner.card) records += r + "\r\n";
    send_in_chunks(records, t + scanner.scan_delay_ms);
}

void SecondPort::reply(char query, int64_t t) {
    std::string text;
    for (const std::string& f : scanner.fields[query]) text += (text.empty() ? "" : ",") + f;
    // With the default fields "!O;" answers "0,10000,10000,500,23" and CR, 20 ms after the
    // command.
    send(text + "\r", t + 20);
}

void SecondPort::set_fields(char query, int first, const std::string& values) {
    auto& f = scanner.fields[query];
    auto v = split_values(values);
    for (size_t i = 0; i < v.size(); ++i) {
        size_t at = static_cast<size_t>(first - 1) + i;
        // Fields past the end are padded with "0": "!Y4,5;" on the three-field "o" list sets field
        // 3 to 4 and adds field 4 as 5.
        if (f.size() <= at) f.resize(at + 1, "0");
        f[at] = v[i];
    }
}

// A stop ends whatever the scanner was still sending.
void SecondPort::stop(int64_t t) { scanner_out_.drop_after(t); }

}  // namespace emulator
