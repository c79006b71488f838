// What the inkjet dialogs of the plotter and of the autofeed cutter's head share: the line-width
// list and its codes, and the line-width test.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ComboBox;
class TextBox;
}

// Fills the list with "1 - Fine", "2" ... "9", "10 - Thick" (codes 0 to 9).
void fill_line_widths(platform::ComboBox& list);
// Code 0 to 9 shows its item; any other code leaves the list's text as it is.
void show_line_width(platform::ComboBox& list, double code);
// The code of an item, by its exact text; nothing for any other text.
std::optional<int> line_width_code(const std::string& text);

// The test strip's length in cm as typed, 1 to 30: "!y" + the text + ";"; outside the range the
// operator is told it is not saved, and nothing goes.
std::optional<std::string> test_strip_command(const platform::TextBox& box);

// The line-width test: the width (when the list names one), then a 450 x 1000 box and its
// diagonals with pen 2, and the pen put away.
std::vector<std::string> line_width_test(const std::string& width_text);

// Rows of a stroke test: y = 0, 500, ... up to and including `end` (none when it is below 0), a
// pen-up move to (from, y) and a drawn line to (to, y), "prefix" before each.
std::vector<std::string> stroke_rows(double end, int from, int to, const std::string& prefix = "");
