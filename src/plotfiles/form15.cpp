#include "plotfiles/form15.h"

#include <string>

#include "core/config_file.h"
#include "core/form1.h"
#include "core/language.h"
#include "core/settings.h"
#include "platform/runtime.h"
#include "plotfiles/dialog_support.h"
#include "plotfiles/form72.h"
#include "plotfiles/reader.h"
#include "plotfiles/window_links.h"
#include "viewer/form13.h"
#include "viewer/form8.h"

namespace {
constexpr int32_t kLastTool = 255;
constexpr int32_t kLastPen = 32767;

// A loaded box shows 0 or 1, whatever a settings file held.
int ticked(int value) { return value != 0 ? 1 : 0; }
}  // namespace

Form15::Form15() : Form("Form15", "Define Tools") {
    Check1.on_click = [this] { Check1_Click(); };
    Check2.on_click = [this] { Check2_Click(); };
    Check3.on_click = [this] { Check3_Click(); };
    Check4.on_click = [this] { Check4_Click(); };
    Check6.on_click = [this] { Check6_Click(); };
    Check7.on_click = [this] { Check7_Click(); };
    for (platform::ComboBox* tool : {&Combo1, &Combo2, &Combo4}) tool->on_click = [this] { Combo1_Click(); };
    Combo3.on_click = [this] { Combo3_Click(); };
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
    Command3.on_click = [this] { Command3_Click(); };
}

// Boxes ticked here run their click handlers, as the operator's ticks would: an option that is on
// marks the dialog changed, and the PADS option hides the two boxes it excludes.
void Form15::Form_Load() {
    changed_ = 0;
    set_captions(15, 1, Label1, Label4, Label5, Label6, Command1, Command2);
    const Settings& s = cfg();
    Check1.set_value(ticked(s.change_drill_tool));
    if (s.substitute_punch == 1) {
        Check2.set_value(1);
        Check7.set_value(0);
    } else if (s.substitute_punch == 2) {
        Check2.set_value(0);
        Check7.set_value(1);
    }
    Check3.set_value(ticked(s.remove_cross_in_drill));
    Check4.set_value(ticked(plotfiles::reader().pads_text_punch));
    Check5.set_value(ticked(s.pause_tools));
    Check6.set_value(ticked(s.no_punch));
    set_combo();
    const bool cutter = s.plotter_model >= 5;
    Combo4.set_visible(cutter);
    Label6.set_visible(cutter);
    Label1.set_caption(cutter ? "Pen" : "InkJet");
    Label5.set_caption(cutter ? "Knife" : "Pen");
}

bool Form15::read_combo() {
    Settings& s = cfg();
    const auto pen = plotfiles::entered_whole({Combo1, Label1.caption() + " tool number", 0, kLastTool,
                                               std::to_string(s.pen_tool_number)});
    if (!pen) return false;
    const auto knife = plotfiles::entered_whole({Combo2, Label5.caption() + " tool number", 0, kLastTool,
                                                 std::to_string(s.knife_tool_number)});
    if (!knife) return false;
    const auto none = plotfiles::entered_whole({Combo4, Label6.caption() + " tool number", 0, kLastTool,
                                                std::to_string(s.no_tool_number)});
    if (!none) return false;
    const auto shown = plotfiles::entered_whole(
        {Combo3, "Display Data for Tool Number", 0, kLastPen, std::to_string(s.display_tool_only)});
    if (!shown) return false;
    s.pen_tool_number = static_cast<uint8_t>(*pen);
    s.knife_tool_number = static_cast<uint8_t>(*knife);
    s.no_tool_number = static_cast<uint8_t>(*none);
    s.display_tool_only = static_cast<int16_t>(*shown);
    return true;
}

void Form15::set_combo() {
    const Settings& s = cfg();
    Combo1.set_text(std::to_string(s.pen_tool_number));
    Combo2.set_text(std::to_string(s.knife_tool_number));
    Combo4.set_text(std::to_string(s.no_tool_number));
    Combo3.set_text(std::to_string(s.display_tool_only));
}

void Form15::tool_defaults() {
    Settings& s = cfg();
    s.pen_tool_number = 2;
    s.knife_tool_number = 1;
    s.no_tool_number = 0;
}

// Each opening offers the lists once: "0" to "2" for the tools, "0" to "9" for the filter.
void Form15::fill_tools_dialog() {
    for (platform::ComboBox* tool : {&Combo1, &Combo2, &Combo4}) {
        tool->Clear();
        for (const char* n : {"0", "1", "2"}) tool->AddItem(n);
    }
    Combo3.Clear();
    for (int n = 0; n <= 9; ++n) Combo3.AddItem(std::to_string(n));
    set_combo();
    show();
    forms::get<Form13>().form15_show = 1;
}

void Form15::Check1_Click() { changed_ = 1; }

// Punch for drill holes and punch for pen 3 exclude each other.
void Form15::Check2_Click() {
    if (Check2.value() == 1) Check7.set_value(0);
    changed_ = 1;
}

void Form15::Check7_Click() {
    if (Check7.value() == 1) Check2.set_value(0);
    changed_ = 1;
}

void Form15::Check3_Click() {
    changed_ = 1;
    plotfiles::reader().circle_vector_count = -1;
}

// PADS files get their punches from their text: the drill-hole punch and its cross removal are off.
void Form15::Check4_Click() {
    const bool pads = Check4.value() == 1;
    for (platform::CheckBox* box : {&Check2, &Check3}) {
        if (pads) box->set_value(0);
        box->set_visible(!pads);
    }
    changed_ = 1;
}

void Form15::Check6_Click() { changed_ = 1; }

// A tool number chosen takes effect on the file on show at once; OK or "Defaults" saves it.
void Form15::Combo1_Click() {
    if (read_combo()) apply_tools();
}

void Form15::Combo3_Click() {
    if (!read_combo()) return;
    auto& viewer = forms::get<Form13>();
    viewer.forget_merged_sizes();
    forms::get<Form8>().Command2_Click();
}

void Form15::Command1_Click() {
    tool_defaults();
    Check2.set_value(0);
    Check3.set_value(0);
    save_config();
    set_combo();
    apply_tools();
}

void Form15::Command3_Click() { forms::get<Form72>().show(); }

// Nothing is taken while a tool number is refused: the dialog stays open for it.
void Form15::Command2_Click() {
    if (!read_combo()) return;
    Settings& s = cfg();
    s.change_drill_tool = static_cast<uint8_t>(Check1.value() == 1);
    s.substitute_punch = Check2.value() == 1 ? 1 : Check7.value() == 1 ? 2 : 0;
    s.remove_cross_in_drill = static_cast<uint8_t>(Check3.value() == 1);
    plotfiles::reader().pads_text_punch = static_cast<uint8_t>(Check4.value() == 1);
    s.pause_tools = static_cast<uint8_t>(Check5.value() == 1);
    s.no_punch = static_cast<uint8_t>(Check6.value() == 1);
    save_config();
    hide();
    if (changed_ == 1) {
        forms::get<Form1>().show_tool();
        if (const auto& reload = plotfiles::window_links().reload_file) reload();
    }
    unload();
}

void Form15::apply_tools() {
    if (const auto& reload = plotfiles::window_links().reload_file) reload();
    show();
}
