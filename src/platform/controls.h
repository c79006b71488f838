// The standard controls. Setting a value, selection, folder or drive from code runs the same
// handler as the operator's action; the front end calls the *_by_operator entries or the same setters.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/form.h"

namespace platform {

// A control whose whole state returns to its design state when the form unloads.
template <class State>
class StatefulControl : public Control {
public:
    using Control::Control;
    void capture_design() override {
        design_ = s_;
        common_design_ = common_;
    }
    void reset_to_design() override {
        s_ = design_;
        common_ = common_design_;
        notify();
    }

protected:
    State s_{};
    State design_{};
};

struct CaptionState {
    std::string caption;
};

class CommandButton : public StatefulControl<CaptionState> {
public:
    CommandButton(Form* f, std::string name, std::string caption);
    CommandButton(Frame& fr, std::string name, std::string caption);
    std::string caption() const;
    void set_caption(const std::string& c);
    // An operator's click; does nothing while the button is disabled or hidden.
    void click();
    // The handler as code calls it (Command1_Click from another procedure).
    std::function<void()> on_click;
    // The operator pressing the button down and letting it go (MouseDown, MouseUp); nothing while
    // the button is disabled or hidden.
    void mouse_down();
    void mouse_up();
    std::function<void()> on_mouse_down;
    std::function<void()> on_mouse_up;
};

class Label : public StatefulControl<CaptionState> {
public:
    Label(Form* f, std::string name, std::string caption);
    Label(Frame& fr, std::string name, std::string caption);
    std::string caption() const;
    void set_caption(const std::string& c);
    std::function<void()> on_click;
};

class Frame : public StatefulControl<CaptionState> {
public:
    Frame(Form* f, std::string name, std::string caption);
    Frame(Frame& fr, std::string name, std::string caption);
    std::string caption() const;
    void set_caption(const std::string& c);
};

struct CheckState {
    std::string caption;
    int value = 0;  // 0 unchecked, 1 checked, 2 grayed
};

class CheckBox : public StatefulControl<CheckState> {
public:
    CheckBox(Form* f, std::string name, std::string caption);
    CheckBox(Frame& fr, std::string name, std::string caption);
    std::string caption() const;
    void set_caption(const std::string& c);
    int value() const;
    // Runs the click handler only when the value changes.
    void set_value(int v);
    // The operator's click: toggles between checked and unchecked.
    void click();
    std::function<void()> on_click;
};

struct OptionState {
    std::string caption;
    bool value = false;
};

class OptionButton : public StatefulControl<OptionState> {
public:
    OptionButton(Form* f, std::string name, std::string caption);
    OptionButton(Frame& fr, std::string name, std::string caption);
    std::string caption() const;
    void set_caption(const std::string& c);
    bool value() const;
    // True clears the other options of the same container and runs the click handler;
    // false only clears this option.
    void set_value(bool v);
    // The operator's click, which a disabled option does not take.
    void click();
    std::function<void()> on_click;
};

struct TextState {
    std::string text;
    bool locked = false;
};

class TextBox : public StatefulControl<TextState> {
public:
    TextBox(Form* f, std::string name, std::string text = "", bool multiline = false);
    TextBox(Frame& fr, std::string name, std::string text = "", bool multiline = false);
    std::string text() const;
    // Runs the change handler when the text changes.
    void set_text(const std::string& t);
    bool locked() const;
    void set_locked(bool l);
    bool multiline() const { return multiline_; }
    std::function<void()> on_change;
    std::function<void()> on_click;
    std::function<void(int& key_ascii)> on_key_press;

private:
    bool multiline_;
};

struct ListState {
    std::vector<std::string> items;
    int list_index = -1;
    std::string text;  // combo box edit text
};

// What list and combo boxes share: items, an index, an item past the end reading as "".
class ListControl : public StatefulControl<ListState> {
public:
    using StatefulControl<ListState>::StatefulControl;
    // Inserts at index (appends when index is -1); a bad index is a run-time error.
    void AddItem(const std::string& item, int index = -1);
    void RemoveItem(int index);
    void Clear();
    int ListCount() const;
    std::string List(int index) const;
    void set_List(int index, const std::string& item);
    int ListIndex() const;
    // Runs the click handler when the index changes.
    void set_ListIndex(int index);
    // The operator's click on an item: selects it and runs the click handler, also when it was
    // selected already (a second click on one entry acts again).
    void click_item(int index);
    // The operator pressing and letting go a mouse button over the list (1 left, 2 right).
    void mouse_down(int button);
    void mouse_up(int button);
    std::function<void()> on_click;
    std::function<void()> on_dbl_click;
    std::function<void(int button)> on_mouse_down;
    std::function<void(int button)> on_mouse_up;

protected:
    virtual void index_changed();
};

class ListBox : public ListControl {
public:
    ListBox(Form* f, std::string name);
    ListBox(Frame& fr, std::string name);
    // The selected item, "" when none.
    std::string text() const;
};

class ComboBox : public ListControl {
public:
    ComboBox(Form* f, std::string name, std::string text = "");
    ComboBox(Frame& fr, std::string name, std::string text = "");
    std::string text() const;
    // Typed text: runs the change handler when it changes.
    void set_text(const std::string& t);
    std::function<void()> on_change;

protected:
    void index_changed() override;
};

struct FileListState {
    std::string path;
    std::string pattern = "*.*";
    std::vector<std::string> items;
    int list_index = -1;
};

// The files of a folder that match a pattern ("*" and "?", several separated by ";"),
// case-insensitive, sorted by name.
class FileListBox : public StatefulControl<FileListState> {
public:
    FileListBox(Form* f, std::string name);
    FileListBox(Frame& fr, std::string name);
    std::string path() const;
    void set_path(const std::string& p);
    std::string pattern() const;
    void set_pattern(const std::string& p);
    void Refresh();
    int ListCount() const;
    std::string List(int index) const;
    int ListIndex() const;
    void set_ListIndex(int index);
    // The operator's click on a file: selects it and runs the click handler, also when it was
    // selected already.
    void click_item(int index);
    std::string FileName() const;
    std::function<void()> on_click;
    std::function<void()> on_dbl_click;
    std::function<void()> on_path_change;
    std::function<void()> on_pattern_change;

private:
    void reload();
};

struct DirListState {
    std::string path;
    std::vector<std::string> subfolders;  // full paths
    int list_index = -1;
};

class DirListBox : public StatefulControl<DirListState> {
public:
    DirListBox(Form* f, std::string name);
    DirListBox(Frame& fr, std::string name);
    std::string path() const;
    // Runs the change handler when the folder changes; a missing folder is a run-time error.
    void set_path(const std::string& p);
    int ListCount() const;
    // -1 is the folder itself; 0.. its subfolders.
    std::string List(int index) const;
    int ListIndex() const;
    void set_ListIndex(int index);
    std::function<void()> on_change;
    std::function<void()> on_click;

private:
    void reload();
};

struct DriveListState {
    std::string drive;
    std::vector<std::string> drives;
};

class DriveListBox : public StatefulControl<DriveListState> {
public:
    DriveListBox(Form* f, std::string name);
    DriveListBox(Frame& fr, std::string name);
    std::string drive() const;
    // Runs the change handler when the drive changes; a drive that does not exist is a run-time error.
    void set_drive(const std::string& d);
    int ListCount() const;
    std::string List(int index) const;
    std::function<void()> on_change;

private:
    void reload();
};

struct TimerState {
    int interval = 0;
    bool enabled = false;
};

// Fires its handler every interval while its form is loaded and it is enabled; the handler is
// never re-entered (a do_events inside it does not fire it again).
class Timer : public StatefulControl<TimerState> {
public:
    Timer(Form* f, std::string name, int interval = 0, bool enabled = false);
    ~Timer() override;
    int interval() const;
    void set_interval(int ms);
    bool timer_enabled() const;
    void set_timer_enabled(bool e);
    std::function<void()> on_timer;

    // Scheduler side.
    bool running() const;
    int64_t due_at() const { return due_at_; }
    // Inside its own handler: it cannot fire until the handler returns (a message box it shows may
    // wait for hours), so it is due to nothing meanwhile.
    bool in_handler() const { return in_handler_; }
    // The front end was told of no due time for it while it was in its handler: told again after.
    void passed_over_in_handler() { passed_over_ = true; }
    void fire();
    void form_loaded_changed();
    void reset_to_design() override;

private:
    void reschedule();
    int64_t due_at_ = 0;
    bool in_handler_ = false;
    bool passed_over_ = false;
    bool registered_ = false;
};

struct ProgressState {
    int min = 0;
    int max = 100;
    double value = 0;
};

class ProgressBar : public StatefulControl<ProgressState> {
public:
    ProgressBar(Form* f, std::string name);
    ProgressBar(Frame& fr, std::string name);
    double value() const;
    // Values beyond the range are held at its ends.
    void set_value(double v);
    int min() const;
    int max() const;
    void set_max(int m);
    void set_min(int m);
};

struct LineState {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class Line : public StatefulControl<LineState> {
public:
    Line(Form* f, std::string name);
    Line(Frame& fr, std::string name);
};

struct MenuState {
    std::string caption;
    bool checked = false;
};

class MenuItem : public StatefulControl<MenuState> {
public:
    MenuItem(Form* f, std::string name, std::string caption);
    MenuItem(MenuItem& parent, std::string name, std::string caption);
    std::string caption() const;
    void set_caption(const std::string& c);
    bool checked() const;
    void set_checked(bool c);
    bool separator() const { return s_.caption == "-"; }
    MenuItem* parent_menu() const { return parent_menu_; }
    const std::vector<MenuItem*>& items() const { return children_; }
    // The operator's choice: runs the click handler when the item is enabled.
    void click();
    std::function<void()> on_click;

private:
    MenuItem* parent_menu_ = nullptr;
    std::vector<MenuItem*> children_;
};

}  // namespace platform
