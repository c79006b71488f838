/*
 * Emulates a serial plotter or cutter that is driven by host time in milliseconds. receive handles
 * ESC sequences at once and queues other bytes in a bounded buffer, with XOFF/XON around it.
 * advance releases queued bytes at the work rate into work_off, whose parser builds "!" device
 * commands and two-letter plot commands. Device commands answer queries from the profile's field
 * tables, write set values through FieldTarget mappings, copy the working profile to the stored
 * one, or run a sensor pass over sheet lines and drawn strokes. receive, emit, power_cycle and
 * panel_pause each call advance first, so the buffer reflects elapsed time before they act.
 */
#include "emulator/device.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace emulator {

namespace {

// Bytes allowed inside a command's values; any other byte ends the command and is parsed afresh.
bool is_value_char(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == ',' || c == ' ';
}

// The unsigned cast keeps bytes above 127 from reaching isalpha as negative values.
bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// Strips spaces only; tabs and CR stay.
std::string trimmed(std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return std::string(t);
}

// Splits on every comma and keeps empty pieces: "1,,3" gives "1", "" and "3", and "" gives one
// empty piece, so the result is never empty. The loop runs to i == size to flush the last piece.
std::vector<std::string> split_values(std::string_view values) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i <= values.size(); ++i) {
        if (i == values.size() || values[i] == ',') {
            out.push_back(trimmed(values.substr(start, i - start)));
            start = i + 1;
        }
    }
    return out;
}

// Parses leading digits only: "12.7" gives 12, and an empty or non-numeric piece gives 0.
long number_of(const std::string& t) { return std::strtol(t.c_str(), nullptr, 10); }

// Bytes outside printable ASCII are written as their decimal value in angle brackets, so ESC shows
// as "<27>".
std::string printable(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        auto u = static_cast<unsigned char>(c);
        if (u >= 32 && u < 127) {
            out += c;
        } else {
            out += "<" + std::to_string(u) + ">";
        }
    }
    return out;
}

// letters and fields are parallel arrays; fields needs an entry for each letter. A later call for
// the same letter replaces its target.
void add_setters(Profile& p, const char* letters, char query, const int* fields) {
    for (size_t i = 0; letters[i]; ++i) p.setters[letters[i]] = {query, fields[i]};
}

// What the pen plotters and the inkjet plotter share: origin and speeds ("!o;"), the control
// settings ("!E;") and the alignment settings ("!e;"), and the plot size ("!P", the bed code).
void plotter_fields(Profile& p) {
    p.fields['o'] = {"1", "1", "1"};
    p.fields['E'] = {"2", "1", "0", "1", "4", "0"};
    p.fields['e'] = {"20", "0", "0", "0", "960", "2"};
    static const int o_fields[] = {1, 2, 3};
    // For example, "!p" sets "!o;" field 1, "!a" field 2 and "!v" field 3.
    add_setters(p, "pav", 'o', o_fields);
    static const int E_fields[] = {3, 2, 6, 5, 4};
    add_setters(p, "sSTLP", 'E', E_fields);
    static const int e_fields[] = {3, 1, 6, 4, 4, 5};
    // Two letters can share a field ("$" and "F" both write field 4). "b" writes field 5, the baud
    // rate over ten ("960" for 9600).
    add_setters(p, "jiH$Fb", 'e', e_fields);
}

// The inkjet plotter adds its heads, line density, capping, cut-off and test strip ("!m;"), and
// the jet sensor's report and scan.
void inkora_fields(Profile& p) {
    // The shared plotter tables come first; the lines below then overwrite "!o;" and the first
    // "!E;" field.
    plotter_fields(p);
    p.fields['o'] = {"1", "0", "0"};
    p.fields['m'] = {"0", "0", "100", "40", "0", "15"};
    p.fields['E'][0] = "4";
    static const int o_fields[] = {2, 3};
    add_setters(p, "Dt", 'o', o_fields);
    static const int m_fields[] = {5, 2, 3, 4, 6};
    add_setters(p, "lkqry", 'm', m_fields);
    // "@" writes the same "!e;" field 2 as later firmware's "K".
    p.setters['@'] = {'e', 2};
    // The centre line offset of later firmware, the head 3 offset of earlier.
    p.setters['K'] = p.firmware > 50.0 ? FieldTarget{'e', 2} : FieldTarget{'m', 2};
    // These replies are keyed by the text after "!", so "!g0;" is answered with five zeros even
    // though it carries a value.
    p.command_replies["g0"] = {"0", "0", "0", "0", "0"};
    p.command_replies["g3"] = {"2", "1", "1", "0", "3", "1", "4", "1", "1"};
}

// Both cutters: tags, frame join, vacuum, plot size, blades, and the head position ("!H;").
void cutter_fields(Profile& p) {
    p.fields['o'] = {"1", "400", "4000"};
    p.fields['m'] = {"0", "0", "0", "0", "0", "1"};
    p.fields['E'] = {"5", "500", "150", "5", "30", "1"};
    p.fields['e'] = {"50", "30", "0", "5", "0"};
    p.fields['n'] = {"20", "20", "30", "30", "0", "100", "100", "0", "10", "5"};
    p.fields['H'] = {"0", "0"};
    static const int o_fields[] = {1, 2};
    add_setters(p, "pC", 'o', o_fields);
    static const int m_fields[] = {6};
    add_setters(p, "+", 'm', m_fields);
    static const int E_fields[] = {2, 6, 3, 1, 5, 4};
    add_setters(p, "xKaDRP", 'E', E_fields);
    static const int e_fields[] = {2, 5, 4, 1};
    // "!L" is the mark sensor's sensitivity; the autofeed cutter's inkjet head takes the letter over.
    add_setters(p, "cTdL", 'e', e_fields);
    static const int n_fields[] = {6, 7, 2, 4, 8, 1, 3, 10, 5};
    // Nine letters cover nine of the ten "!n;" fields; the autofeed cutter maps "y" onto field 9.
    add_setters(p, "ghuQlUJ{t", 'n', n_fields);
}

// The autofeed cutter can carry an inkjet head beside its knife: line width, twin-head offset,
// centre line offset ("!m;") and its test strip ("!n;" field 9).
void autofeed_fields(Profile& p) {
    cutter_fields(p);
    static const int m_fields[] = {1, 4, 5};
    // This call must follow cutter_fields so that "L" is retargeted from "!e;" field 1 to "!m;"
    // field 1.
    add_setters(p, "Lvj", 'm', m_fields);
    p.setters['y'] = {'n', 9};
}

// "!O;" field 5: ten times the version, or a hundred times for a version with two decimals (77.82
// goes out as 7782), which the program reads back by dividing by ten once more above 100.
std::string firmware_field(double firmware) {
    // 52.1 gives tenths 521 and goes out as "521". 77.82 gives 778.2, which is not whole, so it
    // goes out as "7782". The 1e-6 tolerance absorbs binary rounding such as 520.9999999.
    const double tenths = firmware * 10;
    if (std::abs(tenths - std::round(tenths)) < 1e-6) return std::to_string(std::lround(tenths));
    return std::to_string(std::lround(firmware * 100));
}

}  // namespace

// The first line runs along Y at x = cx, the second along X at y = cy. With the defaults, each is
// 40 wide and 800 long.
void Sheet::add_mark(double cx, double cy, double width, double arm) {
    lines.push_back({true, cx, cy - arm, cy + arm, width});
    lines.push_back({false, cy, cx - arm, cx + arm, width});
}

// Every model code other than 4, 5 and 6, out-of-range ones included, is a pen plotter.
DeviceType device_type(int model) {
    switch (model) {
        case 4: return DeviceType::Inkora;
        case 5: return DeviceType::StaticCutter;
        case 6: return DeviceType::AutofeedCutter;
        default: return DeviceType::PenPlotter;
    }
}

bool is_cutter(int model) {
    DeviceType t = device_type(model);
    return t == DeviceType::StaticCutter || t == DeviceType::AutofeedCutter;
}

Profile make_profile(int model, double firmware) {
    Profile p;
    p.model = model;
    p.firmware = firmware;
    // "!O;" is filled before the kind-specific tables, none of which touch it. Fields 2 and 3 are
    // scale factors with 10000 meaning 1, and field 4 holds the X offset plus 500.
    p.fields['O'] = {"0", "10000", "10000", "500", firmware_field(firmware)};
    switch (device_type(model)) {
        case DeviceType::PenPlotter: plotter_fields(p); break;
        case DeviceType::Inkora: inkora_fields(p); break;
        case DeviceType::StaticCutter: cutter_fields(p); break;
        case DeviceType::AutofeedCutter: autofeed_fields(p); break;
    }
    p.setters['M'] = {'O', 2};
    // "!X" x "," y: the X offset + 500 of the frames (plotters) or of the pen or punch from the
    // knife (cutters), and the cutters' Y offset; the plotters keep no Y offset.
    p.setters['X'] = {'O', 4, is_cutter(model) ? 1 : -1};
    return p;
}

// working_ is declared before stored_, so it is copied from p before p is moved. The line starts
// at the device's own rate, so strict_baud hears the first bytes.
Device::Device(Profile p) : working_(p), stored_(std::move(p)) { line_rate_ = working_.baud; }

// Keeps the line rate positive.
void Device::set_line_rate(int baud) { line_rate_ = baud > 0 ? baud : 1; }

// Ten bits per byte on the line: 9600 baud works off 960 bytes a second. Rates below 10 baud still
// give 1 byte a second.
int64_t Device::rate() const {
    if (working_.work_rate > 0) return working_.work_rate;
    return std::max<int64_t>(1, line_rate_ / 10);
}

// Advancing first frees the buffer space that elapsed time has worked off before new bytes arrive.
// Bytes at the wrong rate stay in received() but never reach flow figures or the buffer.
void Device::receive(std::string_view bytes, int64_t now_ms) {
    advance(now_ms);
    if (keep_history) received_ += bytes;
    if (faults.strict_baud && line_rate_ != working_.baud) {
        note(now_, std::string(bytes),
             "not heard: line at " + std::to_string(line_rate_) + ", device at " + std::to_string(working_.baud));
        return;
    }
    if (flow_.first_in_ms < 0 && !bytes.empty()) flow_.first_in_ms = now_;
    flow_.taken_in += bytes.size();
    for (char c : bytes) {
        // Counts every byte that arrives while an XOFF is in force, ESC bytes included.
        if (xoff_sent_) flow_.most_after_xoff = std::max(flow_.most_after_xoff, ++after_xoff_);
        take_in(c, now_);
    }
}

void Device::emit(std::string_view bytes, int64_t now_ms) {
    advance(now_ms);
    send(bytes, now_);
}

// ESC sequences bypass the buffer, so they act even when it is full or paused. A byte arriving at
// a full buffer is dropped and counted in lost().
void Device::take_in(char c, int64_t t) {
    if (escape_byte(c, t)) return;
    if (buffer_.size() >= working_.buffer_size) {
        ++lost_;
        note(t, std::string(1, c), "lost: receive buffer full");
        return;
    }
    if (buffer_.empty()) {
        // An empty buffer restarts the work-off clock at this byte's arrival.
        anchor_ = t;
        worked_since_anchor_ = 0;
    }
    buffer_.push_back(c);
    // XOFF goes out once, when the waiting count first exceeds high water (the 12289th byte with
    // the defaults).
    if (!xoff_sent_ && buffer_.size() > working_.high_water) {
        xoff_sent_ = true;
        after_xoff_ = 0;
        ++flow_.xoffs;
        send(std::string(1, XOFF), t);
    }
}

// Returns true when the escape state machine swallows the byte. The status reply comes on the byte
// after ESC ".O". That byte is swallowed only if it is ";"; any other byte goes on into the
// buffer.
bool Device::escape_byte(char c, int64_t t) {
    switch (esc_) {
        case Esc::None:
            if (c != ESC) return false;
            esc_ = Esc::Escape;
            return true;
        case Esc::Escape:
            esc_ = Esc::None;
            if (c == '.') {
                esc_ = Esc::Dot;
            } else if (c == 'P') {
                // Bytes due before t are worked off at the old pace before the pause takes hold.
                advance(t);
                paused_ = true;
                note(t, "\x1bP", "pause");
            } else if (c == 'C') {
                advance(t);
                paused_ = false;
                // Restarting the clock at t keeps the paused time from counting as work already
                // done.
                anchor_ = t;
                worked_since_anchor_ = 0;
                note(t, "\x1b" "C", "continue");
            } else if (c == 'S') {
                note(t, "\x1bS", "stop jog");
            } else {
                note(t, std::string("\x1b") + c, "not understood");
            }
            return true;
        case Esc::Dot:
            esc_ = Esc::None;
            if (c == 'K') {
                buffer_.clear();
                parse_ = Parse::Idle;
                token_.clear();
                note(t, "\x1b.K", "abort: buffer emptied");
                // The buffer is now empty, so a host held by XOFF is released.
                if (xoff_sent_) {
                    xoff_sent_ = false;
                    send(std::string(1, XON), t);
                }
            } else if (c == 'O') {
                esc_ = Esc::DotO;
            } else {
                note(t, std::string("\x1b.") + c, "not understood");
            }
            return true;
        case Esc::DotO:
            esc_ = Esc::None;
            note(t, "\x1b.O;", idle() ? "status: idle" : "status: busy");
            // "8" when nothing is buffered or half-parsed, "0" otherwise.
            send(idle() ? "8\r" : "0\r", t);
            return c == ';';
    }
    return false;
}

void Device::advance(int64_t now_ms) {
    // Time never runs backwards; an earlier now_ms is raised to the last time seen.
    if (now_ms < now_) now_ms = now_;
    while (!buffer_.empty() && !paused_) {
        int64_t k = worked_since_anchor_ + 1;
        // Byte k after the anchor is due at anchor + ceil(k × 1000 / rate). At 960 bytes a second,
        // byte 1 is due at 2 ms and byte 960 at 1000 ms. Counting from the anchor keeps rounding
        // from accumulating.
        int64_t t = anchor_ + (k * 1000 + rate() - 1) / rate();
        if (t > now_ms) break;
        char c = buffer_.front();
        buffer_.pop_front();
        ++worked_since_anchor_;
        if (keep_history) consumed_ += c;
        flow_.last_worked_ms = t;
        work_off(c, t);
        // XON goes out once the waiting count falls below low water after an XOFF.
        if (xoff_sent_ && buffer_.size() < working_.low_water) {
            xoff_sent_ = false;
            send(std::string(1, XON), t);
        }
    }
    // With nothing to work off, the clock follows now, so the next byte is timed from its own
    // arrival.
    if (buffer_.empty() || paused_) {
        anchor_ = now_ms;
        worked_since_anchor_ = 0;
    }
    now_ = now_ms;
}

void Device::work_off(char c, int64_t t) {
    // "!" starts a device command and a letter starts a two-letter mnemonic; separators between
    // commands are ignored.
    switch (parse_) {
        case Parse::Idle:
            if (c == '!') {
                parse_ = Parse::Bang;
                token_ = "!";
            } else if (is_letter(c)) {
                parse_ = Parse::Mnemonic;
                token_ = std::string(1, c);
            } else if (c != ';' && c != '\r' && c != '\n' && c != ' ' && c != '\t') {
                note(t, std::string(1, c), "not understood");
            }
            return;
        case Parse::Bang:
            // The byte after "!" is always the command letter, whatever it is; a bare "!;" is
            // logged and dropped.
            token_ += c;
            parse_ = Parse::BangValues;
            if (c == ';') {
                note(t, token_, "not understood");
                parse_ = Parse::Idle;
            }
            return;
        case Parse::Mnemonic:
            if (!is_letter(c)) {
                note(t, token_ + c, "not understood");
                parse_ = Parse::Idle;
                return;
            }
            token_ += c;
            // LD and LB read label text up to ETX; every other mnemonic reads values.
            parse_ = (token_ == "LD" || token_ == "LB") ? Parse::Label : Parse::Params;
            return;
        case Parse::BangValues:
        case Parse::Params:
            if (c == ';' || is_value_char(c)) {
                token_ += c;
                if (c == ';') end_command(t);
                return;
            }
            // A command also ends at the first byte that is not a value character. In "PU10,20PD",
            // the "P" closes PU and starts PD.
            end_command(t);
            work_off(c, t);  // the byte that ended the command starts the next
            return;
        case Parse::Label:
            token_ += c;
            if (c == ETX) {
                // The label is the text between the two mnemonic letters and the ETX: "LBabc" then
                // ETX gives "abc".
                note(t, token_, "label " + token_.substr(2, token_.size() - 3));
                parse_ = Parse::Idle;
            }
            return;
    }
}

void Device::end_command(int64_t t) {
    if (parse_ == Parse::BangValues) {
        device_command(t);
    } else {
        plot_command(t);
    }
    parse_ = Parse::Idle;
    token_.clear();
}

// token_ holds "!", the letter, the values and perhaps ";". The checks run in order: store, reply
// keyed by the full text, bare query, the special "G", "S" and "X" handlers, setters, then a plain
// log entry. A query letter that carries values therefore reaches the setters.
void Device::device_command(int64_t t) {
    char letter = token_[1];
    std::string values = token_.substr(2);
    if (!values.empty() && values.back() == ';') values.pop_back();
    values = trimmed(values);
    auto answer = working_.fields.find(letter);
    auto answer_with_values = working_.command_replies.find(letter + values);
    if (letter == '&') {
        // Only these two codes copy the working values to the stored ones; any other code leaves
        // stored_ unchanged.
        bool known = values == "6595" || values == "7269";
        if (known) stored_ = working_;
        note(t, token_, known ? "store" : "store code not known");
    } else if (answer_with_values != working_.command_replies.end()) {
        note(t, token_, std::string("query !") + letter + values);
        reply(answer_with_values->second, t);
    } else if (answer != working_.fields.end() && values.empty()) {
        note(t, token_, std::string("query !") + letter);
        reply(answer->second, t);
    } else if (letter == 'G' && !values.empty()) {
        // Shifts the X origin of every later pen move, so frames add up.
        origin_x_ += std::strtod(values.c_str(), nullptr);
        note(t, token_, "frame advance " + values);
    } else if (letter == 'S' && is_cutter(working_.model) && !values.empty()) {
        auto v = split_values(values);
        // v[0] always exists because split_values never returns an empty list.
        long x = number_of(v[0]), y = v.size() > 1 ? number_of(v[1]) : 0;
        note(t, token_, "sensor pass");
        reply(sensor_pass(static_cast<double>(x), static_cast<double>(y)), t);
    } else if (letter == 'X' && device_type(working_.model) == DeviceType::Inkora && split_values(values).size() == 1) {
        // The head offsets' own "!X": head 1, the one the others are measured from. The X offset of
        // the frames comes with its Y beside it ("!X" x "," y).
        note(t, token_, "head 1 offset " + values);
    } else if (auto to = working_.setters.find(letter); to != working_.setters.end() && !values.empty()) {
        set_values(to->second, values);
        // "!b960;" sets the device to 9600 baud. The line rate is left alone, so under strict_baud
        // the host must change its own rate to be heard.
        if (letter == 'b') working_.baud = static_cast<int>(number_of(values) * 10);
        note(t, token_, std::string("set !") + letter + " " + values);
    } else {
        note(t, token_, std::string("command !") + letter + (values.empty() ? "" : " " + values));
    }
}

void Device::plot_command(int64_t t) {
    std::string params = token_.substr(2);
    if (!params.empty() && params.back() == ';') params.pop_back();
    std::string mnemonic = token_.substr(0, 2);
    if ((mnemonic == "PU" || mnemonic == "PD") && !params.empty()) {
        auto v = split_values(params);
        if (v.size() >= 2 && is_cutter(working_.model)) {
            // Picks the last complete pair: with 5 values (v.size() - 2) / 2 * 2 is 2, giving v[2]
            // and v[3]. A trailing odd value is ignored, and the position is stored as whole
            // numbers.
            size_t last = (v.size() - 2) / 2 * 2;
            working_.fields['H'] = {std::to_string(number_of(v[last])), std::to_string(number_of(v[last + 1]))};
        }
        move_pen(v, mnemonic == "PD");
    }
    note(t, token_, "plot " + mnemonic + (params.empty() ? "" : " " + params));
}

// Each pair moves the pen; down, it draws a line as the device's factors and error make it.
void Device::move_pen(const std::vector<std::string>& pairs, bool down) {
    // With "!O;" field 2 at 10000 and draw_error_x at 1.002, a move of 1000 comes out as 1002. The
    // origin shift applies only in X.
    const double fx = factor(2) * working_.draw_error_x, fy = factor(3) * working_.draw_error_y;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        double x = std::strtod(pairs[i].c_str(), nullptr), y = std::strtod(pairs[i + 1].c_str(), nullptr);
        if (down && keep_history)
            drawn_.push_back({(origin_x_ + pen_x_) * fx, pen_y_ * fy, (origin_x_ + x) * fx, y * fy});
        // The pen moves even when keep_history is off; only the record of the line is skipped.
        pen_x_ = x;
        pen_y_ = y;
    }
}

// A pen line is seen as a line 0.3 mm wide when it runs along X or Y.
std::vector<std::string> Device::sensor_pass(double x, double y) const {
    constexpr double kPenWidth = 12;
    std::vector<SheetLine> seen = sheet.lines;
    for (const Stroke& s : drawn_) {
        // Only strokes within 0.5 of running along an axis are seen; diagonal strokes are not.
        if (std::abs(s.x0 - s.x1) < 0.5) seen.push_back({true, s.x0, std::min(s.y0, s.y1), std::max(s.y0, s.y1), kPenWidth});
        if (std::abs(s.y0 - s.y1) < 0.5) seen.push_back({false, s.y0, std::min(s.x0, s.x1), std::max(s.x0, s.x1), kPenWidth});
    }
    // X is shifted by "!O;" field 4 less 500, Y by field 1, each plus its sensor error.
    const double shift[2] = {working_.sensor_error_x + std::strtod(field('O', 4).c_str(), nullptr) - 500,
                             working_.sensor_error_y + std::strtod(field('O', 1).c_str(), nullptr)};
    std::vector<std::string> fields;
    bool crossed = false;
    for (int way = 0; way < 2; ++way) {
        const bool along_y = way == 0;  // travelling along X crosses the lines along Y
        const double start = along_y ? x : y, across = along_y ? y : x;
        double first = 0, last = 0;
        bool any = false;
        for (const SheetLine& l : seen) {
            // The line's centre must lie within the reach ahead of the start, and its length must
            // overlap the band the pass sweeps.
            if (l.along_y != along_y || l.at < start || l.at > start + sensor_reach) continue;
            if (l.to < across || l.from > across + sensor_reach) continue;
            // Edges are the centre ± half the width. A 40-wide mark at 5000 gives 4980 and 5020
            // before the shift.
            first = any ? std::min(first, l.at - l.width / 2) : l.at - l.width / 2;
            last = any ? std::max(last, l.at + l.width / 2) : l.at + l.width / 2;
            any = true;
        }
        crossed = crossed || any;
        fields.push_back(any ? std::to_string(std::lround(first + shift[way])) : "");
        fields.push_back(any ? std::to_string(std::lround(last + shift[way])) : "");
    }
    // An empty field list makes reply send only a CR, or zeros when reply_fields pads it.
    if (!crossed) return {};
    // A missing Y pair is dropped, but a missing X pair stays as two empty fields, as in
    // ",,1980,2020".
    if (fields[2].empty()) fields.resize(2);
    return fields;
}

double Device::factor(int n) const { return std::strtod(field('O', n).c_str(), nullptr) / 10000; }

void Device::set_values(FieldTarget to, const std::string& values) {
    // The first value goes to the target field and each later value to the next field. A positive
    // second sends the second value to that field instead, and -1 keeps only the first value. A
    // field list that is too short is grown with "0".
    auto& f = working_.fields[to.query];
    auto v = split_values(values);
    for (size_t i = 0; i < v.size(); ++i) {
        if (i == 1 && to.second < 0) break;
        size_t at = static_cast<size_t>(to.field - 1) + i;
        if (i == 1 && to.second > 0) at = static_cast<size_t>(to.second - 1);
        if (f.size() <= at) f.resize(at + 1, "0");
        f[at] = v[i];
    }
}

void Device::reply(const std::vector<std::string>& fields, int64_t t) {
    std::vector<std::string> all = fields;
    if (faults.reply_fields > 0 && all.size() < static_cast<size_t>(faults.reply_fields))
        all.resize(static_cast<size_t>(faults.reply_fields), "0");
    std::string text;
    for (size_t i = 0; i < all.size(); ++i) text += (i ? "," : "") + all[i];
    if (faults.cr_in_middle) {
        size_t comma = text.find(',');
        // The CR goes before the first comma, or mid-text for a single field.
        text.insert(comma == std::string::npos ? text.size() / 2 : comma, "\r");
    }
    if (!faults.no_cr) text += '\r';
    send(text, t + faults.reply_delay_ms);
}

void Device::send(std::string_view bytes, int64_t due) {
    // A silent device also sends no XON or XOFF.
    if (faults.silent) return;
    out_.send(bytes, due);
}

bool Device::has_output(int64_t now_ms) const { return out_.has(now_ms); }

std::string Device::take_output(int64_t now_ms) { return out_.take(now_ms); }

void Device::power_cycle(int64_t now_ms) {
    // Bytes due by now are worked off, and their stores take effect, before the reset. Counters,
    // flow figures, history, drawn strokes and the host's line rate survive it.
    advance(now_ms);
    working_ = stored_;
    buffer_.clear();
    out_.clear();
    token_.clear();
    parse_ = Parse::Idle;
    esc_ = Esc::None;
    xoff_sent_ = paused_ = false;
    pen_x_ = pen_y_ = origin_x_ = 0;
    note(now_, "", "power cycle");
}

void Device::panel_pause(bool paused, int64_t now_ms) {
    advance(now_ms);
    paused_ = paused;
    // Restarting the clock keeps the paused time from counting as work done.
    anchor_ = now_;
    worked_since_anchor_ = 0;
    note(now_, "", paused ? "panel pause" : "panel continue");
}

std::vector<std::string> Device::meanings() const {
    std::vector<std::string> out;
    for (const auto& e : log_) out.push_back(e.meaning);
    return out;
}

std::string Device::field(char query, int n) const {
    auto it = working_.fields.find(query);
    // n counts from 1; a query that is not stored, or an n out of range, gives "".
    if (it == working_.fields.end() || n < 1 || static_cast<size_t>(n) > it->second.size()) return "";
    return it->second[static_cast<size_t>(n - 1)];
}

// second is 0 here, so "1,2" fills fields n and n + 1.
void Device::set_field(char query, int n, const std::string& value) { set_values({query, n}, value); }

void Device::note(int64_t t, std::string bytes, std::string meaning) {
    LogEntry e{t, printable(bytes), std::move(meaning), line_rate_};
    // on_log sees every entry even when keep_history is off.
    if (on_log) on_log(e);
    if (keep_history) log_.push_back(std::move(e));
}

}  // namespace emulator
