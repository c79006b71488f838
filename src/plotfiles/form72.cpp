/*
 * Edits three circle-detection limits and the cross-removal style in the shared settings. Loading
 * fills the boxes and options from the settings, and Defaults refills only the controls.
 * Apply/Exit checks each box in turn and writes the values only after all three pass, then saves
 * the configuration and closes the dialog.
 */
#include "plotfiles/form72.h"

#include <string>

#include "core/config_file.h"
#include "core/settings.h"
#include "plotfiles/dialog_support.h"

namespace {
// The upper bound for both vector counts is 32767, the largest int16_t, so the cast when storing
// cannot overflow.
constexpr double kMostVectors = 32767;
constexpr double kLargestHole = 1000;  // mm
}  // namespace

Form72::Form72() : Form("Form72", "Cross and Circle detection") {
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
}

void Form72::Form_Load() {
    const Settings& s = cfg();
    Text1.set_text(std::to_string(s.circle_min_vectors));
    Text2.set_text(std::to_string(s.circle_max_vectors));
    Text3.set_text(std::to_string(s.circle_max_diameter));
    // A stored style other than 0 or 1 leaves both options as they were.
    if (s.punch_cross_style == 0) Option1.set_value(true);
    if (s.punch_cross_style == 1) Option2.set_value(true);
}

// Nothing is stored until "Apply/Exit".
void Form72::Command2_Click() {
    Text1.set_text("4");
    Text2.set_text("10");
    Text3.set_text("10");
    Option1.set_value(true);
}

// All three numbers are taken, or none: a refused one is named and the dialog stays open.
void Form72::Command1_Click() {
    Settings& s = cfg();
    const auto fewest = plotfiles::entered_whole(
        {Text1, "Min Number of Vectors in Circle", 1, kMostVectors, std::to_string(s.circle_min_vectors)});
    if (!fewest) return;
    const auto most = plotfiles::entered_whole(
        {Text2, "Max Number of Vectors in Circle", 1, kMostVectors, std::to_string(s.circle_max_vectors)});
    if (!most) return;
    const auto diameter = plotfiles::entered_whole(
        {Text3, "Max Circle Diameter (mm)", 1, kLargestHole, std::to_string(s.circle_max_diameter)});
    if (!diameter) return;
    s.circle_min_vectors = static_cast<int16_t>(*fewest);
    s.circle_max_vectors = static_cast<int16_t>(*most);
    s.circle_max_diameter = static_cast<int16_t>(*diameter);
    // If neither option is set, the stored style is kept.
    if (Option1.value()) s.punch_cross_style = 0;
    if (Option2.value()) s.punch_cross_style = 1;
    save_config();
    unload();
}
