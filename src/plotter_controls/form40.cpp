#include "plotter_controls/form40.h"

#include "core/language.h"

namespace {

// Two heads' test lines: the centre lines meet, the edge lines lie a little apart.
void draw_test_lines(platform::DrawingSurface& figure) {
    figure.clear();
    figure.set_scale(0, 0, 1000, 400);
    constexpr int32_t kBlue = platform::RGB(0, 0, 255), kRed = platform::RGB(255, 0, 0);
    for (int row = 0; row < 5; ++row) {
        const double y = 60 + row * 70;
        figure.line(50, y, 500, y, kBlue);
        figure.line(500, y + (row == 0 || row == 4 ? 10 : 0), 950, y + (row == 0 || row == 4 ? 10 : 0), kRed);
    }
}

}  // namespace

Form40::Form40() : Form("Form40", "Setting Line Match") {
    Command1.on_click = [this] { unload(); };
}

void Form40::Form_Load() {
    set_captions(40, 1, Label1, Label2, Label4, Label5, Label6, Label3, Command1);
    draw_test_lines(Picture1);
}
