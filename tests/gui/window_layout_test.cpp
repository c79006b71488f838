// Every window of the program at its opening size on a 1280x1024 screen, in each state the devices
// and settings make: drawn from its design, wholly on the screen without scrolling, no visible
// control smaller than it needs or over another, and every caption the nearest thing to the
// control it names. MARLO_SCREENS=<folder> also writes a picture of each window there.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "gui/test_app.h"
#include "gui/window_tour.h"

namespace {

using tour::on_screen;
using tour::visible_controls;

// How far apart two rectangles stand (0 when they touch or overlap).
double gap(const QRect& a, const QRect& b) {
    const int dx = std::max({0, a.left() - b.right() - 1, b.left() - a.right() - 1});
    const int dy = std::max({0, a.top() - b.bottom() - 1, b.top() - a.bottom() - 1});
    return std::hypot(dx, dy);
}

// How far from its control a caption may stand.
constexpr double kBeside = 24;

// The smallest size a control needs to show what it holds.
QSize needed(QWidget* w) {
    QSize s = w->minimumSizeHint();
    // A box its design gives a number of lines needs their height.
    if (auto* box = qobject_cast<QPlainTextEdit*>(w); box && box->property("lines").toInt() > 0)
        s.setHeight(box->minimumHeight());
    if (auto* label = qobject_cast<QLabel*>(w); label && label->wordWrap() && !label->text().isEmpty())
        s.setHeight(label->heightForWidth(label->width()));
    return s;
}

// The text a box holds when the window opens can be read whole.
bool text_fits(QLineEdit* edit, const QString& text) {
    const int room = edit->width() - 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 6;
    return edit->fontMetrics().horizontalAdvance(text) <= room;
}

// A box the operator only reads, over several lines, shows all it says without scrolling.
bool shows_whole(QPlainTextEdit* box) { return box->verticalScrollBar()->maximum() == 0; }

// A caption label's control is the nearest thing to it, and close.
void check_caption(const std::string& name, QLabel* label, const std::vector<std::pair<std::string, QWidget*>>& shown,
                   std::vector<std::string>& faults) {
    QWidget* buddy = label->buddy();
    if (!buddy || !buddy->isVisible() || label->text().trimmed().isEmpty()) return;
    const QRect l = on_screen(label);
    const double to_buddy = gap(l, on_screen(buddy));
    if (to_buddy > kBeside) {
        faults.push_back("caption " + name + " stands " + std::to_string(static_cast<int>(to_buddy)) + " px from " +
                         buddy->objectName().toStdString());
    }
    for (auto& [other_name, other] : shown) {
        if (other == label || other == buddy || other->isAncestorOf(label) || label->isAncestorOf(other)) continue;
        if (qobject_cast<QLabel*>(other)) continue;  // another caption or a note beside it
        const double d = gap(l, on_screen(other));
        if (d < to_buddy)
            faults.push_back("caption " + name + " stands nearer " + other_name + " than its " +
                             buddy->objectName().toStdString());
    }
}

// Buttons that have no words by design, by window and name; each says what it does in its
// accessible name and its tooltip instead.
const std::set<std::pair<std::string, std::string>> kWordless{
    {"Form1", "Command2"},  // the narrow button beside "timed plot" that starts the test plots
};

// The words of the nearest label on show in the same row as a widget, if one stands close enough
// to pass for its caption.
std::string words_beside(QWidget* w, gui::FormWindow& window) {
    const QRect at = on_screen(w);
    QLabel* nearest = nullptr;
    double best = kBeside + 1;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        const QRect l = on_screen(label);
        if (!label->isVisible() || label->text().trimmed().isEmpty() || l.bottom() < at.top() || l.top() > at.bottom())
            continue;
        if (const double d = gap(l, at); d < best) {
            best = d;
            nearest = label;
        }
    }
    return nearest ? nearest->text().toStdString() : "";
}

// An option, check box or button carries words, its own or a label's through its "captionLabel",
// so that a click on them acts: whether a label beside it names it as its buddy or not, a blank
// one stands there with its words apart. Only a button known to have no words goes without, and it
// says what it does in its accessible name and its tooltip.
void check_own_words(const std::string& name, QWidget* w, gui::FormWindow& window, std::vector<std::string>& faults) {
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (!button || !button->text().trimmed().isEmpty()) return;
    if (kWordless.count({window.form().name(), name})) {
        if (button->accessibleName().trimmed().isEmpty() || button->toolTip().trimmed().isEmpty())
            faults.push_back(name + " has no words, and no accessible name and tooltip to say what it does");
        return;
    }
    const std::string beside = words_beside(w, window);
    faults.push_back(name + " has no words of its own" + (beside.empty() ? "" : "; beside it: \"" + beside + "\""));
}

void check_controls(gui::FormWindow& w, std::vector<std::string>& faults) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget* viewport = w.scroll_area()->viewport();
    const QRect seen = on_screen(viewport);
    const auto shown = visible_controls(w);
    for (auto& [name, widget] : shown) {
        const QRect r = on_screen(widget);
        const QSize need = needed(widget);
        if (r.width() + 1 < need.width() || r.height() + 1 < need.height()) {
            std::ostringstream o;
            o << name << " is " << r.width() << "x" << r.height() << ", needs " << need.width() << "x" << need.height();
            faults.push_back(o.str());
        }
        if (!seen.contains(r) || !screen.contains(r)) faults.push_back(name + " lies outside the window or the screen");
        if (auto* label = qobject_cast<QLabel*>(widget)) check_caption(name, label, shown, faults);
        if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && !text_fits(edit, edit->text()))
            faults.push_back(name + " is too narrow for \"" + edit->text().toStdString() + "\"");
        if (auto* box = qobject_cast<QPlainTextEdit*>(widget); box && box->isReadOnly() && !shows_whole(box))
            faults.push_back(name + " is too small for \"" + box->toPlainText().toStdString() + "\"");
        if (auto* list = qobject_cast<QComboBox*>(widget); list && list->lineEdit() && !text_fits(list->lineEdit(), list->currentText()))
            faults.push_back(name + " is too narrow for \"" + list->currentText().toStdString() + "\"");
        check_own_words(name, widget, w, faults);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size(); ++j) {
            QWidget* a = shown[i].second;
            QWidget* b = shown[j].second;
            if (a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
            if (on_screen(a).intersects(on_screen(b)))
                faults.push_back(shown[i].first + " overlaps " + shown[j].first);
        }
    }
}

// Looks at the window as each shown tab of its tab widgets shows it (the tab counted from 1), or
// once (0) when it has no tabs.
void on_each_tab(gui::FormWindow& w, const std::function<void(int tab)>& look) {
    const auto tabs = w.findChildren<QTabWidget*>();
    if (tabs.isEmpty()) {
        look(0);
        return;
    }
    for (QTabWidget* t : tabs) {
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabVisible(i)) continue;
            t->setCurrentIndex(i);
            QCoreApplication::processEvents();
            look(i + 1);
        }
        t->setCurrentIndex(0);
    }
}

// The title reads whole in a title bar: no blank at either end, and the window at least as wide as
// the title in bold with an icon and three title-bar buttons beside it.
void check_title(gui::FormWindow& w, std::vector<std::string>& faults) {
    const QString title = w.windowTitle();
    if (title != title.trimmed()) faults.push_back("its title \"" + title.toStdString() + "\" has a blank at an end");
    QFont bold = w.font();
    bold.setBold(true);
    constexpr int kIconAndButtons = 4 * 32;
    const int needs = QFontMetrics(bold).horizontalAdvance(title) + kIconAndButtons;
    if (w.frameGeometry().width() < needs)
        faults.push_back("is " + std::to_string(w.frameGeometry().width()) + " px wide, its title needs " +
                         std::to_string(needs));
}

std::vector<std::string> layout_faults(gui::FormWindow& w) {
    std::vector<std::string> faults;
    if (!w.designed()) faults.push_back("has no design of its own");
    check_title(w, faults);
    for (const std::string& name : w.unplaced()) faults.push_back(name + " is not placed by the design");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (!screen.contains(w.frameGeometry())) faults.push_back("lies partly off the screen");
    QScrollArea* scroll = w.scroll_area();
    if (scroll->verticalScrollBar()->isVisible() || scroll->horizontalScrollBar()->isVisible())
        faults.push_back("needs scrolling at its opening size");
    on_each_tab(w, [&](int) { check_controls(w, faults); });
    return faults;
}

// A picture of the window (of each of its tabs) for the eye.
void save_screens(gui::FormWindow& w, const tour::Visit& v) {
    const char* folder = std::getenv("MARLO_SCREENS");
    if (!folder || !*folder) return;
    QDir().mkpath(folder);
    const QString base = QString("%1/%2-%3").arg(folder, QString::fromStdString(v.state), QString::fromStdString(v.opening).replace(QChar(' '), QChar('-')));
    on_each_tab(w, [&](int tab) { w.grab().save(base + (tab ? QString("-tab%1").arg(tab) : QString()) + ".png"); });
}

class WindowLayouts : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(WindowLayouts, EveryWindowIsWholeAndReadableAtItsOpeningSize) {
    const tour::State& state = tour::state_named(GetParam());
    app();
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1280, 1024)) << "the tests' screen is 1280x1024";
    tour::take_state(state, [](const tour::Visit& v) {
        std::string prompts;
        for (const std::string& p : v.prompts) prompts += "\n    prompt: " + p;
        if (!v.window) {
            ADD_FAILURE() << v.opening << " did not open" << prompts;
            return;
        }
        save_screens(*v.window, v);
        for (const std::string& fault : layout_faults(*v.window))
            ADD_FAILURE() << v.opening << " (" << v.window->windowTitle().toStdString() << "): " << fault << prompts;
    });
}

INSTANTIATE_TEST_SUITE_P(States, WindowLayouts, ::testing::ValuesIn([] {
                             std::vector<std::string> names;
                             for (const tour::State& s : tour::states()) names.push_back(s.name);
                             return names;
                         }()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             std::string n = param.param;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });
