/*
 * Edits the marker spacing and the marker's X and Y offsets, all in whole millimetres. Loading
 * copies the three settings into the boxes. OK checks the boxes in order: the space from 0 upward,
 * and the offsets on either side of zero. Only after that does it store the values, hide the
 * dialog and call save_and_reload.
 */
#include "plotfiles/form19.h"

#include <string>

#include "core/language.h"
#include "core/settings.h"
#include "plotfiles/dialog_support.h"

namespace {
// Whole millimetres; 40 plotter units each, far inside the 32-bit coordinates.
constexpr int32_t kLongestSpace = 10000, kLongestOffset = 10000;
}  // namespace

Form19::Form19() : Form("Form19", "Marker Spacing") { Command1.on_click = [this] { Command1_Click(); }; }

void Form19::Form_Load() {
    set_captions(19, 1, Label1, Label2, Label3, Label4, Command1);
    const Settings& s = cfg();
    Text1.set_text(std::to_string(s.marker_space));
    Text2.set_text(std::to_string(s.marker_offset_x));
    Text3.set_text(std::to_string(s.marker_offset_y));
}

// Nothing changes unless all three entries are taken.
void Form19::Command1_Click() {
    Settings& s = cfg();
    auto space = plotfiles::entered_whole(
        {Text1, "Space between Makers (mm)", 0, kLongestSpace, std::to_string(s.marker_space)});
    if (!space) return;
    // Offsets may be negative, because the range mirrors about zero, from -10000 to 10000.
    auto offset_x = plotfiles::entered_whole(
        {Text2, "Offset Marker down page X (mm)", -kLongestOffset, kLongestOffset, std::to_string(s.marker_offset_x)});
    if (!offset_x) return;
    auto offset_y = plotfiles::entered_whole({Text3, "Offset Marker across page Y(mm)", -kLongestOffset,
                                             kLongestOffset, std::to_string(s.marker_offset_y)});
    if (!offset_y) return;
    s.marker_space = *space;
    s.marker_offset_y = *offset_y;
    s.marker_offset_x = *offset_x;
    hide();
    plotfiles::save_and_reload();
}
