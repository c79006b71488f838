#include "viewer/below_zero.h"

#include <cmath>

#include "core/link.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotfiles/writer.h"
#include "viewer/form41.h"
#include "viewer/form8.h"

namespace viewer {

namespace {
// Less than this below zero is within what a plotter's origin is set to anyway.
constexpr int32_t kUnnoticed = 40;  // 1 mm

// Tenths of a mm, rounded up so that a shift by the figure clears the paper's edge.
double mm_below(int64_t lowest) { return lowest >= 0 ? 0 : std::ceil(static_cast<double>(-lowest) / 4.0) / 10; }
}  // namespace

// Counted from the origin the program has read from the cutter, where it also draws the marker.
std::string below_zero_note() {
    const plotfiles::SheetPoint lowest = plotfiles::writer().lowest_cut_point();
    const int64_t x = int64_t{lowest.x} + link().origin_x, y = int64_t{lowest.y} + link().origin_y;
    if (x >= -kUnnoticed && y >= -kUnnoticed) return "";
    return "Marker reaches below zero by" + platform::Str(mm_below(x)) + " mm in X and" + platform::Str(mm_below(y)) +
           " mm in Y: it is cut off the paper unless Move Origin shifts it";
}

void tell_below_zero(const std::string& name) {
    const std::string note = below_zero_note();
    if (note.empty()) return;
    const std::string text = name + ": " + note;
    Form8& queue = forms::get<Form8>();
    if (!(queue.loaded() && queue.window_state() == platform::WindowState::Minimized)) return queue.tell_operator(text);
    queue.show_status(text);
    forms::get<Form41>().plotting_note(text);
}

}  // namespace viewer
