// The program's real serial path against marlo-emulator on a pseudo-terminal.
#include <gtest/gtest.h>

#include <pty.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QProcess>
#include <QSerialPort>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <fstream>

#include "calibration/form33.h"
#include "core/config_file.h"
#include "core/form1.h"
#include "core/link.h"
#include "core/sender.h"
#include "core/settings.h"
#include "gui/form_window.h"
#include "gui/qt_host.h"
#include "gui/qt_serial.h"
#include "gui/emulator_process.h"
#include "gui/test_app.h"
#include "support/other_users.h"
#include "support/start_up.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "platform/scripted_host.h"
#include "scanner/form21.h"
#include "plotter_controls/form7.h"
#include "viewer/form13.h"
#include "viewer/form8.h"

namespace {

// An Inkora on COM1 over a serial link, as an earlier run left the settings.
void write_settings(int32_t baud_code = 960) {
    write_settings_file([&](Settings& s) {
        s.plotter_model = 4;
        s.plotter1_port = 1;
        s.baud_div10 = baud_code;
        s.usb_connection = 0;
    });
}

// A run on the real clock and the real serial ports, its drives under root and its operator scripted.
std::unique_ptr<platform::Runtime> real_port_runtime(const std::filesystem::path& root) {
    platform::files::set_root(root);
    platform::files::set_current_directory("C:\\marlo\\");
    platform::files::install_files(std::filesystem::path(MARLO_SOURCE_DIR) / "lang", "C:\\marlo");
    auto host = std::make_unique<platform::ScriptedHost>();
    host->on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
    auto runtime = std::make_unique<platform::Runtime>(std::move(host), std::make_unique<platform::RealClock>());
    gui::install_serial_ports();
    return runtime;
}

// Serves events and timers as the program's event loop does, until the condition holds.
bool serve_until(const std::function<bool()>& done, int max_ms) {
    for (int waited = 0; waited < max_ms; ++waited) {
        if (done()) return true;
        QCoreApplication::processEvents();
        platform::dispatch([] {
            platform::serve_port_events();
            platform::rt().timers().fire_due();
        });
        ::usleep(1000);
    }
    return done();
}

// A run of the program on its real serial ports, with COM1 served by marlo-emulator.
struct RealPortRun {
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("marlo_e2e_" + std::to_string(::getpid()));
    std::unique_ptr<Emulator> emulator;
    platform::ScriptedHost* host = nullptr;
    std::unique_ptr<platform::Runtime> runtime;

    // An Inkora at the baud code, served by marlo-emulator with the further options given.
    explicit RealPortRun(int32_t baud_code = 960, const QStringList& device = {}, const char* firmware = "52.1") {
        app();
        std::filesystem::create_directories(root / "c");
        const QString baud = baud_code == 960 ? "9600" : "38400";
        emulator = std::make_unique<Emulator>(
            root, QStringList{"--com", "1", "--model", "4", "--firmware", firmware, "--baud", baud} + device, 1);
        EXPECT_FALSE(emulator->path.empty()) << "marlo-emulator printed no path";
        ::setenv("MARLO_COM1", emulator->path.c_str(), 1);
        runtime = real_port_runtime(root);
        host = static_cast<platform::ScriptedHost*>(&runtime->host());
        write_settings(baud_code);
        platform::dispatch([] { forms::get<Form1>().load(); });
    }
    ~RealPortRun() {
        runtime.reset();
        platform::release_single_instance();
        emulator.reset();
        ::unsetenv("MARLO_COM1");
        std::filesystem::remove_all(root);
    }
    bool run_until(const std::function<bool()>& done, int max_ms) { return serve_until(done, max_ms); }
    void send(const std::string& bytes) {
        platform::files::write_bytes_atomic("C:\\marlo\\plot.tmp", bytes);
        forms::get<Form8>().current_file = "marker.plt";
        forms::get<Form13>().Text6.set_text("2500");
        platform::dispatch([] {
            open_port();  // the line settings of the link, as the firmware reading leaves them
            close_port();
            plot_file("C:\\marlo\\plot.tmp");
        });
    }
};

// The figures marlo-emulator wrote to its report when it stopped.
std::map<std::string, double> report_of(const std::filesystem::path& file) {
    std::map<std::string, double> figures;
    std::ifstream in(file);
    std::string name;
    double value = 0;
    while (in >> name >> value) figures[name] = value;
    return figures;
}

// The real port with a watch on its flow control: once the program has read an XOFF (the last of
// what it read), it writes nothing until it has read an XON.
struct FlowWatch {
    bool held = false;
    int writes_while_held = 0;
};

class WatchedPort : public platform::SerialBackend {
public:
    WatchedPort(std::unique_ptr<platform::SerialBackend> port, std::shared_ptr<FlowWatch> watch)
        : port_(std::move(port)), watch_(std::move(watch)) {
        port_->on_arrival = [this] {
            if (on_arrival) on_arrival();
        };
    }
    bool open(const platform::LineSettings& s, std::string& why) override { return port_->open(s, why); }
    void close() override { port_->close(); }
    void apply(const platform::LineSettings& s) override { port_->apply(s); }
    void write(std::string_view bytes) override {
        if (watch_->held) ++watch_->writes_while_held;
        port_->write(bytes);
    }
    std::string read() override {
        std::string got = port_->read();
        if (!got.empty() && (got.back() == '\x13' || got.back() == '\x11')) watch_->held = got.back() == '\x13';
        return got;
    }
    size_t unsent() override { return port_->unsent(); }
    void discard_input() override { port_->discard_input(); }
    void discard_output() override { port_->discard_output(); }
    void drain(int ms) override { port_->drain(ms); }

private:
    std::unique_ptr<platform::SerialBackend> port_;
    std::shared_ptr<FlowWatch> watch_;
};

std::string moves(size_t n) {
    std::string s;
    for (int i = 0; s.size() < n; ++i) s += "PD" + std::to_string(i) + "," + std::to_string(7 * i) + ";\r\n";
    return s;
}

}  // namespace

TEST(SerialEndToEnd, APlotReachesTheEmulatorWholeThroughTheRealPort) {
    RealPortRun run(3840);
    const std::string plot = moves(8000);
    run.send(plot);
    ASSERT_TRUE(run.run_until([] { return forms::get<Form1>().now_sending == 0; }, 30000));
    EXPECT_FALSE(forms::get<Form1>().MSComm1.PortOpen());
    const std::string expected = std::string("LDmarker\x03") + "ML2500;" + plot;
    ASSERT_TRUE(run.run_until([&] { return run.emulator->what_it_received().size() >= expected.size(); }, 5000));
    EXPECT_TRUE(run.emulator->what_it_received() == expected) << "the plot arrives whole and in order";
    EXPECT_TRUE(run.host->messages().empty());
}

// The block the sender puts out each tick: 500 for the firmware that takes it, else 50.
class LongSend : public ::testing::TestWithParam<int16_t> {};

TEST_P(LongSend, ToAPlotterSlowerThanItsLineLosesNothingAndSkidsAtMostTwoBlocks) {
    // A plotter that takes bytes at 38400 baud (3840 a second) and draws 1920 a second, with 8 KB
    // of buffer: XOFF above 6 KB, XON below 2 KB.
    const auto report = std::filesystem::temp_directory_path() / ("marlo_e2e_flow_" + std::to_string(::getpid()));
    RealPortRun run(3840, {"--line-rate", "--work-rate", "1920", "--buffer", "8192", "--report",
                           QString::fromStdString(report.string())});
    auto watch = std::make_shared<FlowWatch>();
    platform::set_serial_backend_factory([watch](int n) -> std::unique_ptr<platform::SerialBackend> {
        return std::make_unique<WatchedPort>(std::make_unique<gui::QtSerialBackend>(platform::com_device_path(n)), watch);
    });
    const int16_t block = GetParam();
    forms::get<Form1>().new_block = block;
    const std::string plot = moves(20000);
    run.send(plot);
    ASSERT_TRUE(run.run_until([] { return forms::get<Form1>().now_sending == 0; }, 60000));
    const std::string expected = std::string("LDmarker\x03") + "ML2500;" + plot;
    ASSERT_TRUE(run.run_until([&] { return run.emulator->what_it_received().size() >= expected.size(); }, 10000));
    run.emulator->stop();
    auto figures = report_of(report);
    std::filesystem::remove(report);
    EXPECT_TRUE(run.emulator->what_it_received() == expected) << "the plot arrives whole and in order";
    EXPECT_EQ(figures["lost"], 0) << "nothing overran the plotter's buffer";
    EXPECT_EQ(figures["taken_in"], static_cast<double>(expected.size()));
    EXPECT_GE(figures["xoffs"], 1) << "the plotter held the send";
    // Two blocks and the 16 bytes of the line's FIFO at the most.
    EXPECT_LE(figures["most_after_xoff"], 2 * block + 16);
    EXPECT_EQ(watch->writes_while_held, 0) << "nothing written after an XOFF was read";
    EXPECT_TRUE(run.host->messages().empty());
}

INSTANTIATE_TEST_SUITE_P(SerialEndToEnd, LongSend, ::testing::Values(int16_t{500}, int16_t{50}));

TEST(SerialEndToEnd, ADeviceThatGoesAwayInMidSendStopsThePlotAndTellsTheOperator) {
    RealPortRun run(3840);
    int next = 0;
    send_hooks().next_one = [&] { ++next; };
    sender().queue_send_mode = 255;
    sender().plot_busy = 1;
    run.send(moves(60000));
    // The send is under way; then the emulator goes away.
    ASSERT_TRUE(run.run_until([&] { return run.emulator->what_it_received().size() > 2000; }, 10000));
    run.emulator->stop();
    run.host->expect_message("Plot stopped: Plotter Port Error Device I/O error, Check Connections");
    EXPECT_TRUE(run.run_until([] { return forms::get<Form1>().now_sending == 0; }, 10000));
    EXPECT_EQ(run.host->messages().size(), 1u);
    EXPECT_EQ(sender().plot_busy, 0);
    EXPECT_EQ(next, 0) << "an unfinished plot starts nothing after it";
    EXPECT_EQ(link().port_open, 0);
}

TEST(SerialEndToEnd, VersionIsReadFromTheEmulatorThroughTheRealPort) {
    struct Case {
        const char* firmware;
        double ver;
        int block;
    };
    app();
    for (const Case& c : {Case{"52.1", 52.1, 50}, Case{"55.3", 55.3, 500}}) {
        auto root = std::filesystem::temp_directory_path() / ("marlo_e2e_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "c");
        Emulator emulator(root, c.firmware);
        ASSERT_FALSE(emulator.path.empty()) << "marlo-emulator printed no path";
        ::setenv("MARLO_COM1", emulator.path.c_str(), 1);
        {
            auto runtime = real_port_runtime(root);
            write_settings();
            auto& f1 = forms::get<Form1>();
            platform::dispatch([&] { f1.load(); });
            platform::dispatch([&] { f1.version(); });
            EXPECT_NEAR(f1.ver, c.ver, 1e-9) << c.firmware;
            EXPECT_EQ(f1.new_block, c.block) << c.firmware;
            EXPECT_EQ(f1.do_once, 255);
            EXPECT_FALSE(f1.MSComm1.PortOpen());
        }
        platform::release_single_instance();
        EXPECT_EQ(emulator.what_it_received(), ";!O;") << c.firmware;
        ::unsetenv("MARLO_COM1");
        std::filesystem::remove_all(root);
    }
}

TEST(SerialEndToEnd, AScanAndADigitiserPressComeThroughTheRealSecondPort) {
    app();
    auto root = std::filesystem::temp_directory_path() / ("marlo_e2e_scan_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "c");
    Emulator emulator(root, {"--second-port", "--com", "2"}, 2);
    ASSERT_FALSE(emulator.path.empty()) << "marlo-emulator printed no path";
    ::setenv("MARLO_COM2", emulator.path.c_str(), 1);
    {
        auto runtime = real_port_runtime(root);
        write_settings_file([](Settings& s) {
            s.plotter1_port = 99;
            s.second_port = 2;
            s.digitiser_mode = 0;  // as a new installation has it: the emulator's own form
        });
        auto& vizor = forms::get<Form13>();
        platform::dispatch([&] {
            forms::get<Form1>().load();
            vizor.load();
            vizor.width_six_Click();
        });
        EXPECT_TRUE(serve_until([] { return !forms::get<Form21>().Timer1.timer_enabled(); }, 10000));
        EXPECT_EQ(platform::files::read_bytes("C:\\marlo\\scan.tmp"),
                  "1,0,0\r\n1,4000,0\r\n1,4000,4000\r\n1,0,4000\r\n1,0,0\r\n5,0,0\r\n")
            << "100 mm each way";
        emulator.process.write("1 264 147\n");
        EXPECT_TRUE(serve_until([&] { return vizor.Text10.text() == "A,264,147"; }, 10000)) << vizor.Text10.text();
    }
    platform::release_single_instance();
    EXPECT_EQ(emulator.what_it_received(), "!G600;");
    ::unsetenv("MARLO_COM2");
    std::filesystem::remove_all(root);
}

TEST(SerialEndToEnd, PlotterControlsReadAndStoreThroughTheRealPort) {
    RealPortRun run;
    auto& controls = forms::get<Form7>();
    platform::dispatch([] { forms::get<Form1>().Command6.click(); });
    ASSERT_TRUE(controls.visible());
    EXPECT_EQ(controls.Label27.caption(), "Inkora Pro, Single Head");
    controls.Text3.set_text("-5");
    platform::dispatch([&] { controls.Command1.click(); });
    EXPECT_FALSE(controls.loaded());
    const std::string expected = ";!O;;!o;;!E;;!E;;!e;!j-5;!K0;!&6595;";
    ASSERT_TRUE(run.run_until([&] { return run.emulator->what_it_received().size() >= expected.size(); }, 5000));
    EXPECT_EQ(run.emulator->what_it_received(), expected);
    EXPECT_TRUE(run.host->messages().empty());
}

namespace {

// Field n of a query's reply as the program reads it from the emulator now.
std::string read_back(void (*query)(), int n) {
    platform::dispatch(query);
    return link().reply_fields[static_cast<size_t>(n)];
}

void open_controls() { platform::dispatch([] { forms::get<Form1>().Command6.click(); }); }

}  // namespace

// Firmware 52.1 reads no cap position: a head-offset save leaves the cap the plotter holds (100)
// and, with the head set's own "!X0;", the frame offset the offset dialog set (2 mm).
TEST(SerialEndToEnd, AHeadOffsetSaveKeepsTheCapAndTheFrameOffsetThroughTheRealPort) {
    RealPortRun run;
    auto& controls = forms::get<Form7>();
    auto& offset = forms::get<Form33>();
    EXPECT_EQ(read_back(query_machine_settings, 3), "100");
    platform::dispatch([&] { offset.show(); });
    offset.Text1.set_text("2");
    platform::dispatch([&] { offset.Command1.click(); });
    EXPECT_EQ(read_back(query_version, 4), "580") << "the frame offset the calibration set";
    open_controls();
    ASSERT_TRUE(controls.visible());
    controls.Text2.set_text("150");
    platform::dispatch([&] { controls.Command1.click(); });
    EXPECT_EQ(read_back(query_machine_settings, 3), "100");
    EXPECT_EQ(read_back(query_version, 4), "580");
    platform::dispatch([&] { offset.show(); });
    EXPECT_EQ(offset.Text1.text(), "2") << "the offset dialog reopens on it";
    offset.unload();
    open_controls();
    EXPECT_EQ(controls.Text2.text(), "150");
    EXPECT_NE(run.emulator->what_it_received().find(";!e;!t150;!X0;!&6595;"), std::string::npos)
        << run.emulator->what_it_received();
    EXPECT_TRUE(run.host->messages().empty());
}

// Above 50.0 the centre line offset has "!e;" field 2: saved, it reopens as the centre line and
// no head choice overwrites it.
TEST(SerialEndToEnd, TheCentreLineOffsetSurvivesTheHeadChoicesThroughTheRealPort) {
    RealPortRun run(960, {}, "55.3");
    auto& controls = forms::get<Form7>();
    open_controls();
    ASSERT_TRUE(controls.visible());
    controls.Text6.set_text("5");
    platform::dispatch([&] { controls.Command1.click(); });
    open_controls();
    EXPECT_EQ(controls.Text6.text(), "5");
    EXPECT_FALSE(controls.Option17.value());
    platform::dispatch([&] {
        controls.Option7.click();
        controls.Command11.click();
        controls.Command1.click();
    });
    EXPECT_EQ(read_back(query_alignment_settings, 2), "5");
    EXPECT_EQ(run.emulator->what_it_received().find("!@"), std::string::npos);
    EXPECT_TRUE(run.host->messages().empty());
}

namespace {

// A pseudo-terminal for a port, open to every user, for as long as it lives.
struct OpenTerminal {
    int master = -1;
    std::string device;
    OpenTerminal() {
        int slave = -1;
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
        ::close(slave);
        device = name;
        ::chmod(name, 0666);
    }
    ~OpenTerminal() {
        if (master >= 0) ::close(master);
    }
};

// The lock file the port's program left in the shared lock folders, by the name every program gives
// it; "" when none stands.
std::string lock_file_left_for(std::string device) {
    device.erase(0, std::string("/dev/").size());
    std::replace(device.begin(), device.end(), '/', '_');
    for (const char* folder : {"/var/lock", "/run/lock", "/var/tmp", "/tmp"})
        if (const std::string lock = std::string(folder) + "/LCK.." + device; std::filesystem::exists(lock)) return lock;
    return "";
}

// A program of the other user that opens the port and holds it: killed at once, it leaves its lock
// file behind; alive, it goes on holding the port until the end of the test.
class OtherUsersProgram {
public:
    OtherUsersProgram(const std::string& device, bool killed) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            other_users::become(other_users::kWriterUser);
            QSerialPort held(QString::fromStdString(device));
            if (!held.open(QIODevice::ReadWrite)) std::_Exit(1);
            if (killed) ::raise(SIGKILL);
            (void)::write(ready[1], "x", 1);
            ::pause();
            std::_Exit(0);
        }
        ::close(ready[1]);
        char got = 0;
        holds_ = ::read(ready[0], &got, 1) == 1;
        ::close(ready[0]);
        if (!killed) return;
        int status = 0;
        holds_ = ::waitpid(pid_, &status, 0) == pid_ && WIFSIGNALED(status);
        pid_ = -1;
    }
    ~OtherUsersProgram() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    OtherUsersProgram(const OtherUsersProgram&) = delete;
    OtherUsersProgram& operator=(const OtherUsersProgram&) = delete;
    // Whether it opened the port (and, killed, died holding it).
    bool opened() const { return holds_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    bool holds_ = false;
};

// The first box the operator sees when "Plotter Controls" reads the firmware through COM1 on the
// device, the program running under its own user on the screen.
void expect_first_box(const std::string& device, const std::string& expected) {
    other_users::as_program_user([&] {
        const auto root = std::filesystem::temp_directory_path() / ("marlo_locked_port_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "c");
        ::setenv("MARLO_COM1", device.c_str(), 1);
        platform::files::set_root(root);
        platform::files::set_current_directory("C:\\marlo\\");
        platform::files::install_files(std::filesystem::path(MARLO_SOURCE_DIR) / "lang", "C:\\marlo");
        write_settings();
        auto qt_host = std::make_unique<gui::QtHost>();
        gui::QtHost& host = *qt_host;
        platform::Runtime runtime(std::move(qt_host), std::make_unique<platform::RealClock>());
        gui::install_serial_ports();
        std::vector<std::string> shown;
        QTimer boxes;
        QObject::connect(&boxes, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown.push_back(box->text().toStdString());
                box->accept();
            }
        });
        boxes.start(50);
        gui::run_handler([] { forms::get<Form1>().load(); });
        auto* controls = qobject_cast<QAbstractButton*>(host.window_of(forms::get<Form1>())->widget_of("Command6"));
        ASSERT_NE(controls, nullptr);
        controls->click();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), expected);
        std::filesystem::remove_all(root);
    });
}

}  // namespace

// A port that another user's program holds, or held when it was killed: its lock file stands in the
// shared lock folder, where the program's user may not remove it. The box on the operator's screen
// says that the port is locked and by which file, not that the user lacks the dialout group.
TEST(SerialEndToEnd, APortLockedByAnotherUsersProgramIsShownWithItsLockFile) {
    REQUIRE_OTHER_USERS();
    app();
    const passwd* account = ::getpwuid(other_users::kWriterUser);
    const std::string user = account ? account->pw_name : std::to_string(other_users::kWriterUser);
    for (bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed holding the port" : "holding the port");
        const OpenTerminal port;
        ASSERT_FALSE(port.device.empty());
        // A lock file that an earlier program killed on a terminal of this number left.
        while (!lock_file_left_for(port.device).empty()) std::filesystem::remove(lock_file_left_for(port.device));
        const OtherUsersProgram other(port.device, killed);
        ASSERT_TRUE(other.opened()) << "the other user's program did not open the port";
        const std::string lock = lock_file_left_for(port.device);
        ASSERT_FALSE(lock.empty()) << "no lock file for " << port.device;
        const std::string locked = "open com  1 error\n" + port.device + ": the port is locked by " + lock;
        expect_first_box(port.device, killed ? locked + ", left by a program of user " + user +
                                                   " that has ended; only that user or an administrator can remove it"
                                             : locked + ", which process " + std::to_string(other.pid()) +
                                                   " of user " + user + " holds");
        std::filesystem::remove(lock);
    }
}
