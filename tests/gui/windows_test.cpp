// The windows of the program as the operator meets them: never none on screen, painted before a
// wait, a caption beside its button, and placed where each can be seen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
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
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/files.h"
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
        app();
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

// Clicks a menu entry as the operator does: the menu opens, the pointer is pressed and released on
// the entry.
void click_menu_entry(QMenu* menu, QAction* entry) {
    menu->popup(QPoint(10, 10));
    QCoreApplication::processEvents();
    menu->setActiveAction(entry);
    const QPointF at = menu->actionGeometry(entry).center();
    const QPointF global = menu->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &release);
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

TEST(Windows, ExitWithTheFolderWatchOnLeavesTheMainWindowOnScreen) {
    WindowsRun run([](Settings& s) { s.auto_detect_files = 1; });
    auto& main = forms::get<Form1>();
    gui::run_handler([&] { main.load(); });
    ASSERT_TRUE(run.on_screen(main));
    static_cast<QPushButton*>(run.host->window_of(main)->widget_of("Command5"))->click();  // "Exit "
    EXPECT_FALSE(run.runtime->ended());
    EXPECT_TRUE(run.on_screen(main));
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

TEST(Windows, AButtonWhoseCaptionIsTheLabelAfterItShowsItBesideIt) {
    WindowsRun run;
    cfg().baud_div10 = 3840;
    auto& port_dialog = forms::get<form2>();
    gui::run_handler([&] { port_dialog.show(); });
    gui::FormWindow* w = run.host->window_of(port_dialog);
    ASSERT_NE(w, nullptr);
    QCoreApplication::processEvents();
    auto* button = static_cast<QRadioButton*>(w->widget_of("Option15"));
    auto* caption = static_cast<QLabel*>(w->widget_of("Label1"));
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(caption->text(), "38400 Baud");
    const QRect b(button->mapTo(w, QPoint(0, 0)), button->size());
    const QRect c(caption->mapTo(w, QPoint(0, 0)), caption->size());
    EXPECT_GE(c.left(), b.right()) << "to the right of its button";
    EXPECT_LT(c.left() - b.right(), 40) << "close beside it";
    EXPECT_LT(std::abs(c.center().y() - b.center().y()), b.height()) << "on the same line";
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
