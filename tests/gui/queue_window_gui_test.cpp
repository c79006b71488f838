// The queue window in the Qt front end as an operator uses it: the mouse picks a folder and files,
// the queue list's pop-up menu puts them in another order, and "Plot all in Queue" plots them on a
// pen plotter that marlo-emulator serves on COM1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <unistd.h>

#include "core/form1.h"
#include "gui/emulator_process.h"
#include "gui/form_window.h"
#include "gui/qt_host.h"
#include "gui/qt_serial.h"
#include "gui/test_app.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "support/start_up.h"
#include "viewer/form41.h"
#include "viewer/form8.h"
#include "viewer/plot_run.h"

namespace {

const char* const kFolder = "C:\\marlo_plot_files";

std::string marker(int length_mm) {
    const std::string x = std::to_string(length_mm * 40);
    return "IN;SP1;PU0,0;PD" + x + ",0," + x + ",2000,0,2000,0,0;PU0,0;SP0;";
}

// The operator's answers to what the program pops up: every message box is read and answered with
// its first button, and the next pop-up menu gets the item named for it.
class Operator : public QObject {
public:
    // A timer polls every 10 ms, so a message box or menu that opens inside a click the test sends
    // is answered while that click is still being handled. A modal box's own event loop keeps
    // running the timer.
    Operator() {
        connect(&poll_, &QTimer::timeout, this, [this] { serve(); });
        poll_.start(10);
    }
    // The chosen item stays pending until a menu offering it is seen. If it is still pending after
    // a click, no menu with that item came up.
    void choose_in_next_menu(const QString& item) { next_item_ = item; }
    bool menu_pending() const { return !next_item_.isEmpty(); }
    std::vector<std::string> messages;

private:
    // Each modal box's text is recorded before its first button is pressed. A menu without the
    // wanted item is left open and the item is kept for a later menu.
    void serve() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            messages.push_back(box->text().toStdString());
            box->buttons().front()->click();
        }
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || next_item_.isEmpty()) return;
        for (QAction* a : menu->actions()) {
            if (a->text() != next_item_) continue;
            next_item_.clear();
            a->trigger();
            menu->close();
            return;
        }
    }
    QTimer poll_;
    QString next_item_;
};

// The order below matters: the emulator's path goes into MARLO_COM1 before the runtime and the
// serial ports are set up, and the files and settings are written under the root first.
struct QueueWindowRun {
    // Naming the root by process id keeps concurrent test processes out of each other's folders.
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("marlo_queue_gui_" + std::to_string(::getpid()));
    std::unique_ptr<Emulator> plotter;
    gui::QtHost* host;
    std::unique_ptr<platform::Runtime> runtime;

    QueueWindowRun() {
        app();
        std::filesystem::create_directories(root / "c");
        plotter = std::make_unique<Emulator>(root, QStringList{"--com", "1", "--model", "1", "--firmware", "52.1"}, 1);
        // EXPECT only marks the test failed, so set-up carries on without a plotter path.
        EXPECT_FALSE(plotter->path.empty()) << "marlo-emulator printed no path";
        ::setenv("MARLO_COM1", plotter->path.c_str(), 1);
        platform::files::set_root(root);
        platform::files::set_current_directory("C:\\marlo\\");
        platform::files::install_files(std::filesystem::path(MARLO_SOURCE_DIR) / "lang", "C:\\marlo");
        platform::files::make_folders(std::string(kFolder) + "\\today");
        platform::files::write_text_atomic(std::string(kFolder) + "\\today\\front.plt", marker(100));
        platform::files::write_text_atomic(std::string(kFolder) + "\\today\\back.plt", marker(200));
        // Port 1 and model 1 match the emulator's --com 1 and --model 1. baud_div10 is the rate
        // divided by ten, so 960 stands for 9600 baud.
        write_settings_file([](Settings& s) {
            s.plotter1_port = 1;
            s.baud_div10 = 960;
            s.usb_connection = 0;
            s.plotter_model = 1;
            s.frame_width = 1000;
            s.frame_length = 1600;
            s.plot_folder = kFolder;
        });
        // The raw pointer is taken before ownership moves into the runtime. It is valid only while
        // runtime lives.
        auto h = std::make_unique<gui::QtHost>();
        host = h.get();
        runtime = std::make_unique<platform::Runtime>(std::move(h), std::make_unique<platform::RealClock>());
        gui::install_serial_ports();
    }
    // Teardown runs in reverse of set-up: posted deletions, then the runtime, then the
    // single-instance claim, then the emulator and its variable, and the folder last.
    ~QueueWindowRun() {
        // The windows of forms that unloaded go before their forms do.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        runtime.reset();
        platform::release_single_instance();
        plotter.reset();
        ::unsetenv("MARLO_COM1");
        std::filesystem::remove_all(root);
    }

    // Gives null when the form has no window open.
    QWidget* widget(platform::Form& form, const std::string& name) {
        gui::FormWindow* w = host->window_of(form);
        return w ? w->widget_of(name) : nullptr;
    }
};

// The operator's mouse over a list.
class Mouse {
public:
    // Mouse events go to the viewport, where a list widget handles them, at the row's centre.
    void click_row(QListWidget* list, int row) {
        const QPoint at = centre_of_row(list, row);
        send(list->viewport(), QEvent::MouseButtonPress, at);
        send(list->viewport(), QEvent::MouseButtonRelease, at);
    }
    // This reproduces the sequence a real double click delivers: press, release, double-click,
    // release.
    void double_click_row(QListWidget* list, int row) {
        click_row(list, row);
        const QPoint at = centre_of_row(list, row);
        send(list->viewport(), QEvent::MouseButtonDblClick, at);
        send(list->viewport(), QEvent::MouseButtonRelease, at);
    }

private:
    // An out-of-range row is reported as a failure but the lookup still runs.
    static QPoint centre_of_row(QListWidget* list, int row) {
        EXPECT_LT(row, list->count());
        return list->visualItemRect(list->item(row)).center();
    }
    // On release no button remains held, so the held-buttons state is NoButton; other events hold
    // the left button.
    static void send(QWidget* target, QEvent::Type type, QPoint at) {
        QMouseEvent e(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
};

// Matching on the ending finds the row even when the shown text adds a prefix. The first match
// wins, and -1 means none.
int row_named(QListWidget* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().endsWith(text)) return i;
    return -1;
}

// Reads the form's own list rather than the Qt widget.
std::vector<std::string> queue_of(const Form8& q) {
    std::vector<std::string> out;
    for (int i = 0; i < q.List1.ListCount(); ++i) out.push_back(q.List1.List(i));
    return out;
}

// The names at the ends of the plotting log's lines, in order.
std::vector<std::string> logged_names() {
    // A missing log gives an empty list.
    std::vector<std::string> names;
    if (!platform::files::exists(Form41::log_path())) return names;
    const std::string text = platform::files::read_text(Form41::log_path());
    // Trace for "x back.plt\r\n": the line "x back.plt" gives "back.plt", then start reaches the
    // end and the loop stops, so a final CRLF adds no empty name. A line without a space yields
    // itself whole, since npos + 1 is 0.
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find("\r\n", start);
        const std::string line = text.substr(start, end - start);
        names.push_back(line.substr(line.rfind(' ') + 1));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return names;
}

TEST(QueueWindowGui, AnOperatorPicksTheFilesPutsThemInOrderAndPlotsThem) {
    QueueWindowRun run;
    Operator person;
    Mouse mouse;
    auto& main = forms::get<Form1>();
    auto& queue = forms::get<Form8>();
    gui::run_handler([&] { main.load(); });
    static_cast<QPushButton*>(run.widget(main, "Command4"))->click();  // "Vizor"
    ASSERT_TRUE(queue.visible());

    // The folder of today's files, then both files from the file list.
    auto* folders = static_cast<QListWidget*>(run.widget(queue, "Dir1"));
    ASSERT_NE(folders, nullptr);
    const int today = row_named(folders, "today");
    ASSERT_GE(today, 0);
    mouse.double_click_row(folders, today);
    EXPECT_EQ(queue.Dir1.path(), "C:\\marlo_plot_files\\today");
    auto* files = static_cast<QListWidget*>(run.widget(queue, "File1"));
    ASSERT_EQ(files->count(), 2);
    mouse.click_row(files, row_named(files, "front.plt"));
    mouse.click_row(files, row_named(files, "back.plt"));
    EXPECT_EQ(queue_of(queue), (std::vector<std::string>{"front.plt", "back.plt"}));

    // "front" is cut and pasted after "back".
    auto* queued = static_cast<QListWidget*>(run.widget(queue, "List1"));
    ASSERT_EQ(queued->count(), 2);
    // The item is chosen before the click because the menu opens during the click and is answered
    // there.
    person.choose_in_next_menu("Cut");
    mouse.click_row(queued, 0);
    // If the wait were still pending, the "Cut" item would never have been triggered.
    EXPECT_FALSE(person.menu_pending());
    EXPECT_EQ(queue_of(queue), (std::vector<std::string>{"back.plt"}));
    person.choose_in_next_menu("Paste After");
    mouse.click_row(queued, 0);
    EXPECT_EQ(queue_of(queue), (std::vector<std::string>{"back.plt", "front.plt"}));

    static_cast<QPushButton*>(run.widget(queue, "Command3"))->click();  // "Plot all in Queue"
    // front.plt goes out second, so its announcement together with an idle plot run means both
    // files have been sent.
    auto both_sent = [&] {
        return run.plotter->what_it_received().find("LDfront") != std::string::npos && !viewer::plot_run_busy();
    };
    QElapsedTimer waited;
    waited.start();
    while (!both_sent() && waited.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const std::string got = run.plotter->what_it_received();
    ASSERT_NE(got.find("LDback"), std::string::npos);
    EXPECT_LT(got.find("LDback"), got.find("LDfront")) << "in the order the operator gave";
    EXPECT_EQ(logged_names(), (std::vector<std::string>{"back.plt", "front.plt"}));
    // The streamed message is built only on failure, so front() is read only when messages is
    // non-empty.
    EXPECT_TRUE(person.messages.empty()) << person.messages.front();
    EXPECT_TRUE(queue.List1.List(0).empty()) << "each entry left the queue as it went out";
    // After plotting, a file is found under marlo_user_files.
    EXPECT_TRUE(platform::files::exists("C:\\marlo_config\\marlo_user_files\\front.plt"));
}

}  // namespace
