/*
 * Plays the operator for tests. Each message box, input box, pop-up menu and modal form the
 * program raises is answered from queues or a map the test filled beforehand, and queued answers
 * are taken in order. Message boxes and input prompts are logged in shown_. A prompt with no
 * scripted answer goes to fail, unless answer_unscripted has switched on default answers or
 * allow_ok_messages lets an OK-only box through. Actions queued with during_events run one per
 * process_events call, and pending_answers and pending_texts report script entries never used.
 */
#include "platform/scripted_host.h"

#include <stdexcept>

#include "platform/controls.h"
#include "platform/form.h"

namespace platform {

// No text is expected, so this answer fits whatever box comes next.
void ScriptedHost::answer_next_message(int answer) { answers_.push_back({false, "", answer, {}}); }

void ScriptedHost::expect_message(const std::string& text, int answer) { answers_.push_back({true, text, answer, {}}); }

void ScriptedHost::expect_message_left_open(const std::string& text, std::function<void()> while_open, int answer) {
    answers_.push_back({true, text, answer, std::move(while_open)});
}

void ScriptedHost::answer_next_input(const std::string& text) { inputs_.push_back(text); }

// All pending messages are listed before all pending inputs, whatever order they were scripted in.
std::vector<std::string> ScriptedHost::pending_texts() const {
    std::vector<std::string> texts;
    for (const Answer& a : answers_)
        texts.push_back(a.check_text ? "message \"" + a.text + "\"" : "message answered " + std::to_string(a.answer));
    for (const std::string& typed : inputs_) texts.push_back("input \"" + typed + "\"");
    return texts;
}

void ScriptedHost::on_modal(const std::string& form_name, std::function<void(Form&)> action) {
    // A second call for the same form replaces the first, and the action is never removed, so it
    // runs every time that form is shown modal.
    modal_actions_[form_name] = std::move(action);
}

void ScriptedHost::choose_next_popup(const std::string& item_name) { popups_.push_back(item_name); }

void ScriptedHost::answer_unscripted(std::function<void(Form&)> modal, std::function<void(MenuItem&)> popup,
                                     bool other_button, std::string typed) {
    answer_unscripted_ = true;
    other_button_ = other_button;
    typed_ = std::move(typed);
    unscripted_modal_ = std::move(modal);
    unscripted_popup_ = std::move(popup);
}

namespace {
// The button that Enter takes: the first, or the second where the box says so.
int default_answer(int buttons) {
    bool second = (buttons & vbDefaultButton2) != 0;
    switch (buttons & 0xff) {
    case vbOKCancel: return second ? vbCancel : vbOK;
    case vbAbortRetryIgnore: return second ? vbRetry : vbAbort;
    case vbYesNoCancel:
    // Yes/No/Cancel shares the Yes/No rule, so with vbDefaultButton2 Enter takes No, never Cancel.
    case vbYesNo: return second ? vbNo : vbYes;
    case vbRetryCancel: return second ? vbCancel : vbRetry;
    default: return vbOK;
    }
}
}  // namespace

std::vector<std::string> ScriptedHost::messages() const {
    std::vector<std::string> out;
    for (auto& s : shown_) out.push_back(s.text);
    return out;
}

std::string ScriptedHost::last_message() const { return shown_.empty() ? "" : shown_.back().text; }

void ScriptedHost::fail(const std::string& what) {
    // With on_failure set, control returns to the caller, which is why each caller still returns a
    // fallback answer after fail.
    if (on_failure) on_failure(what);
    else throw std::logic_error(what);
}

int ScriptedHost::message_box(const std::string& text, int buttons, const std::string& title) {
    int answer = vbOK;
    if (!answers_.empty()) {
        Answer a = answers_.front();
        answers_.pop_front();
        // A mismatch is reported, but the scripted answer is still given.
        if (a.check_text && a.text != text) fail("message box \"" + text + "\" shown where \"" + a.text + "\" was expected");
        answer = a.answer;
        if (a.while_open) {
            // The box is logged before while_open runs, so a box raised meanwhile is logged after
            // it, and the early return keeps it from being logged twice.
            shown_.push_back({text, buttons, title, answer});
            a.while_open();
            return answer;
        }
    } else if (answer_unscripted_) {
        // The same box again and again: the operator gives up with the other button.
        repeats_ = !shown_.empty() && shown_.back().text == text ? repeats_ + 1 : 0;
        // Example: with other_button_ false, a sixth identical box in a row gives repeats_ 5, so
        // the vbDefaultButton2 bit is flipped and a Retry/Cancel box whose Enter button is Retry
        // is answered Cancel. With other_button_ true, the repetition flips it back to the Enter
        // button.
        bool other = other_button_ != (repeats_ >= 5);
        answer = default_answer(other ? buttons ^ vbDefaultButton2 : buttons);
    } else if (!(allow_ok_ && buttons == vbOKOnly)) {
        fail("unexpected message box: \"" + text + "\"");
        // The fallback once on_failure has returned: OK for OK and OK/Cancel boxes, Cancel for
        // Retry/Cancel, No for any other.
        answer = buttons == vbOKOnly || buttons == vbOKCancel ? vbOK : buttons == vbRetryCancel ? vbCancel : vbNo;
    }
    shown_.push_back({text, buttons, title, answer});
    return answer;
}

std::string ScriptedHost::input_box(const std::string& prompt, const std::string& title, const std::string& default_text) {
    // An input box is logged with buttons -1 and answer 0, so it can be told apart from a message
    // box in shown().
    shown_.push_back({prompt, -1, title, 0});
    // Example: with default text "5", Enter gives "5", and other_button_ gives typed_; with no
    // default text, both give typed_.
    if (inputs_.empty() && answer_unscripted_) return other_button_ || default_text.empty() ? typed_ : default_text;
    if (inputs_.empty()) {
        fail("unexpected input box: \"" + prompt + "\"");
        return "";
    }
    std::string t = inputs_.front();
    inputs_.pop_front();
    return t;
}

bool ScriptedHost::open_text_file(const std::string& host_path) {
    opened_.push_back(host_path);
    return open_text_ok_;
}

bool ScriptedHost::start_program(const std::string& host_path) {
    started_.push_back(host_path);
    return start_program_ok_;
}

namespace {
MenuItem* find_item(MenuItem& m, const std::string& name) {
    // Depth-first, the menu itself included: the first item of that name in that order is clicked.
    if (m.name() == name) return &m;
    for (MenuItem* c : m.items())
        if (MenuItem* f = find_item(*c, name)) return f;
    return nullptr;
}
}  // namespace

void ScriptedHost::popup_menu(MenuItem& menu) {
    if (popups_.empty() && unscripted_popup_) return unscripted_popup_(menu);
    if (popups_.empty()) return fail("unexpected pop-up menu " + menu.name());
    std::string name = popups_.front();
    popups_.pop_front();
    // An empty name scripts the menu being dismissed without a click.
    if (name.empty()) return;  // dismissed
    MenuItem* item = find_item(menu, name);
    if (!item) return fail("pop-up menu " + menu.name() + " has no item " + name);
    item->click();
}

void ScriptedHost::form_shown(Form& form) { shown_forms_.push_back(form.name()); }

void ScriptedHost::during_events(std::function<void()> action) { event_actions_.push_back(std::move(action)); }

void ScriptedHost::process_events() {
    if (event_actions_.empty()) return;
    // The action is taken out before it runs, so it may queue more actions or serve events again
    // without running itself twice.
    auto action = std::move(event_actions_.front());
    event_actions_.pop_front();
    action();
}

void ScriptedHost::form_hidden(Form&) {}

void ScriptedHost::run_modal(Form& form) {
    auto it = modal_actions_.find(form.name());
    if (it == modal_actions_.end() && unscripted_modal_) return unscripted_modal_(form);
    if (it == modal_actions_.end()) return fail("unexpected modal form " + form.name());
    it->second(form);
}

}  // namespace platform
