// The Progress window and the queue window's "Transfer" and "Plotting" while the Vizor plots a long
// marker to the emulated plotter, and after "Abort Plot", in the real Qt windows.
#include <gtest/gtest.h>

#include "emulator/device.h"  // before Qt, whose "emit" would rename its member

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <string>

#include "core/form11.h"
#include "gui/form_window.h"
#include "gui/qt_host.h"
#include "gui/test_app.h"
#include "gui/window_tour.h"
#include "platform/files.h"
#include "viewer/form13.h"
#include "viewer/form18.h"
#include "viewer/form8.h"

namespace {

// A marker long enough that sending it at 9600 baud takes half a minute of the plotter's time.
std::string long_marker() {
    std::string plot = "IN;SP1;PU0,0;";
    for (int i = 0; i < 3000; ++i) plot += "PD" + std::to_string(i * 20) + "," + std::to_string((i % 2) * 4000) + ";";
    return plot + "PU;SP0;";
}

bool serve_until(const std::function<bool()>& done, int max_ms = 10000) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < max_ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

template <class W>
W* widget(gui::FormWindow* w, const char* name) {
    return qobject_cast<W*>(w->widget_of(name));
}

}  // namespace

TEST(ProgressWindow, TheVizorsPlotShowsItsFileAndStateAndAnAbortClearsTheQueueWindow) {
    tour::Run run(tour::state_named("pen-plotter"));
    platform::files::write_bytes_atomic("C:\\marlo_plot_files\\a_long.plt", long_marker());
    gui::FormWindow* vizor = run.open("Form13").front();
    ASSERT_EQ(forms::get<Form13>().Text4.text(), "a_long.plt");
    static_cast<QAbstractButton*>(vizor->widget_of("Command6"))->click();  // "Plot"
    gui::FormWindow* choice = run.host().window_of(forms::get<Form18>());
    ASSERT_NE(choice, nullptr);
    static_cast<QAbstractButton*>(choice->widget_of("Command2"))->click();  // "Displayed File Only"
    gui::FormWindow* progress = run.host().window_of(forms::get<form11>());
    gui::FormWindow* queue = run.host().window_of(forms::get<Form8>());
    ASSERT_NE(progress, nullptr);
    ASSERT_NE(queue, nullptr);
    ASSERT_TRUE(progress->isVisible());

    // The file the operator plots, not the program's own plot stream, and the send's state.
    EXPECT_EQ(widget<QLineEdit>(progress, "Text1")->text().toStdString(), "a_long.plt");
    EXPECT_EQ(widget<QLineEdit>(queue, "Text2")->text().toStdString(), "a_long.plt");
    EXPECT_TRUE(widget<QRadioButton>(progress, "Option1")->isChecked()) << "\"Sending\" is ticked";

    run.let_time_run();
    auto* transfer = widget<QProgressBar>(queue, "ProgressBar1");
    ASSERT_TRUE(serve_until([&] { return transfer->value() > 0; }));
    ASSERT_TRUE(progress->isVisible()) << "still sending";
    static_cast<QAbstractButton*>(progress->widget_of("Command3"))->click();  // "Abort Plot"
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(transfer->value(), 0) << "\"Transfer\" cleared";
    EXPECT_EQ(widget<QLineEdit>(queue, "Text2")->text().toStdString(), "") << "\"Plotting\" cleared";
}
