// The reader of this run and its resets between files.
#include "plotfiles/reader.h"

#include <cstring>

#include "platform/runtime.h"

namespace plotfiles {

// Notch history starts empty, so the first pairs read have no earlier ones to be compared with.
Reader::Reader() : s_(cfg()), store_(vector_store()), links_(window_links()) { reset_notch_history(); }

Reader& reader() { return platform::instance<Reader>(); }

void Reader::reset_reading_for_file() {
    split_spill_open = 0;
    split_previous_beyond = 0;
    split_previous_x = split_previous_y = 0;
    split_tool = 0;
    // Without this, the first Vector of this file would be dropped by emit_vector as a repeat of
    // the previous file's last one if both had the same command and point.
    reset_last_vector();
    pen_state = cmd::PU;
    file_language = 0;
    unit_scale = 1.0;
    relative_mode = 0;
    last_abs_x = last_abs_y = 0;
    reset_label_state();
    total_extent_x = total_extent_y = 0;
    // emit_vector adds merge_offset_x to every x, so a stale offset would shift the whole file.
    marker_max_x = merge_offset_x = 0;
    label_origin = 0;
    in_comment = iw_first_corner = 0;
    mnemonic_complete = mnemonic_started = param_digit_seen = second_param = 0;
}

void Reader::reset_label_state() {
    dt_pending = 0;
    label_terminator = 3;
    label_mode = raw_mode = 0;
    si_unit_x = 100;
    si_unit_y = 67;
    dmpl_size_x = 1.75;
    dmpl_size_y = 1.167;
    dmpl_text_terminator = '_';
    // With the defaults, 100 * 0.285 = 28.5 rounds half to even to 28, and 67 * 0.375 = 25.125
    // rounds to 25.
    char_width = to_coord(si_unit_x * 0.285);
    char_height = to_coord(si_unit_y * 0.375);
    di_run = 1.0;
    di_rise = 0.0;
    label_start_x = label_start_y = 0;
    x_fraction = y_fraction = 0;
    label_anchor_x = label_anchor_y = 0;
    label_origin_set = dmpl_text_mode = escape_mode = escape_numbers = escape_percent = 0;
    // A DI of an earlier file no longer turns this file's labels.
    label_direction_set = 0;
}

void Reader::update_info(InfoLabel which, const char* text) {
    const char*& shown = shown_info_[static_cast<size_t>(which)];
    // Labels are compared by content here, while show_info compares addresses, so the same text at
    // another address is not sent again.
    if (shown != nullptr && std::strcmp(shown, text) == 0) return;
    shown = text;
    if (links_.show_info) links_.show_info(which, text);
}

namespace {
// While x_merge and y_merge point here, add_queue_merge adds nothing.
const int32_t kNoOffset = 0;
}  // namespace

WindowLinks::WindowLinks() : x_merge(&kNoOffset), y_merge(&kNoOffset) {}

WindowLinks& window_links() { return platform::instance<WindowLinks>(); }

}  // namespace plotfiles
