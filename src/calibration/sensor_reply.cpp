#include "calibration/sensor_reply.h"

#include <cmath>
#include <vector>

#include "platform/convert.h"

namespace calibration {

SensorReply read_sensor_reply(const std::string& reply_text, bool valid) {
    SensorReply r;
    std::string text = reply_text;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == ',')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    if (fields[0].empty()) return r;
    r.fault = SensorReply::Fault::NotFourEdges;
    if (!valid || fields.size() < 4) return r;
    for (size_t i = 0; i < 4; ++i) {
        if (!platform::is_plain_number(fields[i])) return r;
        r.edges[i] = platform::Val(fields[i]);
        // A position beyond any bed (or a number too long for a double) would make no centre.
        if (!std::isfinite(r.edges[i]) || std::abs(r.edges[i]) > 2147483647.0) return r;
    }
    r.fault = SensorReply::Fault::None;
    return r;
}

}  // namespace calibration
