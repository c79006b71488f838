// The Vizor window's canvas in the Qt front end: a known file drawn in the real window, read back
// by a few pixels; the canvas follows its size and repaints from what was recorded.
#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <fstream>
#include <QPainter>
#include <unistd.h>

#include "core/form1.h"
#include "gui/form_window.h"
#include "gui/qt_host.h"
#include "gui/surface_widget.h"
#include "gui/test_app.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/scripted_host.h"
#include "support/start_up.h"
#include "viewer/form13.h"
#include "viewer/form8.h"

namespace {

// Sets up a run with its own file root, a settings file and a Runtime around the Qt host, so that
// show() can open the Vizor window on a file from the plot folder.
struct CanvasRun {
    // The process id keeps the file roots of test programs running at the same time apart.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("marlo_canvas_" + std::to_string(::getpid()));
    // A raw pointer kept before the host is moved into the runtime; it stays valid only while
    // runtime lives.
    gui::QtHost* host;
    std::unique_ptr<platform::Runtime> runtime;
    CanvasRun() {
        // The Qt application must exist before the runtime or any window is made.
        app();
        platform::files::set_root(root);
        platform::files::set_current_directory("C:\\marlo\\");
        platform::files::install_files(std::filesystem::path(MARLO_SOURCE_DIR) / "lang", "C:\\marlo");
        platform::files::make_folders("C:\\marlo_plot_files");
        // A pen-down line from (4000,4000) to (8000,4000) in plotter units, which the first test
        // reads back as black pixels.
        platform::files::write_text_atomic("C:\\marlo_plot_files\\line.plt", "IN;SP1;PU4000,4000;PD8000,4000;PU0,0;");
        // The plot folder named here is the one line.plt was written to, so the queue window finds
        // the file there.
        write_settings_file([](Settings& s) {
            s.plotter1_port = 99;
            s.plotter_model = 1;
            s.frame_width = 1000;
            s.frame_length = 1600;
            s.plot_folder = "C:\\marlo_plot_files";
        });
        auto h = std::make_unique<gui::QtHost>();
        host = h.get();
        runtime = std::make_unique<platform::Runtime>(std::move(h), std::make_unique<platform::RealClock>());
    }
    ~CanvasRun() {
        // The body runs before members are destroyed, so without this reset the runtime would
        // outlive the files removed below it.
        runtime.reset();
        std::filesystem::remove_all(root);
    }
    // The file shown with the queue window's "Show File's": the Vizor's window.
    gui::FormWindow* show(const std::string& file) {
        auto& queue = forms::get<Form8>();
        // The main form is loaded first; each step runs through gui::run_handler.
        gui::run_handler([&] { forms::get<Form1>().load(); });
        gui::run_handler([&] {
            queue.load();
            queue.List1.AddItem(file);
            queue.Command2.click();
        });
        // Null when no Vizor window came up; callers assert on it.
        return host->window_of(forms::get<Form13>());
    }
};

// The point must lie inside the image.
QColor at(const QImage& img, int x, int y) { return QColor(img.pixel(x, y)); }

TEST(VizorCanvas, AFileDrawnInTheWindowShowsItsBorderAndItsLine) {
    CanvasRun run;
    auto& viewer = forms::get<Form13>();
    gui::FormWindow* w = run.show("line.plt");
    ASSERT_NE(w, nullptr);
    QWidget* canvas = w->widget_of("Picture1");
    ASSERT_NE(canvas, nullptr);
    canvas->resize(920, 600);  // 15000 by 9000 window units, the canvas beginning at 1200
    EXPECT_EQ(viewer.Picture1.client_width_px(), 920);
    // The scale follows the canvas height: 600 pixels is 9000 units, less 450, over 64000.
    EXPECT_DOUBLE_EQ(viewer.show_scale, 8550 / 64000.0);

    QImage img(920, 600, QImage::Format_RGB32);
    canvas->render(&img);
    const QColor yellow(255, 255, 0), black(0, 0, 0), blue(0, 0, 255), grey(150, 150, 150);
    EXPECT_EQ(at(img, 200, 570), yellow) << "the border's lower edge";
    EXPECT_EQ(at(img, 359, 300), yellow) << "its right edge";
    EXPECT_EQ(at(img, 3, 300), blue) << "the start line";
    // The line is one pixel thick: the pixel six rows below it is background grey.
    EXPECT_EQ(at(img, 55, 534), black) << "the pen line, 4000 units up";
    EXPECT_EQ(at(img, 55, 540), grey);
    EXPECT_EQ(at(img, 600, 300), grey) << "beyond the border";

    // Larger: the frame is fitted again and drawn at the new size.
    canvas->resize(1840, 1200);
    // At 1200 pixels high, 18000 units less 450 gives the new scale.
    EXPECT_DOUBLE_EQ(viewer.show_scale, (18000 - 450) / 64000.0);
    QImage big(1840, 1200, QImage::Format_RGB32);
    canvas->render(&big);
    EXPECT_EQ(at(big, 400, 1170), yellow);
    EXPECT_EQ(at(big, 600, 300), grey);
}

TEST(VizorCanvas, ChainsOfTinyLinesPaintAsTheirPixels) {
    app();
    struct Canvas : platform::Form {
        platform::DrawingSurface Picture1{this, "Picture1"};
        Canvas() : Form("Canvas", "Canvas") {}
    };
    auto host = std::make_unique<platform::ScriptedHost>();
    // A scripted host on a virtual clock: no real window; the surface only records drawing
    // operations.
    platform::Runtime runtime(std::move(host), std::make_unique<platform::VirtualClock>());
    auto& c = forms::get<Canvas>();
    c.load();
    // The client size matches the image below, so one unit is one pixel.
    c.Picture1.set_client_size(40, 10);
    // A chain of steps a tenth of a pixel long from (5.05, 5.5) to (15.05, 5.5), then one lone line
    // inside a single pixel.
    c.Picture1.set_current(5.05, 5.5);
    // The 100 steps of 0.1 each land within a pixel, yet the chain must still paint every pixel it
    // crosses.
    for (int i = 1; i <= 100; ++i) c.Picture1.line_to(5.05 + i * 0.1, 5.5, 0);
    c.Picture1.line(30.2, 2.5, 30.4, 2.6, 0);
    QImage img(40, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Replays every recorded operation, from index 0 to the end, onto the painter.
    gui::paint_ops(p, c.Picture1, 0, c.Picture1.ops().size());
    p.end();
    for (int x = 6; x < 15; ++x) EXPECT_EQ(at(img, x, 5), QColor(0, 0, 0)) << x;
    // Pixel 17 lies past the chain's end at 15.05 and stays white.
    EXPECT_EQ(at(img, 17, 5), QColor(255, 255, 255));
    EXPECT_EQ(at(img, 30, 2), QColor(0, 0, 0)) << "a line within one pixel still shows";
}

// The canvas takes the form's pointer: the zoom pointer drawn in find.ico, the standard shapes, and
// the standard arrow for an icon it cannot read.
TEST(VizorCanvas, PointerShapesAndTheZoomIcon) {
    app();
    struct Canvas : platform::Form {
        platform::DrawingSurface Picture1{this, "Picture1"};
        Canvas() : Form("Canvas", "Canvas") {}
    };
    platform::Runtime runtime(std::make_unique<platform::ScriptedHost>(), std::make_unique<platform::VirtualClock>());
    auto& c = forms::get<Canvas>();
    c.load();
    gui::SurfaceWidget widget;
    widget.bind(c.Picture1);
    // The icon is read whole, in binary, straight into the string passed to set_mouse_icon.
    std::ifstream in(std::filesystem::path(MARLO_SOURCE_DIR) / "data" / "find.ico", std::ios::binary);
    c.Picture1.set_mouse_icon(std::string(std::istreambuf_iterator<char>(in), {}));
    // vbCustom selects the icon just set; sync_pointer copies the form's choice to the widget
    // cursor.
    c.Picture1.set_mouse_pointer(platform::vbCustom);
    widget.sync_pointer();
    EXPECT_EQ(widget.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(widget.cursor().pixmap().size(), QSize(32, 32));
    for (auto [pointer, shape] : {std::pair{platform::vbCrosshair, Qt::CrossCursor}, {platform::vbSizeAll, Qt::SizeAllCursor},
                                  {platform::vbDefault, Qt::ArrowCursor}}) {
        c.Picture1.set_mouse_pointer(pointer);
        widget.sync_pointer();
        EXPECT_EQ(widget.cursor().shape(), shape) << pointer;
    }
    // Unreadable icon bytes fall back to the standard arrow.
    c.Picture1.set_mouse_icon("not an icon");
    c.Picture1.set_mouse_pointer(platform::vbCustom);
    widget.sync_pointer();
    EXPECT_EQ(widget.cursor().shape(), Qt::ArrowCursor);
}

}  // namespace

// A marker reaching below zero is said in the real window under its size, whole and readable, and
// beside nothing else.
TEST(VizorCanvas, AMarkerBelowZeroIsSaidUnderItsSize) {
    CanvasRun run;
    // Both markers reach below zero; the expected millimetres are these depths over 40: 82240
    // gives 2056, 41160 gives 1029.
    platform::files::write_text_atomic("C:\\marlo_plot_files\\left.plt",
                                       "IN;SP1;PU-82240,4000;PD8000,4000;PU0,-41160;PD0,0;PU0,0;");
    gui::FormWindow* w = run.show("left.plt");
    ASSERT_NE(w, nullptr);
    auto* note = qobject_cast<QLabel*>(w->widget_of("Label36"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text().toStdString(),
              "Marker reaches below zero by 2056 mm in X and 1029 mm in Y: it is cut off the paper unless Move Origin "
              "shifts it");
    EXPECT_TRUE(note->isVisible());
    // A wrapped label shorter than heightForWidth would clip its last lines.
    EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "the whole note can be read";
    // A rectangle in window coordinates, shadowing the pixel helper, so every widget is compared
    // in one coordinate system.
    const QRect at(note->mapTo(w, QPoint(0, 0)), note->size());
    for (const char* other : {"Frame8", "Frame2", "Command9"}) {
        QWidget* o = w->widget_of(other);
        ASSERT_NE(o, nullptr) << other;
        // Each named widget must exist and must not overlap the note.
        EXPECT_FALSE(at.intersects(QRect(o->mapTo(w, QPoint(0, 0)), o->size()))) << other;
    }
}
