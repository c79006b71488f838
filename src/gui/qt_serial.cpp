#include "gui/qt_serial.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "gui/qt_host.h"
#include "platform/convert.h"

namespace gui {

namespace {
QSerialPort::Parity parity_of(char p) {
    switch (p) {
        case 'e': return QSerialPort::EvenParity;
        case 'o': return QSerialPort::OddParity;
        case 'm': return QSerialPort::MarkParity;
        case 's': return QSerialPort::SpaceParity;
        default: return QSerialPort::NoParity;
    }
}

// A device that went away (an adapter pulled out) fails the port's next output or input, as a
// run-time error the forms can trap.
void fail_when_gone(const QSerialPort& port) {
    if (port.error() == QSerialPort::ResourceError || port.error() == QSerialPort::WriteError ||
        port.error() == QSerialPort::ReadError)
        throw platform::RuntimeError(platform::kErrDeviceIO, "Device I/O error");
}

bool configure(QSerialPort& port, const platform::LineSettings& s) {
    return port.setBaudRate(s.baud) && port.setDataBits(static_cast<QSerialPort::DataBits>(s.data_bits)) &&
           port.setParity(parity_of(s.parity)) &&
           port.setStopBits(s.stop_bits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
           port.setFlowControl(QSerialPort::NoFlowControl);
}
}  // namespace

QtSerialBackend::QtSerialBackend(std::string device_path) : path_(std::move(device_path)) {
    port_.setPortName(QString::fromStdString(path_));
    QObject::connect(&port_, &QSerialPort::readyRead, [this] {
        if (!on_arrival) return;
        on_arrival();
        // The receive event runs from the event loop, never inside a polled read.
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { run_handler([] { platform::serve_port_events(); }); },
                Qt::QueuedConnection);
    });
}

QtSerialBackend::~QtSerialBackend() { close(); }

bool QtSerialBackend::open(const platform::LineSettings& s, std::string& why) {
    if (!port_.open(QIODevice::ReadWrite)) {
        why = port_.errorString().toStdString();
        return false;
    }
    if (!configure(port_, s)) {
        why = port_.errorString().toStdString();
        port_.close();
        return false;
    }
    // What the device sent while the port was closed is not for this opening.
    port_.clear(QSerialPort::AllDirections);
    return true;
}

void QtSerialBackend::close() {
    if (port_.isOpen()) port_.close();
}

void QtSerialBackend::apply(const platform::LineSettings& s) { configure(port_, s); }

void QtSerialBackend::write(std::string_view bytes) {
    fail_when_gone(port_);
    if (port_.write(bytes.data(), static_cast<qint64>(bytes.size())) < 0)
        throw platform::RuntimeError(platform::kErrDeviceIO, "Device I/O error");
    port_.waitForBytesWritten(0);
    fail_when_gone(port_);
}

std::string QtSerialBackend::read() {
    port_.waitForReadyRead(0);
    fail_when_gone(port_);
    QByteArray got = port_.readAll();
    return std::string(got.constData(), static_cast<size_t>(got.size()));
}

size_t QtSerialBackend::unsent() {
    if (port_.bytesToWrite() > 0) port_.waitForBytesWritten(0);
    return static_cast<size_t>(port_.bytesToWrite());
}

void QtSerialBackend::discard_input() {
    port_.clear(QSerialPort::Input);
    port_.readAll();
}

void QtSerialBackend::discard_output() { port_.clear(QSerialPort::Output); }

void QtSerialBackend::drain(int ms) {
    if (port_.bytesToWrite() > 0) port_.waitForBytesWritten(ms);
}

void install_serial_ports() {
    platform::set_serial_backend_factory([](int n) -> std::unique_ptr<platform::SerialBackend> {
        return std::make_unique<QtSerialBackend>(platform::com_device_path(n));
    });
}

}  // namespace gui
