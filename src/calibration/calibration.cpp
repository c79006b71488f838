/*
 * Reading the plotter's scale factors, working out new ones and sending them all go through the
 * same plotter link: read_ratios turns reply fields 2 and 3 into ratios, store_new_factors feeds
 * those ratios and the measured sides through new_factor, and only when both axes give a factor
 * does send_factors open the port for the "!M" command. typed_number and plot_unit are the checks
 * the dialogs apply to typed text and to corrected coordinates.
 */
#include "calibration/calibration.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/form1.h"
#include "core/link.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"

namespace calibration {

namespace {

// Int(10000 x nominal / (measured + equivalent - nominal)); nothing when the divisor is not
// positive or the factor is no positive 32-bit number.
std::optional<int32_t> new_factor(double nominal, double measured, double equivalent) {
    const double divisor = measured + equivalent - nominal;
    // Written as a negated test so that a NaN divisor is refused as well.
    if (!(divisor > 0)) return std::nullopt;
    // Example: nominal 800, measured 790, ratio 1.0 gives equivalent 800, divisor 790 and
    // Int(10126.58), so 10126.
    const double f = platform::Int(10000 * nominal / divisor);
    // A NaN or infinite quotient fails one of these two tests, so nothing reaches the cast.
    if (!(f > 0) || f > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(f);
}

}  // namespace

Ratios read_ratios() {
    forms::get<Form1>().version();
    query_version();
    const auto& f = link().reply_fields;
    return {platform::Val(f[2]) / 10000, platform::Val(f[3]) / 10000};
}

bool store_new_factors(const Ratios& r, double nx, double measured_x, double ny, double measured_y) {
    if (!(r.x > 0) || !(r.y > 0)) {
        platform::MsgBox("The Calibration Factors read from the Plotter are not valid, nothing has been sent");
        return false;
    }
    // What the plotter would draw at ratio 1.0 for each nominal length.
    auto fx = new_factor(nx, measured_x, nx / r.x);
    auto fy = new_factor(ny, measured_y, ny / r.y);
    if (!fx || !fy) {
        platform::MsgBox("No Calibration Factor can be worked out from these measurements, nothing has been sent");
        return false;
    }
    // Both axes go out together; one unusable axis has already stopped the other.
    send_factors(*fx, *fy);
    return true;
}

void send_factors(int32_t fx, int32_t fy) {
    open_port();
    port_output("!M" + std::to_string(fx) + "," + std::to_string(fy) + ";");
    // Model 3 gets the factors without the store command.
    if (cfg().plotter_model != 3) port_output(kStoreCommand);
    close_port();
}

std::optional<double> typed_number(const std::string& text) {
    if (!platform::is_plain_number(text)) return std::nullopt;
    return platform::Val(text);
}

int32_t plot_unit(double v) {
    constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    if (std::isnan(v)) return 0;
    // Clamping before the cast keeps the conversion within int32_t, where converting an
    // out-of-range double is undefined; 1e10 becomes 2147483647 and -2.5 becomes -3.
    return static_cast<int32_t>(std::round(std::clamp(v, lo, hi)));
}

}  // namespace calibration
