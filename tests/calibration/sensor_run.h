// A cutter with its mark sensor and a sheet on the bed, for the sensor dialogs: the knife over
// mark A at (50, 120) mm and the new-installation mark geometry (A at 42, 95 mm from corner C;
// B/C at 406 or 1270 mm in X, 95 mm in Y).
#pragma once
#include <string>

#include "calibration/form47.h"
#include "calibration_run.h"
#include "core/settings.h"

namespace calibration_test {

struct SensorRun : CalibrationRun {
    Form47& sensor = forms::get<Form47>();

    explicit SensorRun(int model = 5) : SensorRun(emulator::make_profile(model, 80.0)) {}
    explicit SensorRun(const emulator::Profile& p) : CalibrationRun(p) {
        // A is expected at 50, 120 mm on the bed; C lies at 8, 25 mm.
        cfg().marker_offset_x = 50;
        cfg().marker_offset_y = 120;
    }

    // Where a mark at (x, y) mm from corner C lies on the bed, plotter units.
    static double bed_x(double x) { return (x + 8) * 40; }
    static double bed_y(double y) { return (y + 25) * 40; }

    // Prints mark A where expected, moved by (dx, dy) units, and mark B/C of the small sheet
    // where expected, moved by (bdx, bdy).
    void print_marks(double dx = 0, double dy = 0, double bdx = 0, double bdy = 0, double width = 20) {
        device->sheet.add_mark(bed_x(42) + dx, bed_y(95) + dy, width);
        device->sheet.add_mark(bed_x(406) + bdx, bed_y(95) + bdy, width);
    }
};

}  // namespace calibration_test
