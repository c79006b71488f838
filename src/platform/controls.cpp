/*
 * Implements the form controls' properties, methods and events over their stored state s_. Each
 * accessor calls touch() first. A setter that changes state calls notify() and then the matching
 * event handler, which run calls only when one is set. The list controls keep their items and
 * selected index in step, with -1 meaning no selection. The file, folder and drive boxes fill
 * their lists from the files module. Timers join the runtime's TimerScheduler while running and
 * set their next due time when started or fired.
 */
#include "platform/controls.h"

#include <algorithm>
#include <utility>

#include "platform/convert.h"
#include "platform/files.h"
#include "platform/runtime.h"

namespace platform {

namespace {
template <class F>
void run(const F& handler) {
    if (handler) handler();
}
// File and folder boxes list names in alphabetical order, as the file system shows them.
// In any letter case, each name compared where it stands (no lower-case copies per comparison).
void sort_names(std::vector<std::string>& names) {
    // Only ASCII letters are folded; other bytes compare by unsigned value. "Apple" sorts before
    // "banana", which sorts before "Zoo". Names that differ only in case land in no set order,
    // because std::sort is not stable.
    auto lower = [](char c) { return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [&](char x, char y) { return lower(x) < lower(y); });
    });
}
[[noreturn]] void invalid_argument() { throw RuntimeError(5, "Invalid procedure call or argument"); }
}  // namespace

// Each captioned control gets two constructors: one for a control placed on the form, and one for
// a control inside a frame, whose form becomes its owner. set_caption notifies only when the text
// differs.
#define MARLO_CTORS(Cls, Kind)                                                                     \
    Cls::Cls(Form* f, std::string name, std::string caption)                                       \
        : StatefulControl(f, nullptr, std::move(name), ControlKind::Kind) {                        \
        s_.caption = std::move(caption);                                                           \
    }                                                                                              \
    Cls::Cls(Frame& fr, std::string name, std::string caption)                                     \
        : StatefulControl(&fr.form(), &fr, std::move(name), ControlKind::Kind) {                   \
        s_.caption = std::move(caption);                                                           \
    }                                                                                              \
    std::string Cls::caption() const {                                                             \
        touch();                                                                                   \
        return s_.caption;                                                                         \
    }                                                                                              \
    void Cls::set_caption(const std::string& c) {                                                  \
        touch();                                                                                   \
        if (s_.caption == c) return;                                                               \
        s_.caption = c;                                                                            \
        notify();                                                                                  \
    }

MARLO_CTORS(CommandButton, CommandButton)
MARLO_CTORS(Label, Label)
MARLO_CTORS(Frame, Frame)
MARLO_CTORS(CheckBox, CheckBox)
MARLO_CTORS(OptionButton, OptionButton)
#undef MARLO_CTORS

void CommandButton::click() {
    touch();
    // A disabled or hidden button ignores the front end's clicks and mouse presses.
    if (!common_.enabled || !common_.visible) return;
    run(on_click);
}

void CommandButton::mouse_down() {
    touch();
    if (!common_.enabled || !common_.visible) return;
    run(on_mouse_down);
}

void CommandButton::mouse_up() {
    touch();
    if (!common_.enabled || !common_.visible) return;
    run(on_mouse_up);
}

int CheckBox::value() const {
    touch();
    return s_.value;
}

void CheckBox::set_value(int v) {
    touch();
    // Only 0, 1 and 2 are accepted; anything else is error 380. A changed value set from code also
    // runs the Click handler, as a click does.
    if (v < 0 || v > 2) throw RuntimeError(380, "Invalid property value");
    if (s_.value == v) return;
    s_.value = v;
    notify();
    run(on_click);
}

void CheckBox::click() {
    touch();
    if (!common_.enabled) return;
    // A click turns 1 into 0, and both 0 and 2 into 1, so the grey state ends on the first click.
    // Unlike a command button, a hidden check box still takes the click.
    set_value(s_.value == 1 ? 0 : 1);
}

bool OptionButton::value() const {
    touch();
    return s_.value;
}

void OptionButton::click() {
    touch();
    if (!common_.enabled) return;
    set_value(true);
}

void OptionButton::set_value(bool v) {
    touch();
    // Clearing never runs Click and leaves the other buttons as they are.
    if (!v) {
        if (!s_.value) return;
        s_.value = false;
        notify();
        return;
    }
    // Every other option button with the same parent is cleared, where the parent is the same
    // frame, or the form when both parents are null. Each container thus keeps one chosen button.
    for (Control* c : form().controls()) {
        auto* o = dynamic_cast<OptionButton*>(c);
        if (o && o != this && o->parent() == parent() && o->s_.value) {
            o->s_.value = false;
            o->notify();
        }
    }
    if (!s_.value) {
        s_.value = true;
        notify();
    }
    // Click runs even when this button was already chosen.
    run(on_click);
}

TextBox::TextBox(Form* f, std::string name, std::string text, bool multiline)
    : StatefulControl(f, nullptr, std::move(name), ControlKind::TextBox), multiline_(multiline) {
    s_.text = std::move(text);
}

TextBox::TextBox(Frame& fr, std::string name, std::string text, bool multiline)
    : StatefulControl(&fr.form(), &fr, std::move(name), ControlKind::TextBox), multiline_(multiline) {
    s_.text = std::move(text);
}

std::string TextBox::text() const {
    touch();
    return s_.text;
}

void TextBox::set_text(const std::string& t) {
    touch();
    if (s_.text == t) return;
    s_.text = t;
    notify();
    run(on_change);
}

bool TextBox::locked() const {
    touch();
    return s_.locked;
}

void TextBox::set_locked(bool l) {
    touch();
    // Notifies even when the value stays the same.
    s_.locked = l;
    notify();
}

void ListControl::AddItem(const std::string& item, int index) {
    touch();
    auto& v = s_.items;
    // -1 appends. Any index from 0 to ListCount inserts before that position, and ListCount itself
    // appends. Anything else is error 5.
    if (index < -1 || index > static_cast<int>(v.size())) invalid_argument();
    if (index == -1) {
        v.push_back(item);
    } else {
        v.insert(v.begin() + index, item);
        // The selection follows its item: with item 2 selected, inserting at 1 or at 2 moves it to
        // 3, while inserting at 3 leaves it.
        if (s_.list_index >= index) ++s_.list_index;
    }
    notify();
}

void ListControl::RemoveItem(int index) {
    touch();
    auto& v = s_.items;
    if (index < 0 || index >= static_cast<int>(v.size())) invalid_argument();
    v.erase(v.begin() + index);
    // Removing the selected item clears the selection without running Click. Later items move down
    // one, and the index with them: with 4 selected, removing item 1 gives 3.
    if (s_.list_index == index) s_.list_index = -1;
    else if (s_.list_index > index) --s_.list_index;
    notify();
}

void ListControl::Clear() {
    touch();
    s_.items.clear();
    s_.list_index = -1;
    notify();
}

int ListControl::ListCount() const {
    touch();
    return static_cast<int>(s_.items.size());
}

std::string ListControl::List(int index) const {
    touch();
    // An out-of-range read gives "" rather than an error, so List(ListIndex()) is "" when nothing
    // is selected.
    if (index < 0 || index >= static_cast<int>(s_.items.size())) return "";
    return s_.items[static_cast<size_t>(index)];
}

void ListControl::set_List(int index, const std::string& item) {
    touch();
    if (index < 0 || index >= static_cast<int>(s_.items.size())) invalid_argument();
    s_.items[static_cast<size_t>(index)] = item;
    notify();
}

int ListControl::ListIndex() const {
    touch();
    return s_.list_index;
}

void ListControl::set_ListIndex(int index) {
    touch();
    // index_changed runs before notify, so a combo box's text is already updated when notify runs.
    // Click follows only when an item becomes selected, not when the selection is cleared.
    if (index < -1 || index >= static_cast<int>(s_.items.size())) throw RuntimeError(380, "Invalid property value");
    if (s_.list_index == index) return;
    s_.list_index = index;
    index_changed();
    notify();
    if (index >= 0) run(on_click);
}

void ListControl::click_item(int index) {
    touch();
    if (!common_.enabled || !common_.visible) return;
    if (index < 0 || index >= static_cast<int>(s_.items.size())) return;
    // A click on a different item goes through set_ListIndex, which runs Click. A click on the
    // selected item runs Click directly. Clicks outside the items are ignored.
    if (s_.list_index != index) return set_ListIndex(index);
    run(on_click);
}

void ListControl::mouse_down(int button) {
    touch();
    if (common_.enabled && common_.visible && on_mouse_down) on_mouse_down(button);
}

void ListControl::mouse_up(int button) {
    touch();
    if (common_.enabled && common_.visible && on_mouse_up) on_mouse_up(button);
}

void ListControl::index_changed() {}

ListBox::ListBox(Form* f, std::string name) : ListControl(f, nullptr, std::move(name), ControlKind::ListBox) {}
ListBox::ListBox(Frame& fr, std::string name) : ListControl(&fr.form(), &fr, std::move(name), ControlKind::ListBox) {}

std::string ListBox::text() const { return List(ListIndex()); }

ComboBox::ComboBox(Form* f, std::string name, std::string text)
    : ListControl(f, nullptr, std::move(name), ControlKind::ComboBox) {
    s_.text = std::move(text);
}
ComboBox::ComboBox(Frame& fr, std::string name, std::string text)
    : ListControl(&fr.form(), &fr, std::move(name), ControlKind::ComboBox) {
    s_.text = std::move(text);
}

std::string ComboBox::text() const {
    touch();
    return s_.text;
}

void ComboBox::set_text(const std::string& t) {
    touch();
    if (s_.text == t) return;
    s_.text = t;
    notify();
    run(on_change);
}

void ComboBox::index_changed() {
    // Selecting an item copies it into the text. Clearing the selection leaves the text as it was,
    // and set_text never moves the selection.
    if (s_.list_index >= 0) s_.text = s_.items[static_cast<size_t>(s_.list_index)];
}

// File list box.
FileListBox::FileListBox(Form* f, std::string name)
    : StatefulControl(f, nullptr, std::move(name), ControlKind::FileListBox) {}
FileListBox::FileListBox(Frame& fr, std::string name)
    : StatefulControl(&fr.form(), &fr, std::move(name), ControlKind::FileListBox) {}

std::string FileListBox::path() const {
    touch();
    return s_.path.empty() ? files::normalize(files::current_directory()) : s_.path;
}

void FileListBox::set_path(const std::string& p) {
    touch();
    std::string n = files::normalize(p);
    if (!files::is_folder(n)) throw RuntimeError(kErrPathNotFound, "Path not found");
    // Change is judged against the stored path, ignoring ASCII case. That path is empty before the
    // first set, so the first set always counts as a change. The list is reloaded either way.
    bool changed = to_lower_ascii(n) != to_lower_ascii(s_.path);
    s_.path = n;
    reload();
    if (changed) run(on_path_change);
}

std::string FileListBox::pattern() const {
    touch();
    return s_.pattern;
}

void FileListBox::set_pattern(const std::string& p) {
    touch();
    // The list is reloaded even when the pattern is the same. Whether the event runs is decided
    // case-sensitively.
    bool changed = p != s_.pattern;
    s_.pattern = p;
    reload();
    if (changed) run(on_pattern_change);
}

void FileListBox::Refresh() {
    touch();
    reload();
}

void FileListBox::reload() {
    std::string folder = s_.path.empty() ? files::normalize(files::current_directory()) : s_.path;
    std::vector<std::string> names;
    for (auto& n : files::list_files(folder))
        if (files::matches_pattern(n, s_.pattern)) names.push_back(n);
    sort_names(names);
    // The selection is kept by name: after the reload it points at the same file name, matched
    // exactly, or is -1 when that name is gone. No Click runs.
    std::string selected = s_.list_index >= 0 && s_.list_index < static_cast<int>(s_.items.size())
                               ? s_.items[static_cast<size_t>(s_.list_index)] : "";
    s_.items = std::move(names);
    auto it = std::find(s_.items.begin(), s_.items.end(), selected);
    s_.list_index = selected.empty() || it == s_.items.end() ? -1 : static_cast<int>(it - s_.items.begin());
    notify();
}

int FileListBox::ListCount() const {
    touch();
    return static_cast<int>(s_.items.size());
}

std::string FileListBox::List(int index) const {
    touch();
    if (index < 0 || index >= static_cast<int>(s_.items.size())) return "";
    return s_.items[static_cast<size_t>(index)];
}

int FileListBox::ListIndex() const {
    touch();
    return s_.list_index;
}

void FileListBox::set_ListIndex(int index) {
    touch();
    if (index < -1 || index >= static_cast<int>(s_.items.size())) throw RuntimeError(380, "Invalid property value");
    if (s_.list_index == index) return;
    s_.list_index = index;
    notify();
    if (index >= 0) run(on_click);
}

void FileListBox::click_item(int index) {
    touch();
    if (!common_.enabled || !common_.visible) return;
    if (index < 0 || index >= static_cast<int>(s_.items.size())) return;
    if (s_.list_index != index) return set_ListIndex(index);
    run(on_click);
}

std::string FileListBox::FileName() const { return List(ListIndex()); }

// Folder list box.
DirListBox::DirListBox(Form* f, std::string name) : StatefulControl(f, nullptr, std::move(name), ControlKind::DirListBox) {}
DirListBox::DirListBox(Frame& fr, std::string name)
    : StatefulControl(&fr.form(), &fr, std::move(name), ControlKind::DirListBox) {}

std::string DirListBox::path() const {
    touch();
    return s_.path.empty() ? files::normalize(files::current_directory()) : s_.path;
}

void DirListBox::set_path(const std::string& p) {
    touch();
    std::string n = files::normalize(p);
    if (!files::is_folder(n)) throw RuntimeError(kErrPathNotFound, "Path not found");
    // Unlike the file box, this compares with path(). So while no path is stored, setting the
    // current directory is no change and runs no Change.
    bool changed = to_lower_ascii(n) != to_lower_ascii(path());
    s_.path = n;
    reload();
    if (changed) run(on_change);
}

void DirListBox::reload() {
    auto names = files::list_folders(s_.path);
    sort_names(names);
    s_.subfolders.clear();
    // The list holds full paths joined to the folder rather than bare names. Each reload clears
    // the selection.
    for (auto& n : names) s_.subfolders.push_back(files::join(s_.path, n));
    s_.list_index = -1;
    notify();
}

int DirListBox::ListCount() const {
    touch();
    return static_cast<int>(s_.subfolders.size());
}

std::string DirListBox::List(int index) const {
    touch();
    // -1 stands for the folder itself.
    if (index == -1) return path();
    if (index < 0 || index >= static_cast<int>(s_.subfolders.size())) return "";
    return s_.subfolders[static_cast<size_t>(index)];
}

int DirListBox::ListIndex() const {
    touch();
    return s_.list_index;
}

void DirListBox::set_ListIndex(int index) {
    touch();
    if (index < -1 || index >= static_cast<int>(s_.subfolders.size())) throw RuntimeError(380, "Invalid property value");
    if (s_.list_index == index) return;
    s_.list_index = index;
    notify();
    // Click runs for any new index, -1 included, unlike the list controls.
    run(on_click);
}

// Drive list box.
DriveListBox::DriveListBox(Form* f, std::string name)
    : StatefulControl(f, nullptr, std::move(name), ControlKind::DriveListBox) {}
DriveListBox::DriveListBox(Frame& fr, std::string name)
    : StatefulControl(&fr.form(), &fr, std::move(name), ControlKind::DriveListBox) {}

std::string DriveListBox::drive() const {
    touch();
    // With no drive set, this gives the first two characters of the current directory,
    // lower-cased.
    if (s_.drive.empty()) return to_lower_ascii(files::current_directory().substr(0, 2));
    return s_.drive;
}

void DriveListBox::set_drive(const std::string& d) {
    touch();
    // Only the first character counts: "D:\data" and "d" both mean "d:". That letter must appear
    // in the freshly read drive list, or the call fails with error 68.
    if (d.empty() || !std::isalpha(static_cast<unsigned char>(d[0]))) throw RuntimeError(68, "Device unavailable");
    std::string letter = to_lower_ascii(d.substr(0, 1));
    reload();
    if (std::find(s_.drives.begin(), s_.drives.end(), letter) == s_.drives.end())
        throw RuntimeError(68, "Device unavailable");
    std::string nd = letter + ":";
    bool changed = nd != drive();
    s_.drive = nd;
    notify();
    if (changed) run(on_change);
}

void DriveListBox::reload() { s_.drives = files::drives(); }

int DriveListBox::ListCount() const {
    // The drive list is read again on every count, and List counts first, so each lookup sees the
    // drives present now.
    const_cast<DriveListBox*>(this)->touch();
    const_cast<DriveListBox*>(this)->reload();
    return static_cast<int>(s_.drives.size());
}

std::string DriveListBox::List(int index) const {
    int n = ListCount();
    if (index < 0 || index >= n) return "";
    return s_.drives[static_cast<size_t>(index)] + ":";
}

// Timer.
Timer::Timer(Form* f, std::string name, int interval, bool enabled)
    : StatefulControl(f, nullptr, std::move(name), ControlKind::Timer) {
    // Construction only stores the settings. The timer joins the scheduler through reschedule,
    // once its form loads or a setter runs.
    s_.interval = interval;
    s_.enabled = enabled;
}

Timer::~Timer() {
    // Leaving the scheduler here keeps it from holding a pointer to a destroyed timer.
    if (registered_ && has_runtime()) rt().timers().remove(this);
}

int Timer::interval() const {
    touch();
    return s_.interval;
}

void Timer::set_interval(int ms) {
    touch();
    // 0 is accepted but stops the timer, because running needs a positive interval. Any set
    // restarts the count: interval 500 set at clock 1000 is due at 1500.
    if (ms < 0) throw RuntimeError(380, "Invalid property value");
    s_.interval = ms;
    reschedule();
}

bool Timer::timer_enabled() const {
    touch();
    return s_.enabled;
}

void Timer::set_timer_enabled(bool e) {
    touch();
    // Setting the same state keeps the current due time rather than restarting the count.
    if (s_.enabled == e) return;
    s_.enabled = e;
    reschedule();
}

bool Timer::running() const { return form().loaded() && s_.enabled && s_.interval > 0; }

void Timer::reschedule() {
    if (!has_runtime()) return;
    bool run_now = running();
    if (run_now) {
        // Each start counts the interval from now. registered_ keeps the scheduler from listing
        // the timer twice.
        due_at_ = rt().clock().now_ms() + s_.interval;
        if (!registered_) rt().timers().add(this);
        registered_ = true;
    } else if (registered_) {
        rt().timers().remove(this);
        registered_ = false;
    }
    // The host is told in every case, so it can work out again when to wake.
    rt().timers().changed();
}

void Timer::form_loaded_changed() { reschedule(); }

void Timer::reset_to_design() {
    StatefulControl::reset_to_design();
    reschedule();
}

void Timer::fire() {
    // A timer whose handler is still running, for instance one that called do_events, does not
    // fire again inside itself.
    if (in_handler_ || !running()) return;
    in_handler_ = true;
    // The next due time is set before the handler runs, so it counts from the handler's start.
    // Interval 100 fired at 5000 is due at 5100, however long the handler takes.
    due_at_ = rt().clock().now_ms() + s_.interval;
    struct Leave {
        Timer& t;
        ~Leave() {
            t.in_handler_ = false;
            // The guard clears in_handler_ even when the handler throws, such as ProgramEnd from
            // do_events. If the timer was passed over while its handler ran, the host is told to
            // look again, since the timer counts once more.
            if (std::exchange(t.passed_over_, false) && has_runtime()) rt().timers().changed();
        }
    } leave{*this};
    run(on_timer);
}

// Progress bar.
ProgressBar::ProgressBar(Form* f, std::string name) : StatefulControl(f, nullptr, std::move(name), ControlKind::ProgressBar) {}
ProgressBar::ProgressBar(Frame& fr, std::string name)
    : StatefulControl(&fr.form(), &fr, std::move(name), ControlKind::ProgressBar) {}

double ProgressBar::value() const {
    touch();
    return s_.value;
}

void ProgressBar::set_value(double v) {
    touch();
    // The value is clamped to min..max: with 0..100, 150 becomes 100. An unchanged value sends no
    // notify.
    v = std::clamp(v, static_cast<double>(s_.min), static_cast<double>(s_.max));
    if (s_.value == v) return;
    s_.value = v;
    notify();
}

int ProgressBar::min() const {
    touch();
    return s_.min;
}

int ProgressBar::max() const {
    touch();
    return s_.max;
}

void ProgressBar::set_max(int m) {
    touch();
    s_.max = m;
    notify();
}

void ProgressBar::set_min(int m) {
    touch();
    s_.min = m;
    notify();
}

Line::Line(Form* f, std::string name) : StatefulControl(f, nullptr, std::move(name), ControlKind::Line) {}
Line::Line(Frame& fr, std::string name) : StatefulControl(&fr.form(), &fr, std::move(name), ControlKind::Line) {}

// Menus.
MenuItem::MenuItem(Form* f, std::string name, std::string caption)
    : StatefulControl(f, nullptr, std::move(name), ControlKind::Menu) {
    s_.caption = std::move(caption);
}

MenuItem::MenuItem(MenuItem& parent, std::string name, std::string caption)
    : StatefulControl(&parent.form(), nullptr, std::move(name), ControlKind::Menu), parent_menu_(&parent) {
    s_.caption = std::move(caption);
    // A submenu item takes its parent's form, sits in no frame, and adds itself to the parent's
    // children_ in creation order.
    parent.children_.push_back(this);
}

std::string MenuItem::caption() const {
    touch();
    return s_.caption;
}

void MenuItem::set_caption(const std::string& c) {
    touch();
    // Caption and checked both notify even when unchanged.
    s_.caption = c;
    notify();
}

bool MenuItem::checked() const {
    touch();
    return s_.checked;
}

void MenuItem::set_checked(bool c) {
    touch();
    s_.checked = c;
    notify();
}

void MenuItem::click() {
    touch();
    // Disabled items ignore clicks; visibility is not checked.
    if (!common_.enabled) return;
    run(on_click);
}

}  // namespace platform
