// Which window a window belongs to in the real Qt front end: a dialog stays above the window that
// opened it, a form shown again comes to the front, a modal form is modal over its opener. The
// stacking a window manager makes of it is tried in desktop_test.cpp.
#include <gtest/gtest.h>

#include "emulator/device.h"  // before Qt, whose "emit" would rename its member

#include <QAbstractButton>
#include <QApplication>
#include <QWindow>

#include "calibration/form23.h"
#include "calibration/form52.h"
#include "calibration/form53.h"
#include "core/form1.h"
#include "core/form11.h"
#include "gui/form_window.h"
#include "gui/qt_host.h"
#include "gui/test_app.h"
#include "gui/window_tour.h"
#include "plotfiles/form15.h"
#include "plotter_controls/form39.h"
#include "plotter_controls/form40.h"
#include "plotter_controls/form56.h"
#include "plotter_controls/form65.h"
#include "scanner/form32.h"
#include "scanner/form36.h"
#include "viewer/form13.h"
#include "viewer/form18.h"
#include "viewer/form8.h"

namespace {

void press(gui::FormWindow* w, const char* button) {
    static_cast<QAbstractButton*>(w->widget_of(button))->click();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

QWindow* owner_of(gui::FormWindow* w) { return w->windowHandle() ? w->windowHandle()->transientParent() : nullptr; }

}  // namespace

// Define Tools belongs to the Vizor, Measure to the scan window, and the Progress window to the
// Vizor whose plot choice, closed by then, started the plot. The windows with menus of their own
// belong to none.
TEST(WindowStacking, ADialogBelongsToTheWindowThatOpenedIt) {
    tour::Run run(tour::state_named("pen-plotter"));
    gui::FormWindow* vizor = run.open("Form13").front();
    press(vizor, "Command24");  // "Tools"
    gui::FormWindow* tools = run.host().window_of(forms::get<Form15>());
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(owner_of(tools), vizor->windowHandle());
    EXPECT_EQ(tools->windowType(), Qt::Dialog);

    press(vizor, "Command6");  // "Plot"
    gui::FormWindow* choice = run.host().window_of(forms::get<Form18>());
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(owner_of(choice), vizor->windowHandle());
    press(choice, "Command2");  // "Displayed File Only"
    gui::FormWindow* progress = run.host().window_of(forms::get<form11>());
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(progress->isVisible());
    EXPECT_EQ(owner_of(progress), vizor->windowHandle());

    for (platform::Form* alone : {static_cast<platform::Form*>(&forms::get<Form1>()),
                                  static_cast<platform::Form*>(&forms::get<Form8>()),
                                  static_cast<platform::Form*>(&forms::get<Form13>())}) {
        gui::FormWindow* w = run.host().window_of(*alone);
        ASSERT_NE(w, nullptr) << alone->name();
        EXPECT_EQ(owner_of(w), nullptr) << alone->name();
        EXPECT_EQ(w->windowType(), Qt::Window) << alone->name();
    }
}

// Pressing "Tools" or "Measure" while the dialog is on show, behind another window, brings it to the
// front as the active window.
TEST(WindowStacking, AFormShownAgainComesToTheFront) {
    tour::Run run(tour::state_named("pen-plotter"));
    gui::FormWindow* vizor = run.open("Form13").front();
    press(vizor, "Command24");  // "Tools"
    gui::FormWindow* tools = run.host().window_of(forms::get<Form15>());
    ASSERT_NE(tools, nullptr);
    gui::FormWindow* main = run.host().window_of(forms::get<Form1>());
    main->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), main);
    press(vizor, "Command24");
    EXPECT_EQ(QApplication::activeWindow(), tools);

    gui::FormWindow* scan = run.open("Form32").front();
    ASSERT_EQ(&scan->form(), &forms::get<Form32>());
    press(scan, "Command1");  // "Measure"
    gui::FormWindow* measure = run.host().window_of(forms::get<Form36>());
    ASSERT_NE(measure, nullptr);
    EXPECT_EQ(owner_of(measure), scan->windowHandle());
    main->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), main);
    press(scan, "Command1");
    EXPECT_EQ(QApplication::activeWindow(), measure);
}

// A window shown by a dialog as the dialog closes belongs to that dialog's own owner: Controls shown
// again by the blade dialog's Save/Exit belongs to the main window, Skew shown by Code enable to
// Plotter Calibration. One left on show when its owner closes goes to the next live window: the
// line match help to Controls when the inkjet head settings close.
TEST(WindowStacking, AWindowBelongsToALiveWindowWhenItsOpenerCloses) {
    {
        tour::Run run(tour::state_named("static-cutter"));
        gui::FormWindow* main = run.host().window_of(forms::get<Form1>());
        press(main, "Command6");  // "Plotter Controls"
        gui::FormWindow* controls = run.host().window_of(forms::get<Form39>());
        ASSERT_NE(controls, nullptr);
        press(controls, "Option6");   // "Oscillating"
        press(controls, "Command2");  // "Blade Settings"
        ASSERT_FALSE(controls->isVisible());
        press(run.host().window_of(forms::get<Form56>()), "Command1");  // "Save/Exit"
        ASSERT_TRUE(controls->isVisible());
        EXPECT_EQ(owner_of(controls), main->windowHandle());
    }
    {
        tour::Run run(tour::state_named("pen-plotter"));
        gui::FormWindow* main = run.host().window_of(forms::get<Form1>());
        press(main, "Command9");  // "Calibrate Plotter"
        gui::FormWindow* calibration = run.host().window_of(forms::get<Form23>());
        ASSERT_NE(calibration, nullptr);
        press(calibration, "Command9");  // "Code enable"
        gui::run_handler([] { forms::get<Form52>().Text1.set_text("827"); });
        gui::FormWindow* code = run.host().window_of(forms::get<Form52>());
        press(code, "Command1");
        press(code, "Command5");  // "Skew"
        gui::FormWindow* skew = run.host().window_of(forms::get<Form53>());
        ASSERT_TRUE(skew && skew->isVisible());
        EXPECT_FALSE(forms::get<Form52>().loaded());
        EXPECT_EQ(owner_of(skew), calibration->windowHandle());
    }
    {
        tour::Run run(tour::state_named("autofeed-cutter"));
        press(run.host().window_of(forms::get<Form1>()), "Command6");  // "Plotter Controls"
        gui::FormWindow* controls = run.host().window_of(forms::get<Form39>());
        press(controls, "Command4");  // "Inkjet Settings"
        gui::FormWindow* inkjet = run.host().window_of(forms::get<Form65>());
        ASSERT_NE(inkjet, nullptr);
        press(inkjet, "Command7");  // "Help"
        gui::FormWindow* help = run.host().window_of(forms::get<Form40>());
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(owner_of(help), inkjet->windowHandle());
        press(inkjet, "Command1");  // "Save/Exit"
        ASSERT_TRUE(help->isVisible());
        EXPECT_EQ(owner_of(help), controls->windowHandle());
    }
}

// A form shown modal from a window's button is the modal window of the program, over that window,
// until it goes.
TEST(WindowStacking, AModalFormIsModalOverItsOpener) {
    struct Question : platform::Form {
        platform::CommandButton Command1{this, "Command1", "OK"};
        Question() : Form("Question", "Question") {
            Command1.on_click = [this] { hide(); };
        }
    };
    struct Asking : platform::Form {
        platform::CommandButton Command1{this, "Command1", "Ask"};
        Asking() : Form("Asking", "Asking") {
            Command1.on_click = [] { forms::get<Question>().show(true); };
        }
    };
    tour::Run run(tour::state_named("pen-plotter"));
    gui::run_handler([] { forms::get<Asking>().show(); });
    gui::FormWindow* asking = run.host().window_of(forms::get<Asking>());
    ASSERT_NE(asking, nullptr);
    QWidget* modal = nullptr;
    QWindow* over = nullptr;
    QTimer::singleShot(50, [&] {
        modal = QApplication::activeModalWidget();
        if (auto* question = run.host().window_of(forms::get<Question>())) {
            over = owner_of(question);
            static_cast<QAbstractButton*>(question->widget_of("Command1"))->click();
        }
    });
    press(asking, "Command1");
    EXPECT_EQ(modal, run.host().window_of(forms::get<Question>()));
    EXPECT_EQ(over, asking->windowHandle());
    EXPECT_FALSE(forms::get<Question>().visible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
