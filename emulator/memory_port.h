// The in-memory serial line of the tests: a port of this run joined to an emulated device. The
// device works as the clock moves and whenever the port is read.
#pragma once
#include <memory>

#include "emulator/device.h"
#include "platform/serial.h"

namespace emulator {

class MemoryPort : public platform::SerialBackend {
public:
    explicit MemoryPort(std::shared_ptr<Device> device);
    ~MemoryPort() override;

    bool open(const platform::LineSettings& s, std::string& why) override;
    void close() override;
    void apply(const platform::LineSettings& s) override;
    void write(std::string_view bytes) override;
    std::string read() override;
    size_t unsent() override { return 0; }
    void discard_input() override;
    void discard_output() override {}
    void drain(int ms) override;

private:
    void catch_up();
    std::shared_ptr<Device> device_;
    int listener_ = 0;
};

// Joins COM port n of this run to the device; other ports of the run cannot be opened.
void connect(int com_port, std::shared_ptr<Device> device);

}  // namespace emulator
