// The in-memory serial line of the tests: a port of this run joined to an emulated device. The
// device works as the clock moves and whenever the port is read.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "emulator/device.h"
#include "platform/serial.h"

namespace emulator {

// One output of the program, as it went onto the line.
struct LineWrite {
    int64_t at_ms;
    std::string bytes;
};

// The cable between the program and the device, as a test sets it up and looks at it.
struct Line {
    // Bytes travel at the line rate, as on a cable, so the port's output buffer fills; otherwise
    // each output reaches the device at once.
    bool paced = false;
    // The cable is pulled (a USB adapter unplugged): every output and input of the open port fails.
    bool unplugged = false;
    // The far end takes nothing and says nothing (a device that stops reading without XOFF, a
    // USB adapter that hangs): what the program writes stays in its port's output buffer.
    bool stalled = false;
    // Every output of the program, in order.
    std::vector<LineWrite> writes;
    // How often the program opened its port on this line.
    int openings = 0;
};

class MemoryPort : public platform::SerialBackend {
public:
    MemoryPort(std::shared_ptr<LineDevice> device, std::shared_ptr<Line> line);
    ~MemoryPort() override;

    bool open(const platform::LineSettings& s, std::string& why) override;
    void close() override;
    void apply(const platform::LineSettings& s) override;
    void write(std::string_view bytes) override;
    std::string read() override;
    size_t unsent() override;
    void discard_input() override;
    void discard_output() override { pending_.clear(); }
    void drain(int ms) override;

private:
    void catch_up(int64_t now);
    void fail_when_unplugged() const;
    std::shared_ptr<LineDevice> device_;
    std::shared_ptr<Line> line_;
    int listener_ = 0;
    int64_t bytes_per_second_ = 960;
    std::deque<char> pending_;  // written, not yet on the line (paced or stalled lines)
    int64_t anchor_ = 0;        // when the line started on the bytes now pending
    int64_t carried_ = 0;       // bytes carried since then
};

// Joins COM port n of this run to the device; other ports of the run cannot be opened. Without a
// line of the test's own the bytes reach the device at once.
void connect(int com_port, std::shared_ptr<LineDevice> device, std::shared_ptr<Line> line = nullptr);

}  // namespace emulator
