/*
 * Runs the "Plotter Size" dialog. On load it sets the size captions by plotter model and disables
 * every button still captioned "N/A". It then reads the plotter's current size index from the
 * fifth reply field and ticks that button when it is enabled. On "Exit/Save" the ticked, enabled
 * index is sent with the store command when it differs from the index read at load, and the same
 * index sets the program's frame width and lengths before the settings are saved. The port is
 * closed and the dialog unloaded on every path except a port that fails to open.
 */
#include "plotter_controls/form9.h"

#include <cmath>
#include <utility>

#include "core/config_file.h"
#include "core/firmware.h"
#include "core/form1.h"
#include "core/language.h"
#include "core/link.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/runtime.h"
#include "plotter_controls/device_talk.h"
#include "viewer/display.h"
#include "viewer/form13.h"

namespace {

using Caption = std::pair<int, const char*>;  // size index, caption

// Each table pairs a size index (the plotter's own numbering, mapped to a button by size_option)
// with its caption; an index a table leaves out keeps its caption, "N/A" as built, and so ends up
// disabled.
const Caption kPenPlotterSizes[] = {{1, "1800mm wide"}, {2, "2200mm wide"}, {3, "1000mm wide (no take-up)"},
                                    {4, "1000mm wide"}, {5, "1800mm wide x 5000mm (special)"}};
// Twin-head firmware adds indices 13 and 14 for the full widths and shows 1 and 2 as the older
// heads, 20 mm narrower.
const Caption kInkjetTwinHeadSizes[] = {{1, "1800mm older Twin Head width (-20mm) "}, {13, "1800mm wide"},
                                        {2, "2200mm older Twin Head width (-20mm)"}, {14, "2200mm wide"},
                                        {3, "1000mm wide(no take-up)"}, {4, "1000mm wide"}};
const Caption kInkjetSizes[] = {{1, "1800mm wide"}, {2, "2200mm wide"}, {3, "1000mm wide(no take-up)"},
                                {4, "1000mm wide"}};
const Caption kCutterSizes[] = {{1, "1000mm x 990mm"},
                                {2, "1200mm x 990mm"},
                                {3, "1820mm x 1016mm"},
                                {4, "1820mm x 1070mm"},
                                {6, "1400mm x 850mm"},
                                {11, "2100mm wide x 1820mm (Table Size 1)"},
                                {7, "4600mm x 2200mm (V)"},
                                {8, "2300mm x 2200mm (V)"},
                                {13, "2100mm x 2860mm (V)"},
                                {15, "900mm wide x 1220mm"},
                                {17, "3300mm wide x 1820mm (Table size 2)"}};
const Caption kAutofeedSizes[] = {{5, "900mm wide x 1860mm - Autofeed"},
                                  {9, "850mm wide x 1860mm - Autofeed with X sensor"},
                                  {12, "900mm wide x 1220mm - Autofeed"},
                                  {10, "600mm wide x 1820mm - Compact Autofeed"},
                                  {16, "900mm wide x 1560mm - Autofeed"},
                                  {18, "900mm wide x 1660mm - Autofeed"}};

// The cutters' sizes that fix the working width (mm) as well as the frame length.
int32_t cutter_width(int index) {
    // Only these sizes give a width; 0 tells set_plot_size to leave frame_width as it is.
    switch (index) {
        case 5: case 12: case 15: case 16: case 18: return 900;
        case 9: return 850;
        case 10: return 600;
        case 17: return 3300;
        default: return 0;
    }
}

// The cutters' frame length (mm) of a size; 0 when the size does not say.
int32_t cutter_length(int index) {
    switch (index) {
        case 1: case 2: case 3: return 2000;
        case 7: case 8: case 13: return 4600;
        // Any other size uses its width as its length, so 9 gives 850 and 4 gives 0 (no length).
        default: return cutter_width(index);
    }
}

}  // namespace

Form9::Form9() : Form("Form9", "Plotter Size") {
    Command1.on_click = [this] { Command1_Click(); };
}

platform::OptionButton* Form9::size_option(int index) {
    // The buttons were numbered as they were drawn, not by size index.
    platform::OptionButton* const by_index[] = {&Option1,  &Option2,  &Option3,  &Option4,  &Option5,  &Option8,
                                                &Option9,  &Option10, &Option11, &Option6,  &Option7,  &Option12,
                                                &Option13, &Option14, &Option15, &Option16, &Option17, &Option18};
    // Reply values are checked against nullptr before use; the loops here only pass 1 to 18.
    if (index < 1 || index > 18) return nullptr;
    return by_index[index - 1];
}

void Form9::Form_Load() {
    Label1.set_caption(language_text(9, 1));
    Command1.set_caption(language_text(9, 3));
    const Settings& s = cfg();
    Label2.set_visible(s.autofeed_inkjet_head == 1 && (s.plotter_model == 5 || s.plotter_model == 6));
    captions_by_model();
    size_at_load = 0;
    SizeUnknown.set_visible(false);
    // When the settings cannot be read, nothing is ticked, size_at_load stays 0 and the unknown
    // label stays hidden, so any size then chosen is sent.
    if (!dialog_reading(*this, query_control_settings)) return;
    const std::string& field = link().reply_fields[4];
    const double index = platform::Val(field);
    // A reply that is no size index chooses no button.
    if (platform::is_plain_number(field) && index == std::floor(index) && size_option(static_cast<int>(index)))
        size_at_load = static_cast<int16_t>(index);
    // A size this model does not have is not ticked: the operator is told it is unknown instead.
    if (size_at_load > 0 && size_option(size_at_load)->enabled()) {
        size_option(size_at_load)->set_value(true);
        return;
    }
    SizeUnknown.set_visible(true);
}

void Form9::captions_by_model() {
    auto caption = [this](const auto& sizes) {
        for (auto [index, text] : sizes) size_option(index)->set_caption(text);
    };
    switch (cfg().plotter_model) {
        case 0: case 1: case 2: caption(kPenPlotterSizes); break;
        case 4:
            // Only model 4 firmware in these two ranges uses the twin-head numbering.
            if (ver_between(49, 51) || ver_between(54.1, 60)) {
                caption(kInkjetTwinHeadSizes);
            } else {
                caption(kInkjetSizes);
            }
            break;
        case 5: caption(kCutterSizes); break;
        case 6: caption(kAutofeedSizes); break;
        default: break;
    }
    // A size this model does not have cannot be chosen.
    for (int index = 1; index <= 18; ++index)
        size_option(index)->set_enabled(size_option(index)->caption() != "N/A");
}

int Form9::selected_size() {
    for (int index = 1; index <= 18; ++index)
        if (size_option(index)->value() && size_option(index)->enabled()) return index;
    return 0;
}

void Form9::Command1_Click() {
    const int index = selected_size();
    // With no enabled button ticked, or the plotter's own size chosen again, nothing is sent and
    // the dialog just closes.
    if (index > 0 && index != size_at_load) {
        // A port that does not open leaves the dialog open, with nothing sent or saved.
        if (!open_device_port()) return;
        port_output(device_command("P", index));
        port_output(kStoreCommand);
        set_plot_size(index);
        wait_while_storing();
    }
    close_port();
    unload();
}

void Form9::set_plot_size(int index) {
    Settings& s = cfg();
    const int16_t model = s.plotter_model;
    int32_t length = 0;  // mm
    // Below model 6, indices 1 to 4 give 500 mm and higher ones 2000 mm; model 3 always gets 500.
    if (model < 6) length = index < 5 ? 500 : 2000;
    if (model == 3) length = 500;
    if (model == 5 || model == 6) {
        const int32_t width = cutter_width(index);
        if (width != 0) s.frame_width = width;
        if (cutter_length(index) != 0) length = cutter_length(index);
        // The inkjet head beside the knife takes its frame offset off the sizes this choice set.
        if (s.autofeed_inkjet_head == 1) {
            // inkjet_frame is divided by 40, the same factor the mm lengths are multiplied by
            // below, and the result comes off the length and off any width this size set.
            const double head = forms::get<Form1>().inkjet_frame / 40.0;
            if (length != 0) length = platform::CLng(length - head);
            if (width != 0) s.frame_width = platform::CLng(s.frame_width - head);
        }
    }
    // Model 5 replaces any length worked out above with 15000 mm; the width and its head offset
    // still stand.
    if (model == 5) length = 15000;
    // A size that gives no length keeps the frame lengths the program had.
    if (length > 0) {
        // For example, model 0 with index 3 gives 500 mm, stored as 20000 in both frame lengths.
        s.frame_break_length = length * 40;
        viewer::display().frame_advance_length = length * 40;
    }
    // The limits are redrawn only while the viewer window is loaded.
    if (forms::get<Form13>().loaded()) viewer::draw_plot_limits();
    save_config();
}
