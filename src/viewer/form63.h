// The "Plotting Progress" window: a small pop-up that the folder watch shows while the queue plots
// on its own. The sender fills it; it has no code of its own.
#pragma once
#include "platform/controls.h"

class Form63 : public platform::Form {
public:
    platform::ProgressBar ProgressBar1{this, "ProgressBar1"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label1{this, "Label1", ""};  // what holds the plot when the line takes nothing

    Form63();
};
