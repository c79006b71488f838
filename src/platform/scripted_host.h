// The operator as a script, for tests: every text shown is logged, prompts are answered from the
// script, and a prompt nobody expected is reported as a failure.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/host.h"

namespace platform {

class ScriptedHost : public Host {
public:
    struct Shown {
        std::string text;
        int buttons;
        std::string title;
        int answer;
    };

    // Answers for the next message boxes, in order. An expected text, when given, must match.
    void answer_next_message(int answer);
    void expect_message(const std::string& text, int answer = vbOK);
    // The same, with the box left open while `while_open` runs (the operator away: a box on the
    // desktop serves the program's other events meanwhile), answered after that.
    void expect_message_left_open(const std::string& text, std::function<void()> while_open, int answer = vbOK);
    // Message boxes with only an OK button are answered OK without a script entry.
    void allow_ok_messages(bool allow) { allow_ok_ = allow; }
    void answer_next_input(const std::string& text);
    // What to do when the named form is shown modal (click its buttons, set its values ...).
    void on_modal(const std::string& form_name, std::function<void(Form&)> action);
    void choose_next_popup(const std::string& item_name);
    // What the operator does the next time the program serves events (a click while the program
    // waits): each action runs once, in order, one per serving.
    void during_events(std::function<void()> action);
    size_t pending_event_actions() const { return event_actions_.size(); }
    void set_open_text_result(bool ok) { open_text_ok_ = ok; }
    // For a test that walks the whole program: every prompt nobody scripted is answered as the
    // operator pressing Enter would (the default button, the offered text or else "1"), or with
    // other_button the other way (the button Enter does not take, typed as the text), and
    // unscripted modal forms and pop-up menus go to these handlers instead of failing.
    void answer_unscripted(std::function<void(Form&)> modal, std::function<void(MenuItem&)> popup,
                           bool other_button = false, std::string typed = "1");
    void set_start_program_result(bool ok) { start_program_ok_ = ok; }

    const std::vector<Shown>& shown() const { return shown_; }
    std::vector<std::string> messages() const;
    std::string last_message() const;
    const std::vector<std::string>& opened_text_files() const { return opened_; }
    const std::vector<std::string>& started_programs() const { return started_; }
    int beeps() const { return beeps_; }
    // Forms in the order they were shown.
    const std::vector<std::string>& shown_forms() const { return shown_forms_; }
    // Answers that were scripted and never used, and what each was for (a message's expected
    // text, or the answer or input text when no text was expected).
    size_t pending_answers() const { return answers_.size() + inputs_.size(); }
    std::vector<std::string> pending_texts() const;

    // Where a failure goes; the test support reports it to the test framework.
    std::function<void(const std::string&)> on_failure;

    int message_box(const std::string& text, int buttons, const std::string& title) override;
    std::string input_box(const std::string& prompt, const std::string& title, const std::string& default_text) override;
    void beep() override { ++beeps_; }
    bool open_text_file(const std::string& host_path) override;
    bool start_program(const std::string& host_path) override;
    void popup_menu(MenuItem& menu) override;
    void form_shown(Form& form) override;
    void form_hidden(Form& form) override;
    void run_modal(Form& form) override;
    void process_events() override;

private:
    void fail(const std::string& what);
    struct Answer {
        bool check_text;
        std::string text;
        int answer;
        std::function<void()> while_open;
    };
    std::deque<Answer> answers_;
    std::deque<std::string> inputs_;
    std::deque<std::string> popups_;
    std::deque<std::function<void()>> event_actions_;
    std::map<std::string, std::function<void(Form&)>> modal_actions_;
    std::vector<Shown> shown_;
    std::vector<std::string> opened_, started_, shown_forms_;
    std::function<void(Form&)> unscripted_modal_;
    std::function<void(MenuItem&)> unscripted_popup_;
    bool answer_unscripted_ = false;
    bool other_button_ = false;
    std::string typed_;
    int repeats_ = 0;
    bool allow_ok_ = false;
    bool open_text_ok_ = true;
    bool start_program_ok_ = true;
    int beeps_ = 0;
};

}  // namespace platform
