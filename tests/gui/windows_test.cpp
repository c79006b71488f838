// The windows of the program as the operator meets them: never none on screen, painted before a
// wait, a caption beside its button, and placed where each can be seen.
#include <gtest/gtest.h>

#include "emulator/device.h"  // before Qt, whose "emit" would rename its member

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <cstdlib>
#include <map>

#include "core/form1.h"
#include "core/form10.h"
#include "core/form12.h"
#include "core/form2.h"
#include "core/form3.h"
#include "core/form5.h"
#include "gui/form_window.h"
#include "gui/qt_host.h"
#include "gui/test_app.h"
#include "gui/window_tour.h"
#include "plotfiles/form15.h"
#include "core/form11.h"
#include "plotter_controls/form65.h"
#include "plotter_controls/form7.h"
#include "viewer/form13.h"
#include "viewer/form18.h"
#include "viewer/form70.h"
#include "viewer/form8.h"
#include "viewer/plot_run.h"
#include "plotfiles/form49.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "support/start_up.h"

namespace {

// The real clock, with a look at the screen each time the program is about to sleep.
struct WatchedClock : platform::RealClock {
    std::function<void()> on_sleep;
    void sleep_ms(int64_t ms) override {
        if (on_sleep) on_sleep();
        RealClock::sleep_ms(ms);
    }
};

// Counts the paints each top-level window has had.
struct PaintCounter : QObject {
    std::map<QWidget*, int> paints;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            if (auto* w = qobject_cast<QWidget*>(o)) ++paints[w->window()];
        return false;
    }
};

// The program on the Qt front end, on a settings file an earlier run left.
struct WindowsRun {
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("marlo_windows_" + std::to_string(::getpid()));
    gui::QtHost* host;
    WatchedClock* clock;
    std::unique_ptr<platform::Runtime> runtime;
    explicit WindowsRun(const std::function<void(Settings&)>& change = {}) {
        forget_earlier_quit();
        platform::files::set_root(root);
        platform::files::set_current_directory("C:\\marlo\\");
        platform::files::install_files(std::filesystem::path(MARLO_SOURCE_DIR) / "lang", "C:\\marlo");
        write_settings_file([&](Settings& s) {
            s.plotter1_port = 99;
            if (change) change(s);
        });
        auto h = std::make_unique<gui::QtHost>();
        host = h.get();
        auto c = std::make_unique<WatchedClock>();
        clock = c.get();
        runtime = std::make_unique<platform::Runtime>(std::move(h), std::move(c));
    }
    ~WindowsRun() {
        runtime.reset();
        std::filesystem::remove_all(root);
    }
    bool on_screen(platform::Form& f) {
        gui::FormWindow* w = host->window_of(f);
        return w && w->isVisible();
    }
};

// A window whose menu command shows the "Wait" window and then waits, as the device dialogs do.
struct StoreWindow : platform::Form {
    platform::MenuItem Menu{this, "Menu", "Plotter"};
    platform::MenuItem Store{Menu, "Store", "Store"};
    StoreWindow() : Form("StoreWindow", "Store") {
        Store.on_click = [] {
            forms::get<Form12>().show();
            platform::sleep_ms(20);
            forms::get<Form12>().unload();
        };
    }
};

// The left mouse button pressed and let go at a point of a widget.
void click_at(QWidget* target, QPointF at) {
    const QPointF global = target->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

// Clicks a menu entry as the operator does: the menu opens, the pointer is pressed and released on
// the entry.
void click_menu_entry(QMenu* menu, QAction* entry) {
    menu->popup(QPoint(10, 10));
    QCoreApplication::processEvents();
    menu->setActiveAction(entry);
    click_at(menu, menu->actionGeometry(entry).center());
}

}  // namespace

TEST(Windows, AWaitWindowIsPaintedBeforeTheWaitAndTheMenuHasClosed) {
    WindowsRun run;
    auto& store = forms::get<StoreWindow>();
    gui::run_handler([&] { store.show(); });
    gui::FormWindow* w = run.host->window_of(store);
    ASSERT_NE(w, nullptr);
    QMenu* menu = w->menuBar()->actions().front()->menu();
    ASSERT_NE(menu, nullptr);

    PaintCounter counter;
    app().installEventFilter(&counter);
    int waits = 0;
    bool painted = false, menu_open = true;
    run.clock->on_sleep = [&] {
        ++waits;
        gui::FormWindow* wait = run.host->window_of(forms::get<Form12>());
        painted = wait && wait->isVisible() && counter.paints[wait] > 0;
        menu_open = menu->isVisible();
    };
    click_menu_entry(menu, menu->actions().front());
    app().removeEventFilter(&counter);
    EXPECT_EQ(waits, 1) << "the menu command ran";
    EXPECT_TRUE(painted) << "the Wait window was painted before the wait";
    EXPECT_FALSE(menu_open) << "the menu had closed before its command ran";
}

// The program goes on watching: one message on screen says so, and how to end it.
TEST(Windows, ExitWithTheFolderWatchOnLeavesTheMainWindowOnScreen) {
    WindowsRun run([](Settings& s) { s.auto_detect_files = 1; });
    auto& main = forms::get<Form1>();
    gui::run_handler([&] { main.load(); });
    ASSERT_TRUE(run.on_screen(main));
    std::vector<std::string> told;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        told.push_back(box->text().toStdString());
        box->buttons().front()->click();
    });
    answer.start(10);
    static_cast<QPushButton*>(run.host->window_of(main)->widget_of("Command5"))->click();  // "Exit "
    EXPECT_FALSE(run.runtime->ended());
    EXPECT_TRUE(run.on_screen(main));
    EXPECT_EQ(told, std::vector<std::string>{still_watching("C:\\")});
}

TEST(Windows, AClickThatHidesEveryWindowBringsTheMainWindowBack) {
    struct HideAll : platform::Form {
        platform::CommandButton Command1{this, "Command1", "Hide"};
        HideAll() : Form("HideAll", "Hide all") {
            Command1.on_click = [this] {
                forms::get<Form1>().hide();
                hide();
            };
        }
    };
    WindowsRun run;
    auto& main = forms::get<Form1>();
    gui::run_handler([&] { main.load(); });
    auto& hide_all = forms::get<HideAll>();
    gui::run_handler([&] { hide_all.show(); });
    static_cast<QPushButton*>(run.host->window_of(hide_all)->widget_of("Command1"))->click();
    EXPECT_FALSE(hide_all.visible());
    EXPECT_TRUE(run.on_screen(main));
}

TEST(Windows, TheFirstInstallationWindowsDoNotHideEachOther) {
    WindowsRun run;
    platform::Form* shown[] = {&forms::get<Form10>(), &forms::get<form2>(), &forms::get<Form5>(),
                               &forms::get<Form3>()};
    gui::run_handler([&] {
        for (platform::Form* f : shown) f->show();
    });
    std::vector<QRect> places;
    for (platform::Form* f : shown) places.push_back(run.host->window_of(*f)->frameGeometry());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (size_t a = 0; a < places.size(); ++a) {
        EXPECT_TRUE(screen.contains(places[a].topLeft())) << shown[a]->name();
        // Each window's title corner stays in sight of every window opened after it.
        const QRect corner(places[a].topLeft(), QSize(24, 24));
        for (size_t b = a + 1; b < places.size(); ++b)
            EXPECT_FALSE(places[b].intersects(corner)) << shown[b]->name() << " covers " << shown[a]->name();
    }
}

TEST(Windows, AWindowShownAgainKeepsItsPlace) {
    WindowsRun run;
    auto& dialog = forms::get<Form5>();
    gui::run_handler([&] { dialog.show(); });
    run.host->window_of(dialog)->move(120, 90);
    gui::run_handler([&] { dialog.unload(); });
    gui::run_handler([&] { dialog.show(); });
    EXPECT_EQ(run.host->window_of(dialog)->pos(), QPoint(120, 90));
}

namespace {

// Presses and lets go the mouse over a menu bar entry, as the operator clicks it.
void click_bar_entry(QMenuBar* bar, QAction* entry) {
    click_at(bar, bar->actionGeometry(entry).center());
    QCoreApplication::processEvents();
}

bool run_time_error(const std::vector<std::string>& prompts) {
    return std::any_of(prompts.begin(), prompts.end(),
                       [](const std::string& p) { return p.find("Run-time error") != std::string::npos; });
}

using tour::state_named;

}  // namespace

// Every top-level entry of every menu bar answers a click through Qt itself: an entry with items
// opens them, an entry without ("File Details") runs its command.
TEST(Windows, EveryTopLevelMenuEntryAnswersAClick) {
    for (const char* opening : {"Form1", "Form13", "Form32"}) {
        tour::Run run(state_named("pen-plotter"));
        gui::FormWindow* w = run.open(opening).front();
        ASSERT_EQ(w->form().name(), opening);
        for (QAction* entry : w->menuBar()->actions()) {
            if (!entry->isVisible()) continue;
            int fired = 0;
            QObject::connect(entry, &QAction::triggered, [&fired] { ++fired; });
            if (QMenu* items = entry->menu()) {
                click_bar_entry(w->menuBar(), entry);
                EXPECT_TRUE(items->isVisible()) << opening << " " << entry->text().toStdString() << " opens its items";
                items->hide();
            } else {
                click_bar_entry(w->menuBar(), entry);
                EXPECT_EQ(fired, 1) << opening << " " << entry->text().toStdString() << " runs its command";
            }
        }
    }
    tour::Run run(state_named("pen-plotter"));
    gui::FormWindow* vizor = run.open("Form13").front();
    for (QAction* entry : vizor->menuBar()->actions())
        if (entry->text() == "File Details") click_bar_entry(vizor->menuBar(), entry);
    gui::FormWindow* details = run.host().window_of(forms::get<Form49>());
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->isVisible());
}

// "Define Tools" closed with OK after the operator has been in its tool lists, and after a number
// typed into one and taken with Enter: each list hands over only entries of its own, so there is
// no run-time error; a typed number the list lacks is the dialog's to refuse.
TEST(Windows, DefineToolsListsHandOverOnlyTheirOwnEntries) {
    tour::Run run(state_named("pen-plotter"));
    gui::FormWindow* tools = run.open("Form15").front();
    ASSERT_EQ(tools->form().name(), "Form15");
    tools->activateWindow();
    QCoreApplication::processEvents();
    auto* ok = static_cast<QPushButton*>(tools->widget_of("Command2"));
    for (const char* name : {"Combo1", "Combo2", "Combo3"}) {
        tools->widget_of(name)->setFocus();
        QCoreApplication::processEvents();
    }
    ok->setFocus();
    QCoreApplication::processEvents();
    auto prompts = run.take_prompts();
    EXPECT_FALSE(run_time_error(prompts)) << prompts.front();

    auto* pen = static_cast<QComboBox*>(tools->widget_of("Combo1"));
    pen->setFocus();
    pen->lineEdit()->selectAll();
    QKeyEvent seven(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7");
    QCoreApplication::sendEvent(pen->lineEdit(), &seven);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(pen->lineEdit(), &enter);
    QCoreApplication::processEvents();
    prompts = run.take_prompts();
    EXPECT_FALSE(run_time_error(prompts)) << prompts.front();
    EXPECT_EQ(forms::get<Form15>().Combo1.ListCount(), 3);
    EXPECT_EQ(pen->count(), 3) << "the typed number is no entry of the list";
    EXPECT_EQ(forms::get<Form15>().Combo1.text(), "7");

    pen->setEditText("2");
    forms::get<Form15>().Combo1.set_text("2");
    ok->click();
    QCoreApplication::processEvents();
    prompts = run.take_prompts();
    EXPECT_FALSE(run_time_error(prompts)) << prompts.front();
    EXPECT_FALSE(forms::get<Form15>().visible());
}

// A handler that unloads its own window and then raises a box: the box stands over no window that
// is being let go of, whose deferred delete may run inside the box's own event loop.
TEST(Windows, ABoxRaisedAfterItsWindowWasUnloadedInTheSameHandlerOutlivesThatWindow) {
    struct Closing : platform::Form {
        platform::CommandButton Command1{this, "Command1", "Close"};
        std::function<void()> unloaded;
        Closing() : Form("Closing", "Closing") {
            Command1.on_click = [this] {
                unload();
                unloaded();
                platform::MsgBox("Closed");
            };
        }
    };
    WindowsRun run;
    auto& closing = forms::get<Closing>();
    gui::run_handler([&] { closing.show(); });
    QPointer<gui::FormWindow> w = run.host->window_of(closing);
    ASSERT_NE(w, nullptr);
    // On a desktop the window stays the active one until the window system says otherwise, which
    // comes after the handler.
    closing.unloaded = [&] { QApplication::setActiveWindow(w); };
    tour::PromptAnswerer boxes;
    boxes.start();
    static_cast<QPushButton*>(w->widget_of("Command1"))->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.take(), std::vector<std::string>{"Closed"});
    EXPECT_EQ(boxes.over_released(), 0) << "the box stood over the closing window";
}

// As a desktop's window system does, the window it watches stays the active one for a while after
// it was hidden (the offscreen platform lets go of it at once).
struct KeptActive : QObject {
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Hide) QApplication::setActiveWindow(static_cast<QWidget*>(watched));
        return false;
    }
};

// The same on the operator's road: a queue entry marked to pause whose file is gone by the time
// the operator presses Continue in the "Paused" window.
TEST(Windows, ContinueOnAPausedEntryWhoseFileHasGoneSaysSoAndGoesOn) {
    tour::Run run(state_named("pen-plotter"));
    run.let_time_run();
    Form8& queue = forms::get<Form8>();
    gui::run_handler([&] {
        forms::get<Form1>().Command4.click();  // "Vizor"
        queue.File1.click_item(0);
        queue.File1.click_item(1);
        queue.List1.set_List(1, "<P>" + queue.List1.List(1));  // as "Add/Remove Pause Before" marks it
    });
    const std::string gone = "C:\\marlo_plot_files\\" + queue.List1.List(1).substr(3);
    gui::run_handler([&] { queue.Command2.click(); });  // "Show File's"
    gui::FormWindow* vizor = run.host().window_of(forms::get<Form13>());
    ASSERT_NE(vizor, nullptr);

    KeptActive kept_active;
    QTimer operator_at_the_pause;
    operator_at_the_pause.setInterval(5);
    const QWidget* paused_window = nullptr;
    QObject::connect(&operator_at_the_pause, &QTimer::timeout, [&] {
        gui::FormWindow* paused = run.host().window_of(forms::get<Form70>());
        if (!paused || !paused->isVisible() || paused_window) return;
        paused_window = paused;
        platform::files::remove_file(gone);
        paused->installEventFilter(&kept_active);
        static_cast<QPushButton*>(paused->widget_of("Command1"))->click();  // " Continue "
    });
    operator_at_the_pause.start();
    static_cast<QPushButton*>(vizor->widget_of("Command6"))->click();  // "Plot"
    gui::FormWindow* choice = run.host().window_of(forms::get<Form18>());
    ASSERT_NE(choice, nullptr);
    static_cast<QPushButton*>(choice->widget_of("Command3"))->click();  // "All Files in Queue"
    std::vector<std::string> prompts;
    for (int i = 0; i < 2000 && prompts.empty(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        prompts = run.take_prompts();
    }
    ASSERT_NE(paused_window, nullptr) << "the run paused before the marked entry";
    ASSERT_FALSE(prompts.empty()) << "the missing file is reported";
    EXPECT_EQ(run.prompts_over_released(), 0) << "a box stood over the closed Paused window";
    EXPECT_FALSE(run.runtime().ended());
}

// The road the fault was first met on: a file named like a pause mark dropped into the watched
// folder, nobody at the queue window. It is plotted under its own name without a pause; had it
// paused, Continue would have raised its box while the Paused window was let go of.
TEST(Windows, AFileNamedLikeAPauseMarkInTheWatchedFolderIsPlottedWithoutAPause) {
    tour::State state = state_named("pen-plotter");
    state.settings = [earlier = state.settings](Settings& s) {
        if (earlier) earlier(s);
        s.auto_detect_files = 1;
        s.pause_on_new_file = 0;
        s.not_first_run = 1;
    };
    tour::Run run(state);
    run.let_time_run();
    Form8& queue = forms::get<Form8>();
    gui::run_handler([&] { queue.show(); });
    gui::run_handler([&] { queue.set_window_state(platform::WindowState::Minimized); });
    const std::string ghost = "C:\\marlo_plot_files\\<P>ghost.plt";
    platform::files::write_bytes_atomic(ghost, "IN;SP1;PU0,0;PD4000,0,4000,2000;PU;SP0;");

    KeptActive kept_active;
    int pauses = 0;
    QTimer operator_at_a_pause;
    operator_at_a_pause.setInterval(5);
    QObject::connect(&operator_at_a_pause, &QTimer::timeout, [&] {
        gui::FormWindow* paused = run.host().window_of(forms::get<Form70>());
        if (!paused || !paused->isVisible() || paused->detached()) return;
        ++pauses;
        paused->installEventFilter(&kept_active);
        static_cast<QPushButton*>(paused->widget_of("Command1"))->click();  // " Continue "
    });
    operator_at_a_pause.start();
    std::vector<std::string> prompts;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000 && (platform::files::exists(ghost) || viewer::plot_run_busy())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (const std::string& p : run.take_prompts()) prompts.push_back(p);
    }
    EXPECT_FALSE(platform::files::exists(ghost)) << "plotted, and its source deleted";
    EXPECT_TRUE(platform::files::exists("C:\\marlo_config\\marlo_user_files\\<P>ghost.plt")) << "kept as plotted last";
    EXPECT_EQ(pauses, 0);
    EXPECT_TRUE(prompts.empty()) << prompts.front();
    EXPECT_EQ(run.prompts_over_released(), 0);
    EXPECT_FALSE(run.runtime().ended());
}

// In every window of the main states, the focus goes into each editable list box and out again, as
// the operator's clicks and tabs move it: no list is handed an entry it lacks.
TEST(Windows, TheFocusLeavesEveryEditableListWithoutARunTimeError) {
    int lists = 0;
    for (const char* state : {"pen-plotter", "inkora-54.5-3heads", "static-cutter", "autofeed-cutter"}) {
        tour::take_state(state_named(state), [&](const tour::Visit& v) {
            if (!v.window) return;
            v.window->activateWindow();
            for (QComboBox* list : v.window->findChildren<QComboBox*>()) {
                if (!list->isEditable() || !list->isVisible() || !list->isEnabled()) continue;
                ++lists;
                list->setFocus(Qt::TabFocusReason);
                QCoreApplication::processEvents();
                list->clearFocus();
                QCoreApplication::processEvents();
                const auto prompts = v.run->take_prompts();
                EXPECT_FALSE(run_time_error(prompts))
                    << state << " " << v.opening << " " << list->objectName().toStdString() << ": " << prompts.front();
            }
        });
    }
    EXPECT_GT(lists, 0);
}

namespace {

// Where each control of a window stands on the screen, for those on show.
std::map<std::string, QRect> places_of(gui::FormWindow& w) {
    std::map<std::string, QRect> places;
    for (auto& [name, widget] : tour::visible_controls(w)) places[name] = tour::on_screen(widget);
    return places;
}

// Clicks a button or option of a window through Qt and says which controls on show before and
// after it stand elsewhere now.
std::vector<std::string> moved_by_click(gui::FormWindow& w, const std::string& control) {
    const auto before = places_of(w);
    static_cast<QAbstractButton*>(w.widget_of(control))->click();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    std::vector<std::string> moved;
    for (auto& [name, place] : places_of(w))
        if (auto it = before.find(name); it != before.end() && it->second != place) moved.push_back(name);
    return moved;
}

}  // namespace

// A dialog opens centred over the window whose button or menu opened it, and stays on the screen.
TEST(Windows, ADialogOpensCentredOverTheWindowThatOpenedIt) {
    tour::Run run(state_named("pen-plotter"));
    gui::FormWindow* vizor = run.open("Form13").front();
    static_cast<QPushButton*>(vizor->widget_of("Command24"))->click();  // "Tools"
    gui::FormWindow* tools = run.host().window_of(forms::get<Form15>());
    ASSERT_NE(tools, nullptr);
    const QPoint offset = tools->frameGeometry().center() - vizor->frameGeometry().center();
    EXPECT_LT(offset.manhattanLength(), 40) << "Define Tools stands off the Vizor's centre by " << offset.x() << ","
                                            << offset.y();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(tools->frameGeometry()));

    gui::FormWindow* main = run.open("Form1").front();
    for (QAction* entry : main->menuBar()->actions())
        if (entry->text() == "Settings") entry->menu()->actions().front()->trigger();  // "Plotter Port"
    gui::FormWindow* port = run.host().window_of(forms::get<form2>());
    ASSERT_NE(port, nullptr);
    const QPoint from_main = port->frameGeometry().center() - main->frameGeometry().center();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(port->frameGeometry()));
    // Centred, unless the screen's edge holds it back.
    if (port->frameGeometry().left() > screen.left() && port->frameGeometry().top() > screen.top()) {
        EXPECT_LT(from_main.manhattanLength(), 40);
    }
}

// The progress window of a plot from the Vizor stands over the drawing, clear of the panel with
// its "Pause" and "Abort Plot".
TEST(Windows, TheProgressWindowStandsClearOfTheVizorsPanel) {
    tour::Run run(state_named("pen-plotter"));
    gui::FormWindow* vizor = run.open("Form13").front();
    static_cast<QPushButton*>(vizor->widget_of("Command6"))->click();  // "Plot"
    if (gui::FormWindow* choice = run.host().window_of(forms::get<Form18>()))
        static_cast<QPushButton*>(choice->widget_of("Command2"))->click();  // "Displayed File Only"
    gui::FormWindow* progress = run.host().window_of(forms::get<form11>());
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(progress->isVisible());
    QWidget* panel = vizor->widget_of("Command20")->parentWidget();  // "Pause" and its neighbours
    EXPECT_FALSE(progress->frameGeometry().intersects(tour::on_screen(panel)));
    EXPECT_TRUE(vizor->drawing_area().intersects(progress->frameGeometry()));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(progress->frameGeometry()));
}

// What shows or hides under the operator's hand moves nothing else: the Vizor's measure readout
// and keypad, the heads of the plotter's and of the cutter's inkjet settings.
TEST(Windows, ControlsThatShowOrHideMoveNothingElse) {
    {
        tour::Run run(state_named("pen-plotter"));
        gui::FormWindow* vizor = run.open("Form13").front();
        const QSize canvas = vizor->widget_of("Picture1")->size();
        for (const char* button : {"Command9", "Command3", "Command10"}) {  // "Measure", "Keypad", "Hide"
            EXPECT_EQ(moved_by_click(*vizor, button), std::vector<std::string>{}) << button;
            EXPECT_EQ(vizor->widget_of("Picture1")->size(), canvas) << button;
        }
    }
    {
        tour::Run run(state_named("inkora-49.5-4heads"));
        gui::FormWindow* controls = run.open("Form7").front();
        ASSERT_EQ(controls->form().name(), "Form7");
        for (const char* heads : {"Option7", "Option8", "Option16", "Option17"})
            EXPECT_EQ(moved_by_click(*controls, heads), std::vector<std::string>{}) << heads;
    }
    {
        tour::Run run(state_named("autofeed-cutter"));
        gui::FormWindow* inkjet = run.open("Form65").front();
        ASSERT_EQ(inkjet->form().name(), "Form65");
        for (const char* heads : {"Option7", "Option8"})
            EXPECT_EQ(moved_by_click(*inkjet, heads), std::vector<std::string>{}) << heads;
    }
}

// The capping frame ("Enable Under Bed Capping", "Align Cap Position") belongs to the inkjet
// plotter: the cutters and the pen plotters never show it, whatever head option their stored
// values tick while the dialog fills.
TEST(Windows, PlotterControlsShowTheCappingFrameOnlyOnTheInkjetPlotter) {
    const auto acceleration = [](const char* code) {
        return [code](emulator::Profile& p) { p.fields['o'][2] = code; };
    };
    const tour::State others[] = {
        state_named("pen-plotter"),
        {"pen-plotter-low-acceleration", 1, 52.1, acceleration("3"), {}, {"Form7"}},
        {"borvex-medium-acceleration", 2, 52.1, acceleration("2"), {}, {"Form7"}},
        state_named("static-cutter"),
    };
    for (const tour::State& state : others) {
        tour::Run run(state);
        gui::FormWindow* controls = run.open("Form7").front();
        ASSERT_EQ(controls->form().name(), "Form7") << state.name;
        EXPECT_FALSE(controls->widget_of("Frame12")->isVisible()) << state.name;
        EXPECT_FALSE(controls->widget_of("Check5")->isVisible()) << state.name;
    }
    for (const char* name : {"inkora-42-1head", "inkora-49.5-4heads", "inkora-54.5-3heads", "inkora-62-2heads"}) {
        tour::Run run(state_named(name));
        gui::FormWindow* controls = run.open("Form7").front();
        ASSERT_EQ(controls->form().name(), "Form7") << name;
        EXPECT_TRUE(controls->widget_of("Frame12")->isVisible()) << name;
        EXPECT_TRUE(controls->widget_of("Check5")->isVisible()) << name;
    }
}
