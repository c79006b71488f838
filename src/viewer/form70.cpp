#include "viewer/form70.h"

#include "platform/runtime.h"
#include "viewer/form13.h"
#include "viewer/form8.h"

Form70::Form70() : Form("Form70", "Paused") {
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
}

// A marker the program holds for the operator says why it waits.
void Form70::Form_Load() {
    const Form8& queue = forms::get<Form8>();
    const std::string note = queue.held_note(queue.current_file);
    Label1.set_caption("Marker " + queue.current_file + " Waiting" + (note.empty() ? "" : "\r" + note));
}

void Form70::Command1_Click() {
    forms::get<Form8>().que_next = 0;
    unload();
}

void Form70::Command2_Click() {
    Form8& queue = forms::get<Form8>();
    queue.plot_all_in = 0;
    forms::get<Form13>().que_stop = 1;
    queue.que_next = 0;
    unload();
}

// However it closes, the waiting run is released: closed by its frame it goes on, as " Continue ".
void Form70::Form_Unload(int& cancel) {
    (void)cancel;
    forms::get<Form8>().que_next = 0;
}
