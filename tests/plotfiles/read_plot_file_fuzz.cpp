// libFuzzer target: any bytes as a plot file. The first two bytes choose the reading options so
// that every path of the point cleaning, the punches, the notches, the merge and the split is
// reached; when the second asks for it, a third chooses the frame break length and the plot
// stream is written with frame breaks, as the plot run writes what was read.
#include <cstdint>

#include "fuzz_support.h"
#include "plotfiles/reader.h"
#include "plotfiles/window_links.h"
#include "plotfiles/writer.h"

namespace {

void choose_options(uint8_t o) {
    Settings& s = cfg();
    s.point_removal = o & 1;
    s.redundant_points_remove = (o >> 1) & 1;
    s.very_close_removal = (o >> 2) & 1;
    s.knife_lift_remove = (o >> 3) & 1;
    s.merge_nest = (o >> 4) & 1;
    s.scale_plot = (o >> 5) & 1;
    s.substitute_punch = static_cast<uint8_t>((o >> 6) & 1 ? 2 : 0);
    s.plotter_model = static_cast<int16_t>((o >> 7) & 1 ? 5 : 1);
    s.change_drill_tool = (o & 0x41) == 0x41;
    s.blade_type = (o & 0x81) == 0x81;
    s.use_sensor = (o & 0x22) == 0x22;
    s.marker_offset_x = (o & 0x24) == 0x24 ? 10 : 0;
    s.split_marker = (o & 0x18) == 0x18;
    plotfiles::reader().pads_text_punch = (o & 0x90) == 0x90;
}

// Line notches and the detection of drill holes and their crosses.
void choose_notch_and_punch_options(uint8_t o) {
    Settings& s = cfg();
    s.remove_line_notch = o & 1;
    s.replace_line_notches = (o >> 1) & 1;
    s.notch_replace_at_end = (o >> 2) & 1;
    if ((o >> 3) & 1) s.substitute_punch = 1;
    s.remove_cross_in_drill = (o >> 4) & 1;
    s.punch_cross_style = (o >> 5) & 1;
    s.no_punch = (o >> 6) & 1;
}

// Frame breaks of 10 mm to 2.5 m for the stream written after the reading; an input window in
// the file turns them off as the viewer does.
void choose_frame_breaks(uint8_t o) {
    cfg().frame_break_length = 400 + 400 * o;
    auto& links = plotfiles::writer_links();
    links.unlinked.frame_break = 255;
    links.unlinked.frames_made = 0;
    plotfiles::window_links().frame_breaks_off = [] { plotfiles::writer_links().unlinked.frame_break = 0; };
    plotfiles::writer().reset_for_plot();
}

bool write_with_frames = false;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto choose = [](const uint8_t*& bytes, size_t& left) {
        choose_options(fuzz::option_byte(bytes, left));
        const uint8_t o = fuzz::option_byte(bytes, left);
        choose_notch_and_punch_options(o);
        write_with_frames = (o >> 7) & 1;
        if (write_with_frames) choose_frame_breaks(fuzz::option_byte(bytes, left));
    };
    fuzz::read_input(data, size, "input.plt", choose, [](const std::string& path) { plotfiles::read_plot_file(path); });
    if (write_with_frames) plotfiles::write_plot_output("C:\\fuzz\\plot.tmp");
    return 0;
}
