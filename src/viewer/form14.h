// "Border Size": the plotting or cutting area that the Vizor window draws as the border round the
// file and fits its scale to, with the model's own area to recall.
#pragma once
#include <cstdint>
#include <optional>

#include "platform/controls.h"

class Form14 : public platform::Form {
public:
    platform::Label Label3{this, "Label3", "Define Plotting/Cutting area"};
    platform::Label Label1{this, "Label1", "X  - Length"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label2{this, "Label2", "Y - Width"};
    platform::TextBox Text2{this, "Text2"};
    platform::CommandButton Command2{this, "Command2", ""};
    platform::Label Label6{this, "Label6", "Recall Defaults"};
    platform::CommandButton Command1{this, "Command1", "OK"};

    Form14();
    void Form_Load() override;
    // Takes the sizes, saves them and has the viewer draw at the new border.
    void Command1_Click();
    // The model's own area, shown and kept for this run; saved only by Command1.
    void Command2_Click();

    // Sizes from 1 mm up to what the plotter units hold.
    static constexpr int32_t kSmallest = 1;
    static constexpr int32_t kLargest = INT32_MAX / 40;

private:
    // A box's leading number to the nearest whole millimetre; nothing when it is out of range.
    static std::optional<int32_t> size_in(const platform::TextBox& box);
};
