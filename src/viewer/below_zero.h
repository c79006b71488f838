// A marker that reaches below zero is cut off the paper, beside the origin. The operator is told
// how far, so that Move Origin can shift the origin by that much; nothing is moved by itself and
// the marker's size keeps counting from the origin.
#pragma once
#include <string>

namespace viewer {

// How far the drawing of the store reaches below zero as it would be cut (turned and mirrored as
// shown), in mm on each axis, or "" when it reaches no further than 1 mm below.
std::string below_zero_note();
// Before a plot is sent: said in a box, or, with the queue running on its own (its window
// minimized), on the queue window's status line and in the plotting log, so that the queue goes on;
// with the folder watch on, a box is shown apart from the plot, which goes on meanwhile.
void tell_below_zero(const std::string& name);

}  // namespace viewer
