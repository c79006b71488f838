// The reply of the cutter's mark sensor to a pass: the two edges of the mark's line along Y
// (crossed travelling in X) and of its line along X, in plotter units.
#pragma once
#include <array>
#include <string>

namespace calibration {

struct SensorReply {
    enum class Fault {
        None,
        NoData,         // nothing came, or its first field is empty
        NotFourEdges,   // garbled, short, or a field that is no plotter position
    };
    Fault fault = Fault::NoData;
    std::array<double, 4> edges{};  // X line's two edges, then Y line's; finite 32-bit positions
};

// Reads a reply as the link read it; `valid` is the link's verdict on its framing (one CR, last).
SensorReply read_sensor_reply(const std::string& reply_text, bool valid);

}  // namespace calibration
