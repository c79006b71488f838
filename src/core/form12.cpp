/*
 * Shows a locked wait banner in its text box when loaded.
 */
#include "core/form12.h"

#include "core/language.h"

Form12::Form12() : Form("Form12", "Wait") { Text1.set_locked(true); }

void Form12::Form_Load() {
    Text1.set_text(language_text(12, 1));
    Text1.set_text("****** Please Wait ******");
}
