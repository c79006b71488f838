#include "gui/qt_host.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/form_window.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "platform/runtime.h"

namespace gui {

namespace {
// While a wait paints the windows, the program's handlers wait their turn: a sleep serves no events.
int g_holding = 0;
std::vector<std::function<void()>> g_held;

void run_held() {
    auto held = std::move(g_held);
    g_held.clear();
    for (auto& h : held) run_handler(h);
}
}  // namespace

void run_handler(const std::function<void()>& handler) {
    if (platform::has_runtime() && platform::rt().ended()) return;
    if (g_holding > 0) {
        g_held.push_back(handler);
        return;
    }
    try {
        platform::dispatch(handler);
    } catch (const platform::ProgramEnd&) {
        QCoreApplication::exit(0);
        return;
    }
    sync_changed_lists();
}

QtHost::QtHost() {
    wake_.setSingleShot(true);
    connect(&wake_, &QTimer::timeout, this, [this] { run_handler([this] { fire_timers(); }); });
}

QtHost::~QtHost() = default;

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
// The forms end lines with a carriage return alone.
QString message_text(const std::string& s) {
    QString t = q(s);
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    return t;
}
}  // namespace

int QtHost::message_box(const std::string& text, int buttons, const std::string& title) {
    sync_changed_lists();  // the windows behind it show their lists as they stand
    using B = QMessageBox::StandardButton;
    QMessageBox::StandardButtons set;
    switch (buttons & 7) {
        case platform::vbOKCancel: set = B::Ok | B::Cancel; break;
        case platform::vbAbortRetryIgnore: set = B::Abort | B::Retry | B::Ignore; break;
        case platform::vbYesNoCancel: set = B::Yes | B::No | B::Cancel; break;
        case platform::vbYesNo: set = B::Yes | B::No; break;
        case platform::vbRetryCancel: set = B::Retry | B::Cancel; break;
        default: set = B::Ok; break;
    }
    // On the heap and never a child of a window being let go of: that window's deferred delete may
    // run inside the box's own event loop.
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::NoIcon, q(title), message_text(text), set, prompt_parent());
    if (buttons & platform::vbDefaultButton2) {
        const auto shown = box->buttons();
        if (shown.size() >= 2) box->setDefaultButton(static_cast<QPushButton*>(shown[1]));
    }
    const int r = box->exec();
    delete box.data();
    switch (r) {
        case B::Ok: return platform::vbOK;
        case B::Cancel: return platform::vbCancel;
        case B::Abort: return platform::vbAbort;
        case B::Retry: return platform::vbRetry;
        case B::Ignore: return platform::vbIgnore;
        case B::Yes: return platform::vbYes;
        case B::No: return platform::vbNo;
        default: return (buttons & 7) == platform::vbOKOnly ? platform::vbOK : platform::vbCancel;
    }
}

std::string QtHost::input_box(const std::string& prompt, const std::string& title, const std::string& default_text) {
    sync_changed_lists();  // the windows behind it show their lists as they stand
    bool ok = false;
    QString t = QInputDialog::getText(prompt_parent(), q(title), message_text(prompt), QLineEdit::Normal,
                                      q(default_text), &ok);
    return ok ? t.toStdString() : std::string();
}

void QtHost::beep() { QApplication::beep(); }

// The program's text files (the settings reports, the plotting log) are plain 8-bit text with a
// ".doc" name: they are shown in a text window of the program's own, as a plain editor shows
// them, rather than handed to whatever the desktop opens ".doc" files with, if anything.
bool QtHost::open_text_file(const std::string& host_path) {
    std::ifstream in(host_path, std::ios::binary);
    if (!in) return false;
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto& view = text_views_[host_path];
    if (!view) {
        view = std::make_unique<QPlainTextEdit>();
        view->setReadOnly(true);
        view->setLineWrapMode(QPlainTextEdit::NoWrap);
        view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        view->resize(760, 560);
    }
    view->setWindowTitle(q(std::filesystem::path(host_path).filename().string()));
    view->setPlainText(message_text(platform::files::decode(bytes.str())));
    view->show();
    view->raise();
    view->activateWindow();
    return true;
}

QPlainTextEdit* QtHost::text_view_of(const std::string& host_path) {
    auto it = text_views_.find(host_path);
    return it == text_views_.end() ? nullptr : it->second.get();
}

bool QtHost::start_program(const std::string& host_path) { return QProcess::startDetached(q(host_path), {}); }

namespace {
void fill_menu(QMenu* into, platform::MenuItem& item) {
    for (platform::MenuItem* child : item.items()) {
        if (!child->visible()) continue;
        if (child->separator()) {
            into->addSeparator();
        } else if (!child->items().empty()) {
            fill_menu(into->addMenu(q(child->caption())), *child);
        } else {
            QAction* a = into->addAction(q(child->caption()));
            a->setEnabled(child->enabled());
            a->setCheckable(child->checked());
            a->setChecked(child->checked());
            QObject::connect(a, &QAction::triggered, [child] { run_handler([child] { child->click(); }); });
        }
    }
}
}  // namespace

void QtHost::popup_menu(platform::MenuItem& menu) {
    sync_changed_lists();  // the windows behind it show their lists as they stand
    QMenu m;
    fill_menu(&m, menu);
    m.exec(QCursor::pos());
}

FormWindow* QtHost::window_of(platform::Form& form) {
    auto it = windows_.find(&form);
    return it == windows_.end() ? nullptr : it->second.get();
}

FormWindow* QtHost::live_window(QWidget* w) const {
    auto* fw = qobject_cast<FormWindow*>(w);
    if (!fw || fw->detached() || !fw->isVisible() || fw->isMinimized() || fw->form().unloading()) return nullptr;
    for (auto& [form, own] : windows_)
        if (own.get() == fw) return fw;
    return nullptr;
}

FormWindow* QtHost::opener() const { return live_window(acting_.data()); }

FormWindow* QtHost::prompt_parent() const {
    if (FormWindow* w = opener()) return w;
    return live_window(QApplication::activeWindow());
}

void QtHost::run_action(FormWindow* window, const std::function<void()>& handler) {
    run_handler([this, w = QPointer<FormWindow>(window), handler] {
        QPointer<FormWindow> outer = std::exchange(acting_, w);
        struct Restore {
            QPointer<FormWindow>& acting;
            QPointer<FormWindow> outer;
            ~Restore() { acting = outer; }
        } restore{acting_, outer};
        handler();
    });
}

namespace {
QRect available_area() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
}

// The frame the desktop adds round a window: kept on screen with the window.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 32;

QPoint kept_on_screen(QPoint at, QSize size, const QRect& area) {
    const QSize whole = size + QSize(kFrameWidth, kFrameHeight);
    at.setX(std::max(area.left(), std::min(at.x(), area.left() + area.width() - whole.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.top() + area.height() - whole.height())));
    return at;
}
}  // namespace

QSize room_on_screen() { return available_area().size() - QSize(kFrameWidth, kFrameHeight); }

// A window hidden again has lost its frame to the window manager, and Qt would take the point for
// where its client area goes: the frame it had (or the frames round the windows on show) says how
// far in from the point that is.
void QtHost::move_frame(FormWindow& w, QPoint at) {
    if (!w.testAttribute(Qt::WA_WState_Created)) return w.move(at);  // Qt places a new window by its frame
    QMargins frame = w.frame();
    for (auto& [f, other] : windows_)
        if (frame.isNull() && live_window(other.get())) frame = other->frame();
    w.setGeometry(QRect(at + QPoint(frame.left(), frame.top()), w.size()));
}

void QtHost::keep_on_screen(FormWindow& w) {
    const QPoint at = kept_on_screen(w.pos(), w.size(), available_area());
    if (at != w.pos()) w.move(at);
}

// A window that reports on work in progress stands over a drawing, clear of the controls beside
// it, each time it shows. Any other window keeps the place it had; a new one opens centred over
// the window whose action opened it, or with no such window takes a place where it covers no
// window already on screen. Every window stays on the screen.
void QtHost::place(platform::Form& form, FormWindow& w) {
    const QRect area = available_area();
    FormWindow* over = opener();
    if (w.stands_clear_of_controls()) {
        // Over the drawing of the window that opened it, or of any window that shows one (the
        // dialog whose button started the work may have closed by now).
        FormWindow* drawing = over && over->drawing_area().isValid() ? over : nullptr;
        for (auto& [f, other] : windows_)
            if (!drawing && other.get() != &w && live_window(other.get()) && other->drawing_area().isValid())
                drawing = other.get();
        if (drawing) {
            // The drawing's top right corner, where a drawing seldom has anything yet.
            const QRect area_drawn = drawing->drawing_area();
            const QPoint corner = area_drawn.topRight() + QPoint(-w.width() - 24, 24);
            move_frame(w, kept_on_screen(corner, w.size(), area));
            return;
        }
    }
    if (auto kept = places_.find(&form); kept != places_.end()) {
        move_frame(w, kept_on_screen(kept->second, w.size(), area));
        return;
    }
    if (!over || over == &w) {
        place_beside_others(w, area);
        return;
    }
    const QRect target = over->frameGeometry();
    const QPoint centred = target.center() - QPoint(w.width() / 2, (w.height() + kFrameHeight) / 2);
    move_frame(w, kept_on_screen(centred, w.size(), area));
}

// Side by side, row under row; with no such room, a step down and to the right of the others.
void QtHost::place_beside_others(FormWindow& w, const QRect& area) {
    const QSize size = w.size() + QSize(kFrameWidth, kFrameHeight);
    std::vector<QRect> taken;
    for (auto& [f, other] : windows_)
        if (other.get() != &w && other->isVisible())
            taken.push_back(other->frameGeometry().adjusted(0, 0, kFrameWidth, kFrameHeight));
    constexpr int kStep = 16;
    for (int y = area.top(); y + size.height() <= area.bottom() + 1; y += kStep) {
        for (int x = area.left(); x + size.width() <= area.right() + 1; x += kStep) {
            const QRect spot(QPoint(x, y), size);
            if (std::none_of(taken.begin(), taken.end(), [&](const QRect& r) { return r.intersects(spot); })) {
                move_frame(w, spot.topLeft());
                return;
            }
        }
    }
    const int step = 32 * static_cast<int>(taken.size() % 12);
    move_frame(w, kept_on_screen(area.topLeft() + QPoint(step, step), w.size(), area));
}

FormWindow* QtHost::live_owner_from(FormWindow* from, const FormWindow& w) const {
    for (FormWindow* o = from; o; o = o->owner())
        if (o != &w && live_window(o)) return o;
    return nullptr;
}

// The window whose action shows it; when that one is leaving the screen or has left it (a choice
// that closed before its work showed this, a dialog that shows it as it closes), the window that
// one belonged to. Failing those, the window it belonged to before, else the active one. A window
// that stands alone belongs to none, and none belongs to a window that belongs to it.
FormWindow* QtHost::owner_for(FormWindow& w) const {
    if (w.stands_alone()) return nullptr;
    FormWindow* owner = live_owner_from(acting_.data(), w);
    if (!owner) owner = live_window(w.owner());
    if (!owner) owner = live_window(QApplication::activeWindow());
    for (FormWindow* o = owner; o; o = o->owner())
        if (o == &w) return nullptr;
    return owner;
}

void QtHost::form_shown(platform::Form& form) {
    auto& w = windows_[&form];
    const bool fresh = !w;
    if (fresh) w = std::make_unique<FormWindow>(form, *this);
    // A window is made modal as it shows: a form on show that is shown modal is shown anew.
    if (w->isVisible() && form.is_modal() && !w->isModal()) w->hide();
    if (!w->isVisible()) {
        if (fresh || w->stands_clear_of_controls()) place(form, *w);
        w->belong_to(owner_for(*w));
        w->setWindowModality(form.is_modal() ? Qt::ApplicationModal : Qt::NonModal);
    }
    w->sync_all();
    w->show();
    w->raise();
    newly_shown_.emplace_back(w.get());
}

void QtHost::before_wait() {
    sync_changed_lists();
    ++g_holding;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A window just shown is painted once the display has mapped it, which it answers shortly.
    QElapsedTimer waited;
    waited.start();
    auto unexposed = [this] {
        return std::any_of(newly_shown_.begin(), newly_shown_.end(), [](const QPointer<FormWindow>& w) {
            return w && w->isVisible() && !w->isMinimized() && w->windowHandle() && !w->windowHandle()->isExposed();
        });
    };
    while (unexposed() && waited.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    newly_shown_.clear();
    --g_holding;
    if (g_holding == 0 && !g_held.empty()) QMetaObject::invokeMethod(this, [] { run_held(); }, Qt::QueuedConnection);
}

void QtHost::form_hidden(platform::Form& form) {
    auto it = windows_.find(&form);
    if (it == windows_.end()) return;
    it->second->frame();  // remembered while the window manager still frames it
    it->second->hide();
    hand_over_owned(*it->second);
    if (!form.loaded()) {
        // The window goes with its form; delete it later, it may be inside one of its own events,
        // and by then the form itself may be gone.
        places_[&form] = it->second->pos();
        it->second->detach();
        std::erase_if(released_, [](const QPointer<FormWindow>& w) { return w.isNull(); });
        released_.emplace_back(it->second.get());
        it->second.release()->deleteLater();
        windows_.erase(it);
    }
}

// The windows on show that belong to a window leaving the screen go to the live window it belonged
// to (or to none): a dialog left on show stays above a window on the desktop, never above one gone.
// The window manager reads a window's owner only as the window maps, so each is shown anew where it
// stands.
void QtHost::hand_over_owned(FormWindow& leaving) {
    for (auto& [f, w] : windows_) {
        if (w.get() == &leaving || w->owner() != &leaving || !w->isVisible()) continue;
        const QPoint at = w->pos();
        w->frame();  // remembered while the window manager still frames it
        w->hide();
        w->belong_to(live_owner_from(leaving.owner(), *w));
        move_frame(*w, at);
        w->show();
        newly_shown_.emplace_back(w.get());
    }
}

void QtHost::form_raised(platform::Form& form) {
    FormWindow* w = window_of(form);
    if (!w || !w->isVisible() || w->isMinimized()) return;
    w->raise();
    w->activateWindow();
}

void QtHost::run_modal(platform::Form& form) {
    sync_changed_lists();  // the windows behind it show their lists as they stand
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!form.visible() || platform::rt().ended()) loop.quit();
    });
    poll.start(20);
    loop.exec();
    if (FormWindow* w = window_of(form)) w->setWindowModality(Qt::NonModal);
}

void QtHost::focus_changed(platform::Form& form) {
    if (FormWindow* w = window_of(form)) w->activateWindow();
}

void QtHost::process_events() {
    sync_changed_lists();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtHost::timers_changed() {
    int64_t due = platform::rt().timers().next_due();
    if (due < 0) {
        wake_.stop();
        return;
    }
    int64_t wait = due - platform::rt().clock().now_ms();
    wake_.start(static_cast<int>(wait < 0 ? 0 : wait));
}

void QtHost::forms_ending() {
    wake_.stop();
    windows_.clear();
    // Windows let go of before and not yet deleted by the event loop go now, not at the exit.
    for (QPointer<FormWindow>& w : released_) delete w.data();
    released_.clear();
}

void QtHost::fire_timers() {
    platform::rt().timers().fire_due();
    timers_changed();
}

void QtHost::window_closed(platform::Form& form) {
    run_handler([&form] { form.unload(); });
}

}  // namespace gui
