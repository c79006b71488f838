#include "gui/form_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "gui/qt_host.h"
#include "gui/surface_widget.h"
#include "platform/controls.h"
#include "platform/drawing.h"

namespace gui {

using namespace platform;

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
// The forms mark access keys with "&"; a single "&" is shown as such only when doubled.
QString caption_text(const std::string& s) { return q(s); }

template <class W>
void set_if_changed_text(W* w, const QString& t) {
    if (w->text() != t) w->setText(t);
}

void fill_items(QListWidget* w, const std::vector<std::string>& items, int index) {
    bool same = w->count() == static_cast<int>(items.size());
    for (int i = 0; same && i < w->count(); ++i) same = w->item(i)->text() == q(items[static_cast<size_t>(i)]);
    if (!same) {
        w->clear();
        for (auto& s : items) w->addItem(q(s));
    }
    if (w->currentRow() != index) w->setCurrentRow(index);
}

std::vector<std::string> items_of(ListControl& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.ListCount(); ++i) v.push_back(l.List(i));
    return v;
}
}  // namespace

FormWindow::FormWindow(Form& form, QtHost& host) : form_(form), host_(host) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    build();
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

namespace {
// The mouse over a list reaches the form as the list's own events: a left press clicks the item
// under the pointer (again when it is selected already), a right press selects nothing, and a
// double click runs the double-click handler.
template <class L>
class ListMouse : public QObject {
public:
    ListMouse(QListWidget* w, L& l) : QObject(w), w_(w), l_(l) {}

    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress: {
                auto* m = static_cast<QMouseEvent*>(e);
                const int button = m->button() == Qt::LeftButton ? 1 : m->button() == Qt::RightButton ? 2 : 4;
                const int row = w_->indexAt(m->position().toPoint()).row();
                w_->setFocus();
                L& l = l_;
                run_handler([&l, button, row] {
                    if constexpr (requires { l.mouse_down(button); }) l.mouse_down(button);
                    if (button == 1 && row >= 0) l.click_item(row);
                });
                return true;
            }
            case QEvent::MouseButtonRelease: {
                const int button = static_cast<QMouseEvent*>(e)->button() == Qt::RightButton ? 2 : 1;
                L& l = l_;
                if constexpr (requires { l.mouse_up(button); }) run_handler([&l, button] { l.mouse_up(button); });
                return true;
            }
            case QEvent::MouseButtonDblClick: {
                L& l = l_;
                run_handler([&l] { if (l.on_dbl_click) l.on_dbl_click(); });
                return true;
            }
            default: return false;
        }
    }

private:
    QListWidget* w_;
    L& l_;
};
}  // namespace

// List and file list boxes: the keys move the list index, the mouse clicks items.
template <class L>
QWidget* FormWindow::make_list_widget(L& l) {
    auto* w = new QListWidget();
    connect(w, &QListWidget::currentRowChanged, this, [this, &l](int r) {
        if (!syncing_) run_handler([&l, r] { l.set_ListIndex(r); });
    });
    w->viewport()->installEventFilter(new ListMouse<L>(w, l));
    return w;
}

QWidget* FormWindow::make_widget(Control& c) {
    switch (c.kind()) {
        case ControlKind::CommandButton: {
            auto& b = static_cast<CommandButton&>(c);
            auto* w = new QPushButton();
            connect(w, &QPushButton::clicked, this, [&b] { run_handler([&b] { b.click(); }); });
            connect(w, &QPushButton::pressed, this, [&b] { run_handler([&b] { b.mouse_down(); }); });
            connect(w, &QPushButton::released, this, [&b] { run_handler([&b] { b.mouse_up(); }); });
            return w;
        }
        case ControlKind::Label: {
            auto* w = new QLabel();
            w->setWordWrap(true);
            return w;
        }
        case ControlKind::TextBox: {
            auto& t = static_cast<TextBox&>(c);
            if (t.multiline()) {
                auto* w = new QPlainTextEdit();
                w->setMaximumHeight(120);
                connect(w, &QPlainTextEdit::textChanged, this, [this, w, &t] {
                    if (!syncing_) run_handler([w, &t] { t.set_text(w->toPlainText().toStdString()); });
                });
                return w;
            }
            auto* w = new QLineEdit();
            connect(w, &QLineEdit::textEdited, this,
                    [&t](const QString& s) { run_handler([&t, text = s.toStdString()] { t.set_text(text); }); });
            return w;
        }
        case ControlKind::CheckBox: {
            auto& b = static_cast<CheckBox&>(c);
            auto* w = new QCheckBox();
            connect(w, &QCheckBox::clicked, this, [this, &b] {
                run_handler([&b] { b.click(); });
                sync(b);
            });
            return w;
        }
        case ControlKind::OptionButton: {
            auto& o = static_cast<OptionButton&>(c);
            auto* w = new QRadioButton();
            w->setAutoExclusive(false);  // the form keeps options exclusive within their container
            connect(w, &QRadioButton::clicked, this, [this, &o] {
                run_handler([&o] { o.click(); });
                sync(o);
            });
            return w;
        }
        case ControlKind::Frame: {
            auto* w = new QGroupBox();
            new QVBoxLayout(w);
            return w;
        }
        case ControlKind::ComboBox: {
            auto& cb = static_cast<ComboBox&>(c);
            auto* w = new QComboBox();
            w->setEditable(true);
            connect(w, QOverload<int>::of(&QComboBox::activated), this,
                    [&cb](int i) { run_handler([&cb, i] { cb.set_ListIndex(i); }); });
            connect(w, &QComboBox::editTextChanged, this, [this, &cb](const QString& s) {
                if (!syncing_) run_handler([&cb, text = s.toStdString()] { cb.set_text(text); });
            });
            return w;
        }
        case ControlKind::ListBox: return make_list_widget(static_cast<ListBox&>(c));
        case ControlKind::FileListBox: return make_list_widget(static_cast<FileListBox&>(c));
        case ControlKind::DirListBox: {
            auto& d = static_cast<DirListBox&>(c);
            auto* w = new QListWidget();
            connect(w, &QListWidget::itemDoubleClicked, this, [&d](QListWidgetItem* item) {
                std::string target = item->data(Qt::UserRole).toString().toStdString();
                run_handler([&d, target] { d.set_path(target); });
            });
            return w;
        }
        case ControlKind::DriveListBox: {
            auto& d = static_cast<DriveListBox&>(c);
            auto* w = new QComboBox();
            connect(w, QOverload<int>::of(&QComboBox::activated), this, [&d, w](int i) {
                std::string drive = w->itemText(i).toStdString();
                run_handler([&d, drive] { d.set_drive(drive); });
            });
            return w;
        }
        case ControlKind::ProgressBar: return new QProgressBar();
        case ControlKind::Line: {
            auto* w = new QFrame();
            w->setFrameShape(QFrame::HLine);
            return w;
        }
        case ControlKind::DrawingSurface: return new SurfaceWidget(static_cast<DrawingSurface&>(c));
        case ControlKind::Timer:
        case ControlKind::Menu:
        case ControlKind::SerialPort: return nullptr;
    }
    return nullptr;
}

// An option or check box without a caption of its own whose text is the label declared right after
// it, in the same frame: the designer put that label beside the button.
bool FormWindow::captions_button(const Control& button, const Control& label) {
    if (label.kind() != ControlKind::Label || button.parent() != label.parent()) return false;
    if (button.kind() == ControlKind::OptionButton) return static_cast<const OptionButton&>(button).caption().empty();
    if (button.kind() == ControlKind::CheckBox) return static_cast<const CheckBox&>(button).caption().empty();
    return false;
}

// Puts the label on one row with its button, in the button's place.
void FormWindow::beside(QWidget* button, QWidget* label, std::vector<QWidget*>& top) {
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    if (QWidget* holder = button->parentWidget(); holder && holder->layout()) {
        delete holder->layout()->replaceWidget(button, row);
    } else {
        std::replace(top.begin(), top.end(), button, row);
    }
    line->addWidget(button);
    line->addWidget(label);
    line->addStretch(1);
}

void FormWindow::build() {
    auto* central = new QWidget();
    auto* grid = new QGridLayout(central);
    setCentralWidget(central);

    std::vector<QWidget*> top;
    Control* previous = nullptr;
    for (Control* c : form_.controls()) {
        QWidget* w = make_widget(*c);
        if (!w) continue;
        widgets_[c] = w;
        Control* before = std::exchange(previous, c);
        if (before && captions_button(*before, *c)) {
            beside(widgets_[before], w, top);
            continue;
        }
        if (c->parent()) {
            auto it = widgets_.find(c->parent());
            if (it != widgets_.end()) it->second->layout()->addWidget(w);
        } else {
            top.push_back(w);
        }
    }
    // Declaration order, filled down each column in turn.
    int columns = std::max(1, form_.hints.columns);
    int rows = (static_cast<int>(top.size()) + columns - 1) / columns;
    for (int i = 0; i < static_cast<int>(top.size()); ++i) {
        QWidget* w = top[static_cast<size_t>(i)];
        if (qobject_cast<SurfaceWidget*>(w) && form_.hints.fill_surface) {
            grid->addWidget(w, 0, columns, std::max(rows, 1), 1);
            grid->setColumnStretch(columns, 1);
            continue;
        }
        grid->addWidget(w, rows ? i % rows : 0, rows ? i / rows : 0);
    }
    grid->setRowStretch(rows, 1);
    if (form_.hints.min_width || form_.hints.min_height)
        setMinimumSize(form_.hints.min_width, form_.hints.min_height);
    build_menus();
    sync_all();
}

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
                connect(a, &QAction::triggered, this, [child] { run_handler([child] { child->click(); }); });
            }
        }
    };
    for (MenuItem* m : form_.top_menus()) {
        QMenu* menu = menuBar()->addMenu(q(m->caption()));
        actions_[m] = menu->menuAction();
        if (m->items().empty())
            connect(menu->menuAction(), &QAction::triggered, this, [m] { run_handler([m] { m->click(); }); });
        add(menu, *m);
    }
    if (form_.top_menus().empty()) menuBar()->hide();
}

void FormWindow::sync_all() {
    sync_form();
    for (Control* c : form_.controls()) sync(*c);
}

void FormWindow::sync_form() {
    if (!form_.loaded()) return;
    setWindowTitle(q(form_.caption()));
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
    auto it = widgets_.find(&c);
    if (it == widgets_.end()) {
        syncing_ = false;
        return;
    }
    QWidget* w = it->second;
    w->setVisible(c.visible());
    w->setEnabled(c.enabled());
    switch (c.kind()) {
        case ControlKind::CommandButton:
            set_if_changed_text(static_cast<QPushButton*>(w), caption_text(static_cast<CommandButton&>(c).caption()));
            break;
        case ControlKind::Label:
            set_if_changed_text(static_cast<QLabel*>(w), q(static_cast<Label&>(c).caption()));
            break;
        case ControlKind::Frame:
            static_cast<QGroupBox*>(w)->setTitle(q(static_cast<Frame&>(c).caption()));
            break;
        case ControlKind::CheckBox: {
            auto& b = static_cast<CheckBox&>(c);
            auto* cb = static_cast<QCheckBox*>(w);
            cb->setText(caption_text(b.caption()));
            cb->setCheckState(b.value() == 1 ? Qt::Checked : b.value() == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
            break;
        }
        case ControlKind::OptionButton: {
            auto& o = static_cast<OptionButton&>(c);
            auto* rb = static_cast<QRadioButton*>(w);
            rb->setText(caption_text(o.caption()));
            rb->setChecked(o.value());
            break;
        }
        case ControlKind::TextBox: {
            auto& t = static_cast<TextBox&>(c);
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                set_if_changed_text(e, q(t.text()));
                e->setReadOnly(t.locked());
            } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
                if (p->toPlainText() != q(t.text())) p->setPlainText(q(t.text()));
                p->setReadOnly(t.locked());
            }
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
            if (box->currentText() != q(cbx.text())) box->setEditText(q(cbx.text()));
            break;
        }
        case ControlKind::ListBox: {
            auto& l = static_cast<ListBox&>(c);
            fill_items(static_cast<QListWidget*>(w), items_of(l), l.ListIndex());
            break;
        }
        case ControlKind::FileListBox: {
            auto& l = static_cast<FileListBox&>(c);
            std::vector<std::string> items;
            for (int i = 0; i < l.ListCount(); ++i) items.push_back(l.List(i));
            fill_items(static_cast<QListWidget*>(w), items, l.ListIndex());
            break;
        }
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
    if (s != form_.window_state()) run_handler([this, s] { form_.set_window_state(s); });
}

}  // namespace gui
