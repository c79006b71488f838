// The designed look of the program's windows: one Qt Designer file per window in src/gui/windows/,
// named after its form, whose widgets carry the names of the form's controls.
#pragma once
#include <string>
#include <vector>

class QWidget;

namespace gui {

// Builds the design of a form's window into an empty widget; false when the form has none.
bool build_design(const std::string& form_name, QWidget* into);
// The forms that have a design, by name.
std::vector<std::string> design_names();

}  // namespace gui
