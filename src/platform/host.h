// The operator: what the program shows and asks. The Qt front end and the scripted test host
// both implement it.
#pragma once
#include <string>

namespace platform {

class Form;
class MenuItem;

// Message box buttons and answers, with the usual codes.
enum MsgButtons { vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5 };
// Added to the buttons: the second button is the default (Enter does not take the first).
constexpr int vbDefaultButton2 = 256;
enum MsgAnswer { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

class Host {
public:
    virtual ~Host() = default;
    virtual int message_box(const std::string& text, int buttons, const std::string& title) = 0;
    // Returns the typed text; an empty text when the operator cancels.
    virtual std::string input_box(const std::string& prompt, const std::string& title, const std::string& default_text) = 0;
    virtual void beep() = 0;
    // Opens a text file for the operator to read (the Notepad role); false when that cannot be done.
    virtual bool open_text_file(const std::string& host_path) = 0;
    // Starts another program; false when it cannot be started.
    virtual bool start_program(const std::string& host_path) = 0;
    // Shows a pop-up menu and returns when the operator chose (the chosen item's click has run) or dismissed it.
    virtual void popup_menu(MenuItem& menu) = 0;

    // Window notifications from the form model.
    virtual void form_shown(Form& form) = 0;
    virtual void form_hidden(Form& form) = 0;
    // A form shown again while it is on show: its window comes to the front.
    virtual void form_raised(Form& form) { (void)form; }
    // Blocks until the modal form is hidden or unloaded (serving events meanwhile).
    virtual void run_modal(Form& form) = 0;
    virtual void focus_changed(Form& form) { (void)form; }

    // Serves the front end's pending events (do_events); the platform then fires due timers.
    virtual void process_events() {}
    // The set of running timers changed: the front end re-arms its wake-up.
    virtual void timers_changed() {}
    // The program is about to block (a sleep): what it showed or hid so far is painted first,
    // without serving any of the program's events.
    virtual void before_wait() {}
    // The run is about to free its forms: let go of everything that still refers to one.
    virtual void forms_ending() {}
};

}  // namespace platform
