// The program's serial ports: QSerialPort on the host device behind each COM number. The port is
// read and written with blocking waits, so a polled read works while the program sleeps and the
// event loop does not run; arrivals are also announced to the event loop for the receive event.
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
    std::string path_;
    QSerialPort port_;
};

// Makes every COM port of this run a QSerialPort on com_device_path(n).
void install_serial_ports();

}  // namespace gui
