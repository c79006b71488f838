// The program's serial ports: QSerialPort on the host device behind each COM number. The port is
// read and written with blocking waits, so a polled read works while the program sleeps and the
// event loop does not run; arrivals are also announced to the event loop for the receive event.
// What the program wrote counts as unsent until the line has carried it: Qt's own buffer, and
// below it whatever the system still holds, which is the driver's transmit queue on a real port
// (TIOCOUTQ) and, at the most, what the line cannot yet have carried at its rate. A pseudo-terminal
// or an adapter that takes bytes faster than its line so never lets the program run ahead of the
// device's XOFF.
#pragma once
#include <QSerialPort>
#include <string>

#include "platform/serial.h"

namespace gui {

class QtSerialBackend : public platform::SerialBackend {
public:
    explicit QtSerialBackend(std::string device_path);
    ~QtSerialBackend() override;

    bool open(const platform::LineSettings& s, std::string& why) override;
    void close() override;
    void apply(const platform::LineSettings& s) override;
    void write(std::string_view bytes) override;
    std::string read() override;
    size_t unsent() override;
    void discard_input() override;
    void discard_output() override;
    void drain(int ms) override;

private:
    // Bytes that left Qt's buffer since the last look go onto the line model.
    void note_handed_on();
    size_t driver_queue();
    size_t line_backlog() const;

    std::string path_;
    QSerialPort port_;
    double bytes_per_ms_ = 0.96;
    int64_t written_ = 0;       // bytes given to the port since it opened
    int64_t handed_on_ = 0;     // of those, bytes gone from Qt's buffer into the system
    double line_free_at_ = 0;   // when the line will have carried everything handed on (ms)
};

// Makes every COM port of this run a QSerialPort on com_device_path(n).
void install_serial_ports();

}  // namespace gui
