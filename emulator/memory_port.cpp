/*
 * Puts an emulated LineDevice at the far end of a platform serial port, in memory. Writes are
 * logged on the shared Line and reach the device at once, or, on a paced or stalled line, wait in
 * pending_ and go over one byte at a time at a tenth of the baud rate. Open, apply, write, read
 * and unsent first call catch_up, so the device has taken what is due and worked up to now; under
 * a virtual clock a listener does the same as time moves. connect maps each COM number to its
 * device and line.
 */
#include "emulator/memory_port.h"

#include <algorithm>
#include <map>

#include "platform/clock.h"
#include "platform/convert.h"
#include "platform/runtime.h"

namespace emulator {

namespace {
struct Connections {
    std::map<int, std::pair<std::shared_ptr<LineDevice>, std::shared_ptr<Line>>> lines;
};

// Null unless the runtime's clock is a VirtualClock, and only then do ports follow its time
// through a listener.
platform::VirtualClock* virtual_clock() {
    return dynamic_cast<platform::VirtualClock*>(&platform::rt().clock());
}
}  // namespace

MemoryPort::MemoryPort(std::shared_ptr<LineDevice> device, std::shared_ptr<Line> line)
    : device_(std::move(device)), line_(line ? std::move(line) : std::make_shared<Line>()) {}

MemoryPort::~MemoryPort() { close(); }

// Puts the pending bytes that the line has carried by now into the device, each at its own time,
// and lets the device work up to now.
void MemoryPort::catch_up(int64_t now) {
    // A stalled line owes no bytes: restarting the count at now means nothing pending falls due
    // until the stall ends.
    if (line_->stalled) {
        anchor_ = now;  // the line carries again from when it is freed
        carried_ = 0;
    } else if (!line_->paced && !pending_.empty()) {
        device_->receive(std::string(pending_.begin(), pending_.end()), now);
        pending_.clear();
    }
    while (!pending_.empty()) {
        // Byte k (from 0) is due at the ceiling of (k+1)*1000/bytes_per_second_ ms after anchor_;
        // at 9600 baud, 960 bytes a second, bytes 0 and 1 fall due 2 and 3 ms after it.
        int64_t due = anchor_ + ((carried_ + 1) * 1000 + bytes_per_second_ - 1) / bytes_per_second_;
        if (due > now) break;
        device_->receive(std::string_view(&pending_.front(), 1), due);
        pending_.pop_front();
        ++carried_;
    }
    device_->advance(now);
}

void MemoryPort::fail_when_unplugged() const {
    if (line_->unplugged) throw platform::RuntimeError(platform::kErrDeviceIO, "Device I/O error");
}

bool MemoryPort::open(const platform::LineSettings& s, std::string& why) {
    if (line_->unplugged) {
        why = "emulated line: no such device";
        return false;
    }
    ++line_->openings;
    // Kept at least 1, so the division in catch_up never divides by zero for rates below 10.
    bytes_per_second_ = std::max(1, s.baud / 10);
    device_->set_line_rate(s.baud);
    catch_up(platform::now_ms());
    device_->take_output(platform::now_ms());  // what it sent while nobody listened is gone
    if (auto* clock = virtual_clock()) {
        listener_ = clock->add_listener([this](int64_t now) {
            catch_up(now);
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
    // Bytes already due are carried at the old rate before the new one takes over.
    catch_up(platform::now_ms());
    bytes_per_second_ = std::max(1, s.baud / 10);
    device_->set_line_rate(s.baud);
}

void MemoryPort::write(std::string_view bytes) {
    fail_when_unplugged();
    int64_t now = platform::now_ms();
    line_->writes.push_back({now, std::string(bytes)});
    catch_up(now);
    if (!line_->paced && !line_->stalled) {
        device_->receive(bytes, now);
        return;
    }
    // An empty queue means the line is idle, so its timing starts with these bytes.
    if (pending_.empty()) {
        anchor_ = now;
        carried_ = 0;
    }
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
}

std::string MemoryPort::read() {
    fail_when_unplugged();
    catch_up(platform::now_ms());
    return device_->take_output(platform::now_ms());
}

size_t MemoryPort::unsent() {
    catch_up(platform::now_ms());
    return pending_.size();
}

void MemoryPort::discard_input() { read(); }

void MemoryPort::drain(int ms) { platform::sleep_ms(ms); }

void connect(int com_port, std::shared_ptr<LineDevice> device, std::shared_ptr<Line> line) {
    auto& lines = platform::instance<Connections>().lines;
    lines[com_port] = {std::move(device), std::move(line)};
    // The factory reads the map by reference, so ports connected later are found too; a number
    // never connected gets no backend.
    platform::set_serial_backend_factory([&lines](int n) -> std::unique_ptr<platform::SerialBackend> {
        auto it = lines.find(n);
        if (it == lines.end()) return nullptr;
        return std::make_unique<MemoryPort>(it->second.first, it->second.second);
    });
}

}  // namespace emulator
