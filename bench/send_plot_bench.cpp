// Sending a plot at the line rate: the program, on the Qt event loop with its QSerialPort ports,
// sends a plot file of about 100 KB to marlo-emulator on a pseudo-terminal at 38400 baud (3840
// bytes a second). The emulator takes the bytes off its line at the line rate, as a serial line
// brings them, and draws slower than its line (2560 bytes a second), so its 16 KB buffer fills:
// it sends XOFF above 12 KB and XON below 4 KB, and reports what it saw. Printed for each block
// size (500 and 50 characters a tick): the throughput as a share of the line rate, taken from the
// first byte the emulator received to the last it worked off; the skid, the most bytes it received
// after sending an XOFF (at most two blocks and the line's 16-byte FIFO); and the bytes lost to a
// full buffer (none may be).
//
//   send_plot_bench [--kb N]
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <string>

#include "core/config_file.h"
#include "core/form1.h"
#include "core/link.h"
#include "core/sender.h"
#include "core/settings.h"
#include "gui/qt_host.h"
#include "gui/qt_serial.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "viewer/form13.h"
#include "viewer/form8.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kLineBytesPerSecond = 3840;
constexpr const char* kWorkRate = "2560";  // bytes a second the plotter draws

// Pattern pieces as a pen plotter gets them: a pen-up to the start, then pen-downs round it.
std::string make_plot(size_t bytes) {
    std::string text = "IN;SP1;\r\n";
    char line[64];
    for (int piece = 0; text.size() < bytes; ++piece) {
        std::snprintf(line, sizeof line, "PU%d,%d;\r\n", 400 * piece, 200);
        text += line;
        for (int i = 1; i <= 40 && text.size() < bytes; ++i) {
            std::snprintf(line, sizeof line, "PD%d,%d;\r\n", 400 * piece + 7 * i, 200 + (i * 37) % 900);
            text += line;
        }
    }
    return text + "PU0,0;SP0;\r\n";
}

std::map<std::string, double> read_report(const fs::path& path) {
    std::map<std::string, double> figures;
    std::ifstream in(path);
    std::string name;
    double value = 0;
    while (in >> name >> value) figures[name] = value;
    return figures;
}

struct Result {
    bool ok = false;
    double program_seconds = 0;
    std::map<std::string, double> device;
};

// One send of the plot with the given block size to a fresh emulator.
Result send_once(const std::string& plot, int16_t block) {
    Result r;
    fs::path root = fs::temp_directory_path() / ("marlo_send_bench_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "c");
    QProcess emulator;
    emulator.start(MARLO_EMULATOR, {"--com", "1", "--model", "4", "--baud", "38400", "--line-rate", "--work-rate",
                                    kWorkRate, "--received",
                                    QString::fromStdString((root / "received.bin").string()), "--report",
                                    QString::fromStdString((root / "report.txt").string())});
    if (!emulator.waitForReadyRead(5000)) {
        std::printf("marlo-emulator did not start\n");
        return r;
    }
    std::string announced = emulator.readLine().trimmed().toStdString();
    ::setenv("MARLO_COM1", announced.substr(announced.find('=') + 1).c_str(), 1);
    {
        platform::files::set_root(root);
        platform::files::set_current_directory("C:\\marlo\\");
        platform::files::install_files(fs::path(MARLO_SOURCE_DIR) / "lang", "C:\\marlo");
        platform::Runtime runtime(std::make_unique<gui::QtHost>(), std::make_unique<platform::RealClock>());
        gui::install_serial_ports();
        Settings s;
        set_new_installation_defaults(s);
        s.plotter_model = 4;
        s.plotter1_port = 1;
        s.baud_div10 = 3840;
        s.usb_connection = 0;
        platform::files::make_folders("C:\\marlo_config");
        platform::files::write_bytes_atomic("C:\\marlo_config\\marloc.cfg", platform::files::encode(config_text(s)));
        platform::files::write_bytes_atomic("C:\\marlo\\plot.tmp", plot);

        Clock::time_point start, end;
        gui::run_handler([&] {
            auto& f1 = forms::get<Form1>();
            f1.load();
            // The port takes its line settings as any exchange with the plotter sets them.
            open_port();
            close_port();
            f1.new_block = block;
            forms::get<Form8>().current_file = "plot.tmp";
            forms::get<Form13>().Text6.set_text("5000");
            start = Clock::now();
            plot_file(f1.hpgl_file_name);
        });
        // The program's own event loop runs the send timer; quitting the application would close
        // its windows, so a loop of the bench's own waits for the end of the send.
        QEventLoop loop;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (forms::get<Form1>().now_sending != 0 && !runtime.ended()) return;
            end = Clock::now();
            loop.quit();
        });
        watch.start(2);
        QTimer::singleShot(300000, &loop, [&] { loop.quit(); });
        loop.exec();
        r.ok = forms::get<Form1>().now_sending == 0 && !runtime.ended();
        r.program_seconds = std::chrono::duration<double>(end - start).count();
        platform::release_single_instance();
    }
    // What the emulator still holds is drawn at its work rate: 16 KB at most, about 6.4 s.
    std::this_thread::sleep_for(std::chrono::seconds(8));
    emulator.terminate();
    emulator.waitForFinished(5000);
    r.device = read_report(root / "report.txt");
    ::unsetenv("MARLO_COM1");
    fs::remove_all(root);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    size_t kb = 100;
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::string(argv[i]) == "--kb") kb = static_cast<size_t>(std::max(1, std::atoi(argv[i + 1])));
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const std::string plot = make_plot(kb * 1000);
    std::printf("plot file: %zu bytes; line 38400 baud = %.0f bytes/s\n", plot.size(), kLineBytesPerSecond);
    for (int16_t block : {int16_t{500}, int16_t{50}}) {
        Result r = send_once(plot, block);
        auto& d = r.device;
        if (!r.ok || d.empty()) {
            std::printf("block %d: the send did not complete (%s, %zu figures)\n", block, r.ok ? "sent" : "not sent",
                        d.size());
            continue;
        }
        double device_seconds = (d["last_worked_ms"] - d["first_in_ms"]) / 1000;
        double share = d["taken_in"] / device_seconds / kLineBytesPerSecond;
        std::printf("block %3d a tick: emulator line %.0f baud, %.0f bytes taken in, %.0f lost\n", block,
                    d["line_rate"], d["taken_in"], d["lost"]);
        std::printf("  throughput %.1f%% of the line rate, %.1f%% of the drawing rate (%.2f s from the first byte in to "
                    "the last worked off)\n",
                    100 * share, 100 * share * kLineBytesPerSecond / std::atof(kWorkRate), device_seconds);
        std::printf("  %.0f XOFFs, skid at most %.0f bytes after an XOFF (bound %d); the program sent for %.2f s\n",
                    d["xoffs"], d["most_after_xoff"], 2 * block + 16, r.program_seconds);
    }
    return 0;
}
