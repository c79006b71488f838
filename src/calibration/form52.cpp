/*
 * Gates the distance and skew calibrations behind a typed service code: Form_Load hides the choice
 * frame, Continue shows it only on an exact match, and every way out (a wrong code or either
 * calibration chosen) ends in Command3_Click's hide and unload.
 */
#include "calibration/form52.h"

#include "calibration/form51.h"
#include "calibration/form53.h"
#include "core/language.h"
#include "platform/process.h"
#include "platform/runtime.h"

namespace {

const char* const kAccessCode = "827";

}  // namespace

Form52::Form52() : Form("Form52", "Code enable") {
    Command1.on_click = [this] { Command1_Click(); };
    Command3.on_click = [this] { Command3_Click(); };
    Command5.on_click = [this] { Command5_Click(); };
    Command6.on_click = [this] { Command6_Click(); };
}

void Form52::Form_Load() {
    set_captions(52, 1, Label1, Command1);
    Frame1.set_visible(false);
}

// The code must match exactly: a blank after it is a wrong code.
void Form52::Command1_Click() {
    if (Text1.text() == kAccessCode) {
        Frame1.set_visible(true);
        return;
    }
    platform::MsgBox("wrong code");
    // A wrong code closes the dialog, so another try means opening it again.
    Command3_Click();
}

void Form52::Command3_Click() {
    hide();
    unload();
}

void Form52::Command5_Click() {
    forms::get<Form53>().show();
    Command3_Click();
}

void Form52::Command6_Click() {
    forms::get<Form51>().show();
    Command3_Click();
}
