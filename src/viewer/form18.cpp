/*
 * Asks whether a plot takes the file on show or the whole queue, and passes choice_ to Form13's
 * muti_files. answered_ tells Form_Unload whether a button closed the dialog, so that any other
 * close frees plot_busy.
 */
#include "viewer/form18.h"

#include "core/language.h"
#include "core/sender.h"
#include "platform/runtime.h"
#include "viewer/form13.h"

Form18::Form18() : Form("Form18", "Plot ") {
    Command1.set_visible(false);
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
    Command3.on_click = [this] { Command3_Click(); };
    Command4.on_click = [this] { Command4_Click(); };
}

// answered_ is cleared on each load, so that an answer from an earlier showing does not carry over
// to this one.
void Form18::Form_Load() {
    answered_ = false;
    set_captions(18, 1, Label1, Command1, Command2);
}

void Form18::Command2_Click() {
    choice_ = 1;
    return_plot_choice();
}

void Form18::Command1_Click() {
    choice_ = 2;
    return_plot_choice();
}

void Form18::Command3_Click() { Command1_Click(); }

void Form18::Command4_Click() {
    answered_ = true;
    sender().plot_busy = 0;
    hide();
    unload();
}

void Form18::return_plot_choice() {
    answered_ = true;
    hide();
    unload();
    forms::get<Form13>().muti_files(choice_);
}

// Closed by its frame: nothing is plotted, as with "Cancel", and "Plot" is free again.
void Form18::Form_Unload(int& cancel) {
    (void)cancel;
    if (!answered_) sender().plot_busy = 0;
}
