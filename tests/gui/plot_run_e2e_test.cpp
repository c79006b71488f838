// The plot run end to end as the operator meets it: the program's own windows in Qt, two demo files
// queued, the Vizor window's "Plot" and the plot choice clicked, and the streams going through the
// real serial port to marlo-emulator on a pseudo-terminal, as scripts/run.sh serves it.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/form1.h"
#include "core/sender.h"
#include "gui/emulator_process.h"
#include "gui/form_window.h"
#include "gui/qt_host.h"
#include "gui/qt_serial.h"
#include "gui/test_app.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotfiles/writer.h"
#include "support/start_up.h"
#include "viewer/form13.h"
#include "viewer/form18.h"
#include "viewer/form8.h"
#include "viewer/plot_run.h"

namespace {

struct WindowRun {
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("marlo_run_e2e_" + std::to_string(::getpid()));
    std::unique_ptr<Emulator> plotter;
    gui::QtHost* host = nullptr;
    std::unique_ptr<platform::Runtime> runtime;
    QTimer prompt_watch;
    std::vector<std::string> prompts;  // message boxes nobody expected, closed so that nothing hangs
    std::vector<std::string> streams_made;
    uint64_t last_serial = 0;

    WindowRun() {
        app();
        std::filesystem::create_directories(root / "c");
        plotter = std::make_unique<Emulator>(
            root, QStringList{"--com", "1", "--model", "4", "--firmware", "52.1", "--baud", "38400"}, 1);
        EXPECT_FALSE(plotter->path.empty()) << "marlo-emulator printed no path";
        ::setenv("MARLO_COM1", plotter->path.c_str(), 1);
        platform::files::set_root(root);
        platform::files::set_current_directory("C:\\marlo\\");
        for (const char* folder : {"lang", "data"})
            platform::files::install_files(std::filesystem::path(MARLO_SOURCE_DIR) / folder, "C:\\marlo");
        write_settings_file([](Settings& s) {
            s.plotter_model = 4;
            s.plotter1_port = 1;
            s.baud_div10 = 3840;  // 38400 baud: the demo files take seconds, not a minute
            s.usb_connection = 0;
            s.plot_folder = "C:\\marlo";
        });
        auto h = std::make_unique<gui::QtHost>();
        host = h.get();
        runtime = std::make_unique<platform::Runtime>(std::move(h), std::make_unique<platform::RealClock>());
        gui::install_serial_ports();
        QObject::connect(&prompt_watch, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                prompts.push_back(box->text().toStdString());
                box->accept();
            }
        });
        prompt_watch.start(50);
        gui::run_handler([] { forms::get<Form1>().load(); });
    }
    ~WindowRun() {
        prompt_watch.stop();
        runtime.reset();
        platform::release_single_instance();
        plotter.reset();
        ::unsetenv("MARLO_COM1");
        std::filesystem::remove_all(root);
    }
    QPushButton* button(platform::Form& form, const char* name) {
        gui::FormWindow* w = host->window_of(form);
        return w ? qobject_cast<QPushButton*>(w->widget_of(name)) : nullptr;
    }
    // The program's event loop, with each plot stream kept as the writer made it.
    bool serve_until(const std::function<bool()>& done, int max_ms) {
        for (int waited = 0; waited < max_ms; ++waited) {
            if (done()) return true;
            QCoreApplication::processEvents();
            gui::run_handler([] {
                platform::serve_port_events();
                platform::rt().timers().fire_due();
            });
            const plotfiles::Writer& w = plotfiles::writer();
            if (w.plot_serial != last_serial) {
                last_serial = w.plot_serial;
                streams_made.push_back(w.stream());
            }
            ::usleep(1000);
        }
        return done();
    }
};

TEST(PlotRunEndToEnd, TwoQueuedDemoFilesReachTheEmulatedPlotterThroughTheWindows) {
    WindowRun run;
    Form1& main = forms::get<Form1>();
    Form8& queue = forms::get<Form8>();
    Form13& viewer = forms::get<Form13>();
    ASSERT_NE(run.button(main, "Command4"), nullptr);
    run.button(main, "Command4")->click();  // "Vizor": the queue window with the viewer behind it
    ASSERT_TRUE(queue.visible());
    gui::run_handler([&] {
        queue.List1.AddItem("ka1850.p20");
        queue.List1.AddItem("kemto.p00");
    });
    run.button(queue, "Command2")->click();  // "Show File's"
    ASSERT_TRUE(viewer.visible());
    run.button(viewer, "Command6")->click();  // "Plot"
    ASSERT_TRUE(forms::get<Form18>().visible());
    run.button(forms::get<Form18>(), "Command3")->click();  // "All Files in Queue"

    ASSERT_TRUE(run.serve_until([] { return !viewer::plot_run_busy(); }, 120000));
    ASSERT_EQ(run.streams_made.size(), 2u);
    const size_t total = run.streams_made[0].size() + run.streams_made[1].size();
    std::string got;
    ASSERT_TRUE(run.serve_until([&] { return (got = run.plotter->what_it_received()).size() > total + 30; }, 10000));
    // Each stream is announced by its own name and the marker length the viewer showed for it.
    auto length_after = [&got](size_t from) {
        const size_t ml = got.find("ML", from);
        return ml == std::string::npos ? std::string() : got.substr(ml + 2, got.find(';', ml) - ml - 2);
    };
    const std::string first = length_after(0), second = length_after(got.find("LDkemto\x03"));
    EXPECT_TRUE(platform::is_plain_number(first) && platform::is_plain_number(second)) << first << " " << second;
    const std::string want = ";!O;LDka1850\x03ML" + first + ";" + run.streams_made[0] + "LDkemto\x03ML" + second +
                             ";" + run.streams_made[1];
    EXPECT_TRUE(got == want) << "both streams arrive whole and in order";
    EXPECT_TRUE(run.prompts.empty()) << run.prompts.front();
    EXPECT_FALSE(main.MSComm1.PortOpen());
}

}  // namespace
