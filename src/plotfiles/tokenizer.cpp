// The tokenizer: cuts the stream into commands of a mnemonic and up to two numbers and hands each
// closed command to the interpreter. The file is read whole and walked byte by byte.

#include "platform/convert.h"
#include "platform/files.h"
#include "platform/process.h"
#include "plotfiles/reader.h"

namespace plotfiles {

namespace {
constexpr int32_t kAccumulatorLimit = 99999999;  // digits after it are dropped
constexpr int32_t kLastFractionDivisor = 100000000;  // eight fraction digits; later ones are dropped
}  // namespace

void Reader::read_plot_file(const std::string& path) {
    std::string bytes;
    bool readable = true;
    try {
        bytes = platform::files::read_bytes(path);
    } catch (const platform::RuntimeError&) {
        readable = false;
    }
    if (!readable || bytes.empty()) {
        begin_read(false);
        platform::MsgBox(readable ? "File " + path + " is empty" : "Cannot read file " + path);
        return;
    }
    begin_read(true);
    read_stream(bytes);
    finish_file();
    if (links_.hide_notice) links_.hide_notice();
    if (store_.overflowed())
        refuse_file("File " + path + " needs more than 2000001 vectors and cannot be plotted");
    else if (coordinates_overflowed)
        refuse_file("File " + path + " has coordinates out of range and cannot be plotted");
}

void Reader::begin_read(bool show_notice) {
    advance_offset = label_extent_x = advance_extent_x = file_extent_x = 0;
    total_extent_x = total_extent_y = 0;
    dmpl_start_seen = 0;
    shown_info_ = {};
    show_info(InfoLabel::Resolution, "None");
    if (show_notice && !(s_.auto_detect_files == 1 && s_.pause_on_new_file == 0) && links_.show_notice)
        links_.show_notice("Reading File - Please Wait");
    if (s_.merge_nest != 1) store_.vector_count = 0;
    store_.clear_overflow();
    coordinates_overflowed = false;

    // Nothing of a number, a mode or a half-read language block of the last file is left over.
    previous_char = 0;
    mnemonic_started = mnemonic_complete = second_param = 0;
    x_accum = y_accum = 0;
    x_fraction = y_fraction = 0;
    x_divisor = y_divisor = 0;
    x_in_fraction = y_in_fraction = x_negative = y_negative = 0;
    param_digit_seen = y_digit_seen = 0;
    param_x = param_y = 0;
    in_comment = raw_mode = dt_pending = label_mode = escape_mode = escape_numbers = 0;
    label_count = 0;
    gerber_point_pending = gerber_skip_x = 0;
    dmpl_prev_letter = 0;
    dmpl_circle_pending = 0;
}

void Reader::read_stream(std::string_view bytes) {
    for (char ch : bytes) {
        auto c = static_cast<uint8_t>(ch);
        current_char = c;
        if (c >= '0' && c <= '9' && (in_comment | raw_mode) == 0) {  // the most frequent case first
            add_parameter_digit(c - '0');
            previous_char = c;
            continue;
        }
        if (in_comment) {
            if (c == ';') in_comment = mnemonic_started = 0;
        } else if (raw_mode) {
            raw_char(c);
        } else {
            classify_char(c);
        }
        previous_char = c;
        if (must_stop()) return;
    }
}

void Reader::classify_char(uint8_t c) {
    switch (c) {
    case ' ':
        // A blank separates only right after a digit, so "PD 100, 100" is one pair.
        if (previous_char >= '0' && previous_char <= '9') next_parameter();
        break;
    case ',':
        next_parameter();
        break;
    case ';':
    case '\n':
        end_hpgl_parameter();
        param_digit_seen = y_digit_seen = 0;
        break;
    case '-':
        set_negative_sign();
        break;
    case '.':
        start_decimal_fraction();
        break;
    case 27:
        escape_mode = raw_mode = 1;
        escape_length = 0;
        break;
    default:
        if (c >= '0' && c <= '9') {
            add_parameter_digit(c - '0');
        } else if (c >= 33) {
            if (c == ':' && previous_char == ';') dmpl_start_seen = 1;
            end_hpgl_parameter();
            add_mnemonic_char(static_cast<char>(c));
        }
        break;
    }
}

void Reader::raw_char(uint8_t c) {
    auto ch = static_cast<char>(c);
    if (dt_pending) {
        label_terminator = ch;
        dt_pending = raw_mode = 0;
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
}

// A device-control sequence ends at the first ";", "O", ":" or "%". Those that carry numbers
// (ESC ".@", ".H", ".I", ".M", ".N") run to their ":", so that numbers such as the 17 of
// ESC ".I81;;17:" never reach a command; any other character ends them and is read as usual.
void Reader::escape_char(uint8_t c) {
    auto end_sequence = [this] { mnemonic_complete = mnemonic_started = raw_mode = escape_mode = escape_numbers = 0; };
    ++escape_length;
    if (escape_numbers) {
        const bool number_part = (c >= '0' && c <= '9') || c == ';' || c == ' ' || c == ',';
        if (number_part) return;
        end_sequence();
        if (c != ':') classify_char(c);
        return;
    }
    if (escape_length == 2 && previous_char == '.' && (c == '@' || c == 'H' || c == 'I' || c == 'M' || c == 'N')) {
        escape_numbers = 1;
        return;
    }
    if (c == ';' || c == 'O' || c == ':' || c == '%') end_sequence();
}

void Reader::draw_captured_label(bool test_display_tool) {
    label_index = 0;
    layout_label_char();
    if (test_display_tool && s_.display_tool_only == 1) return;
    for (label_index = 1; label_index <= label_count; ++label_index)
        draw_label_char(label_text[static_cast<size_t>(label_index)]);
}

void Reader::end_hpgl_parameter() {
    if (param_digit_seen == 1) {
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
        interpret_hpgl_command();
        mnemonic_complete = second_param = mnemonic_started = 0;
        param_digit_seen = y_digit_seen = 0;
        if (x_in_fraction) x_in_fraction = 0, x_fraction = 0;
        if (y_in_fraction) y_in_fraction = 0, y_fraction = 0;
    } else if (mnemonic_complete == 1) {
        interpret_hpgl_command();
        mnemonic_complete = mnemonic_started = second_param = 0;
    }
}

void Reader::next_parameter() {
    if (param_digit_seen != 1) return;
    if (second_param == 1)
        end_hpgl_parameter();
    else
        second_param = 1;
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
    } else if (accum < kAccumulatorLimit) {
        accum = accum * 10 + digit;
    }
    (second ? y_digit_seen : param_digit_seen) = 1;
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
        } else if (mnemonic[0] == 'L' && c == 'B') {
            show_info(InfoLabel::Font, "Internal");
            begin_label_text();
        }
    }
}

void Reader::begin_label_text() {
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
    // The command the file ends on is finished, with or without its closing ";".
    if (!must_stop() && in_comment == 0 && label_mode == 0 && dt_pending == 0) end_hpgl_parameter();
    if (!must_stop()) end_label_text();
    if (!must_stop()) flush_held_points();
    if (s_.merge_nest == 1) store_command(cmd::EndOfFile, 0);
    if (split_spill_open == 1) split_finish();
}

void Reader::refuse_file(const std::string& message) {
    store_.vector_count = 0;
    store_.clear_overflow();
    advance_offset = label_extent_x = advance_extent_x = file_extent_x = 0;
    total_extent_x = total_extent_y = 0;
    coordinates_overflowed = false;
    platform::MsgBox(message);
}

}  // namespace plotfiles
