/*
 * Tests for the MSComm serial-port control, driven through a FakeBackend that
 * set_serial_backend_factory installs for one COM number. FakeLine stands in for the wire. Output
 * queues bytes that leave at baud/10 bytes per second of now_ms, so tests on the virtual clock can
 * measure how long Output or closing waited. The bytes a test puts in incoming are what the next
 * read returns, and calling arrival signals them the way the backend's on_arrival would. Run-time
 * errors are checked by number through error_of.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/clock.h"
#include "platform/convert.h"
#include "platform/serial.h"
#include "support/test_runtime.h"

using namespace platform;

namespace {

class PortForm : public Form {
public:
    MSComm MSComm1{this, "MSComm1"};
    PortForm() : Form("PortForm", "Ports") {}
};

// A line that takes queued bytes at its rate (baud / 10 a second of the clock in use) and hands
// back what the test puts in. A test declares it before its run, whose ports use it as they close.
struct FakeLine {
    // open and apply overwrite baud, so it always holds the most recent settings.
    int baud = 9600;
    std::string wire;       // bytes gone out on the line
    std::string queued;     // written, not yet out
    // moved counts the bytes sent since start, so each move works out the total due since start
    // and subtracts what has already gone.
    int64_t start = 0;      // since when the bytes now queued have been going out
    size_t moved = 0;
    std::string incoming;
    int opened = 0;
    std::function<void()> arrival;

    // Example at 9600 baud: 960 bytes a second, so 500 ms after start 480 bytes are due. With 500
    // queued, 480 go to wire and 20 stay. An empty queue resets start to now, so idle time is
    // never credited.
    void move() {
        int64_t now = now_ms();
        if (queued.empty()) {
            start = now;
            moved = 0;
            return;
        }
        auto n = std::min(static_cast<size_t>((now - start) * (baud / 10) / 1000) - moved, queued.size());
        wire += queued.substr(0, n);
        queued.erase(0, n);
        moved += n;
    }
};

class FakeBackend : public SerialBackend {
public:
    explicit FakeBackend(FakeLine& l) : line_(l) {}
    bool open(const LineSettings& s, std::string&) override {
        line_.baud = s.baud;
        ++line_.opened;
        // arrival forwards to the backend's on_arrival only while one is set. close clears it.
        line_.arrival = [this] { if (on_arrival) on_arrival(); };
        return true;
    }
    void close() override { line_.arrival = nullptr; }
    void apply(const LineSettings& s) override { line_.baud = s.baud; }
    void write(std::string_view b) override {
        line_.move();
        line_.queued += b;
    }
    // Hands over everything waiting and leaves incoming empty.
    std::string read() override { return std::exchange(line_.incoming, {}); }
    size_t unsent() override {
        line_.move();
        return line_.queued.size();
    }
    void discard_input() override { line_.incoming.clear(); }
    void discard_output() override { line_.queued.clear(); }
    // Waits through sleep_ms on the runtime's clock, so the line moves on as time passes.
    void drain(int ms) override { sleep_ms(ms); }

private:
    FakeLine& line_;
};

// The factory returns a backend only for the given port number and nullptr for any other. The
// misuse test shows the control turning that into kErrInvalidPort.
void join(FakeLine& line, int port = 3) {
    set_serial_backend_factory([&line, port](int n) -> std::unique_ptr<SerialBackend> {
        if (n != port) return nullptr;
        return std::make_unique<FakeBackend>(line);
    });
}

// The test form's port, open on the fake line as COM3.
MSComm& open_on(FakeLine& line) {
    join(line);
    auto& p = forms::get<PortForm>().MSComm1;
    p.set_CommPort(3);
    p.set_PortOpen(true);
    return p;
}

// Returns the run-time error number f raised, or 0 if it raised none.
int error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

TEST(SerialPort, LineSettingsAreReadFromTheirText) {
    LineSettings s;
    ASSERT_TRUE(parse_line_settings("38400,n,8,1", s));
    EXPECT_EQ(s.baud, 38400);
    EXPECT_EQ(s.parity, 'n');
    EXPECT_EQ(s.data_bits, 8);
    EXPECT_EQ(s.stop_bits, 1);
    // Rejected: missing fields, unknown parity, non-numeric baud, 9 data bits, 3 stop bits, and an
    // extra field.
    for (const char* bad : {"", "9600", "9600,n,8", "9600,x,8,1", "fast,n,8,1", "9600,n,9,1", "9600,n,8,3", "9600,n,8,1,1"})
        EXPECT_FALSE(parse_line_settings(bad, s)) << bad;
}

TEST(SerialPort, ComNumbersMapToTheEnvironmentOrToTheSerialDevices) {
    ::unsetenv("MARLO_COM7");
    // Without the environment override, COMn maps to /dev/ttyS with n-1, so COM7 becomes ttyS6.
    EXPECT_EQ(com_device_path(7), "/dev/ttyS6");
    ::setenv("MARLO_COM7", "/dev/pts/9", 1);
    EXPECT_EQ(com_device_path(7), "/dev/pts/9");
    ::unsetenv("MARLO_COM7");
}

TEST(SerialPort, MisuseGivesTheControlsRunTimeErrors) {
    FakeLine line;
    TestRuntime rt;
    join(line);
    auto& p = forms::get<PortForm>().MSComm1;
    EXPECT_EQ(error_of([&] { p.Output("x"); }), kErrPortNotOpen);
    EXPECT_EQ(error_of([&] { p.Input(); }), kErrPortNotOpen);
    // A wrong separator in Settings gives error 380.
    EXPECT_EQ(error_of([&] { p.set_Settings("9600;n;8;1"); }), 380);
    EXPECT_EQ(error_of([&] { p.set_PortOpen(true); }), kErrInvalidPort) << "COM1 has no device in this run";
    EXPECT_EQ(p.InBufferCount(), 0);
    // Emptying the buffers of a closed port raises no error, unlike Output and Input.
    p.set_InBufferCount(0);  // emptying a closed port's buffers is allowed
    p.set_OutBufferCount(0);
    p.set_CommPort(3);
    p.set_PortOpen(true);
    EXPECT_EQ(error_of([&] { p.set_CommPort(4); }), kErrPortAlreadyOpen);
    EXPECT_EQ(error_of([&] { p.set_PortOpen(true); }), kErrPortAlreadyOpen);
    p.set_PortOpen(false);
    // Closing a port that is already closed raises no error.
    p.set_PortOpen(false);
    EXPECT_FALSE(p.PortOpen());
}

TEST(SerialPort, AnOutputThatDoesNotFitWaitsForTheLineAndNothingIsLost) {
    FakeLine line;
    TestRuntime rt;
    auto& p = open_on(line);
    std::string block(500, 'a');
    p.Output(block);
    EXPECT_EQ(p.OutBufferCount(), 500);
    EXPECT_EQ(now_ms(), 0) << "it fitted";
    p.Output(std::string(500, 'b'));
    // 512 bytes of room: 488 of the first block had to go out first, at 960 bytes a second.
    EXPECT_GE(now_ms(), 500);
    EXPECT_LT(now_ms(), 530);
    EXPECT_LE(p.OutBufferCount(), 512);
    rt.run_for(2000);
    EXPECT_EQ(p.OutBufferCount(), 0);
    EXPECT_EQ(line.wire, block + std::string(500, 'b'));
}

TEST(SerialPort, ClosingThePortLetsWhatIsQueuedGoOutFirst) {
    FakeLine line;
    TestRuntime rt;
    auto& p = open_on(line);
    std::string block(400, 'c');
    p.Output(block);
    p.set_PortOpen(false);
    EXPECT_EQ(line.wire, block);
    // Closing waits for the queue: 400 / 960 is about 417 ms.
    EXPECT_GE(now_ms(), 410) << "400 bytes at 960 bytes a second";
    EXPECT_LT(now_ms(), 440);
}

TEST(SerialPort, OpeningAndSettingsReachTheLine) {
    FakeLine line;
    TestRuntime rt;
    auto& p = open_on(line);
    EXPECT_EQ(line.baud, 9600);
    p.set_Settings("38400,n,8,1");
    EXPECT_EQ(line.baud, 38400);
    p.set_PortOpen(false);
    // Reopening keeps the last settings. Unloading the form closes the port and restores the
    // design value 9600,n,8,1.
    p.set_PortOpen(true);
    EXPECT_EQ(line.baud, 38400) << "the port opens with its settings";
    forms::get<PortForm>().unload();
    EXPECT_FALSE(p.PortOpen()) << "unloading the form closes its port";
    EXPECT_EQ(p.Settings(), "9600,n,8,1");
}

// Trace: with abc waiting, InputLen 1 returns a and leaves bc. InputLen 0 takes everything,
// including de that arrived later. Setting InBufferCount to 0 also drops xyz still waiting on the
// line.
TEST(SerialPort, InputTakesInputLenBytesOrAllAndEmptyingDropsWhatWaits) {
    FakeLine line;
    TestRuntime rt;
    auto& p = open_on(line);
    line.incoming = "abc";
    EXPECT_EQ(p.InBufferCount(), 3);
    p.set_InputLen(1);
    EXPECT_EQ(p.Input(), "a");
    EXPECT_EQ(p.InBufferCount(), 2);
    p.set_InputLen(0);
    line.incoming = "de";
    EXPECT_EQ(p.Input(), "bcde");
    line.incoming = "xyz";
    p.set_InBufferCount(0);
    EXPECT_EQ(p.InBufferCount(), 0);
}

// An arrival signalled during a sleep raises no comm event. The next do_events raises exactly one
// comEvReceive, and a later do_events with no new bytes raises none.
TEST(SerialPort, TheReceiveEventComesWithTheOtherEventsNeverInsideASleep) {
    FakeLine line;
    TestRuntime rt;
    auto& p = open_on(line);
    int events = 0;
    std::string got;
    p.on_comm = [&] {
        ++events;
        EXPECT_EQ(p.CommEvent(), comEvReceive);
        got += p.Input();
    };
    line.incoming = "12345";
    line.arrival();
    sleep_ms(100);
    EXPECT_EQ(events, 0);
    do_events();
    EXPECT_EQ(events, 1);
    EXPECT_EQ(got, "12345");
    do_events();
    EXPECT_EQ(events, 1) << "nothing new arrived";
}
