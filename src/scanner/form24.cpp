#include "scanner/form24.h"

#include "core/form1.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "scanner/form25.h"
#include "scanner/form26.h"
#include "scanner/form27.h"
#include "scanner/second_port.h"

Form24::Form24() : Form("Form24", "Scanner Calibration") {
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [] { forms::get<Form25>().show(); };
    Command4.on_click = [] { forms::get<Form26>().show(); };
    Command5.on_click = [] { forms::get<Form27>().show(); };
    Command3.on_click = [this] { Command3_Click(); };
}

void Form24::Form_Load() { forms::get<Form1>().disable_oncom = 1; }

void Form24::Command1_Click() {
    auto& main = forms::get<Form1>();
    main.scanner = 1;
    if (platform::MsgBox("Are you sure you wish to Reset the Calibration ?", platform::vbOKCancel) == platform::vbOK) {
        reset_calibration();
        return;
    }
    main.scanner = 0;  // or the plotter's next calibration reset would go to the scanner
}

// Without a scanner port nothing is reset: the operator has been told, and is not told it was done.
void Form24::reset_calibration() {
    open_scanner_port();
    if (!second_port().PortOpen()) {
        forms::get<Form1>().scanner = 0;
        return;
    }
    scanner_output("!M10000,10000;");
    platform::MsgBox("Calibration Reset !");
    forms::get<Form1>().scanner = 0;
}

void Form24::Command3_Click() {
    forms::get<Form1>().disable_oncom = 0;
    hide();
}
