// Showing and hiding several controls at once, as the dialogs do by model, firmware and head count.
#pragma once

template <class... Controls>
void set_shown(bool shown, Controls&... controls) {
    (controls.set_visible(shown), ...);
}
template <class... Controls>
void show_all(Controls&... controls) {
    set_shown(true, controls...);
}
template <class... Controls>
void hide_all(Controls&... controls) {
    set_shown(false, controls...);
}
