#include "viewer/form74.h"

#include <algorithm>

#include "platform/convert.h"
#include "platform/runtime.h"
#include "viewer/form8.h"

Form74::Form74() : Form("Form74", "Copies") { Command1.on_click = [this] { Command1_Click(); }; }

void Form74::Form_Load() {
    Label2.set_caption(forms::get<Form8>().paste_file);
    for (int n = 1; n <= 20; ++n) Combo1.AddItem(std::to_string(n));
}

// A count that is not a number, or below 1, puts in nothing; a fraction counts its whole part. The
// copies go where the entry stands, or at the end when that place is gone.
void Form74::Command1_Click() {
    Form8& queue = forms::get<Form8>();
    const std::string typed = Combo1.text();
    const double count = platform::is_plain_number(typed) ? platform::Int(platform::Val(typed)) : 0;
    const int copies = static_cast<int>(std::min<double>(count, kMostCopies));
    int position = std::clamp<int>(queue.paste_position, 0, queue.List1.ListCount());
    if (queue.refuse_passed_place(position)) {
        unload();
        return;
    }
    for (int i = 0; i < copies; ++i) queue.insert_queue_entry(queue.paste_file, position++);
    unload();
}
