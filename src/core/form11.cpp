#include "core/form11.h"

#include "core/form1.h"
#include "core/language.h"
#include "core/link.h"
#include "core/sender.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/runtime.h"

form11::form11() : Form("form11", "Progress") {
    hints.columns = 2;
    Label9.set_visible(false);
    Command3.on_click = [this] { Command3_Click(); };
}

void form11::Form_Load() {
    auto text = [](int item) { return language_text(11, item); };
    Label1.set_caption(text(1));
    Label3.set_caption(text(2));
    Label4.set_caption(text(3));
    Label6.set_caption(text(4));
    Label7.set_caption(text(5));
    Label8.set_caption(text(6));
    Label9.set_caption(text(7));
    Command3.set_caption(text(8));
    Option1.set_caption(text(9));
    Option2.set_caption(text(10));
    const Settings& s = cfg();
    Label7.set_caption("Baud Rate = " + platform::Str(s.baud_div10 * 10.0));
    Label9.set_visible(s.plotter_model == 4 && s.baud_div10 == 960);
    if (s.usb_connection == 1) {
        Label9.set_visible(false);
        Label7.set_visible(false);
    }
    Command3.set_visible(true);
}

void form11::Command3_Click() {
    forms::get<Form1>().MSComm1.set_Handshaking(platform::comNone);
    try {
        port_output("!Z;PU0,0;PU0,0;");
    } catch (const platform::RuntimeError&) {
        // A port that fails now has nothing more to stop; the plot still ends.
    }
    Sender& s = sender();
    s.abort_all = 255;
    s.queue_all_sent = 255;
    end_plot();
    s.plot_busy = 0;
}
