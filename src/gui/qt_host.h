// The operator host of the program: Qt windows for the forms, Qt dialogs for the prompts, and the
// Qt event loop driving the forms' timers.
#pragma once
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"

class QPlainTextEdit;

namespace gui {

class FormWindow;

class QtHost : public QObject, public platform::Host {
    Q_OBJECT
public:
    QtHost();
    ~QtHost() override;

    int message_box(const std::string& text, int buttons, const std::string& title) override;
    std::string input_box(const std::string& prompt, const std::string& title, const std::string& default_text) override;
    void beep() override;
    bool open_text_file(const std::string& host_path) override;
    bool start_program(const std::string& host_path) override;
    void popup_menu(platform::MenuItem& menu) override;
    void form_shown(platform::Form& form) override;
    void form_hidden(platform::Form& form) override;
    void form_raised(platform::Form& form) override;
    void run_modal(platform::Form& form) override;
    void focus_changed(platform::Form& form) override;
    void process_events() override;
    void timers_changed() override;
    void forms_ending() override;
    void before_wait() override;

    // The window of a form, made when the form is first shown; null when it has none.
    FormWindow* window_of(platform::Form& form);
    // Called by a window when the operator closes it.
    void window_closed(platform::Form& form);
    // The window that shows a text file opened for reading; null when it has none.
    QPlainTextEdit* text_view_of(const std::string& host_path);
    // Moves a window that has grown back onto the screen, where it was not wholly on it.
    void keep_on_screen(FormWindow& w);
    // Runs an operator's action in a window: what the action shows opens over that window.
    void run_action(FormWindow* window, const std::function<void()>& handler);

private:
    void fire_timers();
    void place(platform::Form& form, FormWindow& w);
    void place_beside_others(FormWindow& w, const QRect& area);
    // Moves a window so that its frame, title bar included, stands at a point.
    void move_frame(FormWindow& w, QPoint at);
    // The window a window being shown belongs to; null when it stands alone.
    FormWindow* owner_for(FormWindow& w) const;
    // The first window on screen, other than `w`, going from a window to the one it belongs to.
    FormWindow* live_owner_from(FormWindow* from, const FormWindow& w) const;
    // Gives the windows on show that belong to a window leaving the screen to a live one.
    void hand_over_owned(FormWindow& leaving);
    // A window of this program that is on screen and not leaving it: neither being let go of nor
    // inside its form's unload.
    FormWindow* live_window(QWidget* w) const;
    // The window whose action is running, when it is on screen: a window it shows opens over it.
    FormWindow* opener() const;
    // The window a prompt stands over: the opener, else the active window; null when neither is
    // on screen. Never a window being let go of: its deferred delete may come inside the prompt's
    // own event loop.
    FormWindow* prompt_parent() const;
    QPointer<FormWindow> acting_;
    QTimer wake_;
    std::map<platform::Form*, std::unique_ptr<FormWindow>> windows_;
    std::vector<QPointer<FormWindow>> released_;
    std::vector<QPointer<FormWindow>> newly_shown_;  // shown since the last wait
    std::map<platform::Form*, QPoint> places_;        // where the windows of unloaded forms stood
    std::map<std::string, std::unique_ptr<QPlainTextEdit>> text_views_;
};

// The room the screen leaves a window of the program: its free area, less the frame the desktop
// puts round the window.
QSize room_on_screen();

// Runs a handler from a Qt event: errors are shown, the end of the program quits the event loop.
// One that comes while a wait paints the windows runs after it; it holds nothing by reference
// that may go meanwhile.
void run_handler(const std::function<void()>& handler);

}  // namespace gui
