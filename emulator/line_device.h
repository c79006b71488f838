// What the line needs of whatever stands at its far end: a plotter, or the scanner and digitiser
// that share the second port. Time is given by the caller in milliseconds.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace emulator {

class LineDevice {
public:
    virtual ~LineDevice() = default;
    // The host's end of the line.
    virtual void set_line_rate(int baud) = 0;
    virtual void receive(std::string_view bytes, int64_t now_ms) = 0;
    // Acts up to now.
    virtual void advance(int64_t now_ms) = 0;
    virtual bool has_output(int64_t now_ms) const = 0;
    // Bytes sent towards the host up to now, in the order they left.
    virtual std::string take_output(int64_t now_ms) = 0;
};

}  // namespace emulator
