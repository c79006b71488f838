// The interpreter: turns each closed command into pen moves, tool changes, feeds and label
// parameters, in HP-GL (with the device's "!" commands), DMPL or Gerber.
#include "plotfiles/reader.h"

namespace plotfiles {

namespace {
// Packs two mnemonic letters into one int, first letter in the high byte, so two-letter commands
// can be switch cases; key('S','P') is 0x5350.
constexpr int key(char a, char b) { return (static_cast<unsigned char>(a) << 8) | static_cast<unsigned char>(b); }
}  // namespace

// The language is chosen by file_language: 2 is Gerber, 1 is DMPL, and anything else is HP-GL. A
// ':' after a DMPL start marker switches the reader to DMPL. A command starting with H or '*'
// switches it to Gerber.
void Reader::interpret_hpgl_command() {
    if (file_language == 2) {
        show_info(InfoLabel::Format, "Gerber");
        interpret_gerber_block();
        return;
    }
    if (file_language == 1) {
        show_info(InfoLabel::Format, "DMPL");
        read_units_command();
        return;
    }
    show_info(InfoLabel::Format, info_text::kHpgl);
    show_info(InfoLabel::Resolution, info_text::kPlotterUnit);
    const char a = carried.mnemonic[0], b = carried.mnemonic[1];
    // Tools, feeds, units, labels and the like act where they stand: a point held back by the
    // cleaning is plotted before them, with the pen and in the units it was read with.
    if (a != 'P' || b == 'G') end_held_run();
    // The pending circle is cleared and the DMPL scale of 2.54 is set before this same command is
    // read as DMPL.
    if (a == ':' && dmpl_start_seen == 1) {
        dmpl_circle_pending = 0;
        file_language = 1;
        unit_scale = 2.54;
        show_info(InfoLabel::Resolution, "0.0025 inch");
        read_units_command();
    } else if (a == '<') {
        in_comment = 1;
    } else if (a == 'H' || b == 'H') {
        if (a == 'H' || a == '*') {
            gerber_x = gerber_y = 0;
            file_language = 2;
            unit_scale = 10.16;
            show_info(InfoLabel::Resolution, "0.01 inch");
        }
    } else {
        hpgl_table();
    }
}

void Reader::hpgl_table() {
    auto& mnemonic = carried.mnemonic;
    const char a = mnemonic[0], b = mnemonic[1];
    if (a == 'P') {
        if (b == 'G') {
            // PG is renamed PP, whose second letter matches no case in the bang handler. As a
            // result it only ends the held run and lifts the pen. Every other P command is a pen
            // move.
            mnemonic[1] = 'P';
            interpret_bang_command();
        } else {
            run_pen_command();
        }
        return;
    }
    if (a == '!') {
        interpret_bang_command();
        return;
    }
    switch (key(a, b)) {
    case key('C', 'I'):
        go_back_to_outline();
        Make_drill();
        break;
    case key('A', 'A'):
        Make_drill_aa();
        break;
    case key('D', 'I'):
        if (s_.change_drill_tool == 1) store_command(cmd::SP, 1);
        label_direction_set = 1;
        di_run = n() + x_fraction;
        di_rise = m() + y_fraction;
        // A zero direction would give no angle, so it falls back to (1,0), along +x.
        if (di_run == 0 && di_rise == 0) di_run = 1, di_rise = 0;
        label_direction = 0;
        break;
    case key('S', 'I'):
        // A zero width or height resets both to 0.285 by 0.375 of the SI unit. Unlike DI, SI
        // clears the fractions so they do not carry on.
        char_width = to_coord((n() + x_fraction) * si_unit_x);
        char_height = to_coord((m() + y_fraction) * si_unit_y);
        x_fraction = y_fraction = 0;
        if (char_width == 0 || char_height == 0) {
            char_width = to_coord(si_unit_x * 0.285);
            char_height = to_coord(si_unit_y * 0.375);
        }
        break;
    case key('C', 'O'):
        in_comment = 1;
        break;
    case key('L', 'M'): {
        // The next marker starts to the right. The offset grows by the widest x seen, plus
        // marker_space times 40 once it is positive. For example, offset 0, widest x 8000 and
        // space 10 give 8400.
        int64_t offset = static_cast<int64_t>(merge_offset_x) + marker_max_x;
        if (offset > 0) offset += static_cast<int64_t>(s_.marker_space) * 40;
        merge_offset_x = checked(offset);
        marker_max_x = 0;
        // The bang handler sees M, which matches none of its cases, so LM then only ends the held
        // run and lifts the pen.
        interpret_bang_command();
        break;
    }
    case key('S', 'P'):
        select_pen(n());
        break;
    case key('L', 'O'):
        label_origin = n();
        break;
    case key('L', 'T'):
        // The parameter is used only when a digit was seen and it is below 7; otherwise the line
        // type is 0.
        line_type = (param_digit_seen == 1 || y_digit_seen == 1) && param_x < 7 ? param_x : 0;
        break;
    case key('F', 'R'):
        param_x = 0;
        // The bang handler then reads R. It lifts the pen, stores a FeedG of the display extent (0
        // on model 5) unless split_marker is 1, and records the advance except on model 5.
        carried.display_extent_x = file_extent_x;
        interpret_bang_command();
        break;
    case key('I', 'P'):
        if (n() == 1016) unit_scale = 1.016;
        break;
    case key('I', 'W'):
        // IW toggles iw_first_corner on each call. Only on a call where it is 1 and both
        // parameters are positive does the input window go on, frame breaks go off and the extent
        // come from n().
        if (iw_first_corner == 1) {
            if (n() > 0 && m() > 0) {
                carried.input_window_on = 1;
                if (links_.frame_breaks_off) links_.frame_breaks_off();
                carried.display_extent_x = n();
            }
            iw_first_corner = 0;
        } else {
            iw_first_corner = 1;
        }
        break;
    case key('I', 'N'):
        // IN returns the reader to its start state: scale 1, absolute mode, last point at the
        // origin, and comment off.
        label_origin = 0;
        in_comment = 0;
        unit_scale = 1.0;
        last_abs_x = last_abs_y = 0;
        relative_mode = 0;
        if (s_.change_drill_tool == 1) store_command(cmd::SP, 2);
        break;
    default:  // VS, the other I commands and every command this program does not use
        break;
    }
}

void Reader::select_pen(int32_t pen) {
    // Pen 0 lifts the pen and stores no tool.
    if (pen == 0) {
        pen_state = cmd::PU;
        pen_up_with_notch_check();
        return;
    }
    replay_notches_before_tool_change();
    if (s_.change_drill_tool != 1) {
        // Files of the StyleCad kind cut with every pen but the pen itself (2), whose labels are drawn.
        if (s_.substitute_punch == 1 && s_.punch_cross_style == 0 && pen > 0 && pen != 2) pen = 1;
        store_command(cmd::SP, pen);
        carried.current_pen = pen;
    } else {
        // With drill-tool changing on, pen 1 stores no SP, and the pen is kept as the drill pen
        // rather than the current pen.
        if (pen != 1) store_command(cmd::SP, pen);
        carried.drill_pen = pen;
    }
}

void Reader::read_units_command() {
    auto& mnemonic = carried.mnemonic;
    char letter = mnemonic[1];
    const int32_t value = n();
    // In text mode, S sets the height, and the width becomes 0.857 of it. For example, S10 with
    // both sizes 1 gives a height of to_coord(10) and a width of to_coord(8.57).
    if (dmpl_text_mode == 1) {
        switch (letter) {
        case 'S':
            char_height = to_coord(value * dmpl_size_y);
            char_width = to_coord(value * 0.857 * dmpl_size_x);
            break;
        case 'W':
            char_width = to_coord(value * dmpl_size_x);
            break;
        case 'X':
            if (value > 0) label_direction = 0;
            if (value < 0) label_direction = 180;
            break;
        case 'Y':
            if (value > 0) label_direction = 90;
            if (value < 0) label_direction = 270;
            break;
        default:
            break;
        }
    } else if (dmpl_prev_letter == '!') {
        interpret_bang_command();
    } else if (letter == 'C') {
        end_held_run();
        // After a C, the next C stores the centre, and the one after that calls Make_drill.
        // Zeroing letter keeps a further C from being read as following a C.
        if (dmpl_prev_letter == 'C') {
            if (dmpl_circle_pending == 1) {
                dmpl_circle_pending = 0;
                Make_drill();
                letter = 0;
            } else {
                dmpl_circle_x = value;
                dmpl_circle_y = m();
                dmpl_circle_pending = 1;
            }
        } else if (dmpl_prev_letter == 'E' && (value == 1 || value == 2 || value == 5)) {
            if (value == 1) unit_scale = 1.016, show_info(InfoLabel::Resolution, "0.001 inch");
            if (value == 2) unit_scale = 2.54, show_info(InfoLabel::Resolution, "0.0025 inch");
            if (value == 5) unit_scale = 5.08, show_info(InfoLabel::Resolution, "0.005 inch");
            letter = 0;  // the letter after EC1, EC2 or EC5 is a command again, not CM or CN
        }
    } else if (dmpl_prev_letter == 'C') {
        end_held_run();
        if (letter == 'M') unit_scale = 4.0, show_info(InfoLabel::Resolution, "0.1mm");
        if (letter == 'N') unit_scale = 1.0, show_info(InfoLabel::Resolution, info_text::kPlotterUnit);
    } else {
        switch (letter) {
        case 'T':
            // The terminator becomes the digit character for 0 to 9, and -1 for any other value.
            if (dmpl_prev_letter == 'E') dmpl_text_terminator = value >= 0 && value <= 9 ? '0' + value : -1;
            break;
        case '@':
            pen_state = cmd::PU;
            break;
        case 'S':
            end_held_run();
            dmpl_text_mode = 1;
            show_info(InfoLabel::Font, "Internal");
            break;
        case 'F':
            // F is renamed G, so the bang handler stores a FeedG and records the advance.
            letter = mnemonic[1] = 'G';
            interpret_bang_command();
            break;
        case 'P':
            end_held_run();
            // Any nonzero P selects that pen directly, without the substitutions that select_pen
            // makes.
            if (value != 0) {
                replay_notches_before_tool_change();
                store_command(cmd::SP, value);
            } else {
                pen_state = cmd::PU;
            }
            break;
        case 'V':
            break;
        default:  // U, D, A, R ... act as PU, PD, PA, PR
            mnemonic[0] = 'P';
            run_pen_command();
            break;
        }
    }
    // Every path records the letter here, which is why zeroing it above breaks the EC and CC
    // pairings.
    dmpl_prev_letter = letter;
}

// X and Y are only remembered, and the point is added when '*' ends the block. A Z makes the next
// X word be ignored, and '*' also clears that skip.
void Reader::interpret_gerber_block() {
    const int32_t value = n();
    switch (carried.mnemonic[1]) {
    case '*':
        gerber_skip_x = 0;
        if (gerber_point_pending == 1) {
            param_x = gerber_x;
            param_y = gerber_y;
            add_plot_point();
            gerber_point_pending = 0;
        }
        break;
    case 'X':
        if (gerber_skip_x != 1) {
            gerber_x = value;
            gerber_point_pending = 1;
        }
        gerber_skip_x = 0;
        break;
    case 'Y':
        gerber_y = value;
        gerber_point_pending = 1;
        break;
    case 'Z':
        gerber_skip_x = 1;
        break;
    case 'D':
        if (value == 2) pen_state = cmd::PU;
        // Tools are stored only for plotter models above 4: D01 stores pen 2, and M14 or M19 store
        // pen 1.
        if (value == 1 && s_.plotter_model > 4) store_command(cmd::SP, 2);
        break;
    case 'G':
        if (value == 70) unit_scale = 10.16;
        if (value == 71) unit_scale = 4.0;
        break;
    case 'M':
        if (value == 0 || value == 1) {
            pen_state = cmd::PU;
            gerber_x = gerber_y = 0;
        } else if (value == 14 || value == 19) {
            if (s_.plotter_model > 4) store_command(cmd::SP, 1);
            pen_state = cmd::PD;
        } else if (value == 15) {
            pen_state = cmd::PU;
        } else if (value == 43) {
            pen_state = cmd::PU;
            // M43 calls Make_drill, except on model 5 with blade type 1. There it becomes a punch
            // unless no_punch is set, and otherwise only lifts the pen.
            const bool punching_cutter = s_.plotter_model == 5 && s_.blade_type == 1;
            if (!punching_cutter)
                Make_drill();
            else if (s_.no_punch == 0)
                pen_state = cmd::Punch;
        }
        break;
    default:
        break;
    }
}

void Reader::interpret_bang_command() {
    end_held_run();
    pen_up_with_notch_check();
    auto& mnemonic = carried.mnemonic;
    // Returns n(), multiplied by scale_factor when the scaling link exists and returns true.
    auto value = [this] {
        double v = n();
        if (links_.scaling_on && links_.scaling_on()) v = n() * s_.scale_factor;
        return v;
    };
    switch (mnemonic[1]) {
    case 'A':
        feed_command(cmd::FeedA, value(), true);
        break;
    case 'B':
        feed_command(cmd::FeedB, value(), false);
        break;
    case 'G':
        feed_command(cmd::FeedG, value(), true);
        break;
    case 'R':
        // !R is ignored; only R reached under another first letter, as from FR, feeds.
        if (mnemonic[0] == '!') break;
        pen_state = cmd::PU;
        mnemonic[1] = 'U';
        if (s_.split_marker != 1) store_command(cmd::FeedG, s_.plotter_model == 5 ? 0 : carried.display_extent_x);
        if (s_.plotter_model != 5) read_advance_option(carried.display_extent_x);
        break;
    case '*':
        // The file's own punch is a point of its piece: scaled and offset with it, and merged
        // with it on its way into the store.
        param_x = to_coord(n() * unit_scale);
        param_y = to_coord(m() * unit_scale);
        user_scale_point(param_x, param_y);
        offset_point(param_x, param_y);
        store_marker_vector(cmd::Punch, param_x, param_y);
        break;
    default:
        break;
    }
}

// The store gets the value in plotter units, but read_advance_option gets the unscaled file value.
// FeedB does not call read_advance_option.
void Reader::feed_command(Cmd command, double value, bool advances) {
    pen_state = cmd::PU;
    carried.mnemonic[1] = 'U';
    carried.feed_value = to_coord(value * unit_scale);
    store_command(command, carried.feed_value);
    if (advances) read_advance_option(value);
}

// The labels drawn so far count in the frame they lie in; the next frame's count from its start.
void Reader::read_advance_option(double value) {
    // The label extents are passed to raise_extents before being cleared. For example, an
    // advance_offset of 1000 plus a feed of 500 gives 1500.
    raise_extents(label_extent_x, label_extent_y);
    label_extent_x = 0;
    advance_extent_x = 0;
    advance_offset = to_coord(advance_offset + value);
}

}  // namespace plotfiles
