#include "calibration/form4.h"

#include "calibration/calibration.h"
#include "core/form1.h"
#include "core/language.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotter_controls/device_talk.h"
#include "scanner/second_port.h"

Form4::Form4() : Form("Form4", "Calibration reset") {
    Option1.on_click = [this] { answer = 0; };
    Option2.on_click = [this] { answer = 1; };
    Command1.on_click = [this] { Command1_Click(); };
}

void Form4::Form_Load() {
    set_captions(4, 1, Label1, Option1, Option2, Command1);
    Option1.set_value(true);
}

// The scanner's calibration asks for its reset through the main window's scanner flag: the
// command then goes to the scanner, which needs no store command and no wait.
void Form4::Command1_Click() {
    auto& main = forms::get<Form1>();
    if (answer == 1) {
        if (main.scanner != 1) {
            if (!device_port_ready()) return;  // nothing changes: the dialog stays
            calibration::send_factors(10000, 10000);
            platform::sleep_ms(4000);
        } else {
            open_scanner_port();
            scanner_output("!M10000,10000;");
            close_scanner_port();
        }
        hide();
        platform::MsgBox("Calibration Reset !");
    }
    main.scanner = 0;
    unload();
}
