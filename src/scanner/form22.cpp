/*
 * Stops a running scan: disables Form21's receive timer, sends the scanner a stop command, closes
 * its port and the scan file, then hides.
 */
#include "scanner/form22.h"

#include "core/form1.h"
#include "platform/runtime.h"
#include "scanner/form21.h"
#include "scanner/scan.h"
#include "scanner/second_port.h"

Form22::Form22() : Form("Form22", "Scan Progress") {
    Text1.set_locked(true);
    Command1.on_click = [this] { Command1_Click(); };
}

void Form22::Command1_Click() {
    forms::get<Form1>().disable_oncom = 1;
    forms::get<Form21>().Timer1.set_timer_enabled(false);
    scanner_output("\x1b.S;");
    close_scanner_port();
    close_scan_file();
    hide();
}
