#include "gui/qt_serial.h"

#include <sys/ioctl.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "gui/qt_host.h"
#include "gui/serial_lock.h"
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

double steady_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Eight data bits, a start and a stop bit: ten bits a byte.
double bytes_per_ms(const platform::LineSettings& s) { return std::max(1, s.baud) / 10.0 / 1000.0; }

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
    auto failed = [&] {
        why = path_ + ": " + port_.errorString().toStdString();
        if (port_.error() != QSerialPort::PermissionError) return false;
        // A lock file that another program holds, or left when it was killed, keeps the device from
        // us; without one, the usual cause on a fresh install: serial devices belong to dialout.
        const std::string locked = serial_lock_holder(path_);
        why = locked.empty() ? why + " (the user must be a member of the dialout group)" : path_ + ": " + locked;
        return false;
    };
    if (!port_.open(QIODevice::ReadWrite)) return failed();
    if (!configure(port_, s)) {
        failed();
        port_.close();
        return false;
    }
    // What the device sent while the port was closed is not for this opening.
    port_.clear(QSerialPort::AllDirections);
    bytes_per_ms_ = bytes_per_ms(s);
    written_ = handed_on_ = 0;
    line_free_at_ = steady_ms();
    return true;
}

void QtSerialBackend::close() {
    if (port_.isOpen()) port_.close();
}

void QtSerialBackend::apply(const platform::LineSettings& s) {
    configure(port_, s);
    bytes_per_ms_ = bytes_per_ms(s);
}

void QtSerialBackend::write(std::string_view bytes) {
    fail_when_gone(port_);
    if (port_.write(bytes.data(), static_cast<qint64>(bytes.size())) < 0)
        throw platform::RuntimeError(platform::kErrDeviceIO, "Device I/O error");
    written_ += static_cast<int64_t>(bytes.size());
    port_.waitForBytesWritten(0);
    fail_when_gone(port_);
    note_handed_on();
}

std::string QtSerialBackend::read() {
    port_.waitForReadyRead(0);
    fail_when_gone(port_);
    QByteArray got = port_.readAll();
    return std::string(got.constData(), static_cast<size_t>(got.size()));
}

void QtSerialBackend::note_handed_on() {
    int64_t gone = written_ - port_.bytesToWrite();
    if (gone <= handed_on_) return;
    line_free_at_ = std::max(line_free_at_, steady_ms()) + static_cast<double>(gone - handed_on_) / bytes_per_ms_;
    handed_on_ = gone;
}

size_t QtSerialBackend::driver_queue() {
    int queued = 0;
    if (!port_.isOpen() || ::ioctl(port_.handle(), TIOCOUTQ, &queued) != 0 || queued < 0) return 0;
    return static_cast<size_t>(queued);
}

size_t QtSerialBackend::line_backlog() const {
    double left = line_free_at_ - steady_ms();
    return left > 0 ? static_cast<size_t>(std::ceil(left * bytes_per_ms_)) : 0;
}

size_t QtSerialBackend::unsent() {
    if (port_.bytesToWrite() > 0) port_.waitForBytesWritten(0);
    note_handed_on();
    return static_cast<size_t>(port_.bytesToWrite()) + std::max(driver_queue(), line_backlog());
}

void QtSerialBackend::discard_input() {
    port_.clear(QSerialPort::Input);
    port_.readAll();
}

void QtSerialBackend::discard_output() {
    port_.clear(QSerialPort::Output);
    written_ = handed_on_ = 0;
    line_free_at_ = steady_ms();
}

void QtSerialBackend::drain(int ms) {
    if (port_.bytesToWrite() > 0) {
        port_.waitForBytesWritten(ms);
        return;
    }
    // The system holds the rest: the line carries it at its rate.
    if (size_t left = unsent(); left > 0) {
        double wait = std::min<double>(ms, std::ceil(static_cast<double>(left) / bytes_per_ms_));
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(wait));
    }
}

void install_serial_ports() {
    platform::set_serial_backend_factory([](int n) -> std::unique_ptr<platform::SerialBackend> {
        return std::make_unique<QtSerialBackend>(platform::com_device_path(n));
    });
}

}  // namespace gui
