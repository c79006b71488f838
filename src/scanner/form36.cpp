/*
 * The Measure window: its five text boxes are locked, and Close clears the scan window's
 * measure_flag before hiding this window.
 */
#include "scanner/form36.h"

#include "platform/runtime.h"
#include "scanner/form32.h"

Form36::Form36() : Form("Form36", "Measure ") {
    for (platform::TextBox* t : {&Text1, &Text2, &Text3, &Text4, &Text5}) t->set_locked(true);
    Command1.on_click = [this] { Command1_Click(); };
}

void Form36::Command1_Click() {
    forms::get<Form32>().measure_flag = 0;
    hide();
}
