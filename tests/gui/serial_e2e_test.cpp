// The program's real serial path against marlo-emulator on a pseudo-terminal.
#include <gtest/gtest.h>

#include <QProcess>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/config_file.h"
#include "core/form1.h"
#include "core/settings.h"
#include "gui/qt_serial.h"
#include "gui/test_app.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "platform/scripted_host.h"

namespace {

struct Emulator {
    QProcess process;
    std::filesystem::path received;
    std::string path;

    Emulator(const std::filesystem::path& folder, const char* firmware) : received(folder / "received.bin") {
        process.start(MARLO_EMULATOR, {"--com", "1", "--model", "4", "--firmware", firmware, "--received",
                                       QString::fromStdString(received.string())});
        if (!process.waitForReadyRead(5000)) return;
        std::string line = process.readLine().trimmed().toStdString();
        if (line.rfind("MARLO_COM1=", 0) == 0) path = line.substr(11);
    }
    ~Emulator() {
        process.terminate();
        process.waitForFinished(3000);
    }
    std::string what_it_received() const {
        std::ifstream in(received, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// An Inkora on COM1 over a serial link, as an earlier run left the settings.
void write_settings() {
    Settings s;
    set_new_installation_defaults(s);
    s.plotter_model = 4;
    s.plotter1_port = 1;
    s.baud_div10 = 960;
    s.usb_connection = 0;
    platform::files::make_folders("C:\\marlo_config");
    platform::files::write_bytes_atomic("C:\\marlo_config\\marloc.cfg", platform::files::encode(config_text(s)));
}

}  // namespace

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
            platform::files::set_root(root);
            platform::files::set_current_directory("C:\\marlo\\");
            platform::files::install_missing(std::filesystem::path(MARLO_SOURCE_DIR) / "lang", "C:\\marlo");
            auto host = std::make_unique<platform::ScriptedHost>();
            host->on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
            platform::Runtime runtime(std::move(host), std::make_unique<platform::RealClock>());
            gui::install_serial_ports();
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
