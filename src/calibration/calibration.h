// What the calibration dialogs share: the plotter's scale factors read and worked out, the
// factor command with its store, checks of typed entries, and the rounding of a corrected point.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace calibration {

// The plotter's current scale factors as ratios (10000 on the wire = 1.0), read afresh: the
// firmware version once per run, then "!O;" fields 2 (X) and 3 (Y).
struct Ratios {
    double x = 0;
    double y = 0;
};
Ratios read_ratios();

// Works out new factors from measured sides of a figure of nominal lengths (nx, ny) and sends
// them. A ratio of 0 or below (a garbled reply), or measurements that give no positive factor,
// are refused with a message and nothing is sent; false then.
bool store_new_factors(const Ratios& r, double nx, double measured_x, double ny, double measured_y);

// "!M" x "," y ";" and the store command (not on model 3), on a port opened and closed for it.
void send_factors(int32_t fx, int32_t fy);

// A typed entry that is a plain number, else nothing.
std::optional<double> typed_number(const std::string& text);

// A corrected coordinate as the writer and the plotter take it: the nearest whole plotter unit,
// halves away from zero, held within the 32-bit range.
int32_t plot_unit(double v);

}  // namespace calibration
