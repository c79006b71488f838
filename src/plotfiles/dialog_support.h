// What the processing dialogs share: reading the numbers typed into their boxes, and working on
// the plotter port from a dialog.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace plotfiles {

// A number typed into a box: a plain number ("12", "-3.5"), else nothing.
std::optional<double> typed_number(const std::string& text);
// A whole number of the given range: a plain number, rounded with halves to even; else nothing.
std::optional<int32_t> typed_whole(const std::string& text, int32_t low = INT32_MIN, int32_t high = INT32_MAX);
// Tells the operator that an entry is not a number it can take; the dialog keeps what it had.
void refuse_entry();

// True, after telling the operator, while a plot stream is being sent: a dialog that opens and
// closes the plotter port must not cut into it.
bool refused_while_sending();
// Runs work on the plotter port; a port that fails is closed and the operator told (false).
bool on_plotter_port(const std::function<void()>& work);

}  // namespace plotfiles
