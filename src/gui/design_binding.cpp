/*
 * Binds a form's controls to the widgets of a loaded Qt design by object name, checking that each
 * widget is of the control's kind. Timers, menus and serial ports are skipped, and a label with no
 * widget of its name may join a button whose "captionLabel" property holds that name. Controls
 * that fail go to unplaced. Labels whose buddy is bound then become captions, and named widgets
 * left unbound are listed as strays.
 */
#include "gui/design_binding.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <set>

#include "gui/surface_widget.h"
#include "platform/controls.h"

namespace gui {

using namespace platform;

namespace {

// Whether a widget of the design is of the kind the control needs.
bool fits(const Control& c, QWidget* w) {
    // A multiline text box needs a plain-text editor and a single-line one a line edit; a Line
    // takes any QFrame, and QFrame subclasses pass too.
    switch (c.kind()) {
        case ControlKind::CommandButton: return qobject_cast<QPushButton*>(w);
        case ControlKind::Label: return qobject_cast<QLabel*>(w);
        case ControlKind::TextBox:
            return static_cast<const TextBox&>(c).multiline() ? qobject_cast<QPlainTextEdit*>(w) != nullptr
                                                              : qobject_cast<QLineEdit*>(w) != nullptr;
        case ControlKind::CheckBox: return qobject_cast<QCheckBox*>(w);
        case ControlKind::OptionButton: return qobject_cast<QRadioButton*>(w);
        case ControlKind::Frame: return qobject_cast<QGroupBox*>(w);
        case ControlKind::ComboBox:
        case ControlKind::DriveListBox: return qobject_cast<QComboBox*>(w);
        case ControlKind::ListBox:
        case ControlKind::FileListBox:
        case ControlKind::DirListBox: return qobject_cast<QListWidget*>(w);
        case ControlKind::ProgressBar: return qobject_cast<QProgressBar*>(w);
        case ControlKind::Line: return qobject_cast<QFrame*>(w);
        case ControlKind::DrawingSurface: return qobject_cast<SurfaceWidget*>(w);
        // Kinds not listed never fit, so such controls end up unplaced.
        default: return false;
    }
}

// Controls of these kinds are skipped outright, so they appear in neither widgets nor unplaced.
bool has_widget(ControlKind kind) {
    return kind != ControlKind::Timer && kind != ControlKind::Menu && kind != ControlKind::SerialPort;
}

QAbstractButton* button_showing(QWidget* content, const std::string& label_name) {
    // The first button found whose captionLabel property equals the label name wins.
    for (auto* button : content->findChildren<QAbstractButton*>())
        if (button->property("captionLabel").toString() == QString::fromStdString(label_name)) return button;
    return nullptr;
}

// Widgets that only hold and arrange others.
bool arranges_only(const QWidget* w) {
    // Only an exact QWidget counts here, not a subclass, so custom widgets can still be strays.
    return w->metaObject() == &QWidget::staticMetaObject || qobject_cast<const QTabWidget*>(w) ||
           qobject_cast<const QScrollArea*>(w) || qobject_cast<const QStackedWidget*>(w);
}

void find_captions(DesignBinding& b, QWidget* content) {
    std::map<QWidget*, Control*> control_of;
    for (auto& [c, w] : b.widgets) control_of[w] = c;
    for (auto* label : content->findChildren<QLabel*>()) {
        // A label that is itself bound, or has no buddy, is not a caption.
        if (control_of.count(label) || !label->buddy()) continue;
        auto it = control_of.find(label->buddy());
        if (it != control_of.end()) b.captions[it->second].push_back(label);
    }
}

void find_strays(DesignBinding& b, QWidget* content) {
    std::set<const QWidget*> bound;
    for (auto& [c, w] : b.widgets) bound.insert(w);
    for (auto& [c, labels] : b.captions) bound.insert(labels.begin(), labels.end());
    for (QWidget* w : content->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith("qt_") || bound.count(w) || arranges_only(w)) continue;
        bool inside_control = false;  // a part of a bound widget (a list's viewport, say)
        // Group boxes hold controls of their own, so a widget under a bound group box is still
        // checked as a stray.
        for (QWidget* p = w->parentWidget(); p && p != content && !inside_control; p = p->parentWidget())
            inside_control = bound.count(p) && !qobject_cast<QGroupBox*>(p);
        if (!inside_control) b.strays.push_back(name.toStdString());
    }
}

}  // namespace

DesignBinding bind_by_name(const Form& form, QWidget* content) {
    DesignBinding b;
    for (Control* c : form.controls()) {
        if (!has_widget(c->kind())) continue;
        auto* w = content->findChild<QWidget*>(QString::fromStdString(c->name()));
        if (!w && c->kind() == ControlKind::Label) {
            if (auto* button = button_showing(content, c->name())) {
                b.joined[c] = button;
                continue;
            }
        }
        bool placed = w && fits(*c, w);
        // The frame must already be in widgets, so form.controls() has to list a frame before its
        // controls; otherwise the control is unplaced.
        if (placed && c->parent()) {
            auto frame = b.widgets.find(c->parent());
            placed = frame != b.widgets.end() && frame->second->isAncestorOf(w);
        }
        if (placed) {
            b.widgets[c] = w;
        } else {
            b.unplaced.push_back(c);
        }
    }
    // Captions are found first because find_strays treats caption labels as bound.
    find_captions(b, content);
    find_strays(b, content);
    return b;
}

}  // namespace gui
