#include "viewer/below_zero.h"

#include <cmath>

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
double mm_below(int32_t lowest) { return std::ceil(-lowest / 4.0) / 10; }
}  // namespace

std::string below_zero_note() {
    const plotfiles::SheetPoint lowest = plotfiles::writer().lowest_cut_point();
    if (lowest.x >= -kUnnoticed && lowest.y >= -kUnnoticed) return "";
    return "Marker reaches below zero by" + platform::Str(mm_below(lowest.x)) + " mm in X and" +
           platform::Str(mm_below(lowest.y)) + " mm in Y: it is cut off the paper unless Move Origin shifts it";
}

void tell_below_zero(const std::string& name) {
    const std::string note = below_zero_note();
    if (note.empty()) return;
    const std::string text = name + ": " + note;
    Form8& queue = forms::get<Form8>();
    if (!(queue.loaded() && queue.window_state() == platform::WindowState::Minimized)) {
        platform::MsgBox(text);
        return;
    }
    queue.show_status(text);
    forms::get<Form41>().plotting_note(text);
}

}  // namespace viewer
