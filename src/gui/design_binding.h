// How a window's design stands against its form: which widget of the design each control of the
// form takes, by name, and what does not match either way.
#pragma once
#include <map>
#include <string>
#include <vector>

class QAbstractButton;
class QLabel;
class QWidget;

namespace platform {
class Control;
class Form;
}  // namespace platform

namespace gui {

struct DesignBinding {
    // The widget of each control that has its own in the design, of the right kind and inside its
    // frame's group box.
    std::map<platform::Control*, QWidget*> widgets;
    // Label controls whose caption a button of the design shows as its own text (the button names
    // the label in its property "captionLabel").
    std::map<platform::Control*, QAbstractButton*> joined;
    // Captions of the design's own (labels named after no control), by the control that is their
    // buddy.
    std::map<platform::Control*, std::vector<QLabel*>> captions;
    // Controls that need a widget and have none in the design (or one of the wrong kind, or
    // outside their frame).
    std::vector<platform::Control*> unplaced;
    // Widgets of the design whose names the form lacks: neither a control's, nor a caption, nor a
    // widget that only holds and arranges others.
    std::vector<std::string> strays;
};

// Binds a design, already built into `content`, to the form's controls by name. Touches nothing
// of the form but the controls' names, kinds and frames.
DesignBinding bind_by_name(const platform::Form& form, QWidget* content);

}  // namespace gui
