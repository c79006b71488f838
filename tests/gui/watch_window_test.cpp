// The queue window as the folder watch has it, in the real Qt front end on the virtual clock: what
// it tells the operator is on the screen, its boxes fit the screen, and the "Paused" box answers
// the keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <string>

#include "core/form1.h"
#include "gui/form_window.h"
#include "gui/qt_host.h"
#include "gui/test_app.h"
#include "gui/window_tour.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "viewer/form70.h"
#include "viewer/form8.h"
#include "viewer/plot_run.h"

namespace {

const std::string kFolder = "C:\\marlo_plot_files";
const char* const kLog = "C:\\marlo_config\\plotter log.doc";

bool serve_until(const std::function<bool()>& done, int max_ms = 30000) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < max_ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

using tour::watching;

bool queued(const std::string& entry) {
    const Form8& queue = forms::get<Form8>();
    for (int i = 0; i < queue.List1.ListCount(); ++i)
        if (queue.List1.List(i) == entry) return true;
    return false;
}

// The main window's "Vizor" opens the queue window as the folder watch has it; the status line
// is on screen once it says something, here that a queued file left the folder.
TEST(WatchWindow, TheStatusLineIsOnScreenWheneverItHoldsSomethingForTheOperator) {
    tour::Run run(watching());
    run.let_time_run();
    std::vector<gui::FormWindow*> windows = run.open("Form8");
    ASSERT_FALSE(windows.empty());
    gui::FormWindow* queue_window = windows.front();
    ASSERT_EQ(&queue_window->form(), &forms::get<Form8>());
    auto* status = qobject_cast<QPlainTextEdit*>(queue_window->widget_of("Text1"));
    QWidget* caption = queue_window->widget_of("Label7");
    ASSERT_NE(status, nullptr);
    ASSERT_NE(caption, nullptr);

    platform::files::write_bytes_atomic(kFolder + "\\c.plt", "IN;SP1;PU0,0;PD4000,0,4000,2000;PU;SP0;");
    ASSERT_TRUE(serve_until([] { return queued("c.plt"); })) << "the watch queued it";
    platform::files::rename_file(kFolder + "\\c.plt", "C:\\marlo\\c.plt");
    const std::string gone = "c.plt: not in the folder any more, taken off the queue";
    ASSERT_TRUE(serve_until([&] { return status->toPlainText().toStdString() == gone; }));
    EXPECT_TRUE(status->isVisible()) << "the status line is on screen";
    EXPECT_TRUE(caption->isVisible()) << "\"Status :-\" beside it";
    EXPECT_EQ(run.take_prompts(), std::vector<std::string>{});
}

// A file held for the operator when the program last ran is held again as the queue window opens:
// its note is on screen. A file plotted whole that stays in the folder (its copy into the
// last-plotted folder failed) is said there too, beside the note, when the operator comes back to the
// window. The watch plots what lies in the folder (front.plt among them).
TEST(WatchWindow, TheStatusLineShowsTheHeldNotesAndTheFilesKeptInTheFolder) {
    const std::string held_note = "held.plt did not go out whole: it waits in the queue for you";
    tour::State state = watching();
    state.settings = [earlier = state.settings, held_note](Settings& s) {
        earlier(s);
        platform::files::make_folders("C:\\marlo_config");
        platform::files::write_bytes_atomic(kFolder + "\\held.plt", "IN;SP1;PU0,0;PD4000,0;PU;SP0;");
        platform::files::write_bytes_atomic("C:\\marlo_config\\held_entries.lst", "<P>held.plt\t" + held_note + "\r\n");
        platform::files::write_bytes_atomic("C:\\marlo_config\\marlo_user_files", "a file where the folder belongs");
    };
    tour::Run run(state);
    run.let_time_run();
    std::vector<gui::FormWindow*> windows = run.open("Form8");
    ASSERT_FALSE(windows.empty());
    gui::FormWindow* queue_window = windows.front();
    auto* status = qobject_cast<QPlainTextEdit*>(queue_window->widget_of("Text1"));
    QWidget* caption = queue_window->widget_of("Label7");
    ASSERT_NE(status, nullptr);
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(queued("<P>held.plt"));
    ASSERT_TRUE(serve_until([&] { return status->toPlainText().toStdString().find(held_note) != std::string::npos; }))
        << status->toPlainText().toStdString();
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(caption->isVisible());

    Form8& queue = forms::get<Form8>();
    gui::run_handler([&] { queue.set_window_state(platform::WindowState::Minimized); });
    const std::string kept = "File " + kFolder + "\\front.plt has been plotted and stays in the folder: it is not "
                             "plotted again until it changes";
    ASSERT_TRUE(serve_until([&] { return status->toPlainText().toStdString().find(kept) != std::string::npos; }))
        << status->toPlainText().toStdString();
    gui::run_handler([&] { queue.set_window_state(platform::WindowState::Normal); });
    ASSERT_TRUE(serve_until([&] { return queue_window->isVisible() && !queue_window->isMinimized(); }));
    EXPECT_NE(status->toPlainText().toStdString().find(held_note), std::string::npos) << status->toPlainText().toStdString();
    EXPECT_NE(status->toPlainText().toStdString().find("has been plotted and stays in the folder"), std::string::npos);
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(caption->isVisible());
    EXPECT_TRUE(queued("<P>held.plt")) << "the held file still waits for the operator";
}

// Many files refused at one look are named in one box that fits the screen, its OK within reach;
// the plotting log names every one of them.
TEST(WatchWindow, TheBoxNamingManyRefusedFilesFitsTheScreen) {
    tour::Run run(watching());
    run.let_time_run();
    Form8& queue = forms::get<Form8>();
    gui::run_handler([&] { queue.show(); });
    gui::run_handler([&] { queue.set_window_state(platform::WindowState::Minimized); });
    QRect box_at;
    QRect ok_at;
    run.look_at_each_prompt([&](QWidget* prompt) {
        auto* box = qobject_cast<QMessageBox*>(prompt);
        if (!box || !box->isVisible()) return;
        box_at = box->frameGeometry();
        if (!box->buttons().isEmpty()) ok_at = QRect(box->buttons().front()->mapToGlobal(QPoint(0, 0)), box->buttons().front()->size());
    });
    for (int i = 0; i < 299; ++i) platform::files::write_bytes_atomic(kFolder + "\\empty" + std::to_string(i) + ".plt", "");
    // A name near the file system's limit, named first.
    platform::files::write_bytes_atomic(kFolder + "\\" + std::string(240, 'a') + ".plt", "");
    std::vector<std::string> prompts;
    ASSERT_TRUE(serve_until([&] {
        for (const std::string& p : run.take_prompts()) prompts.push_back(p);
        return !prompts.empty();
    }));
    ASSERT_EQ(prompts.size(), 1u);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(screen.contains(box_at)) << box_at.width() << " x " << box_at.height();
    EXPECT_TRUE(screen.contains(ok_at));
    EXPECT_NE(prompts.front().find("and 290 more"), std::string::npos) << prompts.front();
    const std::string log = platform::files::exists(kLog) ? platform::files::read_bytes(kLog) : "";
    int logged = 0;
    for (int i = 0; i < 299; ++i)
        logged += log.find(kFolder + "\\empty" + std::to_string(i) + ".plt is empty\r\n") != std::string::npos ? 1 : 0;
    logged += log.find(std::string(240, 'a') + ".plt is empty\r\n") != std::string::npos ? 1 : 0;
    EXPECT_EQ(logged, 300) << "every one in the plotting log";
}

// The "Paused" box before a marked entry: Return presses its default button, " Continue ".
TEST(WatchWindow, ReturnAnswersThePausedBoxWithItsDefaultButton) {
    tour::Run run(tour::state_named("pen-plotter"));
    run.let_time_run();
    Form8& queue = forms::get<Form8>();
    gui::run_handler([&] {
        forms::get<Form1>().Command4.click();  // "Vizor"
        queue.List1.Clear();
        queue.File1.click_item(0);
        queue.File1.click_item(1);
        queue.List1.set_List(1, "<P>" + queue.List1.List(1));  // as "Add/Remove Pause Before" marks it
    });
    gui::FormWindow* queue_window = run.host().window_of(queue);
    ASSERT_NE(queue_window, nullptr);
    // The run waits at the pause inside its own handler: the operator acts from the event loop.
    int returns = 0;
    bool continue_clicked = false;
    QElapsedTimer shown_for;
    QTimer operator_at_the_pause;
    operator_at_the_pause.setInterval(5);
    QObject::connect(&operator_at_the_pause, &QTimer::timeout, [&] {
        gui::FormWindow* paused = run.host().window_of(forms::get<Form70>());
        if (!paused || !paused->isVisible() || paused->detached()) return;
        if (returns == 0) {
            ++returns;
            shown_for.start();
            QWidget* target = paused->focusWidget() ? paused->focusWidget() : paused;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
            QApplication::sendEvent(target, &release);
        } else if (shown_for.elapsed() > 3000) {
            continue_clicked = true;
            static_cast<QPushButton*>(paused->widget_of("Command1"))->click();  // " Continue "
        }
    });
    operator_at_the_pause.start();
    static_cast<QPushButton*>(queue_window->widget_of("Command3"))->click();  // "Plot all in Queue"
    EXPECT_TRUE(serve_until([&] { return queue.List1.ListCount() == 0 && !viewer::plot_run_busy(); }))
        << "both files plotted";
    EXPECT_EQ(returns, 1) << "the run paused";
    EXPECT_FALSE(continue_clicked) << "Return pressed \" Continue \": the run went on without a click";
    EXPECT_EQ(run.take_prompts(), std::vector<std::string>{});
}

}  // namespace
