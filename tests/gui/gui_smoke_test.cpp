/*
 * Smoke tests that drive the program's forms through their real Qt windows. Each test builds a
 * GuiRun, which sets up the application, points the platform file layer at a per-process temporary
 * folder holding the program folder and a settings file, and creates a Runtime over a QtHost.
 * Tests show or load forms inside gui::run_handler and find each form's window with
 * host->window_of. They reach controls by their form names through widget_of, then click the
 * widgets or change the form model. The checks confirm that changes travel both ways between the
 * model and the Qt widgets, and that they reach settings, drawing operations, rendered pixels and
 * text views.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "calibration/form23.h"
#include "calibration/form47.h"
#include "calibration/form48.h"
#include "calibration/form52.h"
#include "core/config_file.h"
#include "core/form1.h"
#include "core/form2.h"
#include "support/start_up.h"
#include "core/form3.h"
#include "core/form43.h"
#include "core/reports.h"
#include "gui/form_window.h"
#include "scanner/form21.h"
#include "scanner/form22.h"
#include "scanner/form24.h"
#include "scanner/form27.h"
#include "scanner/form29.h"
#include "scanner/form30.h"
#include "scanner/form32.h"
#include "scanner/form36.h"
#include "scanner/form37.h"
#include "scanner/scan.h"
#include "gui/qt_host.h"
#include "gui/test_app.h"
#include "platform/drawing.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "plotfiles/form42.h"
#include "plotfiles/form44.h"
#include "plotfiles/form58.h"
#include "plotfiles/form15.h"
#include "plotfiles/form17.h"

namespace {

struct GuiRun {
    // The process id keeps concurrently running test processes apart, while every GuiRun in one
    // process reuses the same folder, which the destructor removes.
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("marlo_gui_" + std::to_string(::getpid()));
    gui::QtHost* host;
    std::unique_ptr<platform::Runtime> runtime;
    GuiRun() {
        // Called before any Qt window or host exists.
        app();
        platform::files::set_root(root);
        platform::files::set_current_directory("C:\\marlo\\");
        lay_out_earlier_installation();
        auto h = std::make_unique<gui::QtHost>();
        // The raw pointer is taken before h is moved into the Runtime, which then owns the host,
        // so host is valid only while runtime lives.
        host = h.get();
        runtime = std::make_unique<platform::Runtime>(std::move(h), std::make_unique<platform::RealClock>());
    }
    // The program folder and a settings file, so that start-up asks the operator nothing.
    static void lay_out_earlier_installation() {
        platform::files::install_files(std::filesystem::path(MARLO_SOURCE_DIR) / "lang", "C:\\marlo");
        write_settings_file([](Settings& s) { s.plotter1_port = 99; });  // to a file: the dialogs open no port
    }
    ~GuiRun() {
        // The runtime, and with it the host and its windows, goes before the folder its files live
        // in.
        runtime.reset();
        std::filesystem::remove_all(root);
    }
};

}  // namespace

TEST(GuiSmoke, MainWindowRendersItsCaptionsAndExitEndsTheProgram) {
    GuiRun run;
    auto& f = forms::get<Form1>();
    gui::run_handler([&] { f.show(); });
    gui::FormWindow* w = run.host->window_of(f);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Halvard Systems");
    // Label6 carries the version text shown on the main window.
    EXPECT_EQ(static_cast<QLabel*>(w->widget_of("Label6"))->text(), "10.0.58");
    auto* exit_button = static_cast<QPushButton*>(w->widget_of("Command5"));
    EXPECT_EQ(exit_button->text(), "Exit ");
    QStringList menus;
    for (QAction* a : w->menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"File", "Settings", "Plotter ", "Firmware", "Demo's", "Info"}));

    // A caption set on the form model reaches the Qt label at once, without going through
    // run_handler.
    f.Label3.set_caption("Calibrazione e Controllo");
    EXPECT_EQ(static_cast<QLabel*>(w->widget_of("Label3"))->text(), "Calibrazione e Controllo");

    // Clicking the Qt button runs the form's Exit handler, which ends the runtime.
    exit_button->click();
    EXPECT_TRUE(run.runtime->ended());
}

TEST(GuiSmoke, OptionClickReachesTheModelAndItsGroup) {
    GuiRun run;
    auto& f = forms::get<Form1>();
    gui::run_handler([&] { f.show(); });
    gui::FormWindow* w = run.host->window_of(f);
    // Option2 and Option4 share a group, so checking Option4 clears Option2 both in the model and
    // in its radio button.
    static_cast<QRadioButton*>(w->widget_of("Option2"))->click();
    EXPECT_TRUE(f.Option2.value());
    static_cast<QRadioButton*>(w->widget_of("Option4"))->click();
    EXPECT_FALSE(f.Option2.value());
    EXPECT_FALSE(static_cast<QRadioButton*>(w->widget_of("Option2"))->isChecked());
}

TEST(GuiSmoke, DrawingSurfacePaints) {
    struct Canvas : platform::Form {
        platform::DrawingSurface Picture1{this, "Picture1"};
        Canvas() : Form("Canvas", "Canvas") { hints.fill_surface = true; }
    };
    GuiRun run;
    auto& c = forms::get<Canvas>();
    gui::run_handler([&] { c.show(); });
    QWidget* surface = run.host->window_of(c)->widget_of("Picture1");
    // The widget and the drawing's client size are both 100 by 100, so the scale maps 0..10 onto
    // 0..100 px: the line at y = 5 lands on row 50, which makes pixel (50, 50) red while (50, 20)
    // keeps the white background.
    surface->resize(100, 100);
    c.Picture1.set_client_size(100, 100);
    c.Picture1.set_scale(0, 0, 10, 10);
    c.Picture1.line(0, 5, 10, 5, platform::RGB(255, 0, 0));
    QImage img(100, 100, QImage::Format_RGB32);
    surface->render(&img);
    EXPECT_EQ(QColor(img.pixel(50, 50)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(img.pixel(50, 20)), QColor(255, 255, 255));
}

TEST(GuiSmoke, PortAndModelDialogsKeepTheirValuesAndFrames) {
    GuiRun run;
    auto& main = forms::get<Form1>();
    // The main form is loaded first, so the port dialog opened by Setport starts from the settings
    // file.
    gui::run_handler([&] { main.load(); });
    gui::run_handler([&] { main.Setport.click(); });
    auto& port_dialog = forms::get<form2>();
    gui::FormWindow* w = run.host->window_of(port_dialog);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Serial Port");
    auto* combo2 = static_cast<QComboBox*>(w->widget_of("Combo2"));
    EXPECT_EQ(combo2->count(), 21);
    // Text typed into the Qt combo box reaches the model's Combo2.
    combo2->setEditText("7");
    EXPECT_EQ(port_dialog.Combo2.text(), "7");
    // Combo1 still shows port 99 from the settings file.
    EXPECT_EQ(port_dialog.Combo1.text(), "99");  // filling the list keeps the typed text
    EXPECT_FALSE(w->widget_of("Frame4")->isVisibleTo(w));

    gui::run_handler([&] { main.model.click(); });
    auto& model_dialog = forms::get<Form3>();
    gui::FormWindow* m = run.host->window_of(model_dialog);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->widget_of("Frame1")->isVisibleTo(m));
    // Choosing Option5 writes model 5 to the settings and makes Frame1 visible.
    static_cast<QRadioButton*>(m->widget_of("Option5"))->click();
    EXPECT_EQ(cfg().plotter_model, 5);
    EXPECT_TRUE(m->widget_of("Frame1")->isVisibleTo(m));
}

TEST(GuiSmoke, SettingsReportOpensInATextWindowOfTheProgram) {
    GuiRun run;
    auto& main = forms::get<Form1>();
    gui::run_handler([&] { main.load(); });
    gui::run_handler([&] { main.Show_all_marlo.click(); });
    // host_path maps the program's path to the real file, which is the key text_view_of uses to
    // find the open view.
    std::string report = platform::files::host_path(kSettingsReportFile).string();
    QPlainTextEdit* view = run.host->text_view_of(report);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_EQ(view->windowTitle(), "marlo_config.doc");
    // The port 99 from the settings file is reported as Write To File.
    EXPECT_TRUE(view->toPlainText().contains("\nPort = Write To File\n"));

    // Code page 1252 text, as the program writes it.
    platform::files::write_text_atomic("C:\\marlo_config\\log.doc", "Fran\u00e7ais\r\n");
    std::string log = platform::files::host_path("C:\\marlo_config\\log.doc").string();
    EXPECT_TRUE(run.host->open_text_file(log));
    // The CR LF ending comes back as a single newline, and the accented letter comes back as the
    // same character.
    EXPECT_EQ(run.host->text_view_of(log)->toPlainText(), QString::fromUtf8("Fran\u00e7ais\n"));
    // A file that does not exist opens no view and returns false.
    EXPECT_FALSE(run.host->open_text_file(log + ".missing"));
}

TEST(GuiSmoke, EndingWithAWindowStillOpenFreesTheWindowsBeforeTheirForms) {
    GuiRun run;
    auto& main = forms::get<Form1>();
    gui::run_handler([&] { main.load(); });
    gui::run_handler([&] { main.Setport.click(); });
    gui::run_handler([&] { forms::get<form2>().Command6.click(); });  // "USB Info"
    ASSERT_NE(run.host->window_of(forms::get<Form43>()), nullptr);
    // Exit is clicked while the Form43 window is still open.
    gui::run_handler([&] { main.Command5.click(); });
    EXPECT_TRUE(run.runtime->ended());
    run.runtime.reset();  // under the address sanitizer: nothing writes into a freed form
}

TEST(GuiSmoke, CalibrateButtonOpensTheCalibrationMenuAndTheCodeDialogRenders) {
    GuiRun run;
    auto& main = forms::get<Form1>();
    gui::run_handler([&] { main.load(); });
    // The click goes straight to the Qt button, outside run_handler.
    static_cast<QPushButton*>(run.host->window_of(main)->widget_of("Command9"))->click();
    auto& menu = forms::get<Form23>();
    gui::FormWindow* m = run.host->window_of(menu);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->windowTitle(), "Plotter Calibration");
    EXPECT_EQ(static_cast<QPushButton*>(m->widget_of("Command1"))->text(), "Plot Calibration Rectangle");
    // Command8 starts hidden in the calibration menu.
    EXPECT_FALSE(m->widget_of("Command8")->isVisibleTo(m));
    // Command9 of the menu opens Form52, whose Frame1 starts hidden.
    static_cast<QPushButton*>(m->widget_of("Command9"))->click();
    gui::FormWindow* code = run.host->window_of(forms::get<Form52>());
    ASSERT_NE(code, nullptr);
    EXPECT_FALSE(code->widget_of("Frame1")->isVisibleTo(code));
}

TEST(GuiSmoke, TextHeightDialogRendersAndItsOptionsEnableTheEntry) {
    GuiRun run;
    gui::run_handler([] { forms::get<Form1>().load(); });
    auto& dialog = forms::get<Form17>();
    gui::run_handler([&] { dialog.show(); });
    gui::FormWindow* w = run.host->window_of(dialog);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Text Height");
    auto* entry = static_cast<QLineEdit*>(w->widget_of("Text1"));
    // The entry starts disabled at 0; choosing Option1 fills in 6 and enables it.
    EXPECT_EQ(entry->text(), "0");
    EXPECT_FALSE(entry->isEnabled());
    static_cast<QRadioButton*>(w->widget_of("Option1"))->click();
    EXPECT_EQ(entry->text(), "6");
    EXPECT_TRUE(entry->isEnabled());
}

TEST(GuiSmoke, ProcessingDialogsRenderAndTheirControlsReachTheirHandlers) {
    GuiRun run;
    auto& main = forms::get<Form1>();
    gui::run_handler([&] { main.load(); });

    auto& split = forms::get<Form44>();
    gui::run_handler([&] { split.show(); });
    gui::FormWindow* s = run.host->window_of(split);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), "Split Marker");
    EXPECT_EQ(static_cast<QCheckBox*>(s->widget_of("Check1"))->text(), "Split On");
    // Text1 stays disabled until Check1 is ticked, and ticking it also sets split_marker to 1 in
    // the settings.
    EXPECT_FALSE(s->widget_of("Text1")->isEnabled());
    static_cast<QCheckBox*>(s->widget_of("Check1"))->click();
    EXPECT_EQ(cfg().split_marker, 1);
    EXPECT_TRUE(s->widget_of("Text1")->isEnabled());

    auto& options = forms::get<Form42>();
    gui::run_handler([&] { options.show(); });
    gui::FormWindow* o = run.host->window_of(options);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->windowTitle(), "Plot Options");
    // Command6 of the plot options opens the Form58 window.
    static_cast<QPushButton*>(o->widget_of("Command6"))->click();
    gui::FormWindow* h = run.host->window_of(forms::get<Form58>());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->windowTitle(), "Hysteresis");
    EXPECT_EQ(static_cast<QGroupBox*>(h->widget_of("Frame1"))->title(), "Add Wiggle");
}

TEST(GuiSmoke, SensorSettingsRenderAndTheSheetOptionReachesItsHandler) {
    GuiRun run;
    gui::run_handler([] { forms::get<Form1>().load(); });
    auto& sensor = forms::get<Form47>();
    gui::run_handler([&] { sensor.show(); });
    gui::FormWindow* w = run.host->window_of(sensor);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Scan settings");
    EXPECT_EQ(static_cast<QCheckBox*>(w->widget_of("Check1"))->text(), "Use Sensor ");
    // Text15 starts hidden and Command7 visible.
    EXPECT_FALSE(w->widget_of("Text15")->isVisibleTo(w));
    EXPECT_TRUE(w->widget_of("Command7")->isVisibleTo(w));
    // The sheet option reaches the main form's sheet_size: Option2 gives 2.
    static_cast<QRadioButton*>(w->widget_of("Option2"))->click();
    EXPECT_EQ(forms::get<Form1>().sheet_size, 2);
    gui::run_handler([] { forms::get<Form48>().show(); });
    gui::FormWindow* k = run.host->window_of(forms::get<Form48>());
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->windowTitle(), "Calibrate Knife/Sensor");
}

TEST(GuiSmoke, ScannerWindowsRenderAndTheScanWindowDrawsAndMeasures) {
    GuiRun run;
    gui::run_handler([] { forms::get<Form1>().load(); });
    for (platform::Form* f : std::initializer_list<platform::Form*>{
             &forms::get<Form21>(), &forms::get<Form22>(), &forms::get<Form24>(), &forms::get<Form27>(),
             &forms::get<Form29>(), &forms::get<Form30>(), &forms::get<Form36>(), &forms::get<Form37>()}) {
        gui::run_handler([&] { f->show(); });
        gui::FormWindow* w = run.host->window_of(*f);
        // The form's name is added to the failure message, so a failing form can be identified.
        ASSERT_NE(w, nullptr) << f->name();
        // The caption may carry surrounding spaces that the window title does not have, hence the
        // trim.
        EXPECT_EQ(w->windowTitle(), QString::fromStdString(f->caption()).trimmed());
    }
    auto& scan = forms::get<Form32>();
    // scan.tmp holds three records, and Text3 is expected to show 3 once show_last_scan has run.
    platform::files::write_bytes_atomic("C:\\marlo\\scan.tmp", "1,0,0\r\n1,4000,0\r\n1,4000,4000\r\n");
    gui::run_handler([&] { scan.show(); });
    gui::FormWindow* w = run.host->window_of(scan);
    QStringList menus;
    for (QAction* a : w->menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"File", "Settings", "Scan", "Main"}));
    gui::run_handler([&] { scan.show_last_scan.click(); });
    EXPECT_EQ(static_cast<QLineEdit*>(w->widget_of("Text3"))->text(), "3");
    // Command1 switches the scan window into measuring, which sets measure_flag to 1.
    static_cast<QPushButton*>(w->widget_of("Command1"))->click();
    EXPECT_EQ(scan.measure_flag, 1);
}

// The first card of a run is drawn at the size the scan window has once it is on screen, not at
// the size its drawing had before the window was ever shown.
TEST(GuiSmoke, TheFirstScanIsDrawnAtTheSizeTheScanWindowIsShownAt) {
    GuiRun run;
    gui::run_handler([] { forms::get<Form1>().load(); });
    platform::files::write_bytes_atomic("C:\\marlo\\scan.tmp", "1,0,0\r\n1,4000,0\r\n1,4000,4000\r\n5,0,0\r\n");
    auto& scan = forms::get<Form32>();
    // The scan form has not been loaded yet, so the first card is drawn before its window has ever
    // been shown.
    ASSERT_FALSE(scan.loaded());
    gui::run_handler([] {
        // With scan_display set, ending the card brings up the scan window.
        forms::get<Form1>().scan_display = 1;
        end_scan_card();
    });
    // Up to 100 rounds of at most 5 ms each give the window time to appear and take its size.
    for (int i = 0; i < 100; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(scan.visible());
    gui::FormWindow* w = run.host->window_of(scan);
    ASSERT_NE(w, nullptr);
    const QWidget* surface = w->widget_of("Picture1");
    ASSERT_NE(surface, nullptr);
    // The drawing's pixel width must follow the widget on screen.
    EXPECT_EQ(scan.Picture1.client_width_px(), surface->width());
    // The square's far corner, where the surface's size puts it.
    const double scale = std::min(std::round(scan.Picture1.scale_width() - 500) / 4000,
                                  std::round(scan.Picture1.scale_height() - 1500) / 4000);
    double right = 0;
    for (const auto& op : scan.Picture1.ops())
        if (op.kind == platform::DrawOp::Kind::Line && op.color == 0) right = std::max(right, op.x2);
    EXPECT_NEAR(right, 4000 * scale + 50, 1);
}

TEST(GuiSmoke, ToolsDialogRendersItsListsAndItsPunchBoxesExcludeEachOther) {
    GuiRun run;
    gui::run_handler([] { forms::get<Form1>().load(); });
    auto& tools = forms::get<Form15>();
    // fill_tools_dialog also shows the dialog, since its window is expected to exist right after.
    gui::run_handler([&] { tools.fill_tools_dialog(); });
    gui::FormWindow* w = run.host->window_of(tools);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Define Tools");
    EXPECT_EQ(static_cast<QComboBox*>(w->widget_of("Combo3"))->count(), 10);
    EXPECT_EQ(static_cast<QComboBox*>(w->widget_of("Combo1"))->currentText(), "2");
    auto* drill_holes = static_cast<QCheckBox*>(w->widget_of("Check2"));
    // Drill holes (Check2) is ticked first, and ticking Check7 must then untick it while the
    // model's Check7 reads 1.
    drill_holes->click();
    static_cast<QCheckBox*>(w->widget_of("Check7"))->click();
    EXPECT_FALSE(drill_holes->isChecked());
    EXPECT_EQ(tools.Check7.value(), 1);
}
