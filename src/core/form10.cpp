/*
 * Sets the welcome page's captions on load; OK unloads it, and every unload, however caused,
 * reports to the main window.
 */
#include "core/form10.h"

#include "core/form1.h"
#include "core/language.h"
#include "platform/runtime.h"

Form10::Form10() : Form("Form10", "First Installation") {
    Command1.on_click = [this] { Command1_Click(); };
}

void Form10::Form_Load() {
    set_captions(10, 1, Label1, Label2, Label3, Command1);
}

void Form10::Form_Unload(int& cancel) {
    (void)cancel;
    // The main window shows itself again once no other window is left on screen, so closing this
    // page never leaves the program without a window.
    forms::get<Form1>().first_installation_window_closed(*this);
}

void Form10::Command1_Click() { unload(); }
