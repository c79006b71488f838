// Each timed read and write starts as a new plot does: the reading state and the writer's run
// values afresh, so no run carries the pen, notches or frames of the one before.
#pragma once
#include "core/settings.h"
#include "plotfiles/reader.h"
#include "plotfiles/window_links.h"
#include "plotfiles/writer.h"

namespace bench {

// The new-installation values the writer reads, for a pen plotter: the benchmarks that write a
// plot stream start from them.
inline void plotter_settings() {
    Settings& s = cfg();
    s.plotter_model = 1;
    s.pen_tool_number = 2;
    s.knife_tool_number = 1;
    s.frame_break_length = 20000;
    s.xadjust_factor = 1.0;
    s.skew_error = 0.0;
}

inline void start_fresh_plot() {
    auto& reader = plotfiles::reader();
    reader.reset_current_pen();
    reader.reset_reading_for_file();
    reader.reset_notch_history();
    auto& links = plotfiles::writer_links();
    links.unlinked.sp_keep = 100;
    links.unlinked.frames_made = 0;
    plotfiles::writer().reset_for_plot();
}

}  // namespace bench
