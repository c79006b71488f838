// One form as a real window. Its look comes from the window's design (src/gui/windows/<form>.ui),
// whose widgets carry the names of the form's controls and are bound to them by name; a form
// without a design gets its controls in one column. Operator actions go to the
// form's handlers and the form's changes come back here.
#pragma once
#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/form.h"

class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QScrollArea;

namespace gui {

class QtHost;

class FormWindow : public QMainWindow {
    Q_OBJECT
public:
    FormWindow(platform::Form& form, QtHost& host);
    ~FormWindow() override;

    platform::Form& form() { return form_; }
    // Lets go of the form: no change of it reaches this window, and no widget reaches it.
    void detach();
    bool detached() const { return detached_; }
    // Brings every widget up to the form's state.
    void sync_all();
    // Brings the list widgets whose lists changed up to their lists: a handler that changes a list
    // item by item fills its widget once, when it is done.
    void sync_lists();
    QWidget* widget_of(const std::string& control_name) const;
    // Whether the window's look comes from a design of its own.
    bool designed() const { return designed_; }
    // Controls the design lacks (or holds as the wrong kind of widget, or outside their frame):
    // they are shown in a plain row under the design, so that none is lost.
    const std::vector<std::string>& unplaced() const { return unplaced_; }
    // The scroll area that carries the window's content when it is taller or wider than the screen.
    QScrollArea* scroll_area() const { return scroll_; }
    // Its content's size, kept within the screen.
    QSize sizeHint() const override;
    // Where its drawing surfaces stand on the screen; empty when none is shown.
    QRect drawing_area() const;
    // A window that reports on work in progress (its design says so): it opens over its opener's
    // drawing, clear of the opener's controls.
    bool stands_clear_of_controls() const;
    // A window with menus of its own (the main window, the queue window, the Vizor, the scan
    // window) stands on its own; any other is a dialog that stays above the window it belongs to.
    bool stands_alone() const { return !form_.top_menus().empty(); }
    FormWindow* owner() const { return owner_; }
    // Makes the window belong to another one (or to none) from its next showing on.
    void belong_to(FormWindow* owner);
    // The frame the window manager puts round the window, as it was when the window was last seen.
    QMargins frame() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    // Return and Enter press the button that has the focus, else the button the design makes the
    // window's default (its property "default"), as in a dialog.
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    static QWidget* make_widget(platform::Control& c);
    void wire(platform::Control& c, QWidget* w);
    template <class L>
    void wire_list(QWidget* w, L& list);
    bool bind_design(QWidget* content);
    void build_column(QWidget* content);
    static void fit_lines(QPlainTextEdit* box, int lines);
    void build_menus();
    void sync(platform::Control& c);
    void sync_form();
    void grow_to_content();
    QSize size_for_width(int width) const;
    int title_width() const;
    // Runs an operator's action on this window's form through the host, which remembers the window
    // as the opener of whatever the action shows.
    void act(const std::function<void()>& handler);

    platform::Form& form_;
    QtHost& host_;
    QPointer<FormWindow> owner_;
    mutable QMargins frame_;
    QWidget* content_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    std::map<platform::Control*, QWidget*> widgets_;
    std::map<platform::Control*, QAction*> actions_;
    // Label controls whose caption a button of the design shows as its own text.
    std::map<platform::Control*, QAbstractButton*> joined_;
    // Captions of the design's own, by the control they stand beside.
    std::map<platform::Control*, std::vector<QLabel*>> design_captions_;
    std::vector<std::string> unplaced_;
    bool designed_ = false;
    // List controls changed since their widgets were last filled.
    std::set<platform::Control*> stale_lists_;
    bool syncing_ = false;
    bool detached_ = false;
};

// Fills the list widgets of every window whose lists changed: after each handler, and before the
// windows are painted while the program waits.
void sync_changed_lists();

}  // namespace gui
