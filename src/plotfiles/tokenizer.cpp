// The tokenizer: cuts the stream into commands of a mnemonic and their numbers (a list of pairs
// one pair at a time) and hands each closed command to the interpreter. The file is read in pieces
// and walked byte by byte, a run of digits at a time; a list of plain pairs after PU or PD goes
// from here straight to the pen step.

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>

#include "platform/convert.h"
#include "platform/files.h"
#include "platform/process.h"
#include "plotfiles/reader.h"

namespace plotfiles {

namespace {
// Nine digits before the point are kept whole; a tenth would be lost, so the file is refused.
constexpr int32_t kNineDigitLimit = 100000000;
constexpr int32_t kLastFractionDivisor = 100000000;  // eight fraction digits; later ones are dropped
// The bytes a piece keeps back for the next: the start of "@PJL" cut by the piece's end.
constexpr size_t kHeldBack = 3;

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }
bool is_letter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Eight digit values (0 to 9), the first in the lowest byte, as one number.
uint32_t eight_digits(uint64_t v) {
    v = v * 10 + (v >> 8);
    v = ((v & 0x000000FF000000FFull) * 0x000F424000000064ull + ((v >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull) >>
        32;
    return static_cast<uint32_t>(v);
}

// A number of one to nine digits with its sign that ends within the piece; a longer one, or one
// that the piece's end may cut, is left to the byte-by-byte road. Up to seven digits are taken
// eight bytes at a time.
bool take_plain_number(const char*& at, const char* end, int32_t& value, bool& negative) {
    const char* p = at;
    negative = p < end && *p == '-';
    if (negative) ++p;
    if constexpr (std::endian::native == std::endian::little) {
        if (end - p >= 8) {
            uint64_t chunk = 0;
            std::memcpy(&chunk, p, 8);
            const uint64_t digits = chunk ^ 0x3030303030303030ull;  // a digit's byte becomes its value
            const uint64_t others = ((digits + 0x7676767676767676ull) | digits) & 0x8080808080808080ull;
            if (others != 0) {
                const int length = std::countr_zero(others) / 8;
                if (length == 0) return false;
                const auto v = static_cast<int32_t>(eight_digits(digits << (64 - 8 * length)));
                value = negative ? -v : v;
                at = p + length;
                return true;
            }
        }
    }
    const char* const first = p;
    int32_t v = 0;
    for (; p < end; ++p) {
        const unsigned digit = static_cast<unsigned>(static_cast<uint8_t>(*p)) - '0';
        if (digit > 9) break;
        if (p - first == 9) return false;
        v = v * 10 + static_cast<int32_t>(digit);
    }
    if (p == first || p == end) return false;
    value = negative ? -v : v;
    at = p;
    return true;
}
}  // namespace

void Reader::read_plot_file(const std::string& path) {
    const bool notice = !(s_.auto_detect_files == 1 && s_.pause_on_new_file == 0);
    read_in_pieces(path, notice);
}

namespace {
std::string too_large(const std::string& path) {
    return "File " + path + " is too large to be held in memory and cannot be plotted";
}

bool oversized(const std::string& path) {
    try {
        return platform::files::file_length(path) > kMostSourceBytes;
    } catch (const platform::RuntimeError&) {
        return false;  // the opening says what is wrong
    }
}
}  // namespace

std::string oversized_message(const std::string& path) {
    return "File " + path + " is larger than" + platform::Str(kMostSourceBytes / 1000000) + " MB and cannot be plotted";
}

// A file that cannot be opened or read, or is empty, reads as nothing, with a message.
bool Reader::opened(const std::string& path, const std::function<size_t()>& first_bytes) {
    if (oversized(path)) {
        begin_read(false);
        refuse_file(oversized_message(path));
        return false;
    }
    size_t got = 0;
    try {
        got = first_bytes();
    } catch (const platform::RuntimeError&) {
        begin_read(false);
        tell_refusal("Cannot read file " + path);
        return false;
    } catch (const std::bad_alloc&) {
        begin_read(false);
        refuse_file(too_large(path));
        return false;
    }
    if (got == 0) {
        begin_read(false);
        tell_refusal("File " + path + " is empty");
    }
    return got > 0;
}

void Reader::end_read(const std::string& path, bool readable, bool held) {
    if (links_.hide_notice) links_.hide_notice();
    if (!readable)
        refuse_file("Cannot read file " + path);
    else if (!held)
        refuse_file(too_large(path));
    else if (store_.overflowed())
        refuse_file("File " + path + " needs more than 2000001 vectors and cannot be plotted");
    else if (coordinates_overflowed)
        refuse_file("File " + path + " has coordinates out of range and cannot be plotted");
    else if (unreadable_arcs)
        tell_refusal("File " + path + " has an arc whose sweep or chord angle is not a number: it is not drawn");
}

void Reader::read_in_pieces(const std::string& path, bool show_notice) {
    std::unique_ptr<platform::files::InputFile> file;
    std::unique_ptr<char[]> buffer;
    size_t got = 0;
    const bool any = opened(path, [&] {
        file = std::make_unique<platform::files::InputFile>(path);
        buffer.reset(new char[piece_size + kHeldBack]);
        return got = file->read(buffer.get(), piece_size);
    });
    if (!any) return;
    begin_read(show_notice);
    bool readable = true, held = true;
    try {
        // A piece that ends at "@", "@P" or "@PJ" hands those bytes on to the next.
        for (size_t carried_over = 0;;) {
            const bool ends = got < piece_size;
            const size_t size = carried_over + got;
            const size_t taken = read_stream(std::string_view(buffer.get(), size), ends);
            if (ends || must_stop()) break;
            carried_over = size - taken;
            std::memmove(buffer.get(), buffer.get() + taken, carried_over);
            got = file->read(buffer.get() + carried_over, piece_size);
        }
        finish_file();
    } catch (const platform::RuntimeError&) {
        readable = false;
    } catch (const std::bad_alloc&) {
        held = false;
    }
    file.reset();
    buffer.reset();
    end_read(path, readable, held);
}

void Reader::read_whole_file(const std::string& path, bool show_notice,
                             const std::function<void(std::string_view)>& parse) {
    std::string bytes;
    if (!opened(path, [&] { return (bytes = platform::files::read_bytes(path)).size(); })) return;
    begin_read(show_notice);
    bool held = true;
    try {
        parse(bytes);
    } catch (const std::bad_alloc&) {
        held = false;
    }
    std::string().swap(bytes);
    end_read(path, true, held);
}

void Reader::begin_read(bool show_notice) {
    advance_offset = label_extent_x = label_extent_y = advance_extent_x = file_extent_x = 0;
    total_extent_x = total_extent_y = 0;
    split_reach_x = split_reach_y = INT32_MIN;
    split_laid_out = 0;
    dmpl_start_seen = 0;
    shown_info_ = {};
    show_info(InfoLabel::Resolution, "None");
    if (show_notice && links_.show_notice) links_.show_notice("Reading File - Please Wait");
    if (s_.merge_nest != 1) store_.vector_count = 0;
    store_.clear_overflow();
    coordinates_overflowed = false;
    // What a file refused part-way left in the notch line and the punch detection is no part of
    // this one.
    reset_notch_history();
    discard_punch_buffers();

    // Nothing of a number, a mode or a half-read language block of the last file is left over.
    previous_char = 0;
    mnemonic_started = mnemonic_complete = second_param = 0;
    x_accum = y_accum = 0;
    x_fraction = y_fraction = 0;
    x_divisor = y_divisor = 0;
    x_in_fraction = y_in_fraction = x_negative = y_negative = 0;
    param_digit_seen = y_digit_seen = 0;
    param_x = param_y = 0;
    in_comment = raw_mode = dt_pending = label_mode = escape_mode = escape_numbers = escape_percent = 0;
    sm_pending = blank_separated = skipping_job_line = 0;
    own_numbers_held = held_digit_seen = held_y_digit_seen = more_count = 0;
    number_word_length = 0;
    arc_number_unreadable = 0;
    unreadable_arcs = false;
    previous_param_x = previous_param_y = 0;
    label_count = 0;
    gerber_point_pending = gerber_skip_x = 0;
    dmpl_prev_letter = 0;
    dmpl_circle_pending = 0;
    line_type = 0;
    decide_roads();
}

size_t Reader::read_stream(std::string_view bytes, bool file_ends) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* p = skipping_job_line ? pass_job_line(begin, end) : begin;
    while (p < end) {
        const auto c = static_cast<uint8_t>(*p);
        if ((in_comment | raw_mode) == 0) {
            if (is_digit(c) || c == '-') {
                if (plain_pairs_ && pen_pairs_ready()) {
                    const char* after = read_pen_pairs(p, end);
                    if (after != p) {
                        p = after;
                        if (must_stop()) return bytes.size();
                        continue;
                    }
                }
                if (c != '-') {
                    p = read_digits(p, end);
                    continue;
                }
            }
            // A line of the printer-job language that drivers put round a plot ("@PJL ENTER
            // LANGUAGE=HPGL2") says nothing about the drawing: it is passed over up to its line
            // feed.
            if (c == '@' && file_language == 0) {
                const auto left = static_cast<size_t>(end - p);
                if (left < 4 && !file_ends) return static_cast<size_t>(p - begin);
                if (left >= 4 && std::memcmp(p, "@PJL", 4) == 0) {
                    end_hpgl_parameter();
                    mnemonic_started = 0;
                    skipping_job_line = 1;
                    p = pass_job_line(p, end);
                    if (must_stop()) return bytes.size();
                    continue;
                }
            }
            classify_char(c);
        } else if (in_comment) {
            if (c == ';') in_comment = mnemonic_started = 0;
        } else if (!raw_char(c)) {
            continue;  // read again in the mode the raw text left
        }
        previous_char = c;
        ++p;
        if (must_stop()) return bytes.size();
    }
    return bytes.size();
}

const char* Reader::pass_job_line(const char* p, const char* end) {
    const auto* line_feed = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (line_feed == nullptr) {
        if (p < end) previous_char = static_cast<uint8_t>(end[-1]);
        return end;
    }
    skipping_job_line = 0;
    previous_char = '\n';
    return line_feed + 1;
}

const char* Reader::read_digits(const char* p, const char* end) {
    const bool second = second_param == 1;
    if (second ? y_in_fraction : x_in_fraction) {
        for (; p < end && is_digit(static_cast<uint8_t>(*p)); ++p) add_parameter_digit(*p - '0');
    } else {
        int32_t& accum = second ? y_accum : x_accum;
        int32_t a = accum;
        for (; p < end; ++p) {
            const unsigned digit = static_cast<unsigned>(static_cast<uint8_t>(*p)) - '0';
            if (digit > 9) break;
            if (a < kNineDigitLimit)
                a = a * 10 + static_cast<int32_t>(digit);
            else
                coordinates_overflowed = true;
        }
        accum = a;
        (second ? y_digit_seen : param_digit_seen) = 1;
        blank_separated = 0;
    }
    previous_char = static_cast<uint8_t>(p[-1]);
    return p;
}

// The pairs read here are read as the byte-by-byte road reads them: a pair closes at the comma,
// semicolon or line feed after its y, the command then has no numbers in hand.
bool Reader::pen_pairs_ready() const {
    const auto& mnemonic = carried.mnemonic;
    return file_language == 0 && mnemonic[0] == 'P' && (mnemonic[1] == 'D' || mnemonic[1] == 'U') &&
           relative_mode == 0 &&
           (second_param | param_digit_seen | y_digit_seen | x_negative | y_negative | x_in_fraction |
            y_in_fraction) == 0 &&
           x_accum == 0 && y_accum == 0 &&
           shown_info_[static_cast<size_t>(InfoLabel::Format)] == info_text::kHpgl &&
           shown_info_[static_cast<size_t>(InfoLabel::Resolution)] == info_text::kPlotterUnit;
}

const char* Reader::read_pen_pairs(const char* p, const char* end) {
    for (;;) {
        const char* q = p;
        int32_t x = 0, y = 0;
        bool x_minus = false, y_minus = false;
        if (!take_plain_number(q, end, x, x_minus) || *q != ',') return p;
        ++q;
        if (!take_plain_number(q, end, y, y_minus)) return p;
        const char closer = *q;
        if (closer != ',' && closer != ';' && closer != '\n') return p;
        previous_param_x = param_x;
        previous_param_y = param_y;
        param_x = x;
        param_y = y;
        if (x_minus) x_fraction = -x_fraction;
        if (y_minus) y_fraction = -y_fraction;
        param_digit_seen = y_digit_seen = 1;
        pen_pair_step();
        mnemonic_complete = mnemonic_started = 0;
        param_digit_seen = y_digit_seen = 0;
        blank_separated = 0;
        previous_char = static_cast<uint8_t>(closer);
        p = q + 1;
        if (closer != ',' || must_stop() || p == end || !(is_digit(static_cast<uint8_t>(*p)) || *p == '-')) return p;
    }
}

void Reader::classify_char(uint8_t c) {
    const uint8_t separated = blank_separated;
    blank_separated = 0;
    switch (c) {
    case ' ':
    case '\t':
    case '\r':
        separate_after_digit(separated);
        break;
    case ',':
        if (separated == 0) next_parameter();
        break;
    case '\n':
        // A line break inside a command's numbers separates them; anywhere else it ends the command.
        if (param_digit_seen == 1 || own_numbers_held != 0)
            separate_after_digit(separated);
        else
            end_command();
        break;
    case ';':
        end_command();
        break;
    case '-':
    case '+':
        // A sign right after a digit starts the next number ("PD10-20" is 10,-20).
        if (is_digit(previous_char)) next_parameter();
        if (c == '-') set_negative_sign();
        break;
    case '.':
        start_decimal_fraction();
        break;
    case 27:
        escape_mode = raw_mode = 1;
        escape_length = 0;
        break;
    default:
        if (is_digit(c)) {
            add_parameter_digit(c - '0');
        } else if (c >= 33) {
            if (starts_number_word(c)) {
                begin_number_word(c);
                break;
            }
            if (c == ':' && previous_char == ';') dmpl_start_seen = 1;
            end_hpgl_parameter();
            add_mnemonic_char(static_cast<char>(c));
        }
        break;
    }
}

// A blank, a tab, a carriage return or a line break separates only right after a digit, so
// "PD 100, 100" is one pair and no two numbers are ever glued into one.
void Reader::separate_after_digit(uint8_t separated) {
    if (is_digit(previous_char)) {
        next_parameter();
        blank_separated = 1;
    } else {
        blank_separated = separated;
    }
}

// A command ends here, and with it a mnemonic of which only one letter came ("SMY;").
void Reader::end_command() {
    end_hpgl_parameter();
    param_digit_seen = y_digit_seen = 0;
    mnemonic_started = 0;
}

// Programs that print an arc's sweep or chord angle that is no number write a word where the
// number stands ("nan", "-inf", "Infinity", "1.#INF", "-1.#IND"). Such a word is held until it
// ends: it is read as that number when it is one, otherwise as the commands its letters make.
bool Reader::starts_number_word(uint8_t c) const {
    if (file_language != 0 || own_numbers_held != 1 || carried.mnemonic != std::array<char, 2>{'A', 'A'})
        return false;
    const uint8_t digits = second_param == 1 ? y_digit_seen : param_digit_seen;
    return c == '#' || (is_letter(c) && digits == 0);
}

void Reader::begin_number_word(uint8_t c) {
    number_word[0] = static_cast<char>(c);
    number_word_length = 1;
    raw_mode = 1;
}

// False when the character ends the word and is to be read again.
bool Reader::take_number_word_char(uint8_t c) {
    if (is_letter(c) && number_word_length < number_word.size()) {
        number_word[number_word_length++] = static_cast<char>(c);
        return true;
    }
    end_number_word();
    return false;
}

void Reader::end_number_word() {
    const std::string letters(number_word.data(), number_word_length);
    number_word_length = 0;
    raw_mode = 0;
    std::string word = letters;
    for (char& ch : word) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    static const char* const kNoNumbers[] = {"nan", "inf", "infinity", "#inf", "#ind", "#qnan", "#snan"};
    if (std::find(std::begin(kNoNumbers), std::end(kNoNumbers), word) != std::end(kNoNumbers)) {
        arc_number_unreadable = 1;
        return;
    }
    // Letters of commands: the arc ends before them, as at any other letter, and they are read as
    // they would have been.
    end_hpgl_parameter();
    for (char ch : letters) {
        const auto c = static_cast<uint8_t>(ch);
        if ((in_comment | raw_mode) == 0)
            classify_char(c);
        else if (in_comment == 0)  // a comment's letters are passed over
            raw_char(c);
        previous_char = c;
    }
}

bool Reader::raw_char(uint8_t c) {
    if (number_word_length != 0) return take_number_word_char(c);
    auto ch = static_cast<char>(c);
    if (sm_pending) {
        // SM's one parameter is its symbol; "SM;" alone ends at its ";".
        sm_pending = raw_mode = 0;
        if (c < 33 || c == ';') classify_char(c);
    } else if (dt_pending) {
        // "DT;" (or DT at a line feed, NUL or ESC) restores the default terminator: ";" never
        // becomes one, or the rest of the file would be read as label text.
        dt_pending = raw_mode = 0;
        if (c == ';' || c == '\n' || c == 0 || c == 27) {
            label_terminator = 3;
            classify_char(c);
        } else {
            label_terminator = ch;
        }
    } else if (label_mode) {
        if (file_language == 1 && c == dmpl_text_terminator) {
            dmpl_text_mode = 0;
            ch = label_terminator;
        }
        if (ch == label_terminator) {
            if (label_count >= 1) draw_captured_label(true);
            raw_mode = label_mode = mnemonic_started = 0;
            label_count = 0;
        } else if (label_count < kLabelCapacity) {
            label_text[static_cast<size_t>(++label_count)] = ch;
        }
    } else if (escape_mode) {
        escape_char(c);
    } else {
        raw_mode = 0;
    }
    return true;
}

// A device-control sequence ends at the first ";", "O", ":" or "%". Those that carry numbers
// (ESC ".@", ".H", ".I", ".M", ".N") run to their ":", so that numbers such as the 17 of
// ESC ".I81;;17:" never reach a command; any other character ends them and is read as usual.
// Printer-job sequences round a plot end as the printer ends them: ESC "E" at once, ESC "%"
// at the letter after its number (ESC "%-12345X"). An ESC inside a sequence starts a new one.
void Reader::escape_char(uint8_t c) {
    auto end_sequence = [this] {
        mnemonic_complete = mnemonic_started = raw_mode = escape_mode = escape_numbers = escape_percent = 0;
    };
    ++escape_length;
    if (c == 27) {
        escape_length = 0;
        escape_numbers = escape_percent = 0;
        return;
    }
    if (escape_numbers) {
        const bool number_part = is_digit(c) || c == ';' || c == ' ' || c == ',';
        if (number_part) return;
        end_sequence();
        if (c != ':') classify_char(c);
        return;
    }
    if (escape_percent) {
        if (is_digit(c)) {
            escape_percent = 2;
            return;
        }
        if ((c == '-' || c == '+') && escape_length == 2) return;
        const bool ends_it = escape_percent == 2 && is_letter(c);
        end_sequence();
        if (!ends_it) classify_char(c);
        return;
    }
    if (escape_length == 1 && c == '%') {
        escape_percent = 1;
        return;
    }
    if (escape_length == 1 && c == 'E') {
        end_sequence();
        return;
    }
    if (escape_length == 2 && previous_char == '.' && (c == '@' || c == 'H' || c == 'I' || c == 'M' || c == 'N')) {
        escape_numbers = 1;
        return;
    }
    if (c == ';' || c == 'O' || c == ':' || c == '%') end_sequence();
}

void Reader::draw_captured_label(bool test_display_tool) {
    end_punch_shape();
    label_index = 0;
    layout_label_char();
    if (test_display_tool && s_.display_tool_only == 1) return;
    for (label_index = 1; label_index <= label_count; ++label_index)
        draw_label_char(label_text[static_cast<size_t>(label_index)]);
}

void Reader::end_hpgl_parameter() {
    if (own_numbers_held != 0) {
        end_own_numbers();
    } else if (param_digit_seen == 1) {
        close_pair();
        interpret_hpgl_command();
        clear_numbers();
    } else if (mnemonic_complete == 1) {
        interpret_hpgl_command();
        mnemonic_complete = mnemonic_started = second_param = 0;
    }
}

void Reader::close_pair() {
    previous_param_x = param_x;
    previous_param_y = param_y;
    param_x = x_accum;
    param_y = y_accum;
    x_accum = y_accum = 0;
    if (x_negative) {
        param_x = -param_x;
        x_fraction = -x_fraction;
        x_negative = 0;
    }
    if (y_negative) {
        param_y = -param_y;
        y_fraction = -y_fraction;
        y_negative = 0;
    }
}

void Reader::clear_numbers() {
    mnemonic_complete = second_param = mnemonic_started = 0;
    param_digit_seen = y_digit_seen = 0;
    if (x_in_fraction) x_in_fraction = 0, x_fraction = 0;
    if (y_in_fraction) y_in_fraction = 0, y_fraction = 0;
}

void Reader::next_parameter() {
    if (param_digit_seen != 1) return;
    if (second_param != 1)
        second_param = 1;
    else if (own_numbers_held != 0 || takes_own_numbers())
        hold_own_numbers();
    else
        end_hpgl_parameter();
}

// The numbers of a pen command, an input window or scaling points are a list of pairs, each pair
// run as a command of its own. An arc (AA x,y,sweep[,chord]), a circle (CI radius[,chord]) and a
// line type (LT type[,length[,mode]]) take theirs in one command: a third number is no new pair.
bool Reader::takes_own_numbers() const {
    if (file_language != 0) return false;
    const auto& m = carried.mnemonic;
    return (m[0] == 'A' && m[1] == 'A') || (m[0] == 'C' && m[1] == 'I') || (m[0] == 'L' && m[1] == 'T');
}

// Such a command's first pair is held as its pair, its second as its third and fourth numbers;
// numbers beyond those are no part of it.
void Reader::hold_own_numbers() {
    if (own_numbers_held == 0) {
        close_pair();
        held_digit_seen = param_digit_seen;
        held_y_digit_seen = y_digit_seen;
        own_numbers_held = 1;
    } else if (own_numbers_held == 1) {
        take_more_numbers();
        own_numbers_held = 2;
    }
    drop_numbers_in_hand();
}

void Reader::end_own_numbers() {
    if (own_numbers_held == 1) take_more_numbers();
    drop_numbers_in_hand();
    own_numbers_held = 0;
    param_digit_seen = held_digit_seen;
    y_digit_seen = held_y_digit_seen;
    interpret_hpgl_command();
    clear_numbers();
    more_count = 0;
    arc_number_unreadable = 0;
}

void Reader::take_more_numbers() {
    more_count = 0;
    if (param_digit_seen != 1) return;
    auto value = [](int32_t whole, uint8_t in_fraction, double fraction, uint8_t negative) {
        const double v = whole + (in_fraction ? fraction : 0.0);
        return negative ? -v : v;
    };
    more_numbers[more_count++] = value(x_accum, x_in_fraction, x_fraction, x_negative);
    if (y_digit_seen == 1) more_numbers[more_count++] = value(y_accum, y_in_fraction, y_fraction, y_negative);
}

void Reader::drop_numbers_in_hand() {
    x_accum = y_accum = 0;
    x_negative = y_negative = 0;
    x_in_fraction = y_in_fraction = 0;
    x_fraction = y_fraction = 0;
    param_digit_seen = y_digit_seen = second_param = 0;
}

void Reader::set_negative_sign() { (second_param == 1 ? y_negative : x_negative) = 1; }

void Reader::start_decimal_fraction() {
    if (second_param == 1) {
        y_divisor = 10;
        y_in_fraction = 1;
    } else {
        x_divisor = 10;
        x_in_fraction = 1;
    }
}

void Reader::add_parameter_digit(int digit) {
    const bool second = second_param == 1;
    int32_t& accum = second ? y_accum : x_accum;
    double& fraction = second ? y_fraction : x_fraction;
    int32_t& divisor = second ? y_divisor : x_divisor;
    if (second ? y_in_fraction : x_in_fraction) {
        if (divisor <= kLastFractionDivisor) {
            fraction = fraction + static_cast<double>(digit) / divisor;
            divisor *= 10;
        }
    } else if (accum < kNineDigitLimit) {
        accum = accum * 10 + digit;
    } else {
        coordinates_overflowed = true;
    }
    (second ? y_digit_seen : param_digit_seen) = 1;
    blank_separated = 0;
}

void Reader::add_mnemonic_char(char c) {
    auto& mnemonic = carried.mnemonic;
    if (file_language == 1 || file_language == 2) {
        mnemonic[1] = c;
        mnemonic_complete = 1;
        if (c == ')' && dmpl_text_mode == 1) {
            dmpl_text_mode = 0;
            begin_label_text();
        }
    } else if (mnemonic_started == 0) {
        mnemonic[0] = c;
        mnemonic_started = 1;
    } else {
        mnemonic[1] = c;
        mnemonic_complete = 1;
        if (mnemonic[0] == 'D' && c == 'T') {
            raw_mode = dt_pending = 1;
        } else if (mnemonic[0] == 'S' && c == 'M') {
            raw_mode = sm_pending = 1;
        } else if (mnemonic[0] == 'L' && c == 'B') {
            show_info(InfoLabel::Font, "Internal");
            begin_label_text();
        }
    }
}

void Reader::begin_label_text() {
    end_held_run();  // a label starts where the pen is once the pairs before it have gone on
    go_back_to_outline();
    label_mode = raw_mode = 1;
    pen_state = cmd::PU;
    if (label_origin_set == 0) {
        label_start_x = label_anchor_x;
        label_start_y = label_anchor_y;
        label_origin_set = 1;
    }
    interpret_hpgl_command();
}

void Reader::end_label_text() {
    if (label_count >= 1) draw_captured_label(false);
    label_mode = raw_mode = mnemonic_started = 0;
    label_count = 0;
}

void Reader::finish_file() {
    if (number_word_length != 0) end_number_word();
    // The command the file ends on is finished, with or without its closing ";".
    if (!must_stop() && in_comment == 0 && label_mode == 0 && dt_pending == 0) end_hpgl_parameter();
    if (!must_stop()) end_label_text();
    // Nothing that the notch line, the cleaning or the punch detection holds is left behind.
    if (!must_stop()) {
        pen_up_with_notch_check();
        flush_held_points();
        flush_punch_filters();
    }
    end_of_file_steps();
}

// A label the file ends on has no pen point after it to bring it into the extents: it counts here.
void Reader::end_of_file_steps() {
    raise_extents(label_extent_x, label_extent_y);
    if (s_.merge_nest == 1) store_command(cmd::EndOfFile, 0);
    if (split_spill_open == 1) split_finish();
}

void Reader::refuse_file(const std::string& message) {
    store_.vector_count = 0;
    store_.clear_overflow();
    advance_offset = label_extent_x = label_extent_y = advance_extent_x = file_extent_x = 0;
    total_extent_x = total_extent_y = 0;
    split_laid_out = 0;
    coordinates_overflowed = false;
    tell_refusal(message);
}

void Reader::tell_refusal(const std::string& message) {
    if (!(links_.tell_refusal && links_.tell_refusal(message))) platform::MsgBox(message);
}

}  // namespace plotfiles
