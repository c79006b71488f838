// Each timed read and write starts as a new plot does: the reading state and the writer's run
// values afresh, so no run carries the pen, notches or frames of the one before.
#pragma once
#include "plotfiles/reader.h"
#include "plotfiles/window_links.h"
#include "plotfiles/writer.h"

namespace bench {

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
