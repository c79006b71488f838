// Forms and the control base: one default instance per form class, loaded on first use, unloaded
// back to its design state while the form's own member variables keep their values.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Form;
class Frame;
class MenuItem;

enum class ControlKind {
    CommandButton, CheckBox, OptionButton, TextBox, Label, Frame, ComboBox, ListBox, FileListBox,
    DirListBox, DriveListBox, Timer, ProgressBar, Line, Menu, DrawingSurface, SerialPort
};

class Control {
public:
    Control(Form* form, Frame* parent, std::string name, ControlKind kind);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Form& form() const { return *form_; }
    Frame* parent() const { return parent_; }
    const std::string& name() const { return name_; }
    ControlKind kind() const { return kind_; }

    bool visible() const;
    void set_visible(bool v);
    bool enabled() const;
    void set_enabled(bool v);
    void set_focus();

    // Called by the form: the design state is what the form's constructor left.
    virtual void capture_design() = 0;
    virtual void reset_to_design() = 0;

protected:
    // Using a control of an unloaded form loads the form (hidden) first.
    void touch() const;
    // Tells the front end that something it shows has changed.
    void notify() const;

    struct Common {
        bool visible = true;
        bool enabled = true;
    };
    Common common_;
    Common common_design_;

private:
    Form* form_;
    Frame* parent_;
    std::string name_;
    ControlKind kind_;
};

enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

class Form {
public:
    Form(std::string name, std::string caption);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& name() const { return name_; }
    std::string caption() const;
    void set_caption(const std::string& c);

    // Runs Form_Load each time the form is loaded again; does nothing when it is loaded.
    void load();
    // Runs QueryUnload/Form_Unload; returns false when the form refused. Unloading an unloaded
    // form does nothing.
    bool unload();
    // A form whose Form_Load unloaded it again is not shown.
    void show(bool modal = false);
    void hide();
    bool loaded() const { return loaded_; }
    // Inside its own unload: its unload actions run, and it goes when they end.
    bool unloading() const { return unloading_; }
    bool visible() const { return loaded_ && visible_; }
    bool is_modal() const { return modal_; }
    WindowState window_state() const;
    void set_window_state(WindowState s);
    // The form's own refresh and the front end's: redraws whatever it shows.
    void refresh();

    virtual void Form_Load() {}
    virtual void Form_QueryUnload(int& cancel) { (void)cancel; }
    virtual void Form_Unload(int& cancel) { (void)cancel; }
    // The window's state has changed (minimized, restored, maximized), whoever changed it: the
    // program, or the operator through the window manager.
    virtual void Form_Resize() {}

    const std::vector<Control*>& controls() const { return controls_; }
    std::vector<MenuItem*> top_menus() const;
    Control* find_control(const std::string& name) const;

    // The front end's view: told when a control or the form itself changed.
    std::function<void(Control&)> on_control_changed;
    std::function<void(Form&)> on_form_changed;

    // Loads the form when it is not loaded (the runtime's implicit load).
    void ensure_loaded();
    bool designing() const { return designing_; }
    // The design state is captured once the constructor has finished.
    void end_design();

private:
    friend class Control;
    void add_control(Control* c) { controls_.push_back(c); }
    void remove_control(Control* c);
    void notify_form();

    std::string name_;
    std::string caption_;
    std::string caption_design_;
    std::vector<Control*> controls_;
    bool loaded_ = false;
    bool visible_ = false;
    bool modal_ = false;
    bool designing_ = true;
    bool unloading_ = false;
    WindowState state_ = WindowState::Normal;
};

}  // namespace platform
