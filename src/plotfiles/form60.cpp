#include "plotfiles/form60.h"


#include "core/language.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "plotfiles/dialog_support.h"

namespace {
// The lengths are kept in plotter units in 16 bits: 819 mm is the most they hold.
constexpr double kLongest = 819;

std::string mm_text(int16_t units) { return platform::CStr(units / 40.0); }
int16_t units_of(double mm) { return static_cast<int16_t>(platform::round_half_even(mm * 40)); }
}  // namespace

Form60::Form60() : Form("Form60", "Line type spacing") {
    Command1.on_click = [this] { Command1_Click(); };
}

void Form60::Form_Load() {
    set_captions(60, 1, Label3, Label1, Label2, Command1);
    const Settings& s = cfg();
    Text1.set_text(mm_text(s.line_type_gap));
    Text2.set_text(mm_text(s.line_type_length));
}

// Both lengths are taken or neither; 0 switches the dashes off. With merge/nest on, the queue
// window places all its files again (the reload does so).
void Form60::Command1_Click() {
    Settings& s = cfg();
    const auto gap = plotfiles::entered_number({Text1, "Gap (mm)", 0, kLongest, mm_text(s.line_type_gap)});
    if (!gap) return;
    const auto length = plotfiles::entered_number({Text2, "Length (mm)", 0, kLongest, mm_text(s.line_type_length)});
    if (!length) return;
    s.line_type_gap = units_of(*gap);
    s.line_type_length = units_of(*length);
    plotfiles::save_and_reload();
    hide();
    unload();
}
