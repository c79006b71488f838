#include "gui/form_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "gui/design_binding.h"
#include "gui/designs.h"
#include "gui/qt_host.h"
#include "gui/surface_widget.h"
#include "platform/controls.h"
#include "platform/drawing.h"

namespace gui {

using namespace platform;

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }

// A caption's lines: the forms end a line with a carriage return alone.
QString lines(const std::string& s) {
    QString t = q(s);
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    return t;
}

template <class W>
void set_if_changed_text(W* w, const QString& t) {
    if (w->text() != t) w->setText(t);
}

// Only the rows between the unchanged head and tail are replaced: a queue that lost its first entry
// or gained a few at its end costs no rebuild of the others.
void fill_items(QListWidget* w, const std::vector<std::string>& items, int index) {
    const int count = static_cast<int>(items.size());
    auto same = [&](int row, int item) { return w->item(row)->text() == q(items[static_cast<size_t>(item)]); };
    int head = 0;
    while (head < w->count() && head < count && same(head, head)) ++head;
    int tail = 0;
    while (tail < w->count() - head && tail < count - head && same(w->count() - 1 - tail, count - 1 - tail)) ++tail;
    if (head == 0 && tail == 0) {
        w->clear();
        for (const auto& s : items) w->addItem(q(s));
    } else {
        for (int row = w->count() - tail - 1; row >= head; --row) delete w->takeItem(row);
        for (int i = head; i < count - tail; ++i) w->insertItem(i, q(items[static_cast<size_t>(i)]));
    }
    if (w->currentRow() != index) w->setCurrentRow(index);
}

// Windows whose list widgets wait to be filled.
std::vector<QPointer<FormWindow>>& windows_with_stale_lists() {
    static std::vector<QPointer<FormWindow>> windows;
    return windows;
}

// The items of a list, a file list's too.
template <class L>
std::vector<std::string> items_of(L& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.ListCount(); ++i) v.push_back(l.List(i));
    return v;
}
}  // namespace

// The one look of the designs' headings and notes: a label with the property "heading" is bold,
// one with "note" italic.
constexpr const char* kCaptionStyle = "QLabel[heading=\"true\"] { font-weight: bold; } "
                                      "QLabel[note=\"true\"] { font-style: italic; }";

FormWindow::FormWindow(Form& form, QtHost& host) : form_(form), host_(host) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (!stands_alone()) setWindowFlags(Qt::Dialog);
    content_ = new QWidget();
    content_->setStyleSheet(kCaptionStyle);
    designed_ = bind_design(content_);
    if (!designed_) build_column(content_);
    scroll_ = new QScrollArea();
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(content_);
    setCentralWidget(scroll_);
    content_->installEventFilter(this);
    build_menus();
    sync_all();
    // The layout as the form's state has it now (what the form hides takes no room).
    if (QLayout* layout = content_->layout()) {
        layout->invalidate();
        layout->activate();
    }
    const QSize opening = content_->property("openingSize").toSize();
    const int width = std::max(opening.width(), title_width());
    resize(size_for_width(width).expandedTo(opening).boundedTo(room_on_screen()));
    form_.on_control_changed = [this](Control& c) { sync(c); };
    form_.on_form_changed = [this](Form&) { sync_form(); };
}

FormWindow::~FormWindow() { detach(); }

void FormWindow::detach() {
    if (detached_) return;
    detached_ = true;
    form_.on_control_changed = nullptr;
    form_.on_form_changed = nullptr;
    for (auto& [c, w] : widgets_) QObject::disconnect(w, nullptr, this, nullptr);
    for (auto& [c, a] : actions_) QObject::disconnect(a, nullptr, this, nullptr);
}

QWidget* FormWindow::widget_of(const std::string& control_name) const {
    for (auto& [c, w] : widgets_)
        if (c->name() == control_name) return w;
    return nullptr;
}

// Room for the title in a window manager's title bar: its text in bold, with the icon and the
// buttons beside it.
int FormWindow::title_width() const {
    constexpr int kIconAndButtons = 140;
    QFont title_font = font();
    title_font.setBold(true);
    return QFontMetrics(title_font).horizontalAdvance(windowTitle()) + kIconAndButtons;
}

QSize FormWindow::sizeHint() const { return size_for_width(content_->sizeHint().width()); }

// The window's size at a width: as tall as its content is at that width (wrapped notes take fewer
// lines on a wider window), within the screen.
QSize FormWindow::size_for_width(int width) const {
    QSize s = content_->sizeHint().expandedTo(content_->minimumSizeHint());
    s.setWidth(std::max(width, s.width()));
    if (QLayout* layout = content_->layout(); layout && layout->hasHeightForWidth())
        s.setHeight(std::max(layout->heightForWidth(s.width()), content_->minimumSizeHint().height()));
    if (menuBar()->isVisibleTo(this)) s.rheight() += menuBar()->sizeHint().height();
    return s.boundedTo(room_on_screen());
}

QRect FormWindow::drawing_area() const {
    QRect area;
    for (auto* surface : content_->findChildren<SurfaceWidget*>())
        if (surface->isVisible()) area |= QRect(surface->mapToGlobal(QPoint(0, 0)), surface->size());
    return area;
}

bool FormWindow::stands_clear_of_controls() const { return content_->property("clearOfControls").toBool(); }

void FormWindow::belong_to(FormWindow* owner) {
    owner_ = owner;
    winId();  // the native window, which carries the owner to the window manager
    windowHandle()->setTransientParent(owner ? owner->windowHandle() : nullptr);
}

QMargins FormWindow::frame() const {
    if (isVisible() && windowHandle() && !windowHandle()->frameMargins().isNull())
        frame_ = windowHandle()->frameMargins();
    return frame_;
}

// A window grows, within the screen, when what it shows needs more room than it has; it never
// shrinks by itself, so nothing moves under the pointer.
void FormWindow::grow_to_content() {
    if (!isVisible() || isMinimized() || isMaximized()) return;
    const QSize wanted = size().expandedTo(size_for_width(width()));
    if (wanted == size()) return;
    resize(wanted);
    host_.keep_on_screen(*this);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == content_ && e->type() == QEvent::LayoutRequest) grow_to_content();
    return QMainWindow::eventFilter(watched, e);
}

void FormWindow::act(const std::function<void()>& handler) { host_.run_action(this, handler); }

void FormWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return QMainWindow::keyPressEvent(e);
    QPushButton* pressed = qobject_cast<QPushButton*>(focusWidget());
    if (!pressed || !isAncestorOf(pressed))
        for (auto* b : content_->findChildren<QPushButton*>())
            if (b->isDefault() && b->isVisible() && b->isEnabled()) pressed = b;
    if (!pressed) return QMainWindow::keyPressEvent(e);
    e->accept();
    pressed->click();
}

namespace {
// The mouse over a list reaches the form as the list's own events: a left press clicks the item
// under the pointer (again when it is selected already), a right press selects nothing, and a
// double click runs the double-click handler.
template <class L>
class ListMouse : public QObject {
public:
    ListMouse(QListWidget* w, L& l, std::function<void(const std::function<void()>&)> act)
        : QObject(w), w_(w), l_(l), act_(std::move(act)) {}

    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress: {
                auto* m = static_cast<QMouseEvent*>(e);
                const int button = m->button() == Qt::LeftButton ? 1 : m->button() == Qt::RightButton ? 2 : 4;
                const int row = w_->indexAt(m->position().toPoint()).row();
                w_->setFocus(Qt::MouseFocusReason);  // as a click gives it: no first row made current
                L& l = l_;
                act_([&l, button, row] {
                    if constexpr (requires { l.mouse_down(button); }) l.mouse_down(button);
                    if (button == 1 && row >= 0) l.click_item(row);
                });
                return true;
            }
            case QEvent::MouseButtonRelease: {
                const int button = static_cast<QMouseEvent*>(e)->button() == Qt::RightButton ? 2 : 1;
                L& l = l_;
                if constexpr (requires { l.mouse_up(button); }) act_([&l, button] { l.mouse_up(button); });
                return true;
            }
            case QEvent::MouseButtonDblClick: {
                L& l = l_;
                act_([&l] { if (l.on_dbl_click) l.on_dbl_click(); });
                return true;
            }
            default: return false;
        }
    }

private:
    QListWidget* w_;
    L& l_;
    std::function<void(const std::function<void()>&)> act_;
};
}  // namespace

// List and file list boxes: the keys move the list index, the mouse clicks items.
template <class L>
void FormWindow::wire_list(QWidget* widget, L& l) {
    auto* w = static_cast<QListWidget*>(widget);
    connect(w, &QListWidget::currentRowChanged, this, [this, &l](int r) {
        if (!syncing_) act([&l, r] { l.set_ListIndex(r); });
    });
    w->viewport()->installEventFilter(new ListMouse<L>(w, l, [this](const std::function<void()>& h) { act(h); }));
}

QWidget* FormWindow::make_widget(Control& c) {
    switch (c.kind()) {
        case ControlKind::CommandButton: return new QPushButton();
        case ControlKind::Label: {
            auto* w = new QLabel();
            w->setWordWrap(true);
            return w;
        }
        case ControlKind::TextBox:
            if (static_cast<TextBox&>(c).multiline()) {
                auto* w = new QPlainTextEdit();
                w->setMaximumHeight(120);
                return w;
            }
            return new QLineEdit();
        case ControlKind::CheckBox: return new QCheckBox();
        case ControlKind::OptionButton: return new QRadioButton();
        case ControlKind::Frame: {
            auto* w = new QGroupBox();
            new QVBoxLayout(w);
            return w;
        }
        case ControlKind::ComboBox:
        case ControlKind::DriveListBox: return new QComboBox();
        case ControlKind::ListBox:
        case ControlKind::FileListBox:
        case ControlKind::DirListBox: return new QListWidget();
        case ControlKind::ProgressBar: return new QProgressBar();
        case ControlKind::Line: {
            auto* w = new QFrame();
            w->setFrameShape(QFrame::HLine);
            return w;
        }
        case ControlKind::DrawingSurface: {
            auto* w = new SurfaceWidget();
            w->bind(static_cast<DrawingSurface&>(c));
            return w;
        }
        default: return nullptr;
    }
}

// Joins a widget to its control: the operator's actions on it run the control's handlers.
void FormWindow::wire(Control& c, QWidget* widget) {
    switch (c.kind()) {
        case ControlKind::CommandButton: {
            auto& b = static_cast<CommandButton&>(c);
            auto* w = static_cast<QPushButton*>(widget);
            connect(w, &QPushButton::clicked, this, [this, &b] { act([&b] { b.click(); }); });
            connect(w, &QPushButton::pressed, this, [this, &b] { act([&b] { b.mouse_down(); }); });
            connect(w, &QPushButton::released, this, [this, &b] { act([&b] { b.mouse_up(); }); });
            break;
        }
        case ControlKind::TextBox: {
            auto& t = static_cast<TextBox&>(c);
            if (auto* p = qobject_cast<QPlainTextEdit*>(widget)) {
                connect(p, &QPlainTextEdit::textChanged, this, [this, p, &t] {
                    if (!syncing_) act([&t, text = p->toPlainText().toStdString()] { t.set_text(text); });
                });
            } else {
                connect(static_cast<QLineEdit*>(widget), &QLineEdit::textEdited, this,
                        [this, &t](const QString& s) { act([&t, text = s.toStdString()] { t.set_text(text); }); });
            }
            break;
        }
        case ControlKind::CheckBox: {
            auto& b = static_cast<CheckBox&>(c);
            connect(static_cast<QCheckBox*>(widget), &QCheckBox::clicked, this, [this, &b] {
                act([&b] { b.click(); });
                if (!detached_) sync(b);
            });
            break;
        }
        case ControlKind::OptionButton: {
            auto& o = static_cast<OptionButton&>(c);
            auto* w = static_cast<QRadioButton*>(widget);
            w->setAutoExclusive(false);  // the form keeps options exclusive within their container
            connect(w, &QRadioButton::clicked, this, [this, &o] {
                act([&o] { o.click(); });
                if (!detached_) sync(o);
            });
            break;
        }
        case ControlKind::ComboBox: {
            auto& cb = static_cast<ComboBox&>(c);
            auto* w = static_cast<QComboBox*>(widget);
            w->setEditable(true);
            w->setInsertPolicy(QComboBox::NoInsert);  // typed text stays text; the list is the form's
            // The box hands over only an entry the form's list holds, whatever focus and typing
            // did to the box's own idea of its index.
            connect(w, QOverload<int>::of(&QComboBox::activated), this, [this, &cb, w](int i) {
                if (syncing_ || i < 0) return;
                act([&cb, i, text = w->itemText(i).toStdString()] {
                    if (i < cb.ListCount() && cb.List(i) == text) cb.set_ListIndex(i);
                });
            });
            connect(w, &QComboBox::editTextChanged, this, [this, &cb](const QString& s) {
                if (!syncing_) act([&cb, text = s.toStdString()] { cb.set_text(text); });
            });
            break;
        }
        case ControlKind::ListBox: wire_list(widget, static_cast<ListBox&>(c)); break;
        case ControlKind::FileListBox: wire_list(widget, static_cast<FileListBox&>(c)); break;
        case ControlKind::DirListBox: {
            auto& d = static_cast<DirListBox&>(c);
            connect(static_cast<QListWidget*>(widget), &QListWidget::itemDoubleClicked, this,
                    [this, &d](QListWidgetItem* item) {
                        act([&d, target = item->data(Qt::UserRole).toString().toStdString()] { d.set_path(target); });
                    });
            break;
        }
        case ControlKind::DriveListBox: {
            auto& d = static_cast<DriveListBox&>(c);
            auto* w = static_cast<QComboBox*>(widget);
            connect(w, QOverload<int>::of(&QComboBox::activated), this, [this, &d, w](int i) {
                act([&d, drive = w->itemText(i).toStdString()] { d.set_drive(drive); });
            });
            break;
        }
        default: break;
    }
}

// Binds the widgets of the window's design to the form's controls by name. A control whose widget
// is missing, of the wrong kind or outside its frame's group box gets a plain widget of its own
// under the design, and is listed as unplaced.
bool FormWindow::bind_design(QWidget* content) {
    if (!build_design(form_.name(), content)) return false;
    DesignBinding binding = bind_by_name(form_, content);
    for (const std::string& name : binding.strays)
        qWarning("%s: the design's %s is no control of the form", form_.name().c_str(), name.c_str());
    QWidget* spare = nullptr;
    for (Control* c : binding.unplaced) {
        unplaced_.push_back(c->name());
        if (!spare) {
            spare = new QWidget();
            new QHBoxLayout(spare);
            content->layout()->addWidget(spare);
        }
        QWidget* w = make_widget(*c);
        spare->layout()->addWidget(w);
        binding.widgets[c] = w;
    }
    for (auto& [c, w] : binding.widgets) {
        if (auto* surface = qobject_cast<SurfaceWidget*>(w)) surface->bind(static_cast<DrawingSurface&>(*c));
        if (w->property("keepsPlace").toBool()) {
            QSizePolicy p = w->sizePolicy();
            p.setRetainSizeWhenHidden(true);
            w->setSizePolicy(p);
        }
        if (auto* box = qobject_cast<QPlainTextEdit*>(w); box && box->property("lines").toInt() > 0)
            fit_lines(box, box->property("lines").toInt());
        widgets_[c] = w;
        wire(*c, w);
    }
    joined_ = std::move(binding.joined);
    design_captions_ = std::move(binding.captions);
    return true;
}

// A box the design gives a number of lines is as tall as they are in its font.
void FormWindow::fit_lines(QPlainTextEdit* box, int lines) {
    const int margins = 2 * static_cast<int>(std::ceil(box->document()->documentMargin())) + 2 * box->frameWidth();
    box->setFixedHeight(lines * box->fontMetrics().lineSpacing() + margins + 2);
}

// A form without a design of its own: its controls in one column in declaration order, each frame
// a group box holding its own, a drawing surface taking the room left.
void FormWindow::build_column(QWidget* content) {
    auto* column = new QVBoxLayout(content);
    for (Control* c : form_.controls()) {
        QWidget* w = make_widget(*c);
        if (!w) continue;
        widgets_[c] = w;
        wire(*c, w);
        auto frame = c->parent() ? widgets_.find(c->parent()) : widgets_.end();
        if (frame != widgets_.end()) {
            frame->second->layout()->addWidget(w);
        } else {
            column->addWidget(w, qobject_cast<SurfaceWidget*>(w) ? 1 : 0);
        }
    }
    if (!content->findChild<SurfaceWidget*>()) column->addStretch(1);
}

// Menus in the menu bar; a top-level entry without items is a plain action of the bar, which fires
// when clicked (a bar entry that carries a menu only opens it).
void FormWindow::build_menus() {
    std::function<void(QMenu*, MenuItem&)> add = [&](QMenu* into, MenuItem& m) {
        for (MenuItem* child : m.items()) {
            if (child->separator()) {
                actions_[child] = into->addSeparator();
            } else if (!child->items().empty()) {
                QMenu* sub = into->addMenu(q(child->caption()));
                actions_[child] = sub->menuAction();
                add(sub, *child);
            } else {
                QAction* a = into->addAction(q(child->caption()));
                actions_[child] = a;
                connect(a, &QAction::triggered, this, [this, child] { act([child] { child->click(); }); });
            }
        }
    };
    for (MenuItem* m : form_.top_menus()) {
        if (m->items().empty()) {
            QAction* a = menuBar()->addAction(q(m->caption()));
            actions_[m] = a;
            connect(a, &QAction::triggered, this, [this, m] { act([m] { m->click(); }); });
            continue;
        }
        QMenu* menu = menuBar()->addMenu(q(m->caption()));
        actions_[m] = menu->menuAction();
        add(menu, *m);
    }
    if (form_.top_menus().empty()) menuBar()->hide();
}

void FormWindow::sync_all() {
    sync_form();
    for (Control* c : form_.controls()) sync(*c);
    sync_lists();
}

void FormWindow::sync_lists() {
    const auto stale = std::exchange(stale_lists_, {});
    if (detached_ || !form_.loaded()) return;
    syncing_ = true;
    for (Control* c : stale) {
        auto it = widgets_.find(c);
        if (it == widgets_.end()) continue;
        auto* w = static_cast<QListWidget*>(it->second);
        auto fill = [w](auto& l) { fill_items(w, items_of(l), l.ListIndex()); };
        if (c->kind() == ControlKind::FileListBox)
            fill(static_cast<FileListBox&>(*c));
        else
            fill(static_cast<ListBox&>(*c));
    }
    syncing_ = false;
}

void sync_changed_lists() {
    auto windows = std::exchange(windows_with_stale_lists(), {});
    for (const QPointer<FormWindow>& w : windows)
        if (w) w->sync_lists();
}

void FormWindow::sync_form() {
    if (!form_.loaded()) return;
    // A blank at either end of a caption has no place in a title bar.
    setWindowTitle(q(form_.caption()).trimmed());
    switch (form_.window_state()) {
        case WindowState::Minimized: if (!isMinimized()) showMinimized(); break;
        case WindowState::Maximized: if (!isMaximized()) showMaximized(); break;
        case WindowState::Normal: if (isMinimized() || isMaximized()) showNormal(); break;
    }
}

void FormWindow::sync(Control& c) {
    if (!form_.loaded()) return;
    syncing_ = true;
    if (c.kind() == ControlKind::Menu) {
        auto it = actions_.find(&c);
        if (it != actions_.end()) {
            auto& m = static_cast<MenuItem&>(c);
            it->second->setVisible(m.visible());
            it->second->setEnabled(m.enabled());
            if (!m.separator()) it->second->setText(q(m.caption()));
            it->second->setCheckable(m.checked());
            it->second->setChecked(m.checked());
        }
        syncing_ = false;
        return;
    }
    if (auto joined = joined_.find(&c); joined != joined_.end()) {
        set_if_changed_text(joined->second, lines(static_cast<Label&>(c).caption()));
        syncing_ = false;
        return;
    }
    auto it = widgets_.find(&c);
    if (it == widgets_.end()) {
        syncing_ = false;
        return;
    }
    QWidget* w = it->second;
    w->setVisible(c.visible());
    w->setEnabled(c.enabled());
    if (auto captions = design_captions_.find(&c); captions != design_captions_.end())
        for (QLabel* caption : captions->second) caption->setVisible(c.visible());
    // A button that shows a label control's words keeps them.
    const bool own_text =
        std::none_of(joined_.begin(), joined_.end(), [w](const auto& joined) { return joined.second == w; });
    switch (c.kind()) {
        case ControlKind::CommandButton:
            if (own_text) set_if_changed_text(static_cast<QPushButton*>(w), q(static_cast<CommandButton&>(c).caption()));
            break;
        case ControlKind::Label:
            set_if_changed_text(static_cast<QLabel*>(w), lines(static_cast<Label&>(c).caption()));
            break;
        case ControlKind::Frame:
            static_cast<QGroupBox*>(w)->setTitle(q(static_cast<Frame&>(c).caption()));
            break;
        case ControlKind::CheckBox: {
            auto& b = static_cast<CheckBox&>(c);
            auto* cb = static_cast<QCheckBox*>(w);
            if (own_text) cb->setText(q(b.caption()));
            cb->setCheckState(b.value() == 1 ? Qt::Checked : b.value() == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
            break;
        }
        case ControlKind::OptionButton: {
            auto& o = static_cast<OptionButton&>(c);
            auto* rb = static_cast<QRadioButton*>(w);
            if (own_text) rb->setText(q(o.caption()));
            rb->setChecked(o.value());
            break;
        }
        case ControlKind::TextBox: {
            // A box the operator only reads shows the start of what it says, and all of it in its
            // tooltip.
            auto& t = static_cast<TextBox&>(c);
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                if (e->text() != q(t.text())) {
                    e->setText(q(t.text()));
                    if (t.locked()) e->setCursorPosition(0);
                }
                e->setReadOnly(t.locked());
            } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
                if (p->toPlainText() != q(t.text())) p->setPlainText(q(t.text()));
                p->setReadOnly(t.locked());
            }
            if (t.locked()) w->setToolTip(q(t.text()));
            break;
        }
        case ControlKind::ComboBox: {
            auto& cbx = static_cast<ComboBox&>(c);
            auto* box = static_cast<QComboBox*>(w);
            auto items = items_of(cbx);
            bool same = box->count() == static_cast<int>(items.size());
            for (int i = 0; same && i < box->count(); ++i) same = box->itemText(i) == q(items[static_cast<size_t>(i)]);
            if (!same) {
                box->clear();
                for (auto& s : items) box->addItem(q(s));
            }
            if (box->currentIndex() != cbx.ListIndex()) box->setCurrentIndex(cbx.ListIndex());
            if (box->currentText() != q(cbx.text())) box->setEditText(q(cbx.text()));
            break;
        }
        case ControlKind::ListBox:
        case ControlKind::FileListBox:
            if (stale_lists_.empty()) windows_with_stale_lists().emplace_back(this);
            stale_lists_.insert(&c);
            break;
        case ControlKind::DirListBox: {
            auto& d = static_cast<DirListBox&>(c);
            auto* lw = static_cast<QListWidget*>(w);
            lw->clear();
            auto* up = new QListWidgetItem(q(d.path() + "\\.."));
            up->setData(Qt::UserRole, q(d.path() + "\\.."));
            lw->addItem(up);
            for (int i = 0; i < d.ListCount(); ++i) {
                auto* item = new QListWidgetItem(q(d.List(i)));
                item->setData(Qt::UserRole, q(d.List(i)));
                lw->addItem(item);
            }
            break;
        }
        case ControlKind::DriveListBox: {
            auto& d = static_cast<DriveListBox&>(c);
            auto* box = static_cast<QComboBox*>(w);
            box->clear();
            for (int i = 0; i < d.ListCount(); ++i) box->addItem(q(d.List(i)));
            box->setCurrentText(q(d.drive()));
            break;
        }
        case ControlKind::ProgressBar: {
            auto& p = static_cast<ProgressBar&>(c);
            auto* bar = static_cast<QProgressBar*>(w);
            bar->setRange(p.min(), p.max());
            bar->setValue(static_cast<int>(p.value()));
            break;
        }
        case ControlKind::DrawingSurface:
            if (auto* surface = qobject_cast<SurfaceWidget*>(w)) surface->sync_pointer();
            w->update();
            break;
        default: break;
    }
    syncing_ = false;
}

void FormWindow::closeEvent(QCloseEvent* e) {
    // The close box unloads the form; the form's window goes when it has unloaded.
    e->ignore();
    host_.window_closed(form_);
}

void FormWindow::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange || syncing_ || !form_.loaded()) return;
    WindowState s = isMinimized() ? WindowState::Minimized : isMaximized() ? WindowState::Maximized : WindowState::Normal;
    if (s != form_.window_state()) act([&form = form_, s] { form.set_window_state(s); });
}

}  // namespace gui
