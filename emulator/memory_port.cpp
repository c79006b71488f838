#include "emulator/memory_port.h"

#include <map>

#include "platform/clock.h"
#include "platform/runtime.h"

namespace emulator {

namespace {
struct Connections {
    std::map<int, std::shared_ptr<Device>> devices;
};

platform::VirtualClock* virtual_clock() {
    return dynamic_cast<platform::VirtualClock*>(&platform::rt().clock());
}
}  // namespace

MemoryPort::MemoryPort(std::shared_ptr<Device> device) : device_(std::move(device)) {}

MemoryPort::~MemoryPort() { close(); }

void MemoryPort::catch_up() { device_->advance(platform::now_ms()); }

bool MemoryPort::open(const platform::LineSettings& s, std::string& why) {
    (void)why;
    device_->set_line_rate(s.baud);
    catch_up();
    device_->take_output(platform::now_ms());  // what it sent while nobody listened is gone
    if (auto* clock = virtual_clock()) {
        listener_ = clock->add_listener([this](int64_t now) {
            device_->advance(now);
            if (device_->has_output(now) && on_arrival) on_arrival();
        });
    }
    return true;
}

void MemoryPort::close() {
    if (listener_ != 0 && platform::has_runtime()) {
        if (auto* clock = virtual_clock()) clock->remove_listener(listener_);
    }
    listener_ = 0;
}

void MemoryPort::apply(const platform::LineSettings& s) {
    catch_up();
    device_->set_line_rate(s.baud);
}

void MemoryPort::write(std::string_view bytes) { device_->receive(bytes, platform::now_ms()); }

std::string MemoryPort::read() {
    catch_up();
    return device_->take_output(platform::now_ms());
}

void MemoryPort::discard_input() { read(); }

void MemoryPort::drain(int ms) { platform::sleep_ms(ms); }

void connect(int com_port, std::shared_ptr<Device> device) {
    auto& devices = platform::instance<Connections>().devices;
    devices[com_port] = std::move(device);
    platform::set_serial_backend_factory([&devices](int n) -> std::unique_ptr<platform::SerialBackend> {
        auto it = devices.find(n);
        if (it == devices.end()) return nullptr;
        return std::make_unique<MemoryPort>(it->second);
    });
}

}  // namespace emulator
