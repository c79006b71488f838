// libFuzzer target: any bytes as the cutter's reply to a sensor pass. Whatever comes, a reply that
// is taken gives four finite 32-bit positions, so every centre and deviation made of it is a number.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "calibration/sensor_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t cr = text.find('\r');
    const bool valid = size >= 2 && cr == size - 1;  // as the link frames a reply
    const auto r = calibration::read_sensor_reply(text, valid);
    if (r.fault != calibration::SensorReply::Fault::None) return 0;
    for (double e : r.edges)
        if (!std::isfinite(e) || std::abs(e) > 2147483647.0) std::abort();
    return 0;
}
