/*
 * A notice window that the plot file readers show and hide through the function slots in
 * window_links, which link_reading_notice fills. show_notice shows the window first, then sets its
 * text and refreshes it.
 */
#include "plotfiles/form31.h"

#include "core/language.h"
#include "platform/runtime.h"
#include "plotfiles/window_links.h"

Form31::Form31() : Form("Form31", "Marlo") { Text1.set_locked(true); }

void Form31::Form_Load() { Text1.set_text(language_text(31, 1)); }

void Form31::show_notice(const std::string& text) {
    show();
    Text1.set_text(text);
    refresh();
}

void Form31::hide_notice() { hide(); }

void link_reading_notice() {
    auto& links = plotfiles::window_links();
    links.show_notice = [](const std::string& text) { forms::get<Form31>().show_notice(text); };
    links.hide_notice = [] { forms::get<Form31>().hide_notice(); };
}
