#include "core/form1.h"

#include "platform/runtime.h"

Form1::Form1() : Form("Form1", "Halvard Systems") {
    hints.columns = 2;
    hints.min_width = 560;
    Text1.set_locked(true);
    Command5.on_click = [this] { Command5_Click(); };
    exit.on_click = [this] { exit_Click(); };
}

void Form1::Form_Load() {}

void Form1::Form_Unload(int& cancel) {
    (void)cancel;
    exit_all();
}

void Form1::Command5_Click() { exit_all(); }

void Form1::exit_Click() { exit_all(); }

void Form1::settings() {}

void Form1::version() {}

void Form1::exit_all() {
    if (shutting_down_) return;
    shutting_down_ = true;
    unload();
    shutting_down_ = false;
    platform::end_program();
}
