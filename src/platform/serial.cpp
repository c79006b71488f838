/*
 * Implements the serial-port control over a backend made by the factory registered for the run.
 * Opening asks that factory for a backend for CommPort, opens it with the parsed Settings, and
 * adds the control to a shared list of open ports. The backend's arrival callback only sets a
 * flag. serve_port_events later pulls the bytes into in_ and runs on_comm from the event loop, and
 * the counters received_ and notified_ make it fire once per batch. Output and closing wait on the
 * backend's drain for a time limit derived from the baud rate.
 */
#include "platform/serial.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/clock.h"
#include "platform/convert.h"
#include "platform/runtime.h"

namespace platform {

namespace {

struct SerialFactoryOfRun {
    SerialBackendFactory make;
};

// The controls whose port is open; they leave the list when they close or go.
std::vector<MSComm*>& open_ports() {
    // Holds plain pointers; close_backend, which the destructor also calls, takes a control out
    // before it goes.
    static std::vector<MSComm*> ports;
    return ports;
}

[[noreturn]] void invalid_property() { throw RuntimeError(380, "Invalid property value"); }

bool parse_int(std::string_view t, int& out) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    // Nine digits at most keeps v within int; signs, decimal points and inner spaces are refused.
    if (t.empty() || t.size() > 9) return false;
    int v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

}  // namespace

bool parse_line_settings(std::string_view text, LineSettings& out) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Splits on every comma, so empty fields count: "9600,n,8,1," gives five parts and is refused.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',') {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (parts.size() != 4) return false;
    LineSettings s;
    std::string parity = trim(parts[1]);
    // Accepts a positive rate, one parity letter among n, o, e, m, s in either case, 4 to 8 data
    // bits and 1 or 2 stop bits; "1.5" stop bits fails parse_int.
    if (!parse_int(parts[0], s.baud) || s.baud <= 0 || parity.size() != 1 ||
        std::string("noems").find(static_cast<char>(std::tolower(static_cast<unsigned char>(parity[0])))) ==
            std::string::npos ||
        !parse_int(parts[2], s.data_bits) || s.data_bits < 4 || s.data_bits > 8 || !parse_int(parts[3], s.stop_bits) ||
        s.stop_bits < 1 || s.stop_bits > 2)
        return false;
    s.parity = static_cast<char>(std::tolower(static_cast<unsigned char>(parity[0])));
    // out is written only on success, so a refused text leaves it untouched.
    out = s;
    return true;
}

std::string com_device_path(int n) {
    std::string name = "MARLO_COM" + std::to_string(n);
    const char* mapped = std::getenv(name.c_str());
    if (mapped && *mapped) return mapped;
    // A set, non-empty variable wins; otherwise COM1 maps to /dev/ttyS0.
    return "/dev/ttyS" + std::to_string(n - 1);
}

void set_serial_backend_factory(SerialBackendFactory f) { instance<SerialFactoryOfRun>().make = std::move(f); }

MSComm::MSComm(Form* f, std::string name) : Control(f, nullptr, std::move(name), ControlKind::SerialPort) {}

MSComm::~MSComm() { close_backend(); }

void MSComm::capture_design() {
    design_ = s_;
    common_design_ = common_;
}

void MSComm::reset_to_design() {
    // The backend is not part of State, so returning to the design state closes the port first.
    close_backend();
    s_ = design_;
    common_ = common_design_;
}

int MSComm::CommPort() const {
    touch();
    return s_.comm_port;
}

void MSComm::set_CommPort(int n) {
    touch();
    // The port number cannot change while a backend is open.
    if (backend_) throw RuntimeError(kErrPortAlreadyOpen, "Port already open");
    if (n < 1 || n > 255) throw RuntimeError(kErrInvalidPort, "Invalid port number");
    s_.comm_port = n;
}

std::string MSComm::Settings() const {
    touch();
    return s_.settings;
}

void MSComm::set_Settings(const std::string& text) {
    touch();
    LineSettings ls;
    if (!parse_line_settings(text, ls)) invalid_property();
    s_.settings = text;
    // On an open port the new settings take effect at once; otherwise they are parsed again at
    // opening.
    if (backend_) backend_->apply(ls);
}

int MSComm::Handshaking() const {
    touch();
    return s_.handshaking;
}

void MSComm::set_Handshaking(int h) {
    touch();
    if (h < comNone || h > comRTSXOnXOff) invalid_property();
    s_.handshaking = h;
}

bool MSComm::PortOpen() const {
    touch();
    return backend_ != nullptr;
}

void MSComm::set_PortOpen(bool open) {
    touch();
    if (!open) {
        // Closing a closed port is no error: both calls return at once without a backend.
        finish_output();
        close_backend();
        return;
    }
    if (backend_) throw RuntimeError(kErrPortAlreadyOpen, "Port already open");
    LineSettings ls;
    // The result is not checked: set_Settings stores only text that parses, and the default text
    // parses.
    parse_line_settings(s_.settings, ls);
    auto& factory = instance<SerialFactoryOfRun>().make;
    // No registered factory is treated like a port that does not exist.
    std::unique_ptr<SerialBackend> b = factory ? factory(s_.comm_port) : nullptr;
    open_failure_.clear();
    if (!b) {
        open_failure_ = "COM" + std::to_string(s_.comm_port) + ": no such port";
        throw RuntimeError(kErrInvalidPort, "Invalid port number");
    }
    if (!b->open(ls, open_failure_)) throw RuntimeError(kErrInvalidPort, "Invalid port number");
    // The callback only sets a flag, since bytes can arrive at any moment; on_comm runs later,
    // from serve_event.
    b->on_arrival = [this] { arrival_pending_ = true; };
    backend_ = std::move(b);
    in_.clear();
    // Counters restart at zero, so no event fires for bytes from an earlier opening.
    received_ = notified_ = 0;
    open_ports().push_back(this);
}

// A port closed right after its last output lets the line take what is queued first (for as long
// as the line needs, and a margin), so the end of a plot is not cut off.
void MSComm::finish_output() {
    if (!backend_) return;
    try {
        LineSettings ls;
        parse_line_settings(s_.settings, ls);
        // Example: 960 bytes unsent at 9600 baud give 960*10000/9600 + 2000 = 3000 ms; draining in
        // 10 ms steps ends as soon as nothing is left.
        int64_t limit = static_cast<int64_t>(backend_->unsent()) * 10000 / ls.baud + 2000;
        int64_t start = now_ms();
        while (backend_->unsent() > 0 && now_ms() - start <= limit) backend_->drain(10);
    } catch (const RuntimeError&) {
        // A line that failed takes nothing more; the port closes all the same.
    }
}

void MSComm::close_backend() {
    if (!backend_) return;
    auto& ports = open_ports();
    // Leaving the list first means a serve_port_events pass already under way skips this control.
    ports.erase(std::remove(ports.begin(), ports.end(), this), ports.end());
    auto b = std::move(backend_);
    // Cleared before close, so the backend cannot reach this control once it is gone.
    b->on_arrival = nullptr;
    b->close();
    in_.clear();
}

int MSComm::InputLen() const {
    touch();
    return s_.input_len;
}

void MSComm::set_InputLen(int n) {
    touch();
    if (n < 0 || n > 65535) invalid_property();
    s_.input_len = n;
}

int MSComm::OutBufferSize() const {
    touch();
    return s_.out_buffer_size;
}

void MSComm::set_OutBufferSize(int n) {
    touch();
    if (n < 1 || n > 65535) invalid_property();
    s_.out_buffer_size = n;
}

void MSComm::require_open() const {
    touch();
    if (!backend_) throw RuntimeError(kErrPortNotOpen, "Operation valid only when the port is open");
}

void MSComm::pull() const {
    // Const but fills the mutable in_ and received_, so const readers such as InBufferCount see
    // fresh bytes.
    if (!backend_) return;
    std::string got = backend_->read();
    received_ += got.size();
    in_ += got;
}

void MSComm::Output(std::string_view bytes) {
    require_open();
    LineSettings ls;
    parse_line_settings(s_.settings, ls);
    size_t room = static_cast<size_t>(s_.out_buffer_size);
    // Long enough for the line to take a full buffer and this output, with a margin for the device.
    int64_t limit = static_cast<int64_t>(room + bytes.size()) * 10000 / ls.baud + 2000;
    int64_t start = now_ms();
    // The wait ends once nothing is queued, so an output larger than the buffer still goes out
    // rather than waiting forever.
    while (backend_->unsent() > 0 && backend_->unsent() + bytes.size() > room) {
        if (now_ms() - start > limit) throw RuntimeError(kErrDeviceIO, "Device I/O error");
        backend_->drain(10);
    }
    backend_->write(bytes);
}

std::string MSComm::Input() {
    require_open();
    pull();
    // InputLen 0 takes everything waiting; otherwise at most InputLen bytes, and the rest stays
    // for the next Input.
    size_t n = s_.input_len == 0 ? in_.size() : std::min(in_.size(), static_cast<size_t>(s_.input_len));
    std::string out = in_.substr(0, n);
    in_.erase(0, n);
    return out;
}

int MSComm::InBufferCount() const {
    touch();
    pull();
    return static_cast<int>(std::min<size_t>(in_.size(), 65535));
}

void MSComm::set_InBufferCount(int n) {
    touch();
    // Only 0 is accepted; on a closed port it does nothing more.
    if (n != 0) invalid_property();
    if (!backend_) return;
    backend_->discard_input();
    pull();
    in_.clear();
}

int MSComm::OutBufferCount() const {
    touch();
    return backend_ ? static_cast<int>(std::min<size_t>(backend_->unsent(), 65535)) : 0;
}

void MSComm::set_OutBufferCount(int n) {
    touch();
    if (n != 0) invalid_property();
    if (backend_) backend_->discard_output();
}

void MSComm::serve_event() {
    if (!backend_) return;
    if (arrival_pending_) {
        arrival_pending_ = false;
        pull();
    }
    // Without an on_comm handler, notified_ stays behind, so a handler set later fires for bytes
    // that arrived before it.
    if (received_ == notified_ || !on_comm) return;
    notified_ = received_;
    comm_event_ = comEvReceive;
    on_comm();
}

void serve_port_events() {
    // A copy, because an on_comm handler may close ports; each entry is checked against the
    // current list, and a port opened during the pass waits for the next one.
    auto snapshot = open_ports();
    for (MSComm* p : snapshot) {
        auto& now_open = open_ports();
        if (std::find(now_open.begin(), now_open.end(), p) == now_open.end()) continue;  // closed meanwhile
        p->serve_event();
    }
}

}  // namespace platform
