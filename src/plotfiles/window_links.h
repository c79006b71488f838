// What reading and writing show on the windows and read from them. Neither includes a window:
// the windows fill these links; until then reading works without them (no merge offsets,
// scaling option off, nothing shown) and so does writing (see WriterLinks).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "plotfiles/vector_store.h"

namespace platform {
class TextBox;
}

namespace plotfiles {

// The viewer's information labels that reading writes: file format, resolution, label font and
// drill holes.
enum class InfoLabel { Format, Resolution, Font, Drill };

struct WindowLinks {
    WindowLinks();

    // The queue window's merge offsets (x_merge, y_merge), plotter units; read for every Vector.
    const int32_t* x_merge;
    const int32_t* y_merge;
    // The viewer's scaling option: true while "On" is selected.
    std::function<bool()> scaling_on;
    // Writes the viewer's file format, file resolution or label font label.
    std::function<void(InfoLabel, const std::string&)> show_info;
    // An input window in the file turns the viewer's frame breaks off.
    std::function<void()> frame_breaks_off;
    // The notice shown while a file is read, with its text; and hiding it again.
    std::function<void(const std::string&)> show_notice;
    std::function<void()> hide_notice;
    // The queue window reloads and redraws the current file (with merge/nest on, places all its
    // files again): what the option dialogs ask for after a change. Unset, nothing happens.
    std::function<void()> reload_file;
    // Where the refusal of a file goes (one that cannot be opened, is empty or cannot be plotted):
    // true when it was taken, else it is said in a message box at once.
    std::function<bool(const std::string&)> tell_refusal;
};

// The links of this run.
WindowLinks& window_links();

// What the plot stream writer reads from the viewer and the main window, and the corrections
// of other windows that it hands pen moves to. The viewer and the main window point these at
// their own values when they are made. Until then the writer uses the values of `unlinked`
// (no frame breaks, no rotation, every frame written, no marker length), and each unset
// correction passes its Vector straight on to where the correcting window would.
struct WriterLinks {
    WriterLinks();
    WriterLinks(const WriterLinks&) = delete;
    WriterLinks& operator=(const WriterLinks&) = delete;

    struct Values {
        int32_t start_point = 0;
        uint8_t frame_break = 0;
        uint8_t frames_made = 0;
        uint8_t rotate = 0;
        int64_t turn_length = 0;
        int64_t turn_width = 0;
        int64_t turn_offset_x = 0;
        int64_t turn_offset_y = 0;
        uint8_t last_in_queue = 0;
        uint8_t frame_break_internal = 0;
        int16_t sp_keep = 0;
    } unlinked;

    // The viewer's values.
    const int32_t* start_point;           // first frame written
    const uint8_t* frame_break;           // 255 = frame breaks in force
    uint8_t* frames_made;                 // set to 1 once a pen move lies beyond the frame break
    const uint8_t* rotate;                // non-zero = pen moves turned a quarter
    const int64_t* turn_length;           // the drawing's length and width (plotter units) that
    const int64_t* turn_width;            // rotation and Flip X turn and mirror it within
    const int64_t* turn_offset_x;         // the marker offset its points carry, which stays down
    const int64_t* turn_offset_y;         // and across the page when it is turned
    const uint8_t* last_in_queue;         // 1 while the last entry of a plot run is written
    const uint8_t* frame_break_internal;  // 1 = a short marker gets its own paper advance
    std::function<double()> marker_length;       // the marker's length along the paper, mm
    platform::TextBox* frame_data = nullptr;     // the output data box that frames raise
    // The main window's last tool written.
    int16_t* sp_keep;

    // The registration-mark sensor's correction: corrects the point and writes it with
    // write_vector_line.
    std::function<void(Cmd, int32_t, int32_t)> make_adjust;
    // The distance and skew calibration: corrects the point and hands it to clip_to_frame.
    std::function<void(Cmd, int32_t, int32_t)> make_xadjust;
    // The backlash and wiggle correction: corrects the move and hands it to the writer's
    // take_corrected_move; and its state set back to the head at the origin, offsets none.
    std::function<void(Cmd, int32_t, int32_t)> plot_hys;
    std::function<void()> hys_from_origin;
};

// The writer's links of this run.
WriterLinks& writer_links();

}  // namespace plotfiles
