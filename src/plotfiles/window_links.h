// What reading shows on the viewer and the queue window, and what it reads from them. Reading
// includes no window: the windows fill these links when they load; until then reading works
// without them (no merge offsets, scaling option off, nothing shown).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace plotfiles {

// The viewer's information labels that reading writes.
enum class InfoLabel { Format, Resolution, Font };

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
};

// The links of this run.
WindowLinks& window_links();

}  // namespace plotfiles
