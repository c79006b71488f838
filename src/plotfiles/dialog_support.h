// What the processing dialogs share: reading the numbers typed into their boxes, applying a change
// to the file on show, and working on the plotter port from a dialog.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/controls.h"

namespace plotfiles {

// A number typed into a box: a plain number ("12", "-3.5"), else nothing.
std::optional<double> typed_number(const std::string& text);
// A whole number of the given range: a plain number, rounded with halves to even; else nothing.
std::optional<int32_t> typed_whole(const std::string& text, int32_t low = INT32_MIN, int32_t high = INT32_MAX);
// Tells the operator that an entry is too large a number to take; the dialog keeps what it had.
void refuse_entry();

// Where the operator types a number: a text box, or the edit part of a combo box.
class EntryBox {
public:
    // Not explicit: a dialog names its box where an entry is asked for.
    EntryBox(platform::TextBox& box) : text_box_(&box) {}
    EntryBox(platform::ComboBox& box) : combo_box_(&box) {}
    std::string text() const { return text_box_ ? text_box_->text() : combo_box_->text(); }
    void set_text(const std::string& text) const {
        if (text_box_)
            text_box_->set_text(text);
        else
            combo_box_->set_text(text);
    }

private:
    platform::TextBox* text_box_ = nullptr;
    platform::ComboBox* combo_box_ = nullptr;
};

// A box of a dialog and what it may hold.
struct BoxEntry {
    EntryBox box;
    std::string name;  // what the operator is told it is ("Drill Hole Diameter (mm)")
    double low, high;
    std::string old_text;  // the value it had, put back when the entry is refused
};
// The typed value when it is a plain number from low to high (for entered_whole rounded first,
// halves to even). Otherwise the operator is told what the entry takes, the box shows its old
// value again and nothing is returned.
std::optional<double> entered_number(const BoxEntry& entry);
std::optional<int32_t> entered_whole(const BoxEntry& entry);

// Saves the settings and has the queue window read the current file again, so that a change to
// how files are read shows at once.
void save_and_reload();

// Runs work on the plotter port; a port that fails is closed and the operator told (false).
bool on_plotter_port(const std::function<void()>& work);

}  // namespace plotfiles
