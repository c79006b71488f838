// Drawing a large marker: the generated HP-GL marker of about 2,000,000 pen moves is read once,
// then the Vizor window redraws it several times: the redraw records the drawing on the window's
// canvas, and the painter paints the recording into an offscreen image of 1600 x 1000 pixels, as
// the window does. Reports the median of each step and of the whole redraw.
//
//   draw_marker_bench [--moves N] [--runs N] [--png FILE]
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/config_file.h"
#include "core/settings.h"
#include "gui/surface_widget.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/scripted_host.h"
#include "plotfiles/reader.h"
#include "viewer/display.h"
#include "viewer/form13.h"

namespace fs = std::filesystem;
using bench::Clock;
using bench::median;
using bench::seconds_since;

int main(int argc, char** argv) {
    long moves = 1999000;
    int runs = 7;
    std::string png;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--moves") moves = std::atol(argv[i + 1]);
        if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--png") png = argv[i + 1];
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);

    fs::path root = fs::temp_directory_path() / ("marlo_draw_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "c" / "marlo_plot_files");
    platform::files::set_root(root);
    long pen_moves = 0;
    const std::string path = "C:\\marlo_plot_files\\marker.plt";
    std::ofstream(platform::files::host_path(path), std::ios::binary) << bench::make_marker(moves, pen_moves);

    auto host = std::make_unique<platform::ScriptedHost>();
    host->allow_ok_messages(true);
    platform::Runtime runtime(std::move(host), std::make_unique<platform::RealClock>());
    Settings& s = cfg();
    set_new_installation_defaults(s);
    s.plotter_model = 1;
    s.frame_width = 20000;  // the whole 19 m marker on the canvas: every line is painted
    s.frame_length = 1800;

    auto& reader = plotfiles::reader();
    reader.reset_current_pen();
    reader.reset_reading_for_file();
    reader.read_plot_file(path);
    Form13& viewer = forms::get<Form13>();
    viewer.load();
    viewer.Picture1.set_client_size(1600, 1000);
    viewer.screen_scale();

    std::vector<double> record, paint, whole;
    QImage image(1600, 1000, QImage::Format_RGB32);
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        viewer.Cls();
        viewer::display_plot();
        const double recorded = seconds_since(start);
        const auto paint_start = Clock::now();
        image.fill(gui::to_qcolor(viewer.Picture1.back_color()));
        {
            QPainter p(&image);
            gui::paint_ops(p, viewer.Picture1, 0, viewer.Picture1.ops().size());
        }
        paint.push_back(seconds_since(paint_start));
        record.push_back(recorded);
        whole.push_back(seconds_since(start));
    }
    if (!png.empty()) image.save(QString::fromStdString(png));
    std::printf("marker: %ld pen moves, %d vectors stored, %zu lines recorded\n", pen_moves,
                plotfiles::vector_store().vector_count, viewer.Picture1.ops().size());
    std::printf("redraw of the whole store, median of %d runs: record %.3f s, paint 1600 x 1000 %.3f s, "
                "whole redraw %.3f s (best %.3f s)\n",
                runs, median(record), median(paint), median(whole), *std::min_element(whole.begin(), whole.end()));
    fs::remove_all(root);
    return 0;
}
