/*
 * Reads numbers typed into dialog boxes, refusing bad entries by telling the operator and putting
 * the box's old text back, and runs plotter-port work so that a runtime error closes the port and
 * is reported rather than thrown.
 */
#include "plotfiles/dialog_support.h"

#include "core/config_file.h"
#include "core/link.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotfiles/window_links.h"

namespace plotfiles {

std::optional<double> typed_number(const std::string& text) {
    if (!platform::is_plain_number(text)) return std::nullopt;
    return platform::Val(text);
}

std::optional<int32_t> typed_whole(const std::string& text, int32_t low, int32_t high) {
    const auto number = typed_number(text);
    if (!number) return std::nullopt;
    // Rounding comes before the range check, halves to even: "2.5" gives 2 and "3.5" gives 4, each
    // then tested against low and high.
    const double v = platform::round_half_even(*number);
    if (v < low || v > high) return std::nullopt;
    return static_cast<int32_t>(v);
}

void refuse_entry() { platform::MsgBox("That number is too large"); }

namespace {
void refuse_box_entry(const BoxEntry& entry) {
    platform::MsgBox(entry.name + " must be a number from " + platform::CStr(entry.low) + " to " +
                     platform::CStr(entry.high) + "; '" + entry.box.text() + "' was not taken");
    // The box is reset only after the message, which quotes the text it refused.
    entry.box.set_text(entry.old_text);
}
}  // namespace

std::optional<double> entered_number(const BoxEntry& entry) {
    const auto number = typed_number(entry.box.text());
    if (number && *number >= entry.low && *number <= entry.high) return number;
    refuse_box_entry(entry);
    return std::nullopt;
}

std::optional<int32_t> entered_whole(const BoxEntry& entry) {
    // The limits are cut to whole numbers first: a low of 0.5 becomes 0.
    const auto whole = typed_whole(entry.box.text(), static_cast<int32_t>(entry.low), static_cast<int32_t>(entry.high));
    if (!whole) refuse_box_entry(entry);
    return whole;
}

void save_and_reload() {
    save_config();
    // The reload runs only when the queue window has set its link.
    if (const auto& reload = window_links().reload_file) reload();
}

bool on_plotter_port(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const platform::RuntimeError& e) {
        // The port is closed before the message, and false tells the caller the work did not
        // finish.
        close_port();
        platform::MsgBox("Plotter Port Error " + std::string(e.what()) + ", Check Connections");
        return false;
    }
}

}  // namespace plotfiles
