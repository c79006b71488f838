/*
 * Implements the control base and the form's life cycle. Each control adds itself to its form's
 * list when made and takes itself off when destroyed. Reading or changing a control or the form
 * loads the form first, except while the form is still being designed. The first load captures the
 * design state; an unload puts caption, window state and controls back to it. Changes reach the
 * front end through the form's two callbacks, and showing, hiding and focus reach it through the
 * runtime's host when a runtime exists.
 */
#include "platform/form.h"

#include <algorithm>

#include "platform/controls.h"
#include "platform/runtime.h"

namespace platform {

Control::Control(Form* form, Frame* parent, std::string name, ControlKind kind)
    : form_(form), parent_(parent), name_(std::move(name)), kind_(kind) {
    // The form keeps raw pointers; the destructor's removal keeps destroyed controls out of its
    // list.
    form_->add_control(this);
}

Control::~Control() { form_->remove_control(this); }

void Control::touch() const {
    // While the form is designing, a property set in its constructor becomes design state instead
    // of running Form_Load.
    if (!form_->designing()) form_->ensure_loaded();
}

void Control::notify() const {
    if (form_->on_control_changed) form_->on_control_changed(const_cast<Control&>(*this));
}

bool Control::visible() const {
    touch();
    return common_.visible;
}

void Control::set_visible(bool v) {
    touch();
    // Setting the value it already has tells the front end nothing.
    if (common_.visible == v) return;
    common_.visible = v;
    notify();
}

bool Control::enabled() const {
    touch();
    return common_.enabled;
}

void Control::set_enabled(bool v) {
    touch();
    if (common_.enabled == v) return;
    common_.enabled = v;
    notify();
}

void Control::set_focus() {
    touch();
    if (has_runtime()) rt().host().focus_changed(*form_);
}

Form::Form(std::string name, std::string caption)
    : name_(std::move(name)), caption_(caption), caption_design_(std::move(caption)) {
    if (has_runtime()) rt().register_form(this);
}

Form::~Form() {
    if (has_runtime()) rt().unregister_form(this);
}

std::string Form::caption() const {
    // The const_cast is needed because loading may run Form_Load, which changes the form.
    const_cast<Form*>(this)->ensure_loaded();
    return caption_;
}

void Form::set_caption(const std::string& c) {
    ensure_loaded();
    if (caption_ == c) return;
    caption_ = c;
    notify_form();
}

void Form::ensure_loaded() {
    if (!loaded_) load();
}

void Form::end_design() {
    // Runs once: later calls find designing_ false, so the design state is never captured again
    // after a load.
    if (!designing_) return;
    designing_ = false;
    caption_design_ = caption_;
    for (Control* c : controls_) c->capture_design();
}

void Form::load() {
    if (loaded_) return;
    // The design state is taken before Form_Load can change anything; loaded_ is set before
    // Form_Load so a control it touches does not load the form again.
    end_design();
    loaded_ = true;
    for (Control* c : controls_)
        if (auto* t = dynamic_cast<Timer*>(c)) t->form_loaded_changed();
    Form_Load();
}

bool Form::unload() {
    // A call made from inside QueryUnload or Form_Unload returns true at once instead of running
    // them twice.
    if (!loaded_ || unloading_) return true;
    unloading_ = true;
    int cancel = 0;
    try {
        Form_QueryUnload(cancel);
        // Either handler can refuse by setting cancel; Form_Unload runs only when QueryUnload did
        // not.
        if (cancel == 0) Form_Unload(cancel);
    } catch (...) {
        // A throwing handler must not leave unloading_ set, or every later unload would return
        // true and do nothing.
        unloading_ = false;
        throw;
    }
    unloading_ = false;
    if (cancel != 0) return false;
    if (!loaded_) return true;  // unloaded meanwhile by its own unload action
    bool was_visible = visible_;
    visible_ = false;
    modal_ = false;
    loaded_ = false;
    // The host hears of the hiding only when the form was on show.
    if (was_visible && has_runtime()) rt().host().form_hidden(*this);
    caption_ = caption_design_;
    state_ = WindowState::Normal;
    // Only the controls and the form's own state return to design; members of the derived form
    // keep their values.
    for (Control* c : controls_) c->reset_to_design();
    for (Control* c : controls_)
        if (auto* t = dynamic_cast<Timer*>(c)) t->form_loaded_changed();
    notify_form();
    return true;
}

void Form::show(bool modal) {
    ensure_loaded();
    if (!loaded_) return;  // it gave up while loading (its Form_Load unloaded it): nothing to show
    bool was_visible = visible_;
    visible_ = true;
    // A first show, or any modal show, goes to the host as shown; a plain show of a visible form
    // only raises it.
    if (!was_visible || modal) {
        modal_ = modal;
        if (has_runtime()) rt().host().form_shown(*this);
    } else if (has_runtime()) {
        rt().host().form_raised(*this);
    }
    if (modal && has_runtime()) {
        rt().host().run_modal(*this);
        modal_ = false;
        // The program may end inside the modal loop; throwing unwinds to the dispatch.
        if (rt().ended()) throw ProgramEnd();
    }
}

void Form::hide() {
    ensure_loaded();
    if (!visible_) return;
    visible_ = false;
    modal_ = false;
    if (has_runtime()) rt().host().form_hidden(*this);
}

WindowState Form::window_state() const {
    const_cast<Form*>(this)->ensure_loaded();
    return state_;
}

void Form::set_window_state(WindowState s) {
    ensure_loaded();
    if (state_ == s) return;
    state_ = s;
    notify_form();
    // Form_Resize runs only when the state really changed.
    Form_Resize();
}

void Form::refresh() {
    // Does not load an unloaded form.
    if (loaded_) notify_form();
}

std::vector<MenuItem*> Form::top_menus() const {
    std::vector<MenuItem*> out;
    for (Control* c : controls_)
        if (auto* m = dynamic_cast<MenuItem*>(c); m && m->parent_menu() == nullptr) out.push_back(m);
    return out;
}

Control* Form::find_control(const std::string& name) const {
    for (Control* c : controls_)
        if (c->name() == name) return c;
    return nullptr;
}

void Form::remove_control(Control* c) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
}

void Form::notify_form() {
    if (on_form_changed) on_form_changed(*this);
}

}  // namespace platform
