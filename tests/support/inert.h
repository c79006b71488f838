// The buttons and menu entries of a form that do nothing when the operator chooses them.
#pragma once
#include <string>
#include <vector>

#include "platform/controls.h"

inline std::vector<std::string> inert_controls(const platform::Form& form) {
    std::vector<std::string> inert;
    for (platform::Control* c : form.controls()) {
        if (auto* b = dynamic_cast<platform::CommandButton*>(c); b && !b->on_click && !b->on_mouse_down)
            inert.push_back(c->name());
        auto* m = dynamic_cast<platform::MenuItem*>(c);
        if (m && m->items().empty() && !m->separator() && !m->on_click) inert.push_back(c->name());
    }
    return inert;
}
