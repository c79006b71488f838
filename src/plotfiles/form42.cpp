/*
 * Runs the cutter's plot options. Each button either sends HP-GL commands to the plotter port or
 * stores the two gantry amounts. Amounts are typed in mm and sent in plotter units, 40 to the mm.
 * Two flags, cleared on load, record whether either amount box was edited and whether Redundant
 * Points Removal changed. Full Plot and Apply/Exit first store any edited amounts, and they stop
 * if one entry is refused.
 */
#include "plotfiles/form42.h"

#include "core/config_file.h"
#include "core/link.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotfiles/dialog_support.h"
#include "plotfiles/form58.h"
#include "viewer/form13.h"

using platform::Str;

Form42::Form42() : Form("Form42", "Plot Options") {
    Check1.on_click = [this] { Check1_Click(); };
    Check2.on_click = [this] { Check2_Click(); };
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
    Command3.on_click = [this] { Command3_Click(); };
    Command4.on_click = [this] { Command4_Click(); };
    Command5.on_click = [this] { Command5_Click(); };
    Command6.on_click = [this] { Command6_Click(); };
    Text1.on_change = [this] { amounts_changed_ = 1; };
    Text2.on_change = [this] { amounts_changed_ = 1; };
}

void Form42::Form_Load() {
    const Settings& s = cfg();
    Check1.set_value(s.plot_options_hidden == 1 ? 1 : 0);
    Check2.set_value(s.redundant_points_remove == 1 ? 1 : 0);
    Text2.set_text(std::to_string(s.gantry_amount_2));
    Text1.set_text(std::to_string(s.gantry_amount_1));
    // Filling the boxes is no change of the operator's.
    amounts_changed_ = option_changed_ = 0;
}

void Form42::Check1_Click() {
    // Saved at once, unlike the amounts, which wait for Full Plot or Apply/Exit.
    cfg().plot_options_hidden = static_cast<uint8_t>(Check1.value() == 1);
    save_config();
}

void Form42::Check2_Click() {
    cfg().redundant_points_remove = static_cast<uint8_t>(Check2.value() == 1);
    option_changed_ = 1;
    save_config();
}

double Form42::marker_along() const {
    const Form13& viewer = forms::get<Form13>();
    // When the drawing is rotated, the viewer's two size boxes swap, so the length is read from
    // Text7 instead of Text6.
    return platform::Val((viewer.rotate == 1 ? viewer.Text7 : viewer.Text6).text());
}

double Form42::marker_across() const {
    const Form13& viewer = forms::get<Form13>();
    return platform::Val((viewer.rotate == 1 ? viewer.Text6 : viewer.Text7).text());
}

// The boundary: a rectangle through (0,W), (L,W), (L,0) and (0,0).
void Form42::Command1_Click() {
    if (refuse_while_sending()) return;
    // Example: a marker 1000 mm by 500 mm gives L = 40000 and W = 20000 units. The pen lifts to
    // the origin, goes down around the four corners and back to the origin, and then SP0 selects
    // no pen.
    const std::string L = Str(marker_along() * 40), W = Str(marker_across() * 40);
    plotfiles::on_plotter_port([&] {
        open_port();
        send_on_port("PU0,0;");
        send_on_port("PD0," + W + "," + L + "," + W + "," + L + ",0,0,0;");
        send_on_port("SP0;");
        close_port();
    });
}

void Form42::Command2_Click() {
    if (const auto d = typed_amount(Text2, "Fixed amount (mm)", cfg().gantry_amount_2)) move_gantry(*d);
}

void Form42::Command3_Click() {
    // The boundary amount is added to the marker's length. For example, 20 mm past a 1000 mm
    // marker moves to (20 + 1000) x 40 = 40800 units.
    if (const auto d = typed_amount(Text1, "Boundary (mm)", cfg().gantry_amount_1)) move_gantry(*d + marker_along() * 40);
}

std::optional<double> Form42::typed_amount(platform::TextBox& box, const std::string& name, int16_t stored) {
    // The range is that of the int16_t the amounts are stored in. The result is in plotter units,
    // 40 to the mm.
    const auto mm = plotfiles::entered_number({box, name, INT16_MIN, INT16_MAX, std::to_string(stored)});
    if (!mm) return std::nullopt;
    return *mm * 40;
}

void Form42::move_gantry(double d) {
    if (refuse_while_sending()) return;
    const std::string D = Str(d);
    const bool out = plotfiles::on_plotter_port([&] {
        open_port();
        send_on_port("!f1;PU0,0;");
        send_on_port("PD" + D + ",0;");
        send_on_port("PD" + D + ",1;");
        send_on_port("PD" + D + ",2;");
        close_port();
    });
    // When the outward send fails, no return to the origin is offered.
    if (!out) return;
    platform::MsgBox("Click OK to return to origin");
    plotfiles::on_plotter_port([&] {
        open_port();
        send_on_port("!f0;PU0,0;");
        send_on_port("SP0;");
        close_port();
    });
}

void Form42::send_on_port(const std::string& text) { port_output(text); }

bool Form42::store_amounts() {
    if (amounts_changed_ != 1) return true;
    Settings& s = cfg();
    const auto amount_2 = typed_amount(Text2, "Fixed amount (mm)", s.gantry_amount_2);
    // Text1 is read only when Text2 is taken, so a single refusal is reported once and neither
    // amount is stored.
    const auto amount_1 = amount_2 ? typed_amount(Text1, "Boundary (mm)", s.gantry_amount_1) : std::nullopt;
    if (!amount_1) return false;
    // Converts back from plotter units to mm, rounding half to even, so 12.5 mm is stored as 12.
    s.gantry_amount_2 = static_cast<int16_t>(platform::round_half_even(*amount_2 / 40));
    s.gantry_amount_1 = static_cast<int16_t>(platform::round_half_even(*amount_1 / 40));
    save_config();
    return true;
}

void Form42::Command4_Click() {
    if (!store_amounts()) return;
    unload();
    forms::get<Form13>().main_plot();
}

// A changed option is read with the file: the viewer makes ready for the file to be read again.
void Form42::Command5_Click() {
    if (!store_amounts()) return;
    if (option_changed_ == 1) forms::get<Form13>().Open_Click();
    amounts_changed_ = option_changed_ = 0;
    unload();
}

void Form42::Command6_Click() { forms::get<Form58>().show(); }
