#include "core/form10.h"

#include "core/language.h"

Form10::Form10() : Form("Form10", "First Installation") {
    Command1.on_click = [this] { Command1_Click(); };
}

void Form10::Form_Load() {
    Label1.set_caption(language_text(10, 1));
    Label2.set_caption(language_text(10, 2));
    Label3.set_caption(language_text(10, 3));
    Command1.set_caption(language_text(10, 4));
}

void Form10::Command1_Click() { unload(); }
