// The Vizor window's panel: buttons that send short commands straight to the plotter (abort, pause,
// test figure, pen and knife, advance, origin, outline, frame advance, jog) and the keypad. Each
// opens the port, writes its commands as they stand and closes it again; only "Abort Plot" and
// "Pause" act while a plot stream is going out, the others wait until it has been sent.
#include "core/form1.h"
#include "core/form11.h"
#include "core/link.h"
#include "core/sender.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotfiles/dialog_support.h"
#include "viewer/display.h"
#include "viewer/form13.h"
#include "viewer/form8.h"

namespace {

const std::string kEsc = "\x1b";

// A length in mm as the plotter's units in a command: plain decimal text.
std::string plotter_units(double mm) { return platform::number_text(mm * 40); }

// With the plot stream going to a file there is no plotter for a panel command to reach: the
// operator is told, rather than left pressing a button that does nothing.
bool no_plotter_on_file_port() {
    if (!file_port()) return false;
    platform::MsgBox("No Plotter to read or set: the Port is set to File");
    return true;
}

}  // namespace

bool Form13::panel_refused() const { return refuse_while_sending(); }

void Form13::send_to_plotter(const std::vector<std::string>& commands) {
    if (!commands.empty() && no_plotter_on_file_port()) return;
    plotfiles::on_plotter_port([&] {
        open_port();
        for (const std::string& c : commands) port_output(c);
        close_port();
    });
}

// A plot going out is ended the way the progress window's "Abort Plot" ends it, so that the sender
// does not go on writing to a port closed under it.
void Form13::Command11_Click() {
    Sender& s = sender();
    s.plot_busy = 0;
    if (forms::get<Form1>().now_sending == 1) {
        forms::get<form11>().Command3_Click();
        Command6.set_visible(true);
    } else {
        send_to_plotter({kEsc + ".K"});
    }
    Command11.set_visible(false);
    s.plot_busy = 0;
    link().xoff_held = 0;
}

void Form13::Command20_Click() {
    const bool was_closed = link().port_open != 1;
    plotfiles::on_plotter_port([&] {
        if (was_closed) open_port();
        if (last == 1) {
            last = 0;
            Command20.set_caption("Pause");
            port_output(kEsc + "C");
        } else {
            last = 1;
            Command20.set_caption("Continue");
            port_output(kEsc + "P");
        }
        if (was_closed) close_port();
    });
}

void Form13::Command18_Click() {
    if (panel_refused()) return;
    send_to_plotter({"PU0,0;PD200,0,200,3000,0,3000,0,0;PU0,0;SP0;"});
}

// Pen and knife are tools of the cutters only; the pen and inkjet plotters get nothing, and the test
// figure is named after the tool all the same.
void Form13::show_test_caption(const char* caption, const char* command) {
    if (panel_refused()) return;
    send_to_plotter(cfg().plotter_model > 4 ? std::vector<std::string>{command} : std::vector<std::string>{});
    Command18.set_caption(caption);
}

void Form13::Command21_Click() { show_test_caption("Test Pen", "SP2;PU0,0;SP0;"); }
void Form13::Command22_Click() { show_test_caption("Test Knife", "SP1;PU0,0;SP0;"); }

void Form13::Command23_Click() {
    if (panel_refused()) return;
    send_to_plotter({"!A" + plotter_units(platform::Val(Text11.text())) + ";SP0;"});
}

void Form13::Command19_Click() {
    if (panel_refused()) return;
    send_to_plotter({";;"});
    read_origin_position();
    forms::get<Form8>().show_again();
}

void Form13::Command17_Click() {
    if (keypad_shown_ == 0) {
        Frame3.set_visible(true);
        Command17.set_visible(false);
        keypad_shown_ = 1;
        return;
    }
    Frame3.set_visible(false);
    keypad_shown_ = 0;
}

void Form13::Command10_Click() {
    Command17.set_visible(true);
    Command17_Click();
}

void Form13::Command3_Click() {
    Frame3.set_visible(true);
    Command7.set_visible(true);
    Command8.set_visible(true);
    keypad_shown_ = 1;
}

// The outline needs the marker's size: without a drawing's numbers nothing is sent.
void Form13::Command31_Click() {
    if (panel_refused()) return;
    const std::string length = rotate == 1 ? Text7.text() : Text6.text();
    const std::string width = rotate == 1 ? Text6.text() : Text7.text();
    if (!platform::is_plain_number(length) || !platform::is_plain_number(width)) {
        platform::MsgBox("No marker size to outline: show a file first");
        return;
    }
    const std::string x = plotter_units(platform::Val(length)), y = plotter_units(platform::Val(width));
    send_to_plotter({"SP3;PU0,0;", "PD0," + y + "," + x + "," + y + "," + x + ",0,0,0;", "PU0,0;SP0;"});
}

void Form13::Command32_Click() {
    if (panel_refused()) return;
    send_to_plotter({"SP1;PU0,0;!G" + plotter_units(platform::Val(Text16.text())) + ";SP0;"});
}

// A jog runs from the press to the release, the port open in between; a press refused while a plot
// is going out leaves the release nothing to stop.
void Form13::jog_down(const std::string& command) {
    if (panel_refused() || no_plotter_on_file_port()) return;
    jogging_ = plotfiles::on_plotter_port([&] {
        open_port();
        port_output(command);
    });
}

void Form13::jog_up() {
    if (!jogging_) return;
    jogging_ = false;
    plotfiles::on_plotter_port([] {
        port_output(kEsc + "S");
        close_port();
    });
}
