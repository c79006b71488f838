/*
 * Gives the service engineer a one-pass scan, lamp on and lamp off, and opens Form21's scanner
 * tests. Each lamp button sets Form1's disable_oncom, opens the scanner port, sends its command
 * and closes the port again.
 */
#include "scanner/form29.h"

#include "core/form1.h"
#include "platform/runtime.h"
#include "scanner/form21.h"
#include "scanner/scan.h"
#include "scanner/second_port.h"

Form29::Form29() : Form("Form29", "Scan Test") {
    Command1.on_click = [this] { Command1_Click(); };
    Command3.on_click = [this] { Command3_Click(); };
    Command4.on_click = [this] { Command4_Click(); };
    Command5.on_click = [] { forms::get<Form21>().show(); };
    Command2.on_click = [this] { hide(); };
}

void Form29::Command1_Click() { start_one_pass_scan(); }

void Form29::Command3_Click() {
    open_scanner_port();
    forms::get<Form1>().disable_oncom = 1;
    scanner_output("!T1;");
    close_scanner_port();
}

void Form29::Command4_Click() {
    forms::get<Form1>().disable_oncom = 1;
    open_scanner_port();
    scanner_output("\x1b.S");
    close_scanner_port();
}
