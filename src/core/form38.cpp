/*
 * Fills a locked text box with the window's language text on load.
 */
#include "core/form38.h"

#include "core/language.h"

Form38::Form38() : Form("Form38", "Baud Rate change") { Text1.set_locked(true); }

void Form38::Form_Load() { Text1.set_text(language_text(38, 1)); }
