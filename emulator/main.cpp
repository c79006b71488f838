// marlo-emulator: serves one emulated plotter or cutter on a pseudo-terminal, so the program can
// plot without hardware. It prints the line to put into the environment (MARLO_COM<n>=<path>),
// writes every byte it receives to a file, and runs until it is stopped; on stopping it can write
// the figures of the flow control to a report file.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "emulator/device.h"
#include "emulator/second_port.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void on_signal(int) { g_stop = 1; }

struct Options {
    int com = 1;
    int model = 4;
    double firmware = 52.1;
    int baud = 9600;
    std::string received_file = "marlo-emulator-received.bin";
    std::string report_file;
    bool verbose = false;
    emulator::Faults faults;
    std::vector<std::pair<double, double>> marks;  // registration marks printed on the cutter's sheet
    bool second_port = false;  // the scanner and the digitiser instead of a plotter
    bool digitiser_packets = false;  // five-byte packets instead of the text form
    std::string card_file;     // the card the scanner reads
    bool line_rate = false;    // bytes come off the pseudo-terminal at the line rate
    int work_rate = 0;         // bytes a second the device works off; 0 = as fast as its line
    size_t buffer = 0;         // the device's receive buffer; 0 = the model's own
};

void usage(std::ostream& out) {
    out << "usage: marlo-emulator [--com N] [--model 1-6] [--firmware V] [--baud 9600|38400]\n"
                 "                      [--received FILE] [--report FILE] [--verbose]\n"
                 "                      [--silent] [--no-cr] [--cr-in-middle] [--late MS] [--strict-baud]\n"
                 "                      [--fields N] [--mark X,Y]... [--line-rate] [--work-rate N] [--buffer N]\n"
                 "       marlo-emulator --second-port [--com N] [--card FILE] [--digitiser-packets] [--received FILE]\n"
                 "--line-rate takes the bytes off the line at its rate, as a serial line brings them, so\n"
                 "  the program cannot run ahead of the device; --work-rate N has the device work off N\n"
                 "  bytes a second (a plotter drawing slower than its line); --buffer N gives it a receive\n"
                 "  buffer of N bytes (XOFF above three quarters, XON below a quarter)\n"
                 "--mark puts a 20 mm registration cross centred on X,Y (plotter units) on the cutter's sheet\n"
                 "\"!X\" x \",\" y sets the X offset (\"!O;\" field 4, 500 = none) between frames on the plotters, and\n"
                 "  of the pen or punch from the knife on the cutters with their Y offset (field 1); the inkjet\n"
                 "  plotter (--model 4) takes a lone \"!X\" n, as its head offsets send it, as head 1's own offset\n"
                 "  and leaves the frame offset alone. Above firmware 50 its \"!e;\" field 2 is the centre line\n"
                 "  offset (\"!K\"), and \"!k\" the head 3 offset\n"
                 "--second-port serves the pattern-card scanner and the digitiser: a scan sends the records of\n"
                 "  --card FILE (one \"code,x,y\" a line, X in steps of 0.2 mm and Y in steps of 0.25 mm, as\n"
                 "  the program reads them); without it a 100 mm square (500 by 400 steps)\n"
                 "  A press of the digitiser's puck: type its button (1 to 4), X and Y and Enter, for\n"
                 "  example \"1 264 147\". It goes out in the text form \"A264,147\" CR LF (the button as a\n"
                 "  letter), which a new installation reads (settings value 38, digitiser_mode, 0); with\n"
                 "  --digitiser-packets as the five-byte packet that digitiser_mode 2 reads\n";
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--silent") {
            o.faults.silent = true;
        } else if (a == "--no-cr") {
            o.faults.no_cr = true;
        } else if (a == "--cr-in-middle") {
            o.faults.cr_in_middle = true;
        } else if (a == "--strict-baud") {
            o.faults.strict_baud = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--line-rate") {
            o.line_rate = true;
        } else if ((a == "--work-rate" || a == "--buffer") && (v = next())) {
            if (a == "--work-rate") o.work_rate = std::atoi(v);
            if (a == "--buffer") o.buffer = static_cast<size_t>(std::max(0, std::atoi(v)));
        } else if (a == "--second-port") {
            o.second_port = true;
        } else if (a == "--digitiser-packets") {
            o.digitiser_packets = true;
        } else if (a == "--card" && (v = next())) {
            o.card_file = v;
        } else if (a == "--mark" && (v = next())) {
            char* comma = nullptr;
            char* end = nullptr;
            const double x = std::strtod(v, &comma);
            if (comma == v || *comma != ',') return false;
            const double y = std::strtod(comma + 1, &end);
            if (end == comma + 1 || *end != '\0') return false;
            o.marks.emplace_back(x, y);
        } else if ((a == "--com" || a == "--model" || a == "--firmware" || a == "--baud" || a == "--received" ||
                    a == "--report" || a == "--late" || a == "--fields") &&
                   (v = next())) {
            if (a == "--com") o.com = std::atoi(v);
            if (a == "--model") o.model = std::atoi(v);
            if (a == "--firmware") o.firmware = std::atof(v);
            if (a == "--baud") o.baud = std::atoi(v);
            if (a == "--received") o.received_file = v;
            if (a == "--report") o.report_file = v;
            if (a == "--late") o.faults.reply_delay_ms = std::atoll(v);
            if (a == "--fields") o.faults.reply_fields = std::atoi(v);
        } else {
            return false;
        }
    }
    return o.com >= 1 && o.model >= 1 && o.model <= 6 && o.firmware > 0 && o.baud > 0 && o.work_rate >= 0 &&
           (o.buffer == 0 || o.buffer >= 16);
}

int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int baud_of(speed_t s) {
    switch (s) {
        case B1200: return 1200;
        case B2400: return 2400;
        case B4800: return 4800;
        case B9600: return 9600;
        case B19200: return 19200;
        case B38400: return 38400;
        case B57600: return 57600;
        case B115200: return 115200;
        default: return 0;
    }
}

speed_t speed_of(int baud) {
    switch (baud) {
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        default: return B9600;
    }
}

// The line rate the program set on its end of the pseudo-terminal.
int line_rate(int master, int fallback) {
    termios t{};
    if (tcgetattr(master, &t) != 0) return fallback;
    int b = baud_of(cfgetospeed(&t));
    return b ? b : fallback;
}

bool write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, 50);
            continue;
        }
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A serial line as the device's end sees it: bytes come at the line rate, and a UART's receive
// FIFO holds the few that arrived while nobody was reading.
class LinePace {
public:
    static constexpr double kFifo = 16;
    // How many bytes the line has brought by t (ms) and not yet handed over.
    size_t allowance(int64_t t, int baud) {
        credit_ += static_cast<double>(t - last_) * baud / 10.0 / 1000.0;
        last_ = t;
        return credit_ >= 1 ? static_cast<size_t>(credit_) : 0;
    }
    // Taken: an idle line (fewer bytes waited than it could have brought) keeps only a FIFO's worth.
    void took(size_t n, size_t allowed) {
        credit_ -= static_cast<double>(n);
        if (n < allowed) credit_ = std::min(credit_, kFifo);
    }

private:
    double credit_ = 0;
    int64_t last_ = 0;
};

// One "name value" line per figure, times in milliseconds from the emulator's start.
void write_report(const std::string& path, const emulator::Device& device, int line_rate) {
    std::ofstream out(path, std::ios::trunc);
    const emulator::FlowFigures& f = device.flow();
    out << "line_rate " << line_rate << "\n"
        << "taken_in " << f.taken_in << "\n"
        << "lost " << device.lost() << "\n"
        << "xoffs " << f.xoffs << "\n"
        << "most_after_xoff " << f.most_after_xoff << "\n"
        << "first_in_ms " << f.first_in_ms << "\n"
        << "last_worked_ms " << f.last_worked_ms << "\n";
}

// The card the scanner reads: the file's lines, or a 100 mm square.
bool load_card(const std::string& file, emulator::Scanner& scanner) {
    if (file.empty()) {
        scanner.card = emulator::square_card();
        return true;
    }
    std::ifstream in(file);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) scanner.card.push_back(line);
    }
    return true;
}

// A line "button x y" of the standard input is a press of the puck.
void take_presses(std::string& typed, emulator::SecondPort& port, int64_t t) {
    char buf[256];
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n > 0) typed.append(buf, static_cast<size_t>(n));
    for (size_t end; (end = typed.find('\n')) != std::string::npos; typed.erase(0, end + 1)) {
        int button = 0, x = 0, y = 0;
        if (std::sscanf(typed.substr(0, end).c_str(), "%d %d %d", &button, &x, &y) == 3) port.press(button, x, y, t);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (argc == 2 && std::string(argv[1]) == "--help") {
        usage(std::cout);
        return 0;
    }
    if (!parse(argc, argv, o)) {
        usage(std::cerr);
        return 2;
    }
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("marlo-emulator: pseudo-terminal");
        return 1;
    }
    std::string path = ptsname(master);
    // Our own hold on the far end keeps the line up between the program's openings, raw so that
    // nothing is echoed or translated before the program sets its own modes, and at the device's
    // own rate, which the line returns to whenever the program closes its port.
    int hold = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    termios raw{};
    if (hold < 0 || tcgetattr(hold, &raw) != 0) {
        std::perror("marlo-emulator: far end");
        return 1;
    }
    cfmakeraw(&raw);
    cfsetspeed(&raw, speed_of(o.baud));
    tcsetattr(hold, TCSANOW, &raw);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    std::ofstream received(o.received_file, std::ios::binary | std::ios::trunc);
    if (!received) {
        std::cerr << "marlo-emulator: cannot write " << o.received_file << "\n";
        return 1;
    }
    emulator::Profile profile = emulator::make_profile(o.model, o.firmware);
    profile.baud = o.baud;
    if (o.work_rate > 0) profile.work_rate = o.work_rate;
    if (o.buffer > 0) {
        profile.buffer_size = o.buffer;
        profile.high_water = o.buffer * 3 / 4;
        profile.low_water = o.buffer / 4;
    }
    emulator::Device plotter(profile);
    plotter.faults = o.faults;
    for (auto [x, y] : o.marks) plotter.sheet.add_mark(x, y);
    plotter.keep_history = false;  // the file and the verbose print keep what is needed
    if (o.verbose)
        plotter.on_log = [](const emulator::LogEntry& e) { std::cerr << e.at_ms << " " << e.bytes << "  " << e.meaning << "\n"; };
    emulator::SecondPort second_port;
    second_port.digitiser_packets = o.digitiser_packets;
    if (o.second_port && !load_card(o.card_file, second_port.scanner)) {
        std::cerr << "marlo-emulator: cannot read " << o.card_file << "\n";
        return 1;
    }
    emulator::LineDevice& device = o.second_port ? static_cast<emulator::LineDevice&>(second_port) : plotter;
    // The standard input is the terminal's too: its flags are given back at the end.
    const int stdin_flags = fcntl(STDIN_FILENO, F_GETFL);
    if (o.second_port && stdin_flags >= 0) fcntl(STDIN_FILENO, F_SETFL, stdin_flags | O_NONBLOCK);
    std::string typed;

    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::signal(SIGPIPE, SIG_IGN);
    std::cout << "MARLO_COM" << o.com << "=" << path << std::endl;

    const int64_t start = now_ms();
    char buf[4096];
    LinePace pace;
    while (!g_stop) {
        pollfd p{master, POLLIN, 0};
        // At the line rate a byte is never waited for: the loop takes what the line brought.
        if (o.line_rate) {
            poll(nullptr, 0, 1);
        } else {
            poll(&p, 1, 2);
        }
        int64_t t = now_ms() - start;
        const int rate = line_rate(master, o.baud);
        device.set_line_rate(rate);
        size_t allowed = o.line_rate ? std::min(pace.allowance(t, rate), sizeof buf) : sizeof buf;
        ssize_t n = allowed > 0 ? ::read(master, buf, allowed) : 0;
        if (o.line_rate) pace.took(n > 0 ? static_cast<size_t>(n) : 0, allowed);
        if (n > 0) {
            received.write(buf, n);
            received.flush();
            device.receive(std::string_view(buf, static_cast<size_t>(n)), t);
        }
        if (o.second_port) take_presses(typed, second_port, t);
        device.advance(t);
        std::string out = device.take_output(t);
        if (!out.empty() && !write_all(master, out)) break;
    }
    if (!o.report_file.empty() && !o.second_port) write_report(o.report_file, plotter, plotter.line_rate());
    if (o.second_port && stdin_flags >= 0) fcntl(STDIN_FILENO, F_SETFL, stdin_flags);
    ::close(hold);
    ::close(master);
    return 0;
}
