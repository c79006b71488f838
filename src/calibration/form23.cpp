/*
 * The calibration menu sends each button either to a test plot drawn here or to the dialog that
 * takes the measurements. Form_Load sets the language captions first and then hides or renames
 * buttons by plotter model. Each test plot follows one pattern: check the device port, open it,
 * reset with "!Z;", draw with HP-GL commands, return to 0,0 with pen 0 and close the port.
 * plot_square serves both the plain square and the corrected one, whose corners go through
 * Form51's corrections.
 */
#include "calibration/form23.h"

#include <string>
#include <utility>

#include "calibration/form33.h"
#include "calibration/form4.h"
#include "calibration/form45.h"
#include "calibration/form51.h"
#include "calibration/form52.h"
#include "calibration/form6.h"
#include "calibration/form71.h"
#include "core/language.h"
#include "core/link.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/runtime.h"
#include "plotter_controls/device_talk.h"

namespace {

// A fold expression that calls set_visible on each control in turn.
template <class... Controls>
void set_visible(bool visible, Controls&... controls) {
    (controls.set_visible(visible), ...);
}

}  // namespace

Form23::Form23() : Form("Form23", "Plotter Calibration ") {
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [] { forms::get<Form6>().show(); };
    Command3.on_click = [this] {
        hide();
        unload();
    };
    Command4.on_click = [] { forms::get<Form4>().show(); };
    Command5.on_click = [] { forms::get<Form33>().show(); };
    Command6.on_click = [this] { Command6_Click(); };
    Command7.on_click = [] { forms::get<Form45>().show(); };
    // Opens the same Form33 as Command5; set_visibility hides this button on every model.
    Command8.on_click = [] { forms::get<Form33>().show(); };
    Command9.on_click = [] { forms::get<Form52>().show(); };
    Command10.on_click = [this] { Command10_Click(); };
    Command12.on_click = [] { forms::get<Form71>().show(); };
}

void Form23::Form_Load() {
    set_captions(23, 1, Label1, Label2, Label3, Label4, Label5, Label6, Command1, Command2, Command3, Command4, Command5,
                 Command6, Command7, Command8, Command9);
    Command6.set_caption("Test Pen or Punch to Knife Offset");
    // This runs after set_captions, so the model-dependent captions and visibility replace what
    // the language files give.
    set_visibility();
}

// The menu offers by model what that model can do; the knife-to-sensor offset is never offered here.
void Form23::set_visibility() {
    const int16_t model = cfg().plotter_model;
    // Example: model 5 shows Command5 as the knife-offset button, plus Command6 and Line3, and
    // hides Command7, Label4, Line4 and the precision rows; model 4 hides Command5 to Command7 and
    // shows the precision rows.
    const bool cutter = model == 5 || model == 6;
    const bool inkjet = model == 4;
    Command5.set_visible(!inkjet);
    if (!inkjet) Command5.set_caption(cutter ? "Set Pen or Punch To Knife Offset" : "Frame to Frame Gap");
    Command6.set_visible(cutter);
    Command7.set_visible(model == 6);
    Label4.set_visible(model < 4 || model == 6);
    set_visible(false, Command8, Label5);
    set_visible(inkjet, Command10, Command12, Label9, Label11, Label12);
    Line3.set_visible(cutter);
    Line4.set_visible(model < 4);
}

void Form23::Command1_Click() { plot_square(false); }

void Form23::plot_corrected_square() { plot_square(true); }

void Form23::plot_square(bool corrected) {
    if (!device_port_ready()) return;
    const Settings& s = cfg();
    platform::sleep_ms(1000);
    open_port();
    port_output("!Z;");
    if (s.plotter_model == 2) port_output("!W32000,40640;");
    // Models below 5 start with "!B32000;PA0,0;", while the cutters select pen 1 or 2 by blade
    // type.
    if (s.plotter_model < 5) {
        port_output("!B32000;PA0,0;");
    } else {
        port_output(s.blade_type == 1 ? "SP1;PU0,0;" : "SP2;PU0,0;");
    }
    // 32512 units = 812.8 mm = 32 inch.
    const int32_t side = s.calibration_units == 2 ? 32512 : 32000;
    auto& special = forms::get<Form51>();
    // The corrected corners follow the same order as the plain PD string, from (side,0) round to
    // (0,0).
    if (corrected && special.corrections_in_force()) {
        for (auto [x, y] : {std::pair{side, 0}, {side, side}, {0, side}, {0, 0}})
            special.make_xadjust_cal(plotfiles::cmd::PD, x, y);
    } else {
        const std::string n = std::to_string(side);
        port_output("PD" + n + ",0," + n + "," + n + ",0," + n + ",0,0;");
    }
    port_output("PU0,0;SP0;");
    // On model 2 the "!W" value sent before the square is replaced by this one afterwards.
    if (s.plotter_model == 2) port_output("!W20320,40640;");
    close_port();
}

// Four frames of 500 mm: the cross lines and the base line, "!G20000;" advancing between them.
void Form23::Command10_Click() {
    if (!device_port_ready()) return;
    platform::sleep_ms(1000);
    open_port();
    port_output("!Z;");
    port_output("!B32000;PA0,0;");
    // Each frame draws a baseline of 20000 units (500 mm), so four frames give the 2000 mm side.
    // The first frame also draws the 800 mm Y line and the "Y" label, which LB ends at the '\x03'
    // byte, the default HP-GL label terminator.
    port_output(std::string("SI6,6;PU0,32000;PD0,0,20000,0;PU0,32000;PD1000,32000;PU100,16000;LBY") + '\x03' +
                "PU0,0;!G20000;");
    port_output("PU0,32000;PD0,0,20000,0;!G20000;PU0,32000;PD0,0,20000,0;!G20000;");
    // The last frame ends the baseline with a short upright at x 20000 and labels it "X".
    port_output(std::string("PU0,32000;PD0,0,20000,0,20000,1000;PU10000,100;LBX") + '\x03');
    port_output("PU0,0;SP0;");
    close_port();
}

// Two tools draw the same rectangle, so their displacement shows; the static cutter with wheel
// and punch cuts a cross and punches its centre instead.
void Form23::Command6_Click() {
    if (!device_port_ready()) return;
    const Settings& s = cfg();
    open_port();
    port_output("!Z;");
    if (s.blade_type != 1 || s.plotter_model != 5) {
        // A rectangle 300 by 1500 units (7.5 by 37.5 mm), drawn with pen 2 and then pen 1 over the
        // same path.
        port_output("SP2;PU0,1100;PD400,1100,400,2600,100,2600,100,1100;PU0,0;SP0;");
        port_output("SP1;PU0,1100;PD400,1100,400,2600,100,2600,100,1100;PU0,0;SP0;");
    } else {
        // Only model 5 with blade type 1 takes this branch: a cross of 1000 units (25 mm) with its
        // centre at 500,500.
        port_output("SP1;PU500,0;PD500,1000;PU0,500;PD1000,500;PU0,0;");
        port_output("PU500,500;!*500,500;PU;");
    }
    port_output("PU0,0;SP0;");
    close_port();
}
