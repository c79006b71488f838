/*
 * Runs the Progress window. On load it shows the baud rate, and shows the faster-baud hint only
 * for model 4 at code 960. A USB link hides both the hint and the rate. Abort Plot calls
 * abort_plot and then clears the sender's plot_busy flag.
 */
#include "core/form11.h"

#include "core/form1.h"
#include "core/language.h"
#include "core/link.h"
#include "core/sender.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/runtime.h"

form11::form11() : Form("form11", "Progress") {
    Label9.set_visible(false);
    Command3.on_click = [this] { Command3_Click(); };
}

void form11::Form_Load() {
    set_captions(11, 1, Label1, Label3, Label4, Label6, Label7, Label8, Label9, Command3, Option1, Option2);
    const Settings& s = cfg();
    // baud_div10 holds the rate divided by ten, so 960 shows as 9600.
    Label7.set_caption("Baud Rate = " + platform::Str(s.baud_div10 * 10.0));
    Label9.set_visible(s.plotter_model == 4 && s.baud_div10 == 960);
    if (s.usb_connection == 1) {
        Label9.set_visible(false);
        Label7.set_visible(false);
    }
    Command3.set_visible(true);
}

void form11::Command3_Click() {
    abort_plot();
    sender().plot_busy = 0;
}
