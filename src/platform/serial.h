// Serial ports: the control the forms use (MSComm1, MSComm2) and the backend that carries its bytes
// to a host device. XON/XOFF is the program's own business: no backend uses the operating
// system's flow control.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/form.h"

namespace platform {

enum HandshakeConstants { comNone = 0, comXOnXoff = 1, comRTS = 2, comRTSXOnXOff = 3 };
enum CommEventConstants { comEvSend = 1, comEvReceive = 2 };

// Run-time errors of the control, with the numbers the forms' error traps know.
constexpr int kErrInvalidPort = 8002;
constexpr int kErrPortAlreadyOpen = 8005;
constexpr int kErrPortNotOpen = 8018;

// "9600,n,8,1": rate, parity, data bits, stop bits.
struct LineSettings {
    int baud = 9600;
    char parity = 'n';
    int data_bits = 8;
    int stop_bits = 1;
};
// False when the text is not of that form.
bool parse_line_settings(std::string_view text, LineSettings& out);

// The host device behind COM n: $MARLO_COM<n> when set, else /dev/ttyS<n-1>.
std::string com_device_path(int n);

// Carries bytes between one control and one host device (a real port, or an emulated device).
class SerialBackend {
public:
    virtual ~SerialBackend() = default;
    // Opens the device; on failure returns false and says why: the device and the system's reason.
    virtual bool open(const LineSettings& s, std::string& why) = 0;
    virtual void close() = 0;
    // New line settings on an open port.
    virtual void apply(const LineSettings& s) = 0;
    // Queues bytes for the line; they go out as fast as the line takes them.
    virtual void write(std::string_view bytes) = 0;
    // Every byte that arrived since the last call.
    virtual std::string read() = 0;
    // Bytes written and not yet gone out on the line.
    virtual size_t unsent() = 0;
    virtual void discard_input() = 0;
    virtual void discard_output() = 0;
    // Blocks up to ms while the line takes queued bytes (serves no events).
    virtual void drain(int ms) = 0;

    // Set by the control: bytes have arrived and may be read (never runs an event handler itself).
    std::function<void()> on_arrival;
};

// Makes the backend for COM n of this run; null when there is no such port.
using SerialBackendFactory = std::function<std::unique_ptr<SerialBackend>(int comm_port)>;
void set_serial_backend_factory(SerialBackendFactory f);

// The serial-port control. Its output buffer is finite, as on the real control: an Output that
// does not fit waits until the line has taken enough of what is queued.
class MSComm : public Control {
public:
    MSComm(Form* f, std::string name);
    ~MSComm() override;

    int CommPort() const;
    void set_CommPort(int n);            // 8005 while open, 8002 below 1
    std::string Settings() const;
    void set_Settings(const std::string& text);  // 380 when malformed
    int Handshaking() const;
    void set_Handshaking(int h);         // kept; the operating system's flow control stays off
    bool PortOpen() const;
    // 8002 when the device cannot be opened, 8005 when open; closing lets queued output go out first.
    void set_PortOpen(bool open);
    // Why the last opening failed: the device tried and the system's reason; empty after a good one.
    const std::string& open_failure() const { return open_failure_; }
    int InputLen() const;
    void set_InputLen(int n);            // 0 = every waiting byte
    int OutBufferSize() const;
    void set_OutBufferSize(int n);

    void Output(std::string_view bytes);  // 8018 when closed
    std::string Input();                  // 8018 when closed
    int InBufferCount() const;            // bytes waiting; 0 when closed
    void set_InBufferCount(int n);        // 0 empties the input
    int OutBufferCount() const;           // bytes not yet on the line; 0 when closed
    void set_OutBufferCount(int n);       // 0 empties the output

    int CommEvent() const { return comm_event_; }
    // The receive event, served with the other events when bytes have arrived.
    std::function<void()> on_comm;

    void capture_design() override;
    void reset_to_design() override;

    // Serves the receive event when bytes arrived since the last one.
    void serve_event();

private:
    struct State {
        int comm_port = 1;
        std::string settings = "9600,n,8,1";
        int handshaking = comNone;
        int input_len = 0;
        int out_buffer_size = 512;
    };
    void pull() const;
    void require_open() const;
    void finish_output();
    void close_backend();

    State s_, design_;
    std::unique_ptr<SerialBackend> backend_;
    mutable std::string in_;
    mutable uint64_t received_ = 0;
    uint64_t notified_ = 0;
    bool arrival_pending_ = false;
    int comm_event_ = 0;
    std::string open_failure_;
};

// Serves the receive events of the open ports (part of serving events).
void serve_port_events();

}  // namespace platform
