// The marlo program: Qt event loop, the program folder laid out under MARLO_ROOT, the main window.
#include <QApplication>
#include <cstdlib>
#include <iostream>

#include "core/form1.h"
#include "gui/qt_host.h"
#include "gui/qt_serial.h"
#include "platform/files.h"
#include "platform/runtime.h"

namespace {
// The program folder holds the language files and the demo plots; they come from the sources.
void lay_out_program_folder() {
    namespace files = platform::files;
    files::set_root(files::default_root());
    const char* folder = std::getenv("MARLO_PROGRAM_FOLDER");
    files::set_current_directory(folder && *folder ? folder : "C:\\marlo\\");
    std::string program = files::current_directory();
    files::install_files(std::filesystem::path(MARLO_SOURCE_DIR) / "lang", program);
    files::install_files(std::filesystem::path(MARLO_SOURCE_DIR) / "data", program);
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);  // the program ends only through its own shut-down
    try {
        lay_out_program_folder();
    } catch (const std::exception& e) {
        std::cerr << "marlo: cannot lay out the program folder under " << platform::files::root() << ": " << e.what()
                  << "\n";
        return 1;
    }
    platform::Runtime runtime(std::make_unique<gui::QtHost>(), std::make_unique<platform::RealClock>());
    gui::install_serial_ports();
    bool started = false;
    // Loading the main window brings the program up; its start-up decides which windows show.
    gui::run_handler([&] {
        forms::get<Form1>().load();
        started = true;
    });
    if (!started || runtime.ended()) return 0;
    return app.exec();
}
